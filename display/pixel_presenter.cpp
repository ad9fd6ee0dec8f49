#include "display/pixel_presenter.h"

#include <cstring>
#include <utility>

#include "display/kitty_encoder.h"
#include "display/sixel_encoder.h"

namespace {

constexpr int present_timeout_ms = 10000;
constexpr int leave_timeout_ms = 1000;
// The screen around the picture takes the picture's black (colour 16 of the
// 256-colour cube is 0,0,0 as the picture's is), so the frame's white edges
// stand out on a terminal whose own background is white too; the end clears
// in the terminal's own colours again.
constexpr char clear_to_picture_background[] = "\x1b[0;40m\x1b[48;5;16m\x1b[H\x1b[2J";
constexpr char clear_to_terminal_colours[] = "\x1b[0m\x1b[H\x1b[2J";

}  // namespace

int pixel_scale(const TerminalPixels& area, PixelEncoding encoding) {
    if (area.width <= 0 || area.height <= 0 || area.rows <= 0) return 1;
    const int spare = area.height / area.rows;  // one text row below the picture
    int scale = 0;
    while (pixel_image_width(scale + 1) <= area.width &&
           pixel_image_height(scale + 1) + spare <= area.height &&
           (encoding != PixelEncoding::sixel ||
            (pixel_image_width(scale + 1) <= sixel_largest_picture &&
             pixel_image_height(scale + 1) <= sixel_largest_picture)))
        ++scale;
    return scale;
}

PixelPresenter::PixelPresenter(PixelEncoding encoding, ByteSink sink)
    : encoding_(encoding), sink_(std::move(sink)) {}

bool PixelPresenter::enter(const TerminalPixels& area) {
    const int scale = pixel_scale(area, encoding_);
    if (scale == 0) return false;
    scale_ = scale;
    shown_valid_ = false;
    clear_first_ = true;
    out_.clear();
    sent_ = 0;
    active_ = true;
    return true;
}

void PixelPresenter::refresh(const SurfaceCells& cells) {
    if (!active_ || scale_ == 0) return;  // not entered, or too small since the last resize
    if (!send_pending()) return;          // the terminal is behind: skip this refresh
    build(cells);
    send_pending();
}

void PixelPresenter::present(const SurfaceCells& cells) {
    if (!active_ || scale_ == 0) return;
    if (!finish_pending(present_timeout_ms)) return;
    build(cells);
    finish_pending(present_timeout_ms);
}

bool PixelPresenter::resize(const TerminalPixels& area) {
    scale_ = pixel_scale(area, encoding_);
    shown_valid_ = false;
    clear_first_ = true;
    return scale_ != 0;
}

void PixelPresenter::finish() {
    if (active_) finish_pending(present_timeout_ms);
}

void PixelPresenter::leave() {
    if (!active_) return;
    if (finish_pending(leave_timeout_ms)) {
        out_.clear();
        sent_ = 0;
        if (encoding_ == PixelEncoding::kitty) encode_kitty_delete(pixel_kitty_image_id, out_);
        out_ += clear_to_terminal_colours;
        finish_pending(leave_timeout_ms);
    }
    active_ = false;
}

// Replaces the finished refresh with the bytes from what is shown to cells.
void PixelPresenter::build(const SurfaceCells& cells) {
    out_.clear();
    sent_ = 0;
    if (clear_first_) out_ += clear_to_picture_background;
    const SurfaceCells* shown = shown_valid_ ? &shown_ : nullptr;
    if (encoding_ == PixelEncoding::sixel)
        encode_sixel(cells, shown, scale_, out_);
    else
        encode_kitty(cells, shown, scale_, pixel_kitty_image_id, out_);
    std::memcpy(shown_, cells, sizeof shown_);
    shown_valid_ = true;
    clear_first_ = false;
}

// Sends what the sink takes now of the refresh; true when all of it is sent.
bool PixelPresenter::send_pending() {
    if (sent_ == out_.size()) return true;
    const long n = sink_.write_some(out_.data() + sent_, out_.size() - sent_);
    if (n < 0) {
        active_ = false;  // the terminal is gone
        return false;
    }
    sent_ += static_cast<std::size_t>(n);
    bytes_sent_ += static_cast<std::uint64_t>(n);
    return sent_ == out_.size();
}

// Sends the rest of the refresh, waiting for the sink.
bool PixelPresenter::finish_pending(int timeout_ms) {
    if (sent_ == out_.size()) return true;
    if (!sink_.write_all(out_.data() + sent_, out_.size() - sent_, timeout_ms)) return false;
    bytes_sent_ += out_.size() - sent_;
    sent_ = out_.size();
    return true;
}
