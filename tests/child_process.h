// Runs a program as a separate process for a test: in a new session without a
// controlling terminal, standard input and output each the null device, a file
// or a pseudo-terminal, standard error to a file; then the exact bytes it wrote
// and how it ended. A program still running at the time limit is killed and
// reported as not ended, so a wait that should not happen fails the test
// instead of hanging it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace child_process {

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

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string temp_path() {
    char name[] = "/tmp/child_process_XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    return name;
}

// A pseudo-terminal in raw mode, so the bytes pass through unchanged.
struct PseudoTerminal {
    int controller = -1;
    int device = -1;

    PseudoTerminal() {
        controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(controller);
        unlockpt(controller);
        device = open(ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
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
inline Outcome run(const Launch& launch) {
    const std::string output_path = temp_path();
    const std::string error_path = temp_path();
    PseudoTerminal terminal;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view{*entry}.starts_with("NO87=")) continue;
        environment.emplace_back(*entry);
    }
    for (const std::string& entry : launch.extra_environment) environment.push_back(entry);
    std::vector<std::string> arguments;
#if defined(QUILLFEN_TARGET_LAUNCHER)
    // A cross build's programs run through the emulator that runs the tests.
    std::istringstream launcher{QUILLFEN_TARGET_LAUNCHER};
    for (std::string word; launcher >> word;) arguments.push_back(word);
#endif
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
        const int output_file = open(output_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        const int error_file = open(error_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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

// Whether the child has ended, without reaping it.
inline bool has_ended(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

}  // namespace child_process
