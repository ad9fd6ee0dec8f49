// LoadedObjects: where a code address lies in the program's loaded objects.
//
// Method: the dynamic loader's record of the objects it mapped (dladdr)
// names the object that holds the address (the executable, or a shared
// library for a point inside one) and the base it was loaded at. The
// offset from that base does not move with address-space randomisation.
//
// Special cases: an address in no loaded object is given back unchanged.
#pragma once

#include <cstdint>

// address less the load base of the object that holds it; address itself
// when no loaded object holds it.
std::uintptr_t offset_in_loaded_object(std::uintptr_t address);
