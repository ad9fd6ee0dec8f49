// pixel_show: writes the picture of the screen at the key wait to standard
// output through a pixel encoder, for looking at it in a terminal that draws
// images and for the real-terminal checks under Xvfb.
//
// Usage: pixel-show PROTOCOL [SCALE [PICTURE.png]], PROTOCOL a pixel
// protocol's name (sixel, kitty). The surface is the one
// key-wait-picture draws (the whole listing on the in-memory surface, the
// clock fed an 85.5078125-second run); SCALE (default 1) as the pixel
// presenter uses it; PICTURE.png, when given, receives the surface's own
// picture at 640 x 200 to compare a screenshot with. Standard output gets
// the bytes of one whole frame, as the protocol's encoder writes it, and
// nothing else: a kitty image stays until the terminal's screen is cleared or
// the image deleted.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_driver.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/pixel_protocol.h"
#include "display/screen_surface.h"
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
    const PixelProtocol* protocol = argc >= 2 ? find_pixel_protocol(argv[1]) : nullptr;
    const int scale = argc >= 3 ? std::atoi(argv[2]) : 1;
    if (protocol == nullptr || argc > 4 || scale < 1) {
        std::string names;
        for (const PixelProtocol& row : pixel_protocols())
            names += (names.empty() ? "" : "|") + std::string(row.name);
        std::fprintf(stderr, "usage: pixel-show %s [SCALE [PICTURE.png]]\n", names.c_str());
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
    protocol->encode(surface_cells(), nullptr, scale, bytes);
    return write_all(bytes) ? 0 : 1;
}
