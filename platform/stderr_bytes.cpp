/*
 * Passes the bytes unbuffered to standard error, without any retry.
 */
#include "platform/stderr_bytes.h"

#include <unistd.h>

void write_stderr_bytes(std::string_view bytes) {
    (void)!write(STDERR_FILENO, bytes.data(), bytes.size());
}
