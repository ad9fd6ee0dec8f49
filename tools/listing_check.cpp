// listing_check: tells whether a redirected listing of the benchmark is whole
// and right, and how accurate the arithmetic was that printed it. Installed
// as quillfen-check; its messages name it as it was invoked.
//
// Usage: quillfen > listing.txt; quillfen-check [--software] [--accuracy] listing.txt
//        (FILE - reads standard input); --help prints the usage.
//
// The file holds the three banner lines, the 400,000 listing steps and the
// result line, all ending in CR LF (an optional first line is the text of the
// NO87 entry). Every step is checked against the layout rules of the print
// items: the line each step must produce is rebuilt from its three number
// texts and compared byte for byte, so a shifted zone, a lost blank or a
// missing line end is found where it happens; each number text must be the
// exact text of the value it denotes. Phases 3 and 4 are exact arithmetic, so
// their bytes are compared with a known checksum as well; the other phases
// depend on the processor's transcendental instructions and are not pinned,
// except for a run in software arithmetic (--software), whose whole listing is
// the same everywhere and is compared with its own known checksum. With
// --accuracy, a whole listing's values of phases 1, 2 and 5 to 8 are then
// compared with their true values (tools/accuracy/accuracy_report.h).
//
// Exit status: 0 when the listing is right, 1 when it is not, 2 for a usage
// error or a file that cannot be read.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/lib/listing_layout.h"
#ifdef QUILLFEN_ACCURACY
#include "tools/accuracy/accuracy_report.h"
#endif

namespace {

// The name the program was started by, for its messages.
const char* program_name = "quillfen-check";

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: %s [--software] [--accuracy] FILE\n"
                 "       %s --help\n"
                 "Checks a listing that quillfen wrote to a file (quillfen > FILE); FILE - reads\n"
                 "standard input.\n"
                 "  --software  the listing is of a NO87 run: all of it must match the known\n"
                 "              listing of the software arithmetic\n"
                 "  --accuracy  also compare every value of phases 1, 2 and 5 to 8 with its true\n"
                 "              value and report, per phase, how many texts are the true value's\n"
                 "              and, per function, the worst error\n"
                 "  --help      print this help and exit\n"
                 "Exit status: 0 the listing is right, 1 it is not, 2 usage or read error.\n",
                 program_name, program_name);
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_name, what.c_str());
    usage(stderr);
    return 2;
}

// Reads the whole file; on failure the reason is in errno.
bool read_all(const char* path, std::string& out) {
    FILE* f = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (!f) return false;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    bool ok = !std::ferror(f);
    const int reason = errno;
    if (f != stdin) std::fclose(f);
    errno = reason;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        program_name = slash ? slash + 1 : argv[0];
    }
    bool software = false, accuracy = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            usage(stdout);
            return 0;
        }
        if (arg == "--software") {
            software = true;
        } else if (arg == "--accuracy") {
            accuracy = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + std::string(arg));
        } else if (path) {
            return usage_error("one FILE only");
        } else {
            path = argv[i];
        }
    }
    if (!path) return usage_error("no FILE given");
#ifndef QUILLFEN_ACCURACY
    // A cross build for a target without MPFR has no true values to compare with.
    if (accuracy) return usage_error("--accuracy is not in this build: it was made without MPFR");
#endif

    std::string data;
    if (!read_all(path, data)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", program_name, path, std::strerror(errno));
        return 2;
    }
    std::vector<std::string> texts;
    ListingReport report = check_listing(data, software, accuracy ? &texts : nullptr);
    std::printf("%s\n", report.message.c_str());
#ifdef QUILLFEN_ACCURACY
    if (accuracy && report.steps == 400000) {
        // The values are in place even when a checksum differs: their accuracy is still told.
        // Four threads bring it to about two seconds without taking a shared machine.
        const unsigned cores = std::thread::hardware_concurrency();
        const AccuracyReport accuracy_report =
            assess_accuracy(function_values(texts), static_cast<int>(std::clamp(cores, 1u, 4u)));
        for (const std::string& line : accuracy_report.lines()) std::printf("%s\n", line.c_str());
    } else if (accuracy) {
        std::printf("no accuracy report: the listing is not whole\n");
    }
#endif
    return report.ok ? 0 : 1;
}
