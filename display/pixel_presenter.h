// PixelPresenter: shows the surface pixel for pixel on a terminal that draws
// images, through one pixel protocol (a row of pixel_protocol.h: sixel, the
// kitty graphics protocol).
//
// Method: paced and never waiting as every presenter is (presenter.h,
// bytes_in_flight.h): each refresh sends the picture's changes since the
// last one, as the protocol's encoder gives them; what the terminal does not
// take is finished first at the next refresh, which is skipped while it is
// not. present is the exact picture, waiting for the terminal.
//
// Scale: the largest integer scale whose picture (640s x 400s) fits the
// pixel size the terminal reports with one text row to spare below it, so
// the cursor's move past the image never scrolls the screen, and stays
// within the protocol's largest picture (sixel: 1000 x 1000, so scale 1). A
// terminal that reports no pixel size is trusted with scale 1. A pixel area
// that cannot hold scale 1 is refused: enter returns false with nothing
// sent and the screen not taken, and the caller shows cells instead.
//
// Background: the first refresh clears the screen to the picture's black,
// so the margin around the picture is the picture's background whatever the
// terminal's own; leaving removes the picture (as the protocol does) and
// clears the screen in the terminal's colours again.
//
// Special cases: with no terminal every call is a no-op, as the cell
// presenter's. After a resize the next refresh clears the screen and sends
// the whole picture at the new scale; a resize to an area too small stops
// the refreshes until one that fits. A terminal that goes away ends
// presenting.
#pragma once

#include <string>
#include <string_view>

#include "display/bytes_in_flight.h"
#include "display/pixel_protocol.h"
#include "display/presenter.h"
#include "display/presenter_terminal.h"
#include "display/surface_bits.h"
#include "platform/terminal_pixels.h"

// The scale for a terminal of this size: 1 or more, or 0 when too small.
int pixel_scale(const TerminalPixels& area, const PixelProtocol& protocol);

class PixelPresenter final : public Presenter {
   public:
    PixelPresenter(const PixelProtocol& protocol, PresenterTerminal& terminal);

    bool enter() override;
    void refresh(const SurfaceCells& cells) override;
    void present(const SurfaceCells& cells) override;
    void finish() override;
    void leave() override;
    bool active() const override { return active_ && !flight_.gone(); }

    const PixelProtocol& protocol() const { return protocol_; }
    // The scale in use; 0 while the terminal is too small since a resize.
    int scale() const { return scale_; }

   private:
    void follow_resize();
    std::string_view build(const SurfaceCells& cells);

    const PixelProtocol& protocol_;
    PresenterTerminal& terminal_;
    BytesInFlight flight_;
    bool active_ = false;
    int scale_ = 0;
    bool shown_valid_ = false;
    bool clear_first_ = false;
    SurfaceCells shown_ = {};
    std::string out_;
};
