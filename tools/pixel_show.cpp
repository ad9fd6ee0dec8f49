// pixel_show: writes the picture of the screen at the key wait to standard
// output through a pixel encoder, for looking at it in a terminal that draws
// images and for the real-terminal checks under Xvfb.
//
// Usage: pixel-show sixel|kitty [SCALE [PICTURE.png]]. The surface is the one
// key-wait-picture draws (the whole listing on the in-memory surface, the
// clock fed an 85.5078125-second run); SCALE (default 1) as the pixel
// presenter uses it; PICTURE.png, when given, receives the surface's own
// picture at 640 x 200 to compare a screenshot with. Standard output gets
// the bytes of one whole frame and, for kitty, nothing else: the image stays
// until the terminal's screen is cleared or the image deleted.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_driver.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/kitty_encoder.h"
#include "display/pixel_presenter.h"
#include "display/screen_surface.h"
#include "display/sixel_encoder.h"
#include "display/surface_image.h"
#include "display/text_cursor.h"
#include "numeric/day_clock.h"

namespace {
TimeOfDay fed_clock() {
    static int calls = 0;
    return ++calls % 2 == 1 ? TimeOfDay{13, 45, 10, 37} : TimeOfDay{13, 46, 35, 88};
}

bool write_all(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    const bool sixel = argc >= 2 && std::strcmp(argv[1], "sixel") == 0;
    const bool kitty = argc >= 2 && std::strcmp(argv[1], "kitty") == 0;
    const int scale = argc >= 3 ? std::atoi(argv[2]) : 1;
    if ((!sixel && !kitty) || argc > 4 || scale < 1) {
        std::fprintf(stderr, "usage: pixel-show sixel|kitty [SCALE [PICTURE.png]]\n");
        return 2;
    }
    text_output_init(false);
    surface_enter();
    time_of_day_source = fed_clock;
    run_to_result<native_extended>();
    if (argc == 4 && !write_surface_png(display_state.surface, argv[3], 1)) {
        std::fprintf(stderr, "pixel-show: cannot write %s\n", argv[3]);
        return 1;
    }
    std::string bytes;
    if (sixel)
        encode_sixel(surface_cells(), nullptr, scale, bytes);
    else
        encode_kitty(surface_cells(), nullptr, scale, pixel_kitty_image_id, bytes);
    return write_all(bytes) ? 0 : 1;
}
