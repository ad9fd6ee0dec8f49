// The counted write of standard output: the counter that a signal's tail
// write starts from follows every byte that went out, and a write error
// stops the write, noted unless it is a closed pipe (whose reader chose to
// stop).
#include "platform/stdout_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace {

// Standard output pointed at fd for the life of the object.
class StdoutTo {
   public:
    explicit StdoutTo(int fd) : saved_(dup(STDOUT_FILENO)) { dup2(fd, STDOUT_FILENO); }
    ~StdoutTo() {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

   private:
    int saved_;
};

// Bytes that tell one position from another, so a lost or repeated piece shows.
std::string numbered_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    return bytes;
}

// More than a pipe holds, so the kernel takes it in several writes.
TEST(StdoutBytes, CountedWriteCountsEveryPieceThatWentOut) {
    const std::string bytes = numbered_bytes(300000);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        ssize_t n;
        while ((n = read(ends[0], chunk, sizeof chunk)) > 0) received.append(chunk, n);
    });
    volatile std::sig_atomic_t done = -1;
    {
        StdoutTo redirected(ends[1]);
        write_stdout_counted(bytes.data(), bytes.size(), &done);
    }
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(done, static_cast<std::sig_atomic_t>(bytes.size()));
    EXPECT_TRUE(received == bytes) << "received " << received.size() << " bytes";
    EXPECT_EQ(stdout_write_error(), 0);
}

// In one process, in this order: the first error noted is the one kept.
TEST(StdoutBytes, CountedWriteStopsAtAnErrorAndNotesAllButAClosedPipe) {
    stdout_survive_closed_pipe();
    const std::string bytes = numbered_bytes(1000);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    volatile std::sig_atomic_t done = 0;
    {
        StdoutTo redirected(ends[1]);
        write_stdout_counted(bytes.data(), bytes.size(), &done);
    }
    close(ends[1]);
    EXPECT_EQ(done, 0) << "a closed pipe";
    EXPECT_EQ(stdout_write_error(), 0) << "a closed pipe is not an error to report";

    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    {
        StdoutTo redirected(full);
        write_stdout_counted(bytes.data(), bytes.size(), &done);
    }
    close(full);
    EXPECT_EQ(done, 0) << "a full device";
    EXPECT_EQ(stdout_write_error(), ENOSPC);
}

}  // namespace
