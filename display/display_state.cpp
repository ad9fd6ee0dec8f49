// DisplayState: the record, the presenter chosen at start-up, the pacing.
#include "display/display_state.h"

#include "display/cell_presenter.h"
#include "display/terminal_pixel_presenter.h"
#include "platform/refresh_timer.h"

namespace {

constinit CellPresenter cell_presenter;

// The record as the process starts: the start-up display, text state as
// entering the surface leaves it, nothing buffered.
constexpr ScreenSurface fresh_surface = {
    {},     // cells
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

}  // namespace

constinit DisplayState display_state = {
    fresh_surface, fresh_text, {}, &cell_presenter, {refresh_timer_arm, refresh_timer_disarm}, 0,
};

RefreshPacer host_refresh_pacer() { return {refresh_timer_arm, refresh_timer_disarm}; }

void use_display(DisplayKind kind) {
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
}

bool presenter_enter() {
    Presenter* presenter = display_state.presenter;
    if (presenter->active()) return true;
    if (!presenter->enter()) {
        // A pixel area too small for the picture: cells, as on any terminal.
        if (presenter == &cell_presenter) return false;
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
    presenter->refresh(display_state.surface.cells);
}

void presenter_present() {
    display_state.presenter->present(display_state.surface.cells);
}

void presenter_leave() {
    display_state.pacer.disarm();
    display_state.refresh_due = 0;
    display_state.presenter->leave();
}
