// The real program seen from outside: its start-up with the NO87 entry, the
// inert Ctrl-C and the ends by signal, with standard output redirected to a
// file, standard input the null device and no controlling terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "tests/child_process.h"

namespace {

using namespace child_process;

const std::string program_path = std::string(QUILLFEN_BINARY_DIR) + "/quillfen";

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

// Waits until the child runs the program (not still the forked copy of this
// test, whose standard output may be a non-empty log) and has written its
// first block of the listing, so its phases are under way; false if it ended first.
bool wait_for_listing(pid_t child) {
    const std::string proc = "/proc/" + std::to_string(child);
    // Told by the command line, not by the executable: a cross build runs
    // both the copy and the program under its emulator.
    auto running_program = [&proc] {
        std::ifstream in(proc + "/cmdline", std::ios::binary);
        for (std::string argument; std::getline(in, argument, '\0');) {
            if (argument.ends_with("/quillfen")) return true;
        }
        return false;
    };
    struct stat written {};
    while (!has_ended(child) &&
           (!running_program() || stat((proc + "/fd/1").c_str(), &written) != 0 ||
            written.st_size == 0)) {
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
// then goes on in software arithmetic, whatever the text. Other names change
// nothing.
TEST_F(FrameProgram, No87TextComesFirstAndTheRunGoesOn) {
    struct No87Case {
        const char* entry;
        const char* written;
        bool software;
    };
    const No87Case cases[] = {
        {"NO87=  emulated", "emulated\r\n", true},
        {"NO87=", "", true},
        {"NO87=   ", "", true},
        {"no87=x", "", false},
        {"NO87X=x", "", false},
        {"NO87= two  words ", "two  words \r\n", true},
    };
    std::vector<std::future<Outcome>> runs;
    for (const No87Case& no87 : cases) {
        runs.push_back(
            std::async(std::launch::async, [&no87] { return run_program({no87.entry}); }));
    }
    const std::string expected_run = without_elapsed_time(plain->output);
    const std::string expected_software_run = without_elapsed_time(runs[1].get().output);
    runs[1] = std::async(std::launch::async, [&cases] { return run_program({cases[1].entry}); });
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_NE(expected_software_run, expected_run) << "the software arithmetic has its own digits";
#else
    EXPECT_TRUE(expected_software_run == expected_run) << "without an x87 every run is in software";
#endif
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
                    (no87.software ? expected_software_run : expected_run));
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
            // The phases last under a tenth of a second: a short pause still
            // lands many interrupts in them on a loaded machine.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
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

}  // namespace
