// The run-time frame seen from outside: the probe (tests/frame_probe.cpp) runs
// the real frame with one failing operation, and the bytes on standard output,
// standard error and the exit status are checked as another process sees them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/arithmetic_settings.h"
#include "frame/error_report_text.h"

extern char** environ;

namespace {

const std::string probe_path = std::string(QUILLFEN_BINARY_DIR) + "/frame_probe";
const std::string program_path = std::string(QUILLFEN_BINARY_DIR) + "/quillfen";

enum class Stream { null_device, file, terminal };

struct Launch {
    std::vector<std::string> arguments;  // the program first
    std::vector<std::string> extra_environment;
    Stream input = Stream::null_device;
    Stream output = Stream::file;
    std::chrono::seconds limit{30};
    std::function<void(pid_t)> while_running;  // called once the child has started
};

struct Outcome {
    bool ended = false;  // false: still running at the limit, then killed
    int exit_status = -1;
    int end_signal = 0;
    std::string output;
    std::string errors;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temp_path() {
    char name[] = "/tmp/frame_test_XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    return name;
}

// A pseudo-terminal in raw mode, so the bytes pass through unchanged.
struct PseudoTerminal {
    int controller = -1;
    int device = -1;

    PseudoTerminal() {
        controller = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(controller);
        unlockpt(controller);
        device = open(ptsname(controller), O_RDWR | O_NOCTTY);
        termios raw{};
        tcgetattr(device, &raw);
        cfmakeraw(&raw);
        tcsetattr(device, TCSANOW, &raw);
        fcntl(controller, F_SETFL, O_NONBLOCK);
    }
    ~PseudoTerminal() {
        close(device);
        close(controller);
    }
    // Appends whatever the program has written so far.
    void drain(std::string& into) const {
        char bytes[4096];
        ssize_t got;
        while ((got = read(controller, bytes, sizeof bytes)) > 0) into.append(bytes, got);
    }
};

// Runs a program in a new session without a controlling terminal, standard
// error to a file, and NO87 entries of the test's own environment removed.
Outcome run(const Launch& launch) {
    const std::string output_path = temp_path();
    const std::string error_path = temp_path();
    PseudoTerminal terminal;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view{*entry}.starts_with("NO87=")) continue;
        environment.emplace_back(*entry);
    }
    for (const std::string& entry : launch.extra_environment) environment.push_back(entry);
    std::vector<char*> argv, envp;
    for (const std::string& a : launch.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int null_device = open("/dev/null", O_RDWR);
        const int output_file = open(output_path.c_str(), O_WRONLY | O_TRUNC);
        const int error_file = open(error_path.c_str(), O_WRONLY | O_TRUNC);
        dup2(launch.input == Stream::terminal ? terminal.device : null_device, STDIN_FILENO);
        dup2(launch.output == Stream::terminal ? terminal.device : output_file, STDOUT_FILENO);
        dup2(error_file, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Outcome outcome;
    if (launch.while_running) launch.while_running(child);
    const auto deadline = std::chrono::steady_clock::now() + launch.limit;
    int status = 0;
    for (;;) {
        terminal.drain(outcome.output);
        if (waitpid(child, &status, WNOHANG) == child) {
            outcome.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    terminal.drain(outcome.output);
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.end_signal = WTERMSIG(status);
    if (launch.output != Stream::terminal) outcome.output = read_file(output_path);
    outcome.errors = read_file(error_path);
    std::remove(output_path.c_str());
    std::remove(error_path.c_str());
    return outcome;
}

Outcome run_probe(const std::string& probe_case, Stream input = Stream::null_device,
                  Stream output = Stream::file, std::vector<std::string> environment = {}) {
    Launch launch;
    launch.arguments = {probe_path, probe_case};
    launch.input = input;
    launch.output = output;
    launch.extra_environment = std::move(environment);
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
    {"divide_nonzero_by_zero", "Division by zero", "divide_nonzero_by_zero"},
    {"divide_zero_by_zero", "Overflow", "divide_zero_by_zero"},
    {"multiply_beyond_extended", "Overflow", "multiply_beyond_extended"},
    {"store_1e4000_into_double", "Overflow", "store_1e4000_into_double"},
    {"store_1e39_into_single", "Overflow", "store_1e39_into_single"},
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

// The real program's output with the elapsed time, the one part that differs
// from run to run, replaced by '#'.
std::string without_elapsed_time(std::string output) {
    constexpr std::string_view label = "Result: ";
    const std::size_t at = output.rfind(label);
    if (at == std::string::npos) return output;
    const std::size_t from = at + label.size();
    const std::size_t to = output.find('\r', from);
    return output.replace(from, (to == std::string::npos ? output.size() : to) - from, "#");
}

Outcome run_program(std::vector<std::string> environment = {},
                    std::function<void(pid_t)> while_running = {}) {
    Launch launch;
    launch.arguments = {program_path};
    launch.extra_environment = std::move(environment);
    launch.while_running = std::move(while_running);
    launch.limit = std::chrono::seconds(120);
    return run(launch);
}

// Whether the child has ended, without reaping it.
bool has_ended(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Waits until the child has written its first block of the listing, so its
// phases are under way; false if it ended first.
bool wait_for_listing(pid_t child) {
    const std::string fd_path = "/proc/" + std::to_string(child) + "/fd/1";
    struct stat written {};
    while (!has_ended(child) && (stat(fd_path.c_str(), &written) != 0 || written.st_size == 0)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return !has_ended(child);
}

// The plain run of the real program, for the others to be compared with.
class FrameProgram : public testing::Test {
   protected:
    static void SetUpTestSuite() { plain = new Outcome(run_program()); }
    static void TearDownTestSuite() { delete plain; }
    static Outcome* plain;
};

Outcome* FrameProgram::plain = nullptr;

// A successful run writes no frame text: its output is the listing, from the
// banner to the result line, and it ends with 0.
TEST_F(FrameProgram, SuccessfulRunWritesNoFrameTextAndEndsWith0) {
    ASSERT_TRUE(plain->ended);
    EXPECT_EQ(plain->exit_status, 0);
    EXPECT_EQ(plain->errors, "");
    EXPECT_TRUE(plain->output.starts_with("Quillfen")) << plain->output.substr(0, 40);
    EXPECT_EQ(plain->output.find("QUILFEN"), std::string::npos);
    EXPECT_NE(plain->output.find("Result: "), std::string::npos);
}

// NO87 (exact name, upper case) writes its text, blanks after the equals sign
// skipped and the rest unchanged, with CR LF before anything else; the run
// then goes on exactly as without it.
TEST_F(FrameProgram, No87TextComesFirstAndTheRunGoesOn) {
    struct No87Case {
        const char* entry;
        const char* written;
    };
    const No87Case cases[] = {
        {"NO87=  emulated", "emulated\r\n"},
        {"NO87=", ""},
        {"NO87=   ", ""},
        {"no87=x", ""},
        {"NO87X=x", ""},
        {"NO87= two  words ", "two  words \r\n"},
    };
    std::vector<std::future<Outcome>> runs;
    for (const No87Case& no87 : cases) {
        runs.push_back(
            std::async(std::launch::async, [&no87] { return run_program({no87.entry}); }));
    }
    const std::string expected_run = without_elapsed_time(plain->output);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const No87Case& no87 = cases[i];
        SCOPED_TRACE(no87.entry);
        const Outcome outcome = runs[i].get();
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.errors, "");
        ASSERT_TRUE(outcome.output.starts_with(no87.written))
            << testing::PrintToString(outcome.output.substr(0, 40));
        EXPECT_TRUE(without_elapsed_time(outcome.output.substr(std::strlen(no87.written))) ==
                    expected_run);
    }
}

// Ctrl-C from elsewhere during the phases changes nothing.
TEST_F(FrameProgram, InterruptsDuringThePhasesChangeNothing) {
    int sent = 0;
    const Outcome outcome = run_program({}, [&sent](pid_t child) {
        if (!wait_for_listing(child)) return;
        while (!has_ended(child)) {
            kill(child, SIGINT);
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_GE(sent, 5) << "the run ended before the interrupts could reach it";
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.end_signal, 0);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_TRUE(without_elapsed_time(outcome.output) == without_elapsed_time(plain->output));
}

// A run ended by a signal is not a run-time error: no report is written.
TEST_F(FrameProgram, EndingBySignalIsNotAnErrorAndWritesNoReport) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        bool running = false;
        const Outcome outcome = run_program({}, [&running, signal_number](pid_t child) {
            running = wait_for_listing(child);
            kill(child, signal_number);
        });
        ASSERT_TRUE(running) << "the run ended before the signal could reach it";
        EXPECT_EQ(outcome.end_signal, signal_number);
        EXPECT_EQ(outcome.output.find("QUILFEN"), std::string::npos);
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
