// ErrorReportText: the report line assembled piece by piece.
#include "frame/error_report_text.h"

#include "common/types.h"

namespace {

// Fixed output text: the module name is an eight-character field, spelt
// with one L and a trailing blank on purpose; do not correct it.
constexpr std::string_view module_name{"QUILFEN ", 8};

// Appends text to the report.
void append(ErrorReportText& report, std::string_view text) {
    for (char c : text) report.bytes[report.length++] = c;
}

// Appends value as four upper-case hexadecimal digits, most significant first.
void append_hex4(ErrorReportText& report, std::uint16_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        report.bytes[report.length++] = digits[(value >> shift) & 0xF];
    }
}

}  // namespace

std::string_view error_message(std::uint16_t error_number) {
    switch (error_number) {
        case error_illegal_function_call:
            return "Illegal function call";
        case error_overflow:
            return "Overflow";
        case error_division_by_zero:
            return "Division by zero";
        default:
            return "Unprintable error";
    }
}

ErrorReportText format_error_report(std::uint16_t error_number, CodeLocation where) {
    ErrorReportText report{};
    append(report, "\r\n");
    append(report, error_message(error_number));
    append(report, " in ");
    append(report, "module ");
    append(report, module_name);
    append(report, " at address ");
    append_hex4(report, where.unit);
    append(report, ":");
    append_hex4(report, where.offset);
    append(report, "\r\n");
    return report;
}
