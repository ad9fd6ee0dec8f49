// Fuzz target: the listing checker's reader and line parser, on any bytes.
//
// The first byte chooses the options (bit 0: compute the true values of what
// was read, bit 1: --software); the rest is the file. Whatever it holds, the
// check must end with a verdict that agrees with its record: a fault exactly
// when the verdict is not right, a line inside the input, values only for
// the steps read and each a number text of its own, and messages in
// printable ASCII (they go to a terminal). Any breach aborts, which
// libFuzzer reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "display/number_text.h"
#include "tools/lib/listing_check_flow.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CheckOptions options;
    options.true_values = (data[0] & 1) != 0;
    options.software = (data[0] & 2) != 0;
    options.threads = 1;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const CheckedListing record = check_listing_bytes(input, options);

    long lines = 1;
    for (char c : input) lines += c == '\n';
    require(record.fault.found == (record.verdict != Verdict::right));
    require(record.verdict != Verdict::right || record.whole());
    require(record.fault.line >= 0 && record.fault.line <= lines);
    require(record.fault.column >= -1 && record.fault.column <= 2);
    require(record.fault.phase >= 0 && record.fault.phase <= phase_count);
    require(record.printed.size() == 3 * static_cast<std::size_t>(record.steps));
    require(printable(record.summary) && printable(record.fault.what));
    require(!record.fault.found || !record.fault.what.empty());
    for (double v : record.printed) {
        const NumberText text = format_double(v);
        require(text.view().size() >= 2 && text.view().size() <= 22);
    }
    if (record.has_true_values)
        require(record.true_double.size() == record.printed.size() &&
                record.exact.size() == record.printed.size());
    return 0;
}
