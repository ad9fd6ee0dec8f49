// Fuzz target: the terminal capability record built from a terminfo entry.
// TERMINFO names a directory chosen by whoever starts the program, so the
// entry is outside input: the input is the compiled entry itself, written
// where the lookup for TERM=fuzz finds it (both directory layouts, the
// first letter and its hexadecimal code).
//
// Whatever the entry, the record must come out with every string ended
// inside its field, cursor moves of the ANSI form only where the cursor can
// be placed at all, and no memory error or leak on the way (the sanitizers
// watch that).
#include "platform/terminal_caps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string directory;

void require(bool holds) {
    if (!holds) std::abort();
}

template <std::size_t N>
void require_ended(const char (&field)[N]) {
    require(std::memchr(field, '\0', N) != nullptr);
}

void write_entry(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    require(f != nullptr);
    require(std::fwrite(data, 1, size, f) == size || size == 0);
    require(std::fclose(f) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char templ[] = "/tmp/quillfen-fuzz-terminfo-XXXXXX";
    require(mkdtemp(templ) != nullptr);
    directory = templ;
    require(mkdir((directory + "/f").c_str(), 0700) == 0);
    require(mkdir((directory + "/66").c_str(), 0700) == 0);
    setenv("TERMINFO", directory.c_str(), 1);
    // Only this directory: no other database may answer for TERM=fuzz.
    setenv("TERMINFO_DIRS", directory.c_str(), 1);
    unsetenv("HOME");
    std::atexit([] {
        std::remove((directory + "/f/fuzz").c_str());
        std::remove((directory + "/66/fuzz").c_str());
        rmdir((directory + "/f").c_str());
        rmdir((directory + "/66").c_str());
        rmdir(directory.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_entry(directory + "/f/fuzz", data, size);
    write_entry(directory + "/66/fuzz", data, size);

    TerminalCapabilities caps;
    std::memset(&caps, 0x5a, sizeof caps);
    static char moves[25 * 80][cursor_move_room];
    std::memset(moves, 0x5a, sizeof moves);
    read_terminal_capabilities("fuzz", caps, {25, 80, moves});

    require_ended(caps.name);
    require(std::strcmp(caps.name, "fuzz") == 0);
    require_ended(caps.take);
    require_ended(caps.give_back);
    require_ended(caps.update_begin);
    require_ended(caps.update_end);
    require_ended(caps.clear);
    if (caps.ansi_moves) require(caps.can_address);
    if (caps.can_address && !caps.ansi_moves)
        for (const auto& move : moves) require_ended(move);
    return 0;
}
