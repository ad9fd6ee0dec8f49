/*
 * Subtracts the load base found by dladdr, whose zero return means that no object matched.
 */
#include "platform/loaded_objects.h"

#include <dlfcn.h>

std::uintptr_t offset_in_loaded_object(std::uintptr_t address) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) != 0 && info.dli_fbase != nullptr)
        return address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return address;
}
