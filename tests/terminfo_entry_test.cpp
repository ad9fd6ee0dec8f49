// The layout check of compiled terminfo entries: sound entries pass, and
// each way an entry can make the library read past its end is refused.
// The entries are the fuzz target's seeds (compiled by tic from
// tests/fuzz/terminal_caps.ti); fz-sync has an extended section.
#include "platform/terminfo_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

// A file that cannot be opened gives an empty string, not an error, so callers check the result.
Bytes seed(const char* name) {
    std::ifstream in(std::string(QUILLFEN_SOURCE_DIR) + "/tests/fuzz/corpus/terminal_caps/" + name,
                     std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool sound(const Bytes& b) {
    return terminfo_layout_sound(reinterpret_cast<const unsigned char*>(b.data()), b.size());
}

// Reads a little-endian signed 16-bit number: FF FF gives -1. The unsigned casts keep a low byte
// of 0x80 or more from spreading its sign over the high byte.
int short_at(const Bytes& b, std::size_t at) {
    return static_cast<short>(static_cast<unsigned char>(b[at]) |
                              static_cast<unsigned char>(b[at + 1]) << 8);
}
// Negative values are stored in two's complement, so -3 becomes FD FF.
void set_short(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

// Where the parts of the base section lie.
struct Layout {
    // Byte positions from the start of the entry; end is one past the last byte of the string
    // table.
    std::size_t names, offsets, table, end;
};
// Walks the counts in the 12-byte header without checking them, so it needs a sound entry. Numbers
// start on an even byte: 20 bytes of names and 5 flags end at 37, so they start at 38. Each takes
// 4 bytes under the magic 01036, otherwise 2.
Layout layout(const Bytes& b) {
    const std::size_t names = 12;
    std::size_t at = names + short_at(b, 2) + short_at(b, 4);
    at += at % 2;
    at += short_at(b, 6) * (short_at(b, 0) == 01036 ? 4 : 2);
    const std::size_t offsets = at;
    const std::size_t table = offsets + 2 * short_at(b, 8);
    return {names, offsets, table, table + short_at(b, 10)};
}

struct Mutation {
    const char* what;
    std::function<void(Bytes&)> apply;
};

TEST(TerminfoEntry, SoundEntriesPass) {
    for (const char* name : {"fz-ansi", "fz-console", "fz-vt52", "fz-sync", "fz-dumb"}) {
        const Bytes b = seed(name);
        // Tells a seed that was not read from one that the check refused.
        ASSERT_FALSE(b.empty()) << name;
        EXPECT_TRUE(sound(b)) << name;
    }
}

TEST(TerminfoEntry, EachOverrunIsRefused) {
    // Several edits sit right at a limit: 11 bytes for a 12-byte header, an offset equal to the
    // table size, a table one byte short. Positions are worked out by layout() before the edit,
    // while the counts can still be relied on.
    const Mutation mutations[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut", [](Bytes& b) { b.resize(11); }},
        {"wrong magic", [](Bytes& b) { set_short(b, 0, 0x1234); }},
        {"negative count", [](Bytes& b) { set_short(b, 8, -3); }},
        {"names without their NUL",
         [](Bytes& b) { b[layout(b).names + short_at(b, 2) - 1] = 'x'; }},
        {"names longer than the file", [](Bytes& b) { set_short(b, 2, 30000); }},
        {"a string offset past the table",
         [](Bytes& b) { set_short(b, layout(b).offsets, short_at(b, 10)); }},
        {"an offset below -2", [](Bytes& b) { set_short(b, layout(b).offsets, -7); }},
        {"table without its last NUL", [](Bytes& b) { b[layout(b).end - 1] = 'x'; }},
        {"table cut", [](Bytes& b) { b.resize(layout(b).end - 1); }},
        {"extended header cut",
         [](Bytes& b) { b.resize(layout(b).end + (layout(b).end % 2) + 6); }},
        {"extended table without its last NUL", [](Bytes& b) { b.back() = 'x'; }},
        {"extended table cut", [](Bytes& b) { b.pop_back(); }},
        {"extended name absent",
         [](Bytes& b) {
             // The extended section starts on the next even byte after the base table and keeps
             // its table size at byte 8 of its header. The entry ends with that table, so the last
             // name's offset is the two bytes just before it.
             const std::size_t ext = layout(b).end + (layout(b).end % 2);
             set_short(b, b.size() - short_at(b, ext + 8) - 2, -1);
         }},
        {"bytes after the entry", [](Bytes& b) { b += std::string(12, '\0'); }},
        {"extended entry count wrong",
         [](Bytes& b) { set_short(b, layout(b).end + (layout(b).end % 2) + 6, 3); }},
        {"extended table without capabilities",
         [](Bytes& b) {
             const std::size_t ext = layout(b).end + (layout(b).end % 2);
             // Clears the three capability counts and the entry count, bytes 0 to 7, but leaves
             // the table size at byte 8, which the resize below still reads.
             for (int i = 0; i < 4; ++i) set_short(b, ext + 2 * i, 0);
             // Ten header bytes plus the table: the length agrees with the zeroed counts, so the
             // entry is not refused for its size.
             b.resize(ext + 10 + short_at(b, ext + 8));
         }},
        {"extended name offset past the table",
         [](Bytes& b) {
             // The last offset is the last name's; past the values it must stay
             // inside the table.
             const std::size_t ext = layout(b).end + (layout(b).end % 2);
             const std::size_t table_size = short_at(b, ext + 8);
             const std::size_t last_offset = b.size() - table_size - 2;
             // Name offsets count from the end of the values. One less than the table size would
             // be inside if counted from the table's start, but lies outside once the values'
             // length is added.
             set_short(b, last_offset, static_cast<int>(table_size) - 1);
         }},
    };
    for (const Mutation& m : mutations) {
        Bytes b = seed("fz-sync");
        // Shows that the refusal below comes from the edit; the seed is read anew each time so
        // that edits do not add up.
        ASSERT_TRUE(sound(b));
        m.apply(b);
        EXPECT_FALSE(sound(b)) << m.what;
    }
}

// The lookup as the library does it: TERMINFO first, a missing type, and an
// entry that cannot be opened.
TEST(TerminfoEntry, LookupSaysWhatItFound) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char dir[] = "/tmp/quillfen-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    // Entries are looked up in a subdirectory named after the type's first letter, here 'f' for
    // every fz- name.
    mkdir((d + "/f").c_str(), 0700);
    const auto put = [&](const char* name, const Bytes& b) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before any lookup.
        std::ofstream(d + "/f/" + name, std::ios::binary) << b;
    };
    put("fz-good", seed("fz-ansi"));
    Bytes damaged = seed("fz-ansi");
    damaged.pop_back();
    put("fz-damaged", damaged);
    mkdir((d + "/f/fz-directory").c_str(), 0700);  // read fails: EISDIR
    const char* old = std::getenv("TERMINFO");
    // Copied because setenv may invalidate the string old points to; old itself is later only
    // compared with null, to tell unset from empty.
    const std::string saved = old != nullptr ? old : "";
    setenv("TERMINFO", dir, 1);
    EXPECT_EQ(check_terminfo_entry("fz-good").result, TerminfoLookup::found);
    EXPECT_EQ(check_terminfo_entry("fz-damaged").result, TerminfoLookup::malformed);
    EXPECT_EQ(check_terminfo_entry("fz-no-such-type").result, TerminfoLookup::missing);
    const TerminfoEntryCheck dir_entry = check_terminfo_entry("fz-directory");
    EXPECT_EQ(dir_entry.result, TerminfoLookup::unreadable);
    EXPECT_EQ(dir_entry.error, EISDIR);
    // A name that holds a path is reported as missing.
    EXPECT_EQ(check_terminfo_entry("../f/fz-good").result, TerminfoLookup::missing);
    // The test directory has no such entry, so this passes only if the search goes on past
    // TERMINFO and the system has xterm installed.
    EXPECT_EQ(check_terminfo_entry("xterm").result, TerminfoLookup::found);  // the system's
    if (old != nullptr)
        setenv("TERMINFO", saved.c_str(), 1);
    else
        unsetenv("TERMINFO");
    // rmdir removes only empty directories, so the contents go first. The lookups above use
    // EXPECT, so this clean-up runs even when one fails.
    std::remove((d + "/f/fz-good").c_str());
    std::remove((d + "/f/fz-damaged").c_str());
    rmdir((d + "/f/fz-directory").c_str());
    rmdir((d + "/f").c_str());
    rmdir(dir);
}

}  // namespace
