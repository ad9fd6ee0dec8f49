// Redirected output in 64 KiB pieces: every write while the listing runs
// ends on a multiple of 64 KiB in the file, whatever stood in it before; the
// bytes past a piece's end, carried over to the other block, arrive whole
// and in order; and a fatal signal's tail writer finds every complete line,
// before a piece is written, right after one and in the middle of a line,
// and repeats nothing when the signal comes while a write is in the kernel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/services.h"
#include "display/display_state.h"
#include "display/text_cursor.h"
#include "platform/stdout_bytes.h"
#include "platform/terminal_signals.h"

namespace {

constexpr long long piece = 65536;

// The longest listing line: three texts of 23 columns, zones and a tail.
constexpr double longest = -1.23456789012345e-100;  // "-1.23456789012345D-100"
const std::string number_text = "-1.23456789012345D-100 ";
const std::string line_bytes =
    number_text + "     " + number_text + "     " + number_text + " \r\n";  // 82 bytes

void print_line() {
    print_step_line(longest, longest, longest, " ");
}

long long file_size(int file) {
    struct stat s {};
    fstat(file, &s);
    return s.st_size;
}

std::string file_bytes(int file) {
    std::string bytes;
    lseek(file, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t n; (n = pread(file, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
}

// A temporary file as standard output for the scope of the object.
struct OutputFile {
    char path[64] = "/tmp/quillfen-pieces-XXXXXX";
    int file = mkstemp(path);
    int saved = -1;

    // append: standard output is the file opened anew for appending, as by `>>`.
    explicit OutputFile(bool append = false) {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        if (append) {
            const int appending = open(path, O_WRONLY | O_APPEND);
            dup2(appending, STDOUT_FILENO);
            close(appending);
        } else {
            dup2(file, STDOUT_FILENO);
        }
    }
    ~OutputFile() {
        dup2(saved, STDOUT_FILENO);
        close(saved);
        text_output_init(false);
        close(file);
        unlink(path);
    }
};

struct Lead {
    long long bytes;  // in the file when the run starts
    bool appended;    // standard output appends to the file, as `>>` opens it
};

TEST(RedirectedPieces, WritesEndOnMultiplesOf64KiBAfterWhatStoodBefore) {
    // Bytes already in the file when the run starts: none, a few (the NO87
    // text), one short of a piece, a whole piece, a piece and some; and a
    // file that a run appends to, whose offset says 0 until it is written.
    const Lead leads[] = {{0, false},         {1, false},          {54, false},
                          {piece - 1, false}, {piece, false},      {piece + 4464, false},
                          {54, true},         {piece + 4464, true}};
    for (const auto [lead, appended] : leads) {
        reset_display_state();
        constexpr int lines = 4000;  // about five pieces
        const std::string before(static_cast<std::size_t>(lead), 'L');
        // Noted while standard output is the file, where a failure's message
        // would go, and checked after.
        std::vector<long long> sizes;  // the file's size after each write of a piece
        std::string bytes;
        {
            OutputFile out(appended);
            ASSERT_GE(out.file, 0);
            if (appended) {
                ASSERT_EQ(pwrite(out.file, before.data(), before.size(), 0),
                          static_cast<ssize_t>(before.size()));
            } else {
                write_stdout_bytes(before);
            }
            text_output_init(true);
            for (int i = 0; i < lines; ++i) {
                print_line();
                const long long now = file_size(out.file);
                if (now != (sizes.empty() ? lead : sizes.back())) sizes.push_back(now);
            }
            flush_redirected_output();
            bytes = file_bytes(out.file);
        }
        const std::string what = "lead " + std::to_string(lead) + (appended ? ", appended" : "");
        EXPECT_GE(sizes.size(), 4u) << what;
        for (const long long size : sizes) EXPECT_EQ(size % piece, 0) << what << ", size " << size;
        std::string expected = before;
        for (int i = 0; i < lines; ++i) expected += line_bytes;
        EXPECT_TRUE(bytes == expected) << what;
    }
}

// Where a run is stopped: after how many complete lines, and whether in the
// middle of the next one. A line is 82 bytes, so the first piece is written
// by the first reservation after 800 lines (65,600 bytes).
struct TailCase {
    const char* what;
    int lines;
    bool half_line;
};

const std::vector<TailCase> tail_cases = {
    {"before any piece, mid-line", 10, true},
    {"the piece written for a half line: its carried lines are pending", 800, true},
    {"right after the first piece", 801, false},
    {"lines after the first piece, mid-line", 804, true},
    {"after several pieces", 4000, false},
};

TEST(RedirectedPieces, TheSignalTailWritesEveryCompleteLine) {
    static_assert(800 * 82 >= piece && 799 * 82 < piece, "the cases' piece falls after line 800");
    for (const TailCase& c : tail_cases) {
        reset_display_state();
        std::string got;
        {
            OutputFile out;  // the child's standard output; the parent checks after
            ASSERT_GE(out.file, 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                text_output_init(true);
                for (int i = 0; i < c.lines; ++i) print_line();
                if (c.half_line) print_number(longest, Separator::zone);
                stdout_write_tail();
                std::_Exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
            got = file_bytes(out.file);
        }
        std::string expected;
        for (int i = 0; i < c.lines; ++i) expected += line_bytes;
        EXPECT_EQ(got.size(), expected.size()) << c.what;
        EXPECT_TRUE(got == expected) << c.what;
    }
}

// A fatal signal taken while a piece's write is in the kernel: the write
// has put some bytes out that it has not counted yet. The child is blocked
// writing its first piece into a pipe of one page; the parent has taken 8 KiB
// of it when it sends SIGTERM. The stream must then hold the 800 complete
// lines once each (the tail goes on from where the write got to), and the
// child end by the signal.
TEST(RedirectedPieces, ASignalDuringAWriteLeavesEveryLineOnce) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_GE(fcntl(ends[1], F_SETPIPE_SZ, 4096), 4096);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        reset_display_state();
        text_output_init(true);
        terminal_install_restore_handlers();
        for (;;) print_line();  // blocks in the first piece's write
    }
    close(ends[1]);
    std::string got;
    bool signalled = false;
    char chunk[4096];
    for (;;) {
        pollfd ready = {ends[0], POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) break;  // a child that never ends: failed below
        const ssize_t n = read(ends[0], chunk, sizeof chunk);
        if (n <= 0) break;
        got.append(chunk, static_cast<std::size_t>(n));
        if (!signalled && got.size() >= 8192) {
            kill(child, SIGTERM);
            signalled = true;
        }
    }
    close(ends[0]);
    kill(child, SIGKILL);  // in case it did not end
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    std::string expected;
    for (int i = 0; i < 800; ++i) expected += line_bytes;
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

}  // namespace
