// The pixel presenter against a fake terminal (one that takes a set number
// of bytes per write and reports a set pixel size): the scale chosen from
// the pixel size, refusal of a small area, the skipped refresh while the
// terminal is behind, the exact present, resizes, and the bytes of leaving,
// for each protocol of the table where they differ. Its pacing is every
// presenter's (display_state_test.cpp).
#include "display/pixel_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "display/kitty_encoder.h"
#include "display/pixel_protocol.h"
#include "display/sixel_encoder.h"

namespace {

// The terminal: takes at most `budget` bytes per write_some (-1: no limit);
// write_all takes everything unless `stuck`; `gone` makes every write fail.
// `screen` notes what was done to the screen, in order.
struct FakeTerminal final : PresenterTerminal {
    std::string received, screen;
    long budget = -1;
    bool stuck = false, gone = false, is_open = true, resized = false;
    TerminalPixels area = {120, 40, 720, 520};  // xterm: 6 x 13 cells

    bool open() const override { return is_open; }
    TerminalPixels pixels() const override { return area; }
    bool take_resize() override { return std::exchange(resized, false); }
    void take_screen() override { screen += "take "; }
    void give_screen_back() override { screen += "give "; }
    void resume_output() override {}
    long write_some(const char* bytes, std::size_t length) override {
        if (gone) return -1;
        const std::size_t n = budget < 0 ? length : std::min<std::size_t>(length, budget);
        received.append(bytes, n);
        return static_cast<long>(n);
    }
    bool write_all(const char* bytes, std::size_t length, int) override {
        if (gone || stuck) return false;
        received.append(bytes, length);
        return true;
    }
    void drain() override { screen += "drain "; }
    void resize(const TerminalPixels& to) {
        area = to;
        resized = true;
    }
};

const PixelProtocol& sixel = *find_pixel_protocol("sixel");
const PixelProtocol& kitty = *find_pixel_protocol("kitty");
// The kitty picture's image id: fixed, so that a later run replaces it.
constexpr std::uint32_t kitty_id = 0x51460001;

// Before the picture the screen is cleared to its black (on a white terminal
// the frame's edges would vanish into the margin); at the end to the
// terminal's own colours.
const std::string clear = "\x1b[0;40m\x1b[48;5;16m\x1b[H\x1b[2J";
const std::string clear_at_end = "\x1b[0m\x1b[H\x1b[2J";

class PixelPresenterTest : public ::testing::Test {
   protected:
    void SetUp() override {
        for (int r = 0; r < text_rows; ++r)
            for (int c = 0; c < text_columns; ++c)
                cells[r][c] = (r * 131 + c * 7) % 5 == 0 ? 0xF0F0F0F00F0F0F0Full : 0;
    }
    static inline SurfaceCells cells;
    FakeTerminal terminal;
};

TEST(PixelScale, FromThePixelSize) {
    struct Case {
        TerminalPixels area;
        int kitty, sixel;
    };
    const Case cases[] = {
        {{80, 25, 0, 0}, 1, 1},          // no pixel size reported: trusted
        {{80, 25, 640, 0}, 1, 1},        // half a size is no size
        {{120, 40, 720, 520}, 1, 1},     // 400 + 13 <= 520
        {{80, 25, 640, 400}, 0, 0},      // no row to spare below the picture
        {{80, 26, 640, 416}, 1, 1},      // 400 + 16 = 416
        {{80, 30, 639, 600}, 0, 0},      // one pixel too narrow
        {{160, 50, 1280, 815}, 1, 1},    // 800 + 16 > 815
        {{160, 50, 1280, 850}, 2, 1},    // sixel: 1280 is past 1000
        {{300, 100, 2000, 1300}, 3, 1},  // 1200 + 13 <= 1300
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.area.columns) + "x" +
                                 std::to_string(c.area.rows) + " " + std::to_string(c.area.width) +
                                 "x" + std::to_string(c.area.height);
        EXPECT_EQ(pixel_scale(c.area, kitty), c.kitty) << size;
        EXPECT_EQ(pixel_scale(c.area, sixel), c.sixel) << size;
    }
}

TEST_F(PixelPresenterTest, RefusesAnAreaTooSmallAndChangesNothing) {
    terminal.area = {80, 25, 640, 400};
    PixelPresenter presenter(sixel, terminal);
    EXPECT_FALSE(presenter.enter());
    EXPECT_FALSE(presenter.active());
    presenter.refresh(cells);
    presenter.present(cells);
    EXPECT_EQ(terminal.received, "");
    EXPECT_EQ(terminal.screen, "") << "the caller shows cells on the screen as it was";
}

TEST_F(PixelPresenterTest, WithNoTerminalEveryCallSendsNothing) {
    terminal.is_open = false;
    PixelPresenter presenter(kitty, terminal);
    EXPECT_TRUE(presenter.enter());
    presenter.refresh(cells);
    presenter.present(cells);
    presenter.leave();
    EXPECT_EQ(terminal.received, "");
    EXPECT_EQ(terminal.screen.find("take"), std::string::npos);
}

TEST_F(PixelPresenterTest, TheFirstRefreshSendsTheWholePicture) {
    PixelPresenter presenter(sixel, terminal);
    ASSERT_TRUE(presenter.enter());
    EXPECT_EQ(terminal.received, "") << "entering sends nothing";
    EXPECT_EQ(terminal.screen, "take ");
    presenter.refresh(cells);
    std::string whole;
    encode_sixel(cells, nullptr, 1, whole);
    EXPECT_EQ(terminal.received, clear + whole);
}

