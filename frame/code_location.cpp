// CodeLocation: a code address as an offset in its loaded object.
#include "frame/code_location.h"

#include <dlfcn.h>

CodeLocation code_location_of(std::uintptr_t address) {
    std::uintptr_t offset = address;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) != 0 && info.dli_fbase != nullptr) {
        offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    }
    return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}
