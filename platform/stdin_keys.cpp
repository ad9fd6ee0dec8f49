// StdinKeys: the keystroke wait on a raw, silent terminal.
#include "platform/stdin_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Bytes of one key arrive together; 30 ms is far above a terminal's spacing
// of them and well below a second, deliberate keystroke.
constexpr int settle_milliseconds = 30;

// Reads and drops everything that arrives on fd until it stays quiet.
void drain_input(int fd) {
    tcflush(fd, TCIFLUSH);
    pollfd watch{fd, POLLIN, 0};
    char scrap[64];
    while (poll(&watch, 1, settle_milliseconds) > 0 && (watch.revents & POLLIN)) {
        if (read(fd, scrap, sizeof scrap) <= 0) break;
    }
}

}  // namespace

bool take_one_keystroke(int fd) {
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) return false;
    termios silent = saved;
    silent.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    silent.c_iflag &= ~(IXON);
    silent.c_cc[VMIN] = 1;
    silent.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &silent);
    tcflush(fd, TCIFLUSH);

    char key;
    for (;;) {
        const ssize_t got = read(fd, &key, 1);
        if (got >= 0 || errno != EINTR) break;
    }
    drain_input(fd);
    tcsetattr(fd, TCSANOW, &saved);
    return true;
}
