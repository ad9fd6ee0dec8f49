// StdoutBytes: a write loop on file descriptor 1.
#include "platform/stdout_bytes.h"

#include <unistd.h>

#include <cerrno>

void write_stdout_bytes(std::string_view bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}
