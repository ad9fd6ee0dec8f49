// key_wait_picture: writes the picture of the screen at the key wait as a PNG.
//
// Usage: key-wait-picture FILE.png. Runs the whole listing on the in-memory
// surface (no terminal is touched) with the clock fed a fixed start and end,
// so the picture shows the result line of an 85.5078125-second run.
#include <cstdio>

#include "bench/bench_driver.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/screen_surface.h"
#include "display/surface_image.h"
#include "display/text_cursor.h"
#include "numeric/day_clock.h"

namespace {
TimeOfDay fed_clock() {
    static int calls = 0;
    return ++calls % 2 == 1 ? TimeOfDay{13, 45, 10, 37} : TimeOfDay{13, 46, 35, 88};
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: key-wait-picture FILE.png\n");
        return 2;
    }
    text_output_init(false);
    surface_enter();
    time_of_day_source = fed_clock;
    run_to_result<native_extended>();
    if (!write_surface_png(display_state.surface, argv[1], 2)) {
        std::fprintf(stderr, "key-wait-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
