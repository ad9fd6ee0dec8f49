// Process entry: the run-time frame starts the benchmark driver.
#include <unistd.h>

#include "common/services.h"
#include "display/console.h"
#include "display/text_cursor.h"

int main() {
    text_output_init(!isatty(STDOUT_FILENO));
    start_console();
    bench_driver();
}
