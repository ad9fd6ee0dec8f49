// The display's record and the pacing every presenter shares, with a fake
// presenter and a fake pacer: what entering sends, that a refresh goes out
// only when one is due and arms the next, that an inactive presenter is not
// paced, that leaving stops the pacing, that a presenter refusing the
// terminal gives way to cells, and that one call resets the record.
#include "display/display_state.h"

#include <gtest/gtest.h>

#include <string>

#include "common/services.h"

namespace {

int arms = 0, disarms = 0;
volatile std::sig_atomic_t* armed_flag = nullptr;
void fake_arm(long, volatile std::sig_atomic_t* flag) {
    ++arms;
    armed_flag = flag;
}
void fake_disarm() {
    ++disarms;
}

// Records the calls it gets, in order.
class FakePresenter final : public Presenter {
   public:
    std::string calls;
    bool accepts = true;
    bool active_ = false;

    bool enter() override {
        calls += "enter ";
        active_ = accepts;
        return accepts;
    }
    void refresh(const SurfaceCells&) override { calls += "refresh "; }
    void present(const SurfaceCells&) override { calls += "present "; }
    void finish() override { calls += "finish "; }
    void leave() override {
        calls += "leave ";
        active_ = false;
    }
    bool active() const override { return active_; }
};

class DisplayStateTest : public ::testing::Test {
   protected:
    void SetUp() override {
        reset_display_state();
        arms = disarms = 0;
        armed_flag = nullptr;
        display_state.pacer = {fake_arm, fake_disarm};
        display_state.presenter = &fake;
    }
    void TearDown() override { reset_display_state(); }
    FakePresenter fake;
};

TEST_F(DisplayStateTest, EnteringSendsTheFirstRefreshAndArmsTheNext) {
    ASSERT_TRUE(presenter_enter());
    EXPECT_EQ(fake.calls, "enter refresh ");
    EXPECT_EQ(arms, 1);
    EXPECT_EQ(armed_flag, &display_state.refresh_due);
    ASSERT_TRUE(presenter_enter());
    EXPECT_EQ(fake.calls, "enter refresh ") << "a second entry changes nothing";
}

TEST_F(DisplayStateTest, TicksRefreshOnlyWhenDue) {
    ASSERT_TRUE(presenter_enter());
    fake.calls.clear();
    presenter_tick();
    EXPECT_EQ(fake.calls, "");
    display_state.refresh_due = 1;
    presenter_tick();
    EXPECT_EQ(fake.calls, "refresh ");
    EXPECT_EQ(display_state.refresh_due, 0);
    EXPECT_EQ(arms, 2);
}

TEST_F(DisplayStateTest, AnInactivePresenterIsNotPaced) {
    fake.accepts = true;
    ASSERT_TRUE(presenter_enter());
    fake.active_ = false;  // the terminal went away
    fake.calls.clear();
    display_state.refresh_due = 1;
    presenter_tick();
    EXPECT_EQ(fake.calls, "");
    EXPECT_EQ(arms, 1) << "no timer left running for nobody";
}

TEST_F(DisplayStateTest, LeavingStopsThePacing) {
    ASSERT_TRUE(presenter_enter());
    display_state.refresh_due = 1;
    presenter_present();
    presenter_leave();
    EXPECT_EQ(fake.calls, "enter refresh present leave ");
    EXPECT_EQ(disarms, 1);
    EXPECT_EQ(display_state.refresh_due, 0);
}

TEST_F(DisplayStateTest, APresenterThatRefusesGivesWayToCells) {
    fake.accepts = false;
    // The cell presenter with no terminal opened enters as a no-op.
    EXPECT_TRUE(presenter_enter());
    EXPECT_EQ(fake.calls, "enter ");
    EXPECT_NE(display_state.presenter, &fake);
    EXPECT_FALSE(display_state.presenter->active());
}

TEST_F(DisplayStateTest, OneCallResetsTheRecord) {
    set_graphics_mode(2);
    locate(7, 9);
    print_text("text", Separator::join);
    reset_display_state();
    EXPECT_FALSE(display_state.surface.graphics_mode);
    EXPECT_FALSE(display_state.surface.display_touched);
    EXPECT_EQ(display_state.text.row, 1);
    EXPECT_EQ(display_state.text.column, 1);
    EXPECT_EQ(display_state.text.window_bottom, 24);
    EXPECT_NE(display_state.presenter, &fake);
    EXPECT_EQ(display_state.refresh_due, 0);
    for (auto& row : surface_cells())
        for (std::uint64_t cell : row) ASSERT_EQ(cell, 0u);
}

}  // namespace
