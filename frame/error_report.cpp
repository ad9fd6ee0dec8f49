// Minimal error report until the run-time frame is in place.
#include <unistd.h>

#include <cstdlib>

#include "common/services.h"
#include "display/text_cursor.h"

void raise_error(std::uint16_t error_number) {
    flush_redirected_output();
    const char* message = error_number == 5    ? "Illegal function call"
                          : error_number == 6  ? "Overflow"
                          : error_number == 11 ? "Division by zero"
                                               : "Unprintable error";
    (void)!write(STDOUT_FILENO, "\r\n", 2);
    for (const char* p = message; *p; ++p) (void)!write(STDOUT_FILENO, p, 1);
    (void)!write(STDOUT_FILENO, "\r\n", 2);
    std::_Exit(255);
}
