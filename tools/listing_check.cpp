// quillfen-check: tells whether a redirected listing of the benchmark is
// whole and right, and how accurate the arithmetic was that printed it.
//
// Usage: quillfen > listing.txt; quillfen-check [--software] [--accuracy] FILE
//        (FILE - reads standard input); --help, -h and --version. Several
//        FILEs are checked one by one and summarised; --json writes the
//        records instead of the report, --plot draws a listing's errors,
//        --compare puts two listings side by side.
//
// The check itself is tools/lib/listing_check_flow.h: the input is read as a
// stream and every value is verified (phases 3 and 4 byte for byte, the
// others within a stated bound of their true values), and its result is a
// record (tools/lib/checked_listing.h). This file is the command line around
// it: the options, the messages and the exit status.
//
// Messages start with the program's name and the file, as coreutils' do.
// The verdict goes to standard output; a file that cannot be checked (not a
// listing, unreadable, longer than any listing), a usage error and a write
// error go to standard error.
//
// Exit status: 0 when the listing is right, 1 when it is not, 2 for a usage
// error, an input that is no listing or cannot be read, or a write error;
// for several FILEs the highest of theirs. --compare answers as cmp does:
// 0 when no value differs, 1 when some do or one listing is shorter, 2 when
// a FILE could not be checked.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/lib/accuracy_summary.h"
#include "tools/lib/exact_values.h"
#include "tools/lib/listing_check_flow.h"
#include "tools/lib/listing_compare.h"
#include "tools/lib/listing_plot.h"
#include "tools/lib/listing_record.h"
#include "tools/lib/machine_info.h"
#include "tools/lib/score_summary.h"

namespace {

// The name the program was started by, for its messages.
const char* program_name = "quillfen-check";

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: %s [--software] [--accuracy] [--json] [--plot FILE.svg] FILE...\n"
                 "       %s --compare [--software] [--json] FIRST SECOND\n"
                 "       %s --help | --version\n"
                 "Checks a listing that quillfen wrote to a file (quillfen > FILE); FILE - reads\n"
                 "standard input. Every value is verified: %s byte for byte, the others\n"
                 "within a stated bound of their true values (see quillfen-check(1)).\n"
                 "  --software  the listing is of a NO87 run: all of it must match the known\n"
                 "              listing of the software arithmetic (a listing with the NO87 line\n"
                 "              or the software listing's checksum is taken as one without it)\n"
                 "  --accuracy  also report, per function, how many texts are the true value's\n"
                 "              and the worst error, and per phase the texts that are right\n"
                 "  --json      write the record of each check as JSON instead (an array for\n"
                 "              several FILEs; the fields are in quillfen-check(1))\n"
                 "  --plot FILE.svg  also draw the listing's errors against the argument into\n"
                 "              FILE.svg (one FILE)\n"
                 "  --compare   put two listings side by side: the values that differ, which one\n"
                 "              is nearer the true value, and the first differences (with\n"
                 "              --json as one JSON object)\n"
                 "  --help, -h  print this help and exit\n"
                 "  --version   print the version and exit\n"
                 "Several FILEs are checked one by one, then their scores are summarised.\n"
                 "Exit status: 0 the listing is right, 1 it is not, 2 usage error, no listing,\n"
                 "unreadable input or a write error; with several FILEs the highest. With\n"
                 "--compare: 0 no value differs, 1 some do or one listing is shorter, 2 a FILE\n"
                 "could not be checked.\n",
                 program_name, program_name, program_name, exact_phases_text(true));
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program_name,
                 what.c_str(), program_name);
    return 2;
}

// Standard output's writes all went out, as a coreutils program makes sure
// before it ends: a full disk or a closed pipe is reported and fails.
int finish_output(int status) {
    const bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0 || failed) {
        const int reason = errno;
        if (reason)
            std::fprintf(stderr, "%s: write error: %s\n", program_name, std::strerror(reason));
        else
            std::fprintf(stderr, "%s: write error\n", program_name);
        return 2;
    }
    return status;
}

