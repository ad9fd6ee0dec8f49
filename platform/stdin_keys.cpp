// StdinKeys: the keystroke wait on a raw, silent terminal.
#include "platform/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal.h"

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

void set_settings(int fd, const termios& settings) {
    while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
    }
}

}  // namespace

SilentInput silence_input(int fd) {
    SilentInput input{fd, false, {}};
    if (tcgetattr(fd, &input.saved) != 0) return input;
    termios silent = input.saved;
    silent.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    silent.c_iflag &= ~IXON;
    silent.c_cc[VMIN] = 1;
    silent.c_cc[VTIME] = 0;
    terminal_prompt_begin(fd, input.saved, silent);
    set_settings(fd, silent);
    input.silenced = true;
    return input;
}

void take_one_keystroke(const SilentInput& input) {
    if (!input.silenced) return;
    tcflush(input.fd, TCIFLUSH);
    char key;
    for (;;) {
        const ssize_t got = read(input.fd, &key, 1);
        if (got >= 0 || errno != EINTR) break;
    }
    drain_input(input.fd);
}

void restore_input(const SilentInput& input) {
    if (!input.silenced) return;
    set_settings(input.fd, input.saved);
    terminal_prompt_end();
}
