// The wait for the terminal's input: it wakes when a key arrives, and says
// so when the terminal hangs up, so the key wait ends rather than spinning
// on a terminal that is gone.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "child_process.h"
#include "platform/monotonic_time.h"
#include "platform/terminal.h"

namespace {

using child_process::PseudoTerminal;

TEST(TerminalInput, WaitWakesOnAKeyAndReportsAHangUp) {
    PseudoTerminal pty;
    ASSERT_TRUE(terminal_open_device(ptsname(pty.controller)));
    terminal_watch_keys(1);

    EXPECT_TRUE(terminal_wait_input(20)) << "nothing came: the time ran out, the terminal is there";

    ASSERT_EQ(write(pty.controller, "k", 1), 1);
    const long start = monotonic_ms();
    EXPECT_TRUE(terminal_wait_input(20000));
    EXPECT_LT(monotonic_ms() - start, 10000) << "the key did not end the wait";
    EXPECT_EQ(terminal_queued_input(), 1) << "the wait must not read the key";

    terminal_take_input(1);
    close(pty.controller);
    pty.controller = -1;
    EXPECT_FALSE(terminal_wait_input(20000)) << "a hang-up is not a key";
    terminal_stop_watching_keys();
}

}  // namespace
