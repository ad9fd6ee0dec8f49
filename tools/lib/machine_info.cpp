/*
 * Builds a MachineInfo in layers. On x86 builds this_machine starts from cpuid, whose leaf 1 word
 * goes through decode_signature; fields still empty or -1 are then taken from the text of
 * /proc/cpuinfo, and uname adds the kernel release last. A source that fails raises no error: the
 * empty string and -1 pass through the helpers as the mark of an unset field, and that mark
 * decides what gets filled.
 */
#include "tools/lib/machine_info.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define QUILLFEN_HAS_CPUID 1
#endif

namespace {

// The text with leading and trailing blanks and tabs removed.
std::string trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // A trailing carriage return is dropped too, so a value from a CRLF line does not keep it.
    const size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// A decimal whole number, or -1 when the text is not one.
int whole_number(std::string_view s) {
    const std::string t = trimmed(s);
    // On an empty text strtol stops at the terminator and returns 0, which the test below would
    // accept as a number.
    if (t.empty()) return -1;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    return *end == '\0' && v >= 0 ? static_cast<int>(v) : -1;
}

#ifdef QUILLFEN_HAS_CPUID
// The machine as cpuid describes it; fields it cannot give stay unset.
MachineInfo machine_from_cpuid() {
    MachineInfo m;
    unsigned a, b, c, d;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return m;
    char vendor[13];
    // Leaf 0 spells the vendor in the order EBX, EDX, ECX, so d is copied before c.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    vendor[12] = '\0';
    m.vendor = vendor;
    // Here a still holds the highest basic leaf from the first call; this call replaces it with
    // the signature.
    if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
        const CpuSignature s = decode_signature(a);
        m.family = s.family;
        m.model = s.model;
        m.stepping = s.stepping;
    }
    unsigned highest = __get_cpuid_max(0x80000000u, nullptr);
    if (highest >= 0x80000004u) {
        // Three leaves of 16 bytes fill 48; the zeroed 49th ends the string even when the text
        // uses them all.
        char brand[49] = {};
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
            const unsigned regs[4] = {a, b, c, d};
            std::memcpy(brand + 16 * leaf, regs, 16);
        }
        m.model_name = trimmed(brand);
    }
    m.source = "cpuid";
    return m;
}
#endif

}  // namespace

CpuSignature decode_signature(std::uint32_t eax) {
    const int stepping = static_cast<int>(eax & 0xf);
    const int base_model = static_cast<int>((eax >> 4) & 0xf);
    const int base_family = static_cast<int>((eax >> 8) & 0xf);
    const int extended_model = static_cast<int>((eax >> 16) & 0xf);
    const int extended_family = static_cast<int>((eax >> 20) & 0xff);
    const int family = base_family == 0xf ? base_family + extended_family : base_family;
    // For example, 0x00A20F12 has base family 15, extended family 10, base model 1 and extended
    // model 2: family 25, model 2 * 16 + 1 = 33, stepping 2.
    const int model =
        base_family == 0x6 || base_family == 0xf ? (extended_model << 4) + base_model : base_model;
    return {family, model, stepping};
}

MachineInfo machine_from_cpuinfo(std::string_view text) {
    MachineInfo m;
    bool any = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (trimmed(line).empty()) {
            if (any) break;  // the end of the first processor's entry
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = trimmed(line.substr(0, colon));
        const std::string_view value = line.substr(colon + 1);
        if (key == "vendor_id") {
            m.vendor = trimmed(value);
        } else if (key == "model name") {
            m.model_name = trimmed(value);
        } else if (key == "cpu family") {
            m.family = whole_number(value);
        } else if (key == "model") {
            m.model = whole_number(value);
        } else if (key == "stepping") {
            m.stepping = whole_number(value);
        } else {
            continue;
        }
        // Only a recognised key gets here, so blank lines ahead of the first one do not end the
        // scan.
        any = true;
    }
    if (any) m.source = "/proc/cpuinfo";
    return m;
}

MachineInfo this_machine() {
    MachineInfo m;
#ifdef QUILLFEN_HAS_CPUID
    m = machine_from_cpuid();
#endif
    const bool complete = !m.vendor.empty() && !m.model_name.empty() && m.family >= 0 &&
                          m.model >= 0 && m.stepping >= 0;
    if (!complete) {
        std::ifstream in("/proc/cpuinfo");
        std::ostringstream text;
        text << in.rdbuf();
        // When the file cannot be opened the text is empty, so listed has no fields and nothing
        // below changes.
        const MachineInfo listed = machine_from_cpuinfo(text.str());
        // What cpuid gave is kept; used makes source name /proc/cpuinfo only when it supplied a
        // field.
        bool used = false;
        if (m.vendor.empty() && !listed.vendor.empty()) m.vendor = listed.vendor, used = true;
        if (m.model_name.empty() && !listed.model_name.empty())
            m.model_name = listed.model_name, used = true;
        if (m.family < 0 && listed.family >= 0) m.family = listed.family, used = true;
        if (m.model < 0 && listed.model >= 0) m.model = listed.model, used = true;
        if (m.stepping < 0 && listed.stepping >= 0) m.stepping = listed.stepping, used = true;
        if (used) m.source = m.source.empty() ? listed.source : m.source + " and " + listed.source;
    }
    utsname names{};
    if (uname(&names) == 0) m.kernel_release = names.release;
    return m;
}
