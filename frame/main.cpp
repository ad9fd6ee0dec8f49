// Process entry: the run-time frame around the benchmark driver.
//
// The benchmark takes no command line: every argument is ignored, so that a
// run is the same however it was started, except the two that every
// program answers, --help and --version, which print and end with status 0
// before anything of the run starts (status 1 when the text cannot be written).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bench/bench_driver.h"
#include "frame/run_frame.h"

namespace {

// Prints text and ends: 0 when it was written, 1 (as a lost listing) when not.
int print_and_end(const char* text) {
    std::fputs(text, stdout);
    const bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0 || failed) {
        const int reason = errno;
        std::fprintf(stderr, "quillfen: write error%s%s\n", reason ? ": " : "",
                     reason ? std::strerror(reason) : "");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help")
            return print_and_end(
                "usage: quillfen\n"
                "Runs the floating-point benchmark in the terminal (at least 80 x 25) and shows\n"
                "its score; press a key to end. Any argument but --help and --version is ignored.\n"
                "  quillfen | tail -n 1       keep the result line\n"
                "  quillfen > listing.txt     save the listing; quillfen-check listing.txt checks "
                "it\n"
                "  NO87= quillfen             run in software arithmetic instead of the x87\n"
                "  --help                     print this help and exit\n"
                "  --version                  print the version and exit\n"
                "See quillfen(1).\n");
        if (arg == "--version") return print_and_end("quillfen " QUILLFEN_VERSION "\n");
    }
    run_program(bench_driver);
}
