// CodeLocation: the two 16-bit values by which an error report names a point in
// the program's code.
//
// Method: the address is taken relative to the load base of the object that
// holds it (the executable, or a shared library for a point inside one), and
// the low 32 bits of that offset are split into its high and low halves. The
// offset does not move with address-space randomisation, so the same point
// gives the same location in every run of the same build, and it is the
// address that addr2line or objdump shows for the executable. An address in no
// loaded object falls back to the low 32 bits of the address itself.
#pragma once

#include <cstdint>

struct CodeLocation {
    std::uint16_t unit;    // high half of the offset
    std::uint16_t offset;  // low half of the offset
};

// The location of a code address.
CodeLocation code_location_of(std::uintptr_t address);
