// PixelPresenter: shows the surface pixel for pixel on a terminal that draws
// images, through the sixel encoder or the kitty graphics protocol.
//
// Method: paced as every presenter is (presenter.h): each refresh sends the
// picture's changes since the last one. Bytes go to a sink that takes what
// it can without waiting; what it does not take is kept and finished first
// at the next refresh, which is skipped when even that does not complete,
// so a slow terminal drops refreshes and never slows the run, and no escape
// sequence is ever cut in two. present is the exact picture, waiting for
// the terminal. This is the encoding side alone, over a sink: the terminal
// it runs on is TerminalPixelPresenter's.
//
// Scale: the largest integer scale whose picture (640s x 400s) fits the
// pixel size the terminal reports with one text row to spare below it, so
// the cursor's move past the image never scrolls the screen. Sixel pictures
// stay within 1000 x 1000 pixels: xterm by default draws nothing at all of
// a larger one, and the terminal cannot be asked its limit (the answer
// would be read from the keyboard input); so sixel shows scale 1. A terminal
// that reports no pixel size is trusted with scale 1. A pixel area that
// cannot hold scale 1 is refused: enter returns false, and the caller shows
// cells instead.
//
// Background: the first refresh clears the screen to the picture's black,
// so the margin around the picture is the picture's background whatever the
// terminal's own; leaving clears it in the terminal's colours again.
//
// Special cases: after a resize the next refresh clears the screen and
// sends the whole picture at the new scale; a resize to an area too small
// stops the refreshes (resize returns false) until one that fits. A sink
// that reports the terminal gone ends presenting. Taking and giving back the
// terminal's screen and modes is the caller's, around enter and leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "display/surface_bits.h"
#include "platform/terminal_pixels.h"

enum class PixelEncoding { sixel, kitty };

// Where the presenter's bytes go: the calls of the platform's terminal layer.
struct ByteSink {
    // Writes what is taken now without waiting; the count taken, -1 when gone.
    std::function<long(const char* bytes, std::size_t length)> write_some;
    // Writes all, waiting up to timeout_ms in all; false if not all was taken.
    std::function<bool(const char* bytes, std::size_t length, int timeout_ms)> write_all;
};

// The scale for a terminal of this size: 1 or more, or 0 when too small.
int pixel_scale(const TerminalPixels& area, PixelEncoding encoding);

// The largest sixel picture drawn, in pixels each way.
constexpr int sixel_largest_picture = 1000;

// The kitty image id the presenter uses (fixed, so a later run replaces it).
constexpr std::uint32_t pixel_kitty_image_id = 0x51460001;

class PixelPresenter {
   public:
    PixelPresenter(PixelEncoding encoding, ByteSink sink);

    // Takes the scale for area; false when area is too small for scale 1.
    // Nothing is sent: the next refresh clears the screen and sends the
    // whole picture.
    bool enter(const TerminalPixels& area);

    // Sends the changes since the last refresh unless the terminal has not
    // yet taken the last one (then this refresh is skipped).
    void refresh(const SurfaceCells& cells);

    // Sends one complete, exact picture now and waits until the sink has it.
    void present(const SurfaceCells& cells);

    // The terminal's size changed: the next refresh repaints at the new scale.
    // False when the new area is too small; refreshes stop until one fits.
    bool resize(const TerminalPixels& area);

    // Finishes the refresh in flight and removes the picture (kitty: the
    // image deleted; both: the screen cleared in the terminal's colours).
    void leave();
    // Waits, a bounded time, until the terminal has what is in flight.
    void finish();

    bool active() const { return active_; }
    int scale() const { return scale_; }
    // Bytes the sink has taken since construction.
    std::uint64_t bytes_sent() const { return bytes_sent_; }

   private:
    void build(const SurfaceCells& cells);
    bool send_pending();
    bool finish_pending(int timeout_ms);

    PixelEncoding encoding_;
    ByteSink sink_;
    bool active_ = false;
    int scale_ = 0;
    bool shown_valid_ = false;
    bool clear_first_ = false;
    SurfaceCells shown_ = {};
    std::string out_;
    std::size_t sent_ = 0;  // bytes of out_ the sink has taken
    std::uint64_t bytes_sent_ = 0;
};
