// DisplayState: the one record of the display's run-time state (the
// surface, the text cursor, the redirected text on its way out, and the
// presenter with its pacing), and the presenter operations the rest of the
// display calls.
//
// Method: the record is static, as every piece of service state is, and is
// reached through the service operations, never by the benchmark. The
// presenter is chosen once, at start-up, by the frame (use_display); until
// then, and without a choice, it is the cell presenter. Entering it is
// set_graphics_mode's: a pixel presenter that refuses the terminal (its
// pixel area too small for the picture) gives way to the cell presenter,
// and when it was chosen by name a line after the run gives the window's
// size and the size the picture needs.
// Pacing is shared by every presenter (presenter.h): presenter_refresh arms
// the next refresh before it asks the presenter for this one.
#pragma once

#include <csignal>
#include <cstddef>

#include "display/pixel_protocol.h"
#include "display/presenter.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"
#include "platform/stdout_bytes.h"

// Redirected text gathered for standard output, in two blocks that take
// turns. A block is written out when it reaches the next multiple of 64 KiB
// in the file: a file's page cache takes whole, aligned 64 KiB pieces at
// about two thirds of the cost of pieces that straddle them. What was
// gathered past that point (less than one reservation) is carried over to
// the other block, which then becomes the one the signal handler sees.
inline constexpr std::size_t output_piece = std::size_t{1} << 16;
// The most bytes that one reservation asks for (a listing line's room).
inline constexpr std::size_t output_reservation_limit = 256;

struct OutputBlock {
    char bytes[output_piece + output_reservation_limit];
    // Bytes already written out, and bytes that hold whole lines: what a
    // fatal signal's handler writes lies between the two.
    PendingOutput pending;
};

struct RedirectedText {
    OutputBlock blocks[2];
    int filling = 0;                            // the block being filled, 0 or 1
    PendingOutput* volatile current = nullptr;  // its pending record, for the signal handler
    std::size_t used = 0;                       // bytes gathered in that block
    // The fill at which the block's bytes end on a multiple of 64 KiB in the
    // file: 1 to output_piece.
    std::size_t piece_end = output_piece;
    long long position = 0;  // the file position of the block's first byte
};

struct DisplayState {
    ScreenSurface surface;
    TextState text;
    RedirectedText output;
    Presenter* presenter;  // never null
    RefreshPacer pacer;
    volatile std::sig_atomic_t refresh_due;  // set by the pacer
    const char* pixels_chosen;               // the pixel protocol asked for by name, or null
};

extern DisplayState display_state;

// Chooses, once at start-up, the presenter: the cell presenter for null,
// else the pixel presenter of that protocol on the controlling terminal.
// chosen: the user named it (QUILLFEN_DISPLAY), so a pixel presenter that
// gives way to cells says why after the run.
void use_display(const PixelProtocol* pixels, bool chosen = false);

// Puts the whole record back as the process starts, the cell presenter
// chosen; for tests, which start each case from a fresh display.
void reset_display_state();

// Takes the host display over for the surface. False when the host cannot show
// it; the caller then raises error 5 and nothing has changed.
bool presenter_enter();

// Arms the next refresh and sends the changes since the last, never waiting.
void presenter_refresh();

// Called by the print items at each line end: cheap unless a refresh is due.
inline void presenter_tick() {
    if (display_state.refresh_due) presenter_refresh();
}

// Sends one complete, exact picture now and waits until the host has it.
void presenter_present();

// Waits, a bounded time, until the host has what the presenter has in flight.
void presenter_finish();

// Stops the pacing and gives the host display back as it was before.
void presenter_leave();
