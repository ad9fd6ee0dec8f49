// The pixel presenter against a fake terminal (a sink that takes a set
// number of bytes per write): the scale chosen from the pixel size, refusal
// of a small area, the skipped refresh while the terminal is behind, the
// exact present, resizes, and the bytes of leaving. Its pacing is every
// presenter's (display_state_test.cpp).
#include "display/pixel_presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/kitty_encoder.h"
#include "display/sixel_encoder.h"

namespace {

// The terminal: takes at most `budget` bytes per write_some (-1: no limit);
// write_all takes everything unless `stuck`; `gone` makes every write fail.
struct FakeTerminal {
    std::string received;
    long budget = -1;
    bool stuck = false, gone = false;
    ByteSink sink() {
        return {[this](const char* bytes, std::size_t length) -> long {
                    if (gone) return -1;
                    const std::size_t n =
                        budget < 0 ? length : std::min<std::size_t>(length, budget);
                    received.append(bytes, n);
                    return static_cast<long>(n);
                },
                [this](const char* bytes, std::size_t length, int) {
                    if (gone || stuck) return false;
                    received.append(bytes, length);
                    return true;
                }};
    }
};

// Before the picture the screen is cleared to its black (on a white terminal
// the frame's edges would vanish into the margin); at the end to the
// terminal's own colours.
const std::string clear = "\x1b[0;40m\x1b[48;5;16m\x1b[H\x1b[2J";
const std::string clear_at_end = "\x1b[0m\x1b[H\x1b[2J";
const TerminalPixels xterm_area = {120, 40, 720, 520};  // 6 x 13 cells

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
        EXPECT_EQ(pixel_scale(c.area, PixelEncoding::kitty), c.kitty) << size;
        EXPECT_EQ(pixel_scale(c.area, PixelEncoding::sixel), c.sixel) << size;
    }
}

TEST_F(PixelPresenterTest, RefusesAnAreaTooSmallAndSendsNothing) {
    PixelPresenter presenter(PixelEncoding::sixel, terminal.sink());
    EXPECT_FALSE(presenter.enter({80, 25, 640, 400}));
    EXPECT_FALSE(presenter.active());
    presenter.refresh(cells);
    presenter.present(cells);
    EXPECT_EQ(terminal.received, "");
}

TEST_F(PixelPresenterTest, TheFirstRefreshSendsTheWholePicture) {
    PixelPresenter presenter(PixelEncoding::sixel, terminal.sink());
    ASSERT_TRUE(presenter.enter(xterm_area));
    EXPECT_EQ(terminal.received, "") << "entering sends nothing";
    presenter.refresh(cells);
    std::string whole;
    encode_sixel(cells, nullptr, 1, whole);
    EXPECT_EQ(terminal.received, clear + whole);
    EXPECT_EQ(presenter.bytes_sent(), terminal.received.size());
}

TEST_F(PixelPresenterTest, ARefreshSendsOnlyTheChange) {
    PixelPresenter presenter(PixelEncoding::sixel, terminal.sink());
    ASSERT_TRUE(presenter.enter(xterm_area));
    presenter.refresh(cells);
    static SurfaceCells before;
    std::memcpy(before, cells, sizeof before);
    terminal.received.clear();
    cells[3][3] ^= 0xFF;
    presenter.refresh(cells);
    std::string change;
    encode_sixel(cells, &before, 1, change);
    EXPECT_EQ(terminal.received, change);
    terminal.received.clear();
    presenter.refresh(cells);  // nothing changed since
    EXPECT_EQ(terminal.received, "");
}

TEST_F(PixelPresenterTest, SkipsFramesWhileTheTerminalIsBehind) {
    terminal.budget = 100;
    PixelPresenter presenter(PixelEncoding::sixel, terminal.sink());
    ASSERT_TRUE(presenter.enter(xterm_area));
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
    PixelPresenter presenter(PixelEncoding::kitty, terminal.sink());
    ASSERT_TRUE(presenter.enter(xterm_area));
    EXPECT_EQ(terminal.received, "");
    presenter.present(cells);
    std::string whole = clear;
    encode_kitty(cells, nullptr, 1, pixel_kitty_image_id, whole);
    EXPECT_EQ(terminal.received, whole);
}

TEST_F(PixelPresenterTest, ResizeRepaintsAtTheNewScaleOrStops) {
    PixelPresenter presenter(PixelEncoding::kitty, terminal.sink());
    ASSERT_TRUE(presenter.enter(xterm_area));
    presenter.refresh(cells);
    terminal.received.clear();
    EXPECT_TRUE(presenter.resize({160, 50, 1280, 850}));
    EXPECT_EQ(presenter.scale(), 2);
    presenter.refresh(cells);
    std::string whole = clear;
    encode_kitty(cells, nullptr, 2, pixel_kitty_image_id, whole);
    EXPECT_EQ(terminal.received, whole);

    terminal.received.clear();
    EXPECT_FALSE(presenter.resize({80, 25, 480, 325}));
    cells[0][0] ^= 1;
    presenter.refresh(cells);
    presenter.present(cells);
    EXPECT_EQ(terminal.received, "");
    EXPECT_TRUE(presenter.resize(xterm_area));
    presenter.refresh(cells);
    whole = clear;
    encode_kitty(cells, nullptr, 1, pixel_kitty_image_id, whole);
    EXPECT_EQ(terminal.received, whole);
}

TEST_F(PixelPresenterTest, LeaveFinishesTheFrameThenRemovesThePicture) {
    for (PixelEncoding encoding : {PixelEncoding::sixel, PixelEncoding::kitty}) {
        terminal.received.clear();
        terminal.budget = 50;
        PixelPresenter presenter(encoding, terminal.sink());
        ASSERT_TRUE(presenter.enter(xterm_area));
        presenter.refresh(cells);
        presenter.leave();
        std::string expected = clear;
        if (encoding == PixelEncoding::sixel) {
            encode_sixel(cells, nullptr, 1, expected);
            expected += clear_at_end;
        } else {
            encode_kitty(cells, nullptr, 1, pixel_kitty_image_id, expected);
            expected += "\x1b_Ga=d,d=I,i=1363542017,q=2\x1b\\" + clear_at_end;
        }
        EXPECT_EQ(terminal.received, expected);
        EXPECT_FALSE(presenter.active());
        const std::size_t length = terminal.received.size();
        presenter.refresh(cells);
        presenter.leave();
        EXPECT_EQ(terminal.received.size(), length) << "nothing after leaving";
    }
}

TEST_F(PixelPresenterTest, AGoneTerminalEndsPresenting) {
    PixelPresenter presenter(PixelEncoding::sixel, terminal.sink());
    ASSERT_TRUE(presenter.enter(xterm_area));
    presenter.refresh(cells);
    terminal.gone = true;
    cells[1][1] ^= 1;
    presenter.refresh(cells);
    EXPECT_FALSE(presenter.active());
}

}  // namespace
