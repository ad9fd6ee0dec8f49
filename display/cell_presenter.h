// CellPresenter: the surface on a text terminal, one cell per 8 x 8 cell.
#pragma once

#include <cstddef>

#include "display/cell_character_map.h"
#include "display/presenter.h"
#include "display/terminal_refresh.h"

class CellPresenter final : public Presenter {
   public:
    bool enter() override;
    void refresh(const SurfaceCells& cells) override;
    void present(const SurfaceCells& cells) override;
    void leave() override;
    void finish() override;
    bool active() const override { return active_; }
    unsigned long long bytes_sent() const override { return bytes_sent_; }

   private:
    bool send_pending();
    bool finish_pending(int timeout_ms);
    void build(const SurfaceCells& cells);

    bool active_ = false;  // the terminal's screen shows the surface
    CellGlyphIndex glyphs_ = {};
    RefreshTarget target_ = {};
    ShownCells shown_ = {};
    RefreshBytes out_ = {};
    std::size_t sent_ = 0;  // bytes of out_ the terminal has taken
    unsigned long long bytes_sent_ = 0;
};
