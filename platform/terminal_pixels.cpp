/*
 * Asks the kernel for the terminal's window size on each call, caching nothing.
 */
#include "platform/terminal_pixels.h"

#include <sys/ioctl.h>

#include "platform/terminal_restore.h"

TerminalPixels terminal_pixels() {
    winsize size = {};
    const int fd = terminal.fd;
    // A failed query gives the same zeros as no terminal.
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0) return {0, 0, 0, 0};
    return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}
