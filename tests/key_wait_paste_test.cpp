// A paste that fills the keyboard queue holds the picture: a refresh sends
// nothing until the queue has room for a key again, so the score cannot
// show while the key wait still has the paste to take in.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <string>

#include "child_process.h"
#include "common/services.h"
#include "display/display_state.h"
#include "display/key_wait.h"
#include "platform/terminal.h"

namespace {

using child_process::PseudoTerminal;

// Writes count bytes of paste into the terminal's input queue.
void type_into(const PseudoTerminal& pty, std::size_t count) {
    const std::string paste(count, '7');
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t n = write(pty.controller, paste.data() + sent, count - sent);
        ASSERT_GT(n, 0) << "the input queue took only " << sent << " bytes";
        sent += static_cast<std::size_t>(n);
    }
    // The pseudo terminal hands the bytes to the queue's reader a moment later.
    for (int tries = 0; terminal_queued_input() < static_cast<int>(count) && tries < 1000; ++tries)
        usleep(1000);
    ASSERT_EQ(terminal_queued_input(), static_cast<int>(count));
}

// Takes count bytes from the front of the input queue.
void read_from(const PseudoTerminal& pty, std::size_t count) {
    char scrap[4096];
    ASSERT_LE(count, sizeof scrap);
    ASSERT_EQ(read(pty.device, scrap, count), static_cast<ssize_t>(count));
}

TEST(KeyWaitPaste, RefreshHeldWhileAPasteFillsTheQueue) {
    PseudoTerminal pty;
    const winsize size{25, 80, 0, 0};
    ASSERT_EQ(ioctl(pty.device, TIOCSWINSZ, &size), 0);
    ASSERT_TRUE(terminal_open_device(ptsname(pty.controller)));
    reset_display_state();
    set_graphics_mode(2);
    std::string sent;
    pty.drain(sent);
    ASSERT_FALSE(sent.empty()) << "the surface was not shown";

    // 4000 queued bytes leave less room than a key of several bytes needs.
    type_into(pty, 4000);
    EXPECT_TRUE(paste_waiting());
    locate(10, 15);
    print_text("Result: ", Separator::line_end);
    presenter_refresh();
    sent.clear();
    pty.drain(sent);
    EXPECT_EQ(sent.find("Result"), std::string::npos) << "a refresh showed the text";

    // Room again: the next refresh shows it.
    read_from(pty, 1000);
    EXPECT_FALSE(paste_waiting());
    presenter_refresh();
    presenter_finish();
    pty.drain(sent);
    EXPECT_NE(sent.find("Result"), std::string::npos) << "the refresh after the paste sent nothing";
    presenter_leave();
}

}  // namespace
