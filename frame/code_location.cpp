// CodeLocation: a code address as an offset in its loaded object.
#include "frame/code_location.h"

#include "platform/loaded_objects.h"

CodeLocation code_location_of(std::uintptr_t address) {
    const std::uintptr_t offset = offset_in_loaded_object(address);
    return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}
