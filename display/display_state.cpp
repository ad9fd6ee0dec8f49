// DisplayState: the record, the presenter chosen at start-up, the pacing.
#include "display/display_state.h"

#include <deque>
#include <string>

#include "display/cell_presenter.h"
#include "display/key_wait.h"
#include "display/pixel_presenter.h"
#include "display/presenter_terminal.h"
#include "display/program_end.h"
#include "display/surface_bits.h"
#include "platform/refresh_timer.h"
#include "platform/terminal_pixels.h"

namespace {

constinit CellPresenter cell_presenter(host_presenter_terminal);

// The record as the process starts: the start-up display, text state as
// entering the surface leaves it, nothing buffered.
constexpr ScreenSurface fresh_surface = {
    {},     // pixels
    false,  // graphics_mode
    0,      // x_min
    639,    // x_max
    0,      // y_min
    199,    // y_max
    1,      // drawing_colour
    -1,     // line_style
    false,  // display_touched
};

constexpr TextState fresh_text = {
    1,      // row
    1,      // column
    25,     // screen_rows
    1,      // window_top
    24,     // window_bottom
    80,     // line_width
    false,  // redirected
    1,      // redirected_column
};

// The pixel presenter of a protocol on the controlling terminal, made when
// the protocol is first chosen (its picture buffers are not needed before).
Presenter* pixel_presenter(const PixelProtocol& protocol) {
    static std::deque<PixelPresenter> made;  // a deque never moves what it holds
    for (PixelPresenter& presenter : made)
        if (&presenter.protocol() == &protocol) return &presenter;
    return &made.emplace_back(protocol, host_presenter_terminal);
}

// The line after the run for a chosen pixel presenter that the window is
// too small for: its size, and what the picture needs (one text row spare).
void note_too_small() {
    const TerminalPixels area = terminal_pixels();
    const int row = area.rows > 0 ? area.height / area.rows : 0;
    const std::string line =
        std::string("quillfen: QUILLFEN_DISPLAY=") + display_state.pixels_chosen +
        ": the window is " + std::to_string(area.width) + " x " + std::to_string(area.height) +
        " pixels, the picture needs " + std::to_string(pixel_image_width(1)) + " x " +
        std::to_string(pixel_image_height(1) + row) + "; shown in cells\n";
    note_after_run(line);
}

}  // namespace

constinit DisplayState display_state = {
    fresh_surface, fresh_text, {}, &cell_presenter, {refresh_timer_arm, refresh_timer_disarm}, 0,
    nullptr,
};

RefreshPacer host_refresh_pacer() {
    return {refresh_timer_arm, refresh_timer_disarm};
}

void use_display(const PixelProtocol* pixels, bool chosen) {
    display_state.pixels_chosen = chosen && pixels != nullptr ? pixels->name : nullptr;
    display_state.presenter = pixels != nullptr ? pixel_presenter(*pixels) : &cell_presenter;
}

void reset_display_state() {
    display_state.surface = fresh_surface;
    display_state.text = fresh_text;
    RedirectedText& output = display_state.output;
    for (OutputBlock& block : output.blocks) block.pending = {block.bytes, 0, 0};
    output.filling = 0;
    output.current = &output.blocks[0].pending;
    output.used = 0;
    output.piece_end = output_piece;
    output.position = 0;
    display_state.presenter = &cell_presenter;
    display_state.pacer = host_refresh_pacer();
    display_state.refresh_due = 0;
    display_state.pixels_chosen = nullptr;
}

bool presenter_enter() {
    Presenter* presenter = display_state.presenter;
    if (presenter->active()) return true;
    if (!presenter->enter()) {
        // A pixel area too small for the picture: cells, as on any terminal.
        if (presenter == &cell_presenter) return false;
        if (display_state.pixels_chosen != nullptr) note_too_small();
        presenter = display_state.presenter = &cell_presenter;
        if (!presenter->enter()) return false;
    }
    presenter_refresh();
    return true;
}

void presenter_refresh() {
    display_state.refresh_due = 0;
    Presenter* presenter = display_state.presenter;
    if (!presenter->active()) return;
    display_state.pacer.arm(refresh_interval_us, &display_state.refresh_due);
    // The terminal sends a key only behind a paste it holds back; a picture
    // with the score in it must wait until the key wait has taken that in.
    if (paste_waiting()) return;
    presenter->refresh(surface_cells());
}

void presenter_present() {
    display_state.presenter->present(surface_cells());
}

void presenter_finish() {
    display_state.presenter->finish();
}

void presenter_leave() {
    display_state.pacer.disarm();
    display_state.refresh_due = 0;
    display_state.presenter->leave();
}
