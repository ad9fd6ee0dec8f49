// Redirected output in 64 KiB pieces: every write while the listing runs
// ends on a multiple of 64 KiB in the file, whatever stood in it before; the
// bytes past a piece's end, carried over to the other block, arrive whole
// and in order; and a fatal signal's tail writer finds every complete line,
// before a piece is written, right after one and in the middle of a line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/services.h"
#include "display/display_state.h"
#include "display/text_cursor.h"
#include "platform/stdout_bytes.h"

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

    OutputFile() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        dup2(file, STDOUT_FILENO);
    }
    ~OutputFile() {
        dup2(saved, STDOUT_FILENO);
        close(saved);
        text_output_init(false);
        close(file);
        unlink(path);
    }
};

TEST(RedirectedPieces, WritesEndOnMultiplesOf64KiBAfterWhatStoodBefore) {
    // Bytes already in the file when the run starts: none, a few (the NO87
    // text), one short of a piece, a whole piece, a piece and some.
    for (const long long lead : {0LL, 1LL, 54LL, piece - 1, piece, piece + 4464}) {
        reset_display_state();
        OutputFile out;
        ASSERT_GE(out.file, 0);
        write_stdout_bytes(std::string(static_cast<std::size_t>(lead), 'L'));
        text_output_init(true);
        constexpr int lines = 4000;  // about five pieces
        int pieces = 0;
        long long size = lead;
        for (int i = 0; i < lines; ++i) {
            print_line();
            const long long now = file_size(out.file);
            if (now != size) {
                ++pieces;
                EXPECT_EQ(now % piece, 0) << "lead " << lead << ", line " << i;
                size = now;
            }
        }
        EXPECT_GE(pieces, 4) << "lead " << lead;
        flush_redirected_output();
        std::string expected(static_cast<std::size_t>(lead), 'L');
        for (int i = 0; i < lines; ++i) expected += line_bytes;
        EXPECT_TRUE(file_bytes(out.file) == expected) << "lead " << lead;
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

TEST(RedirectedPiecesDeathTest, TheSignalTailWritesEveryCompleteLine) {
    static_assert(800 * 82 >= piece && 799 * 82 < piece, "the cases' piece falls after line 800");
    for (const TailCase& c : tail_cases) {
        reset_display_state();
        OutputFile out;
        ASSERT_GE(out.file, 0);
        EXPECT_EXIT(
            {
                text_output_init(true);
                for (int i = 0; i < c.lines; ++i) print_line();
                if (c.half_line) print_number(longest, Separator::zone);
                stdout_write_tail();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
        std::string expected;
        for (int i = 0; i < c.lines; ++i) expected += line_bytes;
        const std::string got = file_bytes(out.file);
        EXPECT_EQ(got.size(), expected.size()) << c.what;
        EXPECT_TRUE(got == expected) << c.what;
    }
}

}  // namespace
