#include "platform/terminfo_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t largest_entry = 64 * 1024;

// Little-endian 16-bit signed value at p.
int short_at(const unsigned char* p) {
    return static_cast<short>(p[0] | p[1] << 8);
}

// A cursor over the entry's bytes that refuses to step outside them.
struct Reader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;

    bool has(std::size_t n) const { return n <= size - at; }
    bool skip(std::size_t n) {
        if (!has(n)) return false;
        at += n;
        return true;
    }
    void align() {
        if (at % 2 != 0 && at < size) ++at;
    }
};

// Whether count 16-bit offsets at p, each inside a table of table_size
// bytes or, where absent is allowed, -1 or -2 (a value absent or
// cancelled), are sound; base is added to each before the test.
bool offsets_sound(const unsigned char* p, int count, int base, int table_size, bool absent) {
    for (int i = 0; i < count; ++i) {
        const int offset = short_at(p + 2 * i);
        if (absent && (offset == -1 || offset == -2)) continue;
        if (offset < 0 || base + offset >= table_size) return false;
    }
    return true;
}

// Whether a string table of size bytes lets every string end inside it.
bool table_ended(const unsigned char* table, int size) {
    return size == 0 || table[size - 1] == '\0';
}

// The first byte past the furthest value string of the extended table,
// where the names of the extended capabilities begin.
int names_base(const unsigned char* offsets, int count, const unsigned char* table) {
    int base = 0;
    for (int i = 0; i < count; ++i) {
        const int offset = short_at(offsets + 2 * i);
        if (offset < 0) continue;
        const char* text = reinterpret_cast<const char*>(table) + offset;
        const int end = offset + static_cast<int>(std::strlen(text)) + 1;
        if (end > base) base = end;
    }
    return base;
}

bool extended_sound(Reader& in, int number_size) {
    in.align();
    if (in.at == in.size) return true;  // no extended section
    if (!in.has(10)) return false;
    const unsigned char* h = in.data + in.at;
    const int bools = short_at(h), numbers = short_at(h + 2), strings = short_at(h + 4);
    const int table_size = short_at(h + 8);
    const int names = bools + numbers + strings;
    // The count of table entries is the values' and the names'; a section
    // without capabilities has an empty table (the library frees what it
    // did not make otherwise).
    if (bools < 0 || numbers < 0 || strings < 0 || table_size < 0 ||
        short_at(h + 6) != strings + names || (names == 0 && table_size != 0))
        return false;
    in.skip(10);
    if (!in.skip(static_cast<std::size_t>(bools))) return false;
    in.align();
    if (!in.skip(static_cast<std::size_t>(numbers) * number_size)) return false;
    const unsigned char* offsets = in.data + in.at;
    if (!in.skip(2 * static_cast<std::size_t>(strings + names))) return false;
    const unsigned char* table = in.data + in.at;
    if (!in.skip(static_cast<std::size_t>(table_size))) return false;
    if (in.at != in.size) return false;  // nothing follows the entry
    if (!table_ended(table, table_size)) return false;
    if (!offsets_sound(offsets, strings, 0, table_size, true)) return false;
    // Every extended capability has a name; the library compares them all.
    const int base = names_base(offsets, strings, table);
    return offsets_sound(offsets + 2 * strings, names, base, table_size, false);
}

// Reads the whole file at path into out; false with errno set on failure
// (EFBIG for a file larger than any entry).
bool read_file(const std::string& path, std::string& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
        if (out.size() > largest_entry) {
            close(fd);
            errno = EFBIG;
            return false;
        }
    }
    close(fd);
    return true;
}

// The parts of a colon-separated list, empty ones included.
std::vector<std::string> split_at_colons(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = list.find(':', start);
        parts.push_back(list.substr(start, colon == std::string::npos ? colon : colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

// The directories in the terminfo library's order.
std::string search_list() {
    const std::string system = "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
    std::string list;
    const auto add = [&](const std::string& dir) {
        if (!list.empty()) list += ':';
        list += dir;
    };
    if (const char* t = std::getenv("TERMINFO"); t != nullptr && *t != '\0') add(t);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        add(std::string(home) + "/.terminfo");
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr && *dirs != '\0')
        for (const std::string& dir : split_at_colons(dirs)) add(dir.empty() ? system : dir);
    add(system);
    return list;
}

}  // namespace

bool terminfo_layout_sound(const unsigned char* data, std::size_t size) {
    Reader in{data, size, 0};
    if (!in.has(12)) return false;
    const int magic = short_at(data);
    const int number_size = magic == 0432 ? 2 : magic == 01036 ? 4 : 0;
    if (number_size == 0) return false;
    const int name_size = short_at(data + 2), bools = short_at(data + 4);
    const int numbers = short_at(data + 6), strings = short_at(data + 8);
    const int table_size = short_at(data + 10);
    if (name_size <= 0 || bools < 0 || numbers < 0 || strings < 0 || table_size < 0) return false;
    in.skip(12);
    const unsigned char* names = data + in.at;
    if (!in.skip(static_cast<std::size_t>(name_size))) return false;
    if (std::memchr(names, '\0', static_cast<std::size_t>(name_size)) == nullptr) return false;
    if (!in.skip(static_cast<std::size_t>(bools))) return false;
    in.align();
    if (!in.skip(static_cast<std::size_t>(numbers) * number_size)) return false;
    const unsigned char* offsets = data + in.at;
    if (!in.skip(2 * static_cast<std::size_t>(strings))) return false;
    const unsigned char* table = data + in.at;
    if (!in.skip(static_cast<std::size_t>(table_size))) return false;
    if (!table_ended(table, table_size) || !offsets_sound(offsets, strings, 0, table_size, true))
        return false;
    return extended_sound(in, number_size);
}

TerminfoEntryCheck check_terminfo_entry(const char* name) {
    if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr ||
        std::strcmp(name, "..") == 0)
        return {TerminfoLookup::missing, 0};
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    // A file that cannot be opened (no permission, no descriptor left) is
    // passed over as the library passes it over, but remembered: when no
    // later one is found it is why there is no entry.
    int first_error = 0;
    for (const std::string& dir : split_at_colons(search_list())) {
        for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
            std::string bytes;
            if (read_file(dir + "/" + sub + "/" + name, bytes)) {
                const bool sound = terminfo_layout_sound(
                    reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
                return {sound ? TerminfoLookup::found : TerminfoLookup::malformed, 0};
            }
            if (errno == EFBIG) return {TerminfoLookup::malformed, 0};
            if (errno != ENOENT && errno != ENOTDIR && first_error == 0) first_error = errno;
        }
    }
    if (first_error != 0) return {TerminfoLookup::unreadable, first_error};
    return {TerminfoLookup::missing, 0};
}
