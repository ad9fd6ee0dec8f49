// listing_check: tells whether a redirected listing of the benchmark is whole
// and right.
//
// Usage: quillfen > listing.txt; listing-check listing.txt (or - for stdin).
//        NO87=x quillfen > listing.txt; listing-check --software listing.txt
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
// the same everywhere and is compared with its own known checksum.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "display/number_text.h"
#include "tools/lib/listing_layout.h"

namespace {

void usage() {
    std::fprintf(stderr, "usage: listing_check FILE (or - for standard input)\n");
}

bool read_all(const char* path, std::string& out) {
    FILE* f = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (!f) return false;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    bool ok = !std::ferror(f);
    if (f != stdin) std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool software = argc == 3 && std::strcmp(argv[1], "--software") == 0;
    if (argc != 2 && !software) {
        usage();
        return 2;
    }
    const char* path = argv[argc - 1];
    std::string data;
    if (!read_all(path, data)) {
        std::fprintf(stderr, "listing-check: cannot read %s\n", path);
        return 2;
    }
    ListingReport report = check_listing(data, software);
    std::printf("%s\n", report.message.c_str());
    return report.ok ? 0 : 1;
}
