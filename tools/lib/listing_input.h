// ListingInput: the checker's reader, a listing read as a stream of bytes,
// and its line parser, the three number texts of a step's line.
//
// The reader takes the input in blocks of 64 KiB from a descriptor (or holds
// given bytes) and keeps only a window of what is not yet taken, so memory
// stays at about a block and the longest line looked at. Every look ahead is
// bounded by the caller (a line by its longest form, the end by one byte), so
// no more is read than a listing can hold and one block beyond, however long
// or endless the input. A read error ends the input and is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ListingInput {
   public:
    // Reads descriptor fd, or, when fd < 0, the given bytes.
    ListingInput(int fd, std::string_view bytes);

    // Makes at least n bytes available unless the input ends first; false
    // when it ends short of them (or a read fails: error() then says so).
    bool want(std::size_t n);
    // What is read and not yet taken.
    std::string_view window() const { return std::string_view(buffer_).substr(pos_); }
    // The next line without its CR LF, looked for within `limit` bytes;
    // found false when there is no CR LF there (then the bytes up to limit).
    std::string_view peek_line(std::size_t limit, bool& found);
    // Takes n bytes of the window, counting the lines they end.
    void take(std::size_t n);
    bool at_end() { return !want(1); }
    long line() const { return line_; }   // the line of the window's first byte, from 1
    int error() const { return error_; }  // errno of a failed read, 0 if none

   private:
    int fd_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool eof_ = false;
    int error_ = 0;
    long line_ = 1;
};

// The number texts of a step's line, each with its sign position (a minus
// belongs to its token, a blank sign position is the blank before it): the
// first three go to texts, and the count of all is returned.
int split_step_line(std::string_view line, std::string texts[3]);
