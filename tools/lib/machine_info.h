// MachineInfo: the processor and kernel a check ran on, for a record of the
// check. A listing does not say where it was made, so this is always the
// checking machine's, and the record says so.
//
// Method. On x86 the processor's own identification comes from the cpuid
// instruction: the vendor from leaf 0, the family, model and stepping from
// leaf 1 (the display family adds the extended family when the base family is
// 15; the display model adds the extended model above it when the family is 6
// or 15 or more), the model name from leaves 0x80000002 to 0x80000004 when
// they exist. Elsewhere, or when cpuid gives no name, the first processor's
// entry in /proc/cpuinfo fills what is missing. The kernel release is uname's.
//
// Special cases: a field no source gives stays empty (numbers -1), and the
// record shows it as unknown rather than guessing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct MachineInfo {
    std::string vendor;      // "AuthenticAMD", "GenuineIntel", ...
    std::string model_name;  // the processor's brand text, trimmed
    int family = -1;         // display family, as /proc/cpuinfo shows it
    int model = -1;          // display model
    int stepping = -1;
    std::string kernel_release;  // uname -r
    std::string source;          // "cpuid", "/proc/cpuinfo" or "cpuid and /proc/cpuinfo"
};

// The family, model and stepping that cpuid leaf 1's EAX encodes.
struct CpuSignature {
    int family, model, stepping;
};
CpuSignature decode_signature(std::uint32_t eax);

// The fields of the first processor in a /proc/cpuinfo text (x86 names:
// vendor_id, cpu family, model, model name, stepping). The source is set
// to "/proc/cpuinfo" when any field was found.
MachineInfo machine_from_cpuinfo(std::string_view text);

// This machine: cpuid first, /proc/cpuinfo for what it leaves open, uname.
MachineInfo this_machine();
