// CellPresenter: the surface on a text terminal, one cell per 8 x 8 cell.
#pragma once

#include <string_view>

#include "display/bytes_in_flight.h"
#include "display/cell_character_map.h"
#include "display/presenter.h"
#include "display/presenter_terminal.h"
#include "display/terminal_refresh.h"

// Shows surface cells through a PresenterTerminal supplied by the caller, keeping its glyph index,
// refresh target, shown cells and output bytes as members so they persist between calls.
class CellPresenter final : public Presenter {
   public:
    // Only the terminal's address is kept, so the terminal must outlive this object.
    constexpr explicit CellPresenter(PresenterTerminal& terminal)
        : terminal_(&terminal), flight_(terminal) {}

    bool enter() override;
    void refresh(const SurfaceCells& cells) override;
    void present(const SurfaceCells& cells) override;
    void leave() override;
    void finish() override;
    // Turns false as soon as flight_ reports gone, even while active_ is still true.
    bool active() const override { return active_ && !flight_.gone(); }

   private:
    // The returned view owns no bytes; use it before its storage changes.
    std::string_view build(const SurfaceCells& cells);

    PresenterTerminal* terminal_;
    BytesInFlight flight_;
    bool active_ = false;  // the terminal's screen shows the surface
    CellGlyphIndex glyphs_ = {};
    RefreshTarget target_ = {};
    ShownCells shown_ = {};
    RefreshBytes out_ = {};
};