// Tells the user what the check of one listing found (with json, only a
// refusal, on standard error); returns its exit status.
int report(const CheckedListing& record, const char* path, bool accuracy, bool json) {
    if (record.verdict == Verdict::refused) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s: %s\n", program_name, path, record.fault.what.c_str());
        return 2;
    }
    if (json) return exit_status(record.verdict);
    std::printf("%s: %s: %s\n", program_name, path, record.summary.c_str());
    // A software listing that matched its checksum had every value verified without them.
    const bool pinned =
        record.arithmetic == Arithmetic::software && record.verdict == Verdict::right;
    if (!record.has_true_values && record.steps > 0 && !pinned) {
        std::printf("%s: %s: not checked: the values of %s against their true values (%s)\n",
                    program_name, path, exact_phases_text(false), record.no_true_values.c_str());
    }
    if (accuracy) {
        if (record.has_true_values) {
            for (const std::string& line : accuracy_lines(record))
                std::printf("%s\n", line.c_str());
        } else {
            std::printf("%s: %s: no accuracy report: %s\n", program_name, path,
                        record.steps == 0 ? "no values were read" : record.no_true_values.c_str());
        }
    }
    return exit_status(record.verdict);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        program_name = slash ? slash + 1 : argv[0];
    }
    bool software = false, accuracy = false, json = false, compare = false, options_end = false;
    const char* plot_path = nullptr;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && (arg == "--help" || arg == "-h")) {
            usage(stdout);
            return finish_output(0);
        }
        if (!options_end && arg == "--version") {
            std::printf("%s (quillfen) %s\n", program_name, QUILLFEN_VERSION);
            return finish_output(0);
        }
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg == "--software") {
            software = true;
        } else if (!options_end && arg == "--accuracy") {
            accuracy = true;
        } else if (!options_end && arg == "--json") {
            json = true;
        } else if (!options_end && arg == "--compare") {
            compare = true;
        } else if (!options_end && arg == "--plot") {
            if (++i == argc) return usage_error("option '--plot' needs a FILE.svg");
            plot_path = argv[i];
        } else if (!options_end && arg.starts_with("--plot=")) {
            plot_path = argv[i] + 7;
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option '" + std::string(arg) + "'");
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.empty()) return usage_error("no FILE given");
    if (compare && paths.size() != 2) return usage_error("--compare takes two FILEs");
    if (compare && plot_path) return usage_error("--compare does not combine with --plot");
    if (plot_path && paths.size() != 1) return usage_error("--plot takes one FILE");

    CheckOptions options;
    options.software = software;
    // Four threads bring the true values to about two seconds without taking a shared machine.
    options.threads =
        static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u), 4u));
    std::vector<CheckedListing> records;
    int status = 0;
    for (const char* path : paths) {
        records.push_back(check_listing_path(path, options));
        status = std::max(status, report(records.back(), path, accuracy && !compare, json));
        // The summary and the JSON need the tallies only: ten listings' values
        // would otherwise be kept, about 40 MB each.
        if (!compare && !plot_path) release_values(records.back());
    }
    if (compare) {
        if (status == 2) return finish_output(2);
        const ListingComparison c = compare_listings(records[0], records[1]);
        if (json) {
            const std::string text = comparison_json(c, paths[0], paths[1]);
            std::fwrite(text.data(), 1, text.size(), stdout);
        } else {
            for (const std::string& line : comparison_lines(c, paths[0], paths[1]))
                std::printf("%s\n", line.c_str());
        }
        return finish_output(listings_same(c) ? 0 : 1);
    }
    if (json) {
        const std::string text = listing_records_json(records, this_machine(), paths.size() > 1);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (paths.size() > 1) {
        for (const std::string& line : listings_summary_lines(records))
            std::printf("%s\n", line.c_str());
    }
    if (plot_path) {
        const CheckedListing& record = records[0];
        std::string reason;
        if (!record.has_true_values || record.steps == 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s: no plot: %s\n", program_name, paths[0],
                         record.steps == 0 ? "no values were read" : record.no_true_values.c_str());
            status = 2;
        } else if (!write_listing_plot(plot_path, record, reason)) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: cannot write %s: %s\n", program_name, plot_path,
                         reason.c_str());
            status = 2;
        }
    }
    return finish_output(status);
}
