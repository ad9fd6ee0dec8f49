// The run-time frame seen from outside: the probe (tests/frame_probe.cpp) runs
// the real frame with one failing operation, and the bytes on standard output,
// standard error and the exit status are checked as another process sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "frame/arithmetic_settings.h"
#include "frame/error_report_text.h"
#include "tests/child_process.h"

namespace {

using namespace child_process;

const std::string probe_path = std::string(QUILLFEN_BINARY_DIR) + "/frame_probe";

Outcome run_probe(const std::string& probe_case, Stream input = Stream::null_device,
                  Stream output = Stream::file) {
    Launch launch;
    launch.arguments = {probe_path, probe_case};
    launch.input = input;
    launch.output = output;
    return run(launch);
}

// The whole report for a message, with the location's digits captured.
std::regex report_pattern(const std::string& message) {
    return std::regex("\r\n" + message +
                      " in module QUILFEN  at address ([0-9A-F]{4}):([0-9A-F]{4})\r\n");
}

// The name of the function at an offset in the probe, as addr2line finds it.
std::string probe_function_at(const std::string& unit, const std::string& offset) {
    const std::string command =
        "addr2line -f -C -e '" + probe_path + "' 0x" + unit + offset + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    std::string name = got ? line : "";
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

struct ErrorCase {
    const char* probe_case;
    const char* message;
    const char* failing_function;     // where the location must point; null: not checked
    const char* printed_before = "";  // the program's own text before the report
};

// Where a failed arithmetic operation is reported: at the operation itself
// on the x87, whose trap names the failing instruction; in the software
// operations, which raise the error themselves, where there is no x87.
constexpr const char* arithmetic_failure_in(const char* operation) {
#if defined(__x86_64__) || defined(__i386__)
    return operation;
#else
    (void)operation;
    return "soft_raise_trapped";
#endif
}

const ErrorCase error_cases[] = {
    {"natural_log_of_zero", "Illegal function call", nullptr},
    {"natural_log_of_minus_one", "Illegal function call", nullptr},
    {"natural_log_of_subnormal", "Illegal function call", nullptr},
    {"sine_of_two_to_the_31", "Illegal function call", nullptr},
    {"arctangent_of_infinity", "Illegal function call", nullptr},
    {"power_of_zero_to_minus_one", "Illegal function call", nullptr},
    {"power_of_minus_two_to_one_half", "Illegal function call", nullptr},
    {"locate_row_26", "Illegal function call", nullptr},
    {"locate_row_0", "Illegal function call", nullptr},
    {"locate_column_0", "Illegal function call", nullptr},
    {"locate_column_81", "Illegal function call", nullptr},
    {"exponential_of_11357", "Overflow", nullptr},
    {"power_of_ten_to_5000", "Overflow", nullptr},
    {"divide_nonzero_by_zero", "Division by zero", arithmetic_failure_in("divide_nonzero_by_zero")},
    {"divide_zero_by_zero", "Overflow", arithmetic_failure_in("divide_zero_by_zero")},
    {"multiply_beyond_extended", "Overflow", arithmetic_failure_in("multiply_beyond_extended")},
    {"store_1e4000_into_double", "Overflow", arithmetic_failure_in("store_1e4000_into_double")},
    {"store_1e39_into_single", "Overflow", arithmetic_failure_in("store_1e39_into_single")},
    {"raise_error_99", "Unprintable error", "raise_error_99"},
    {"print_then_raise_error_99", "Unprintable error", "print_then_raise_error_99",
     "Printed before the error\r\nItem          "},
};

void PrintTo(const ErrorCase& error, std::ostream* out) {
    *out << error.probe_case;
}

class FrameErrorCase : public testing::TestWithParam<ErrorCase> {};

// Each failing operation ends the run with exactly its report and status 255,
// the same location in two runs, pointing into the program's code.
TEST_P(FrameErrorCase, WritesExactlyTheReportAndEndsWith255) {
    const ErrorCase& error = GetParam();
    const Outcome first = run_probe(error.probe_case);
    const Outcome second = run_probe(error.probe_case);
    ASSERT_TRUE(first.ended) << "the run waited instead of ending";
    EXPECT_EQ(first.exit_status, 255);
    EXPECT_EQ(first.errors, "");
    std::smatch location;
    const std::string_view printed = error.printed_before;
    ASSERT_TRUE(first.output.starts_with(printed))
        << "standard output was: " << testing::PrintToString(first.output);
    const std::string report = first.output.substr(printed.size());
    ASSERT_TRUE(std::regex_match(report, location, report_pattern(error.message)))
        << "standard output was: " << testing::PrintToString(first.output);
    EXPECT_EQ(second.output, first.output) << "the location moved between runs";
    const std::string function = probe_function_at(location[1], location[2]);
    EXPECT_NE(function.find('('), std::string::npos)
        << "the location " << location[1] << ":" << location[2] << " names no function";
    if (error.failing_function != nullptr) {
        EXPECT_NE(function.find(error.failing_function), std::string::npos)
            << "the location points into " << function;
    }
}

INSTANTIATE_TEST_SUITE_P(Probe, FrameErrorCase, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.probe_case); });

