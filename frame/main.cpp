// Process entry: the run-time frame around the benchmark driver.
#include "common/services.h"
#include "frame/run_frame.h"

int main() {
    run_program(bench_driver);
}
