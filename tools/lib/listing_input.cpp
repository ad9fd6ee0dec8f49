/*
 * Reads a byte stream through a sliding window: want() appends blocks behind the unread position,
 * take() moves that position forward, and peek_line() searches between the two without taking
 * anything. A view from window() or peek_line() points into the buffer, so it holds only until the
 * next call that may read. Bytes given directly follow the same path with the end already reached.
 */
#include "tools/lib/listing_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr std::string_view line_end = "\r\n";
constexpr std::size_t block = 1 << 16;
constexpr std::size_t forget_after = 1 << 20;  // taken bytes dropped once this many
}  // namespace

ListingInput::ListingInput(int fd, std::string_view bytes) : fd_(fd) {
    if (fd_ < 0) buffer_.assign(bytes);
    eof_ = fd_ < 0;
}

bool ListingInput::want(std::size_t n) {
    while (buffer_.size() - pos_ < n && !eof_) {
        // Erasing moves the unread rest to the front, so it waits until over 1 MiB has been taken.
        if (pos_ > forget_after) {
            buffer_.erase(0, pos_);
            pos_ = 0;
        }
        const std::size_t old = buffer_.size();
        buffer_.resize(old + block);
        ssize_t got;
        do got = ::read(fd_, buffer_.data() + old, block);
        while (got < 0 && errno == EINTR);
        if (got <= 0) {
            if (got < 0) error_ = errno;
            eof_ = true;
            got = 0;
        }
        buffer_.resize(old + static_cast<std::size_t>(got));
    }
    return buffer_.size() - pos_ >= n;
}

std::string_view ListingInput::peek_line(std::size_t limit, bool& found) {
    std::size_t searched = 0;
    for (;;) {
        const std::string_view w = window();
        // The search resumes one byte before the old end, since a CR may have been last there and
        // its LF only now have arrived.
        const std::size_t e = w.find(line_end, searched ? searched - 1 : 0);
        if (e != std::string_view::npos && e + 2 <= limit) {
            found = true;
            return w.substr(0, e);
        }
        searched = w.size();
        if (w.size() >= limit || !want(w.size() + 1)) {
            found = false;
            return w.substr(0, std::min(w.size(), limit));
        }
    }
}

void ListingInput::take(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) line_ += buffer_[pos_ + i] == '\n';
    pos_ += n;
}

int split_step_line(std::string_view line, std::string texts[3]) {
    int count = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = line.find(' ', i);
        if (j == std::string_view::npos) j = line.size();
        if (count < 3) {
            const std::string_view token = line.substr(i, j - i);
            // A token without a minus gets a blank in front, so 5 becomes " 5".
            texts[count] = token[0] == '-' ? std::string(token) : " " + std::string(token);
        }
        ++count;
        i = j;
    }
    return count;
}