// No prompt and no wait unless standard input and standard output are both the
// terminal; the report is the same bytes wherever it goes.
TEST(FrameRedirection, NoPromptUnlessBothStreamsAreTheTerminal) {
    struct Streams {
        const char* name;
        Stream input, output;
    };
    const Streams cases[] = {
        {"input null, output file", Stream::null_device, Stream::file},
        {"input terminal, output file", Stream::terminal, Stream::file},
        {"input null, output terminal", Stream::null_device, Stream::terminal},
    };
    for (const Streams& streams : cases) {
        SCOPED_TRACE(streams.name);
        const Outcome outcome = run_probe("natural_log_of_zero", streams.input, streams.output);
        ASSERT_TRUE(outcome.ended) << "the run waited for a key";
        EXPECT_EQ(outcome.exit_status, 255);
        EXPECT_TRUE(std::regex_match(outcome.output, report_pattern("Illegal function call")))
            << testing::PrintToString(outcome.output);
        EXPECT_EQ(outcome.errors, "");
    }
}

// Runs that do not fail: underflow is not trapped, and a normal end writes no
// frame text at all.
TEST(FrameNormalEnd, RunsThatDoNotFailWriteNothingAndEndWith0) {
    for (const char* probe_case : {"underflow_to_zero", "end_normally"}) {
        SCOPED_TRACE(probe_case);
        const Outcome outcome = run_probe(probe_case);
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.errors, "");
    }
}

// The report text itself, to the byte: the module name written whole (two
// blanks before "at"), upper-case digits with leading zeros.
TEST(ErrorReportText, IsTheReportToTheByte) {
    struct ReportCase {
        std::uint16_t number;
        CodeLocation where;
        const char* bytes;
    };
    const ReportCase cases[] = {
        {5,
         {0x0000, 0x1A2B},
         "\r\nIllegal function call in module QUILFEN  at address 0000:1A2B\r\n"},
        {6, {0xFFFF, 0x00F0}, "\r\nOverflow in module QUILFEN  at address FFFF:00F0\r\n"},
        {11, {0x0001, 0xABCD}, "\r\nDivision by zero in module QUILFEN  at address 0001:ABCD\r\n"},
        {0, {0x0000, 0x0000}, "\r\nUnprintable error in module QUILFEN  at address 0000:0000\r\n"},
        {7, {0x0C0D, 0xE0F9}, "\r\nUnprintable error in module QUILFEN  at address 0C0D:E0F9\r\n"},
        {65535,
         {0x1000, 0x0001},
         "\r\nUnprintable error in module QUILFEN  at address 1000:0001\r\n"},
    };
    for (const ReportCase& report : cases) {
        EXPECT_EQ(format_error_report(report.number, report.where).text(), report.bytes);
    }
}

// Which pending exceptions are errors, and which error, under a control word.
TEST(X87TrapError, PendingUnmaskedExceptionsGiveTheErrorNumber) {
    struct TrapCase {
        const char* name;
        std::uint16_t status, control, error;
    };
    const TrapCase cases[] = {
        {"invalid", 0x0081, 0x1332, 6},
        {"invalid with stack fault", 0x00C1, 0x1332, 6},
        {"zero divide", 0x0084, 0x1332, 11},
        {"overflow with inexact", 0x00A8, 0x1332, 6},
        {"invalid before zero divide", 0x0085, 0x1332, 6},
        {"underflow and inexact are masked", 0x00B0, 0x1332, 0},
        {"subnormal operand is masked", 0x0082, 0x1332, 0},
        {"nothing pending", 0x0000, 0x1332, 0},
        {"all masked", 0x008D, 0x037F, 0},
    };
    for (const TrapCase& trap : cases) {
        EXPECT_EQ(x87_trap_error(trap.status, trap.control), trap.error) << trap.name;
    }
}

}  // namespace
