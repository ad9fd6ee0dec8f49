// PixelPresenter: the protocol's encoder paced onto the terminal.
#include "display/pixel_presenter.h"

#include <cstring>

namespace {

// The screen around the picture takes the picture's black (colour 16 of the
// 256-colour cube is 0,0,0 as the picture's is), so the frame's white edges
// stand out on a terminal whose own background is white too; the end clears
// in the terminal's own colours again.
constexpr char clear_to_picture_background[] = "\x1b[0;40m\x1b[48;5;16m\x1b[H\x1b[2J";
constexpr char clear_to_terminal_colours[] = "\x1b[0m\x1b[H\x1b[2J";

// Whether the picture at scale fits within the protocol's largest picture.
bool within_largest(int scale, const PixelProtocol& protocol) {
    const int largest = protocol.largest_picture;
    return largest == 0 ||
           (pixel_image_width(scale) <= largest && pixel_image_height(scale) <= largest);
}

}  // namespace

int pixel_scale(const TerminalPixels& area, const PixelProtocol& protocol) {
    if (area.width <= 0 || area.height <= 0 || area.rows <= 0) return 1;
    const int spare = area.height / area.rows;  // one text row below the picture
    int scale = 0;
    while (pixel_image_width(scale + 1) <= area.width &&
           pixel_image_height(scale + 1) + spare <= area.height &&
           within_largest(scale + 1, protocol))
        ++scale;
    return scale;
}

PixelPresenter::PixelPresenter(const PixelProtocol& protocol, PresenterTerminal& terminal)
    : protocol_(protocol), terminal_(terminal), flight_(terminal) {}

bool PixelPresenter::enter() {
    if (!terminal_.open()) return true;
    if (active()) return true;
    const int scale = pixel_scale(terminal_.pixels(), protocol_);
    if (scale == 0) return false;
    scale_ = scale;
    shown_valid_ = false;
    clear_first_ = true;
    out_.clear();
    flight_.reset();
    active_ = true;
    terminal_.take_screen();
    return true;
}

// A resize since the last refresh: the picture again, at the new size's scale.
void PixelPresenter::follow_resize() {
    if (!terminal_.take_resize()) return;
    scale_ = pixel_scale(terminal_.pixels(), protocol_);
    shown_valid_ = false;
    clear_first_ = true;
}

void PixelPresenter::refresh(const SurfaceCells& cells) {
    if (!active()) return;
    follow_resize();
    if (scale_ == 0) return;  // too small since the last resize
    flight_.refresh([&] { return build(cells); });
}

void PixelPresenter::present(const SurfaceCells& cells) {
    if (!active()) return;
    follow_resize();
    if (scale_ != 0) flight_.present([&] { return build(cells); });
    terminal_.drain();
}

void PixelPresenter::finish() {
    if (active()) flight_.finish(present_timeout_ms);
}

void PixelPresenter::leave() {
    terminal_.resume_output();  // a Ctrl-S must not hold the last picture and its removal
    if (active() && flight_.finish(leave_timeout_ms)) {
        out_.clear();
        if (protocol_.remove != nullptr) protocol_.remove(out_);
        out_ += clear_to_terminal_colours;
        flight_.send_all(out_, leave_timeout_ms);
    }
    active_ = false;
    terminal_.give_screen_back();
}

// The bytes from what is shown to cells; called only when the last refresh
// is all sent.
std::string_view PixelPresenter::build(const SurfaceCells& cells) {
    out_.clear();
    if (clear_first_) out_ += clear_to_picture_background;
    protocol_.encode(cells, shown_valid_ ? &shown_ : nullptr, scale_, out_);
    std::memcpy(shown_, cells, sizeof shown_);
    shown_valid_ = true;
    clear_first_ = false;
    return out_;
}
