// DisplayState: the record, the presenter chosen at start-up, the pacing.
#include "display/display_state.h"

#include <string>

#include "display/cell_presenter.h"
#include "display/key_wait.h"
#include "display/program_end.h"
#include "display/surface_bits.h"
#include "display/terminal_pixel_presenter.h"
#include "platform/refresh_timer.h"
#include "platform/terminal_pixels.h"

namespace {

constinit CellPresenter cell_presenter;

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

// The pixel presenters, made when first chosen (their sinks are built at
// run time).
Presenter* pixel_presenter(PixelEncoding encoding) {
    if (encoding == PixelEncoding::sixel) {
        static TerminalPixelPresenter sixel(PixelEncoding::sixel);
        return &sixel;
    }
    static TerminalPixelPresenter kitty(PixelEncoding::kitty);
    return &kitty;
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

void use_display(DisplayKind kind, bool chosen) {
    display_state.pixels_chosen =
        chosen && kind != DisplayKind::cells ? display_kind_name(kind) : nullptr;
    switch (kind) {
        case DisplayKind::cells:
            display_state.presenter = &cell_presenter;
            break;
        case DisplayKind::sixel:
            display_state.presenter = pixel_presenter(PixelEncoding::sixel);
            break;
        case DisplayKind::kitty:
            display_state.presenter = pixel_presenter(PixelEncoding::kitty);
            break;
    }
}

void reset_display_state() {
    display_state.surface = fresh_surface;
    display_state.text = fresh_text;
    display_state.output.used = 0;
    display_state.output.written = 0;
    display_state.output.committed = 0;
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
