// StdinKeys: the keystroke wait on a raw, silent terminal.
#include "platform/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal_restore.h"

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

// The prompt's terminal and the settings to give back.
struct SilentInput {
    int fd;
    bool silenced;  // false: fd is not a terminal, nothing was changed
    termios saved;
};

SilentInput input = {STDIN_FILENO, false, {}};

}  // namespace

bool silence_standard_input() {
    input = {STDIN_FILENO, false, {}};
    if (tcgetattr(input.fd, &input.saved) != 0) return false;
    termios silent = input.saved;
    silent.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    silent.c_iflag &= ~IXON;
    silent.c_cc[VMIN] = 1;
    silent.c_cc[VTIME] = 0;
    terminal_prompt_begin(input.fd, input.saved, silent);
    set_settings(input.fd, silent);
    input.silenced = true;
    return true;
}

void take_one_keystroke() {
    if (!input.silenced) return;
    tcflush(input.fd, TCIFLUSH);
    char key;
    for (;;) {
        const ssize_t got = read(input.fd, &key, 1);
        if (got >= 0 || errno != EINTR) break;
    }
    drain_input(input.fd);
}

void restore_standard_input() {
    if (!input.silenced) return;
    set_settings(input.fd, input.saved);
    terminal_prompt_end();
}
