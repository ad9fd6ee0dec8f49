// TerminalPixelPresenter: the pixel presenter (PixelPresenter) on the
// controlling terminal: its bytes go to the terminal's non-blocking writes,
// its picture is scaled for the pixel size the terminal reports, and the
// terminal's screen is taken on entering and given back on leaving.
//
// Special cases: with no terminal every call is a no-op, as the cell
// presenter's. A terminal whose pixel area cannot hold the picture is
// refused with nothing sent, so the caller can show cells instead. A resize
// repaints at the scale the new size allows (or stops the picture while it
// is too small).
#pragma once

#include "display/pixel_presenter.h"
#include "display/presenter.h"

class TerminalPixelPresenter final : public Presenter {
   public:
    explicit TerminalPixelPresenter(PixelEncoding encoding);

    bool enter() override;
    void refresh(const SurfaceCells& cells) override;
    void present(const SurfaceCells& cells) override;
    void leave() override;
    void finish() override { pixels_.finish(); }
    bool active() const override { return pixels_.active(); }
    unsigned long long bytes_sent() const override { return pixels_.bytes_sent(); }

   private:
    void follow_resize();

    PixelPresenter pixels_;
};
