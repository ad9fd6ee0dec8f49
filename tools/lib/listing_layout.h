// The layout of a redirected listing, rebuilt independently of the program's
// print items so that a listing can be checked against the rules, and the
// checksums that pin the parts of a listing that are the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// FNV-1a over the bytes of phases 3 and 4 of a correct listing. Those phases
// are exact arithmetic, so every correct run on every machine gives these.
extern const std::uint64_t known_exact_phases_checksum;

// FNV-1a over the bytes of all the phases of a run in software arithmetic
// (NO87). That arithmetic is integer code, so its whole listing is the same on
// every machine, phases 1, 2 and 5 to 8 included.
extern const std::uint64_t known_software_listing_checksum;

// The bytes one step writes to redirected output, from the texts of its three
// values (sign position first) and its tail, starting at column 1.
std::string layout_step(std::string_view a, std::string_view b, std::string_view c,
                        std::string_view tail);

// FNV-1a, 64 bits.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull);

// The text in double quotes, each byte that is not printable ASCII (and the
// quote and the backslash) written as \xNN: messages go to a terminal.
std::string quoted_text(std::string_view text);

// What the start of a file that is not a listing holds, for a message.
std::string describe_start(std::string_view data);