// Sixel sends the changed bands alone; kitty, whose protocol replaces whole
// images, the whole picture again: each as its row says.
TEST_F(PixelPresenterTest, ARefreshSendsWhatTheProtocolSendsForAChange) {
    for (const PixelProtocol& protocol : pixel_protocols()) {
        FakeTerminal fresh;
        PixelPresenter presenter(protocol, fresh);
        ASSERT_TRUE(presenter.enter());
        presenter.refresh(cells);
        static SurfaceCells before;
        std::memcpy(before, cells, sizeof before);
        fresh.received.clear();
        cells[3][3] ^= 0xFF;
        presenter.refresh(cells);
        std::string change, whole;
        if (&protocol == &sixel) encode_sixel(cells, &before, 1, change);
        if (&protocol == &kitty) encode_kitty(cells, &before, 1, kitty_id, change);
        ASSERT_FALSE(change.empty()) << protocol.name << ": its encoder's change belongs here";
        protocol.encode(cells, nullptr, 1, whole);
        EXPECT_EQ(fresh.received, change) << protocol.name;
        EXPECT_EQ(fresh.received == whole, protocol.whole_pictures) << protocol.name;
        fresh.received.clear();
        presenter.refresh(cells);  // nothing changed since
        EXPECT_EQ(fresh.received, "") << protocol.name;
    }
}

TEST_F(PixelPresenterTest, SkipsFramesWhileTheTerminalIsBehind) {
    terminal.budget = 100;
    PixelPresenter presenter(sixel, terminal);
    ASSERT_TRUE(presenter.enter());
    presenter.refresh(cells);
    std::string first = clear;
    encode_sixel(cells, nullptr, 1, first);
    ASSERT_GT(first.size(), 300u);
    EXPECT_EQ(terminal.received, first.substr(0, 100));
    static SurfaceCells before;
    std::memcpy(before, cells, sizeof before);
    cells[20][1] ^= 0xFF00;
    presenter.refresh(cells);  // still finishing the first refresh: this one is skipped
    EXPECT_EQ(terminal.received, first.substr(0, 200));
    terminal.budget = -1;
    presenter.refresh(cells);  // the first one completes, then the change follows
    std::string change;
    encode_sixel(cells, &before, 1, change);
    EXPECT_EQ(terminal.received, first + change);
}

TEST_F(PixelPresenterTest, PresentWaitsForTheTerminal) {
    terminal.budget = 0;  // takes nothing without waiting
    PixelPresenter presenter(kitty, terminal);
    ASSERT_TRUE(presenter.enter());
    EXPECT_EQ(terminal.received, "");
    presenter.present(cells);
    std::string whole = clear;
    encode_kitty(cells, nullptr, 1, kitty_id, whole);
    EXPECT_EQ(terminal.received, whole);
    EXPECT_EQ(terminal.screen, "take drain ") << "shown, not only written";
}

TEST_F(PixelPresenterTest, ResizeRepaintsAtTheNewScaleOrStops) {
    PixelPresenter presenter(kitty, terminal);
    ASSERT_TRUE(presenter.enter());
    presenter.refresh(cells);
    terminal.received.clear();
    terminal.resize({160, 50, 1280, 850});
    presenter.refresh(cells);
    EXPECT_EQ(presenter.scale(), 2);
    std::string whole = clear;
    encode_kitty(cells, nullptr, 2, kitty_id, whole);
    EXPECT_EQ(terminal.received, whole);

    terminal.received.clear();
    terminal.resize({80, 25, 480, 325});
    cells[0][0] ^= 1;
    presenter.refresh(cells);
    presenter.present(cells);
    EXPECT_EQ(presenter.scale(), 0);
    EXPECT_EQ(terminal.received, "") << "too small: no picture until one fits";
    terminal.resize({120, 40, 720, 520});
    presenter.refresh(cells);
    whole = clear;
    encode_kitty(cells, nullptr, 1, kitty_id, whole);
    EXPECT_EQ(terminal.received, whole);
}

TEST_F(PixelPresenterTest, LeaveFinishesTheFrameThenRemovesThePicture) {
    // What each protocol leaves behind: sixel pixels go with the cleared
    // screen; a kitty image is deleted, with its data, first.
    const std::string kitty_delete = "\x1b_Ga=d,d=I,i=1363542017,q=2\x1b\\";
    for (const PixelProtocol* protocol : {&sixel, &kitty}) {
        FakeTerminal slow;
        slow.budget = 50;
        PixelPresenter presenter(*protocol, slow);
        ASSERT_TRUE(presenter.enter());
        presenter.refresh(cells);
        presenter.leave();
        std::string expected = clear;
        if (protocol == &sixel) {
            encode_sixel(cells, nullptr, 1, expected);
            expected += clear_at_end;
        } else {
            encode_kitty(cells, nullptr, 1, kitty_id, expected);
            expected += kitty_delete + clear_at_end;
        }
        EXPECT_EQ(slow.received, expected) << protocol->name;
        EXPECT_EQ(slow.screen, "take give ") << protocol->name;
        EXPECT_FALSE(presenter.active());
        const std::size_t length = slow.received.size();
        presenter.refresh(cells);
        presenter.leave();
        EXPECT_EQ(slow.received.size(), length) << "nothing after leaving";
    }
}

TEST_F(PixelPresenterTest, AGoneTerminalEndsPresenting) {
    PixelPresenter presenter(sixel, terminal);
    ASSERT_TRUE(presenter.enter());
    presenter.refresh(cells);
    terminal.gone = true;
    cells[1][1] ^= 1;
    presenter.refresh(cells);
    EXPECT_FALSE(presenter.active());
    terminal.gone = false;
    terminal.received.clear();
    presenter.present(cells);
    presenter.leave();
    EXPECT_EQ(terminal.received, "") << "nothing more is sent to a terminal once gone";
}

}  // namespace
