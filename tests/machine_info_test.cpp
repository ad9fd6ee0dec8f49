// The checking machine's description: the cpuid signature's decoding, the
// reading of /proc/cpuinfo, and what this machine gives against the kernel's
// own view of it.
#include "tools/lib/machine_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string file_text(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MachineInfo, DecodesTheSignatureAsTheVendorsDefineIt) {
    struct Case {
        const char* name;
        std::uint32_t eax;
        CpuSignature expected;
    } cases[] = {
        // Family 15 adds the extended family and takes the extended model.
        {"AMD family 26", 0x00B00F21, {26, 2, 1}},
        {"AMD family 25 model 33", 0x00A20F12, {25, 33, 2}},
        // Family 6 takes the extended model but has no extended family.
        {"Intel family 6 model 94", 0x000506E3, {6, 94, 3}},
        // Other families use neither extension, even when the bits are set.
        {"family 5 ignores the extensions", 0x0FF10543, {5, 4, 3}},
        {"base family 15 alone", 0x00000F29, {15, 2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CpuSignature s = decode_signature(c.eax);
        EXPECT_EQ(s.family, c.expected.family);
        EXPECT_EQ(s.model, c.expected.model);
        EXPECT_EQ(s.stepping, c.expected.stepping);
    }
}

TEST(MachineInfo, ReadsTheFirstProcessorOfCpuinfo) {
    const std::string text =
        "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
        "model name\t: Intel(R) Xeon(R) Gold 6248 CPU @ 2.50GHz  \nstepping\t: 7\n"
        "flags\t\t: fpu vme\n\n"
        "processor\t: 1\nvendor_id\t: OtherVendor\ncpu family\t: 7\nmodel\t\t: 1\n";
    const MachineInfo m = machine_from_cpuinfo(text);
    EXPECT_EQ(m.vendor, "GenuineIntel");
    EXPECT_EQ(m.model_name, "Intel(R) Xeon(R) Gold 6248 CPU @ 2.50GHz");
    EXPECT_EQ(m.family, 6);
    EXPECT_EQ(m.model, 85);
    EXPECT_EQ(m.stepping, 7);
    EXPECT_EQ(m.source, "/proc/cpuinfo");
}

TEST(MachineInfo, LeavesWhatCpuinfoDoesNotNameUnknown) {
    // An entry of another architecture: none of the x86 names.
    const MachineInfo m = machine_from_cpuinfo(
        "processor\t: 0\nBogoMIPS\t: 50.00\nCPU implementer\t: 0x41\nCPU part\t: 0xd0c\n");
    EXPECT_EQ(m.vendor, "");
    EXPECT_EQ(m.model_name, "");
    EXPECT_EQ(m.family, -1);
    EXPECT_EQ(m.model, -1);
    EXPECT_EQ(m.stepping, -1);
    EXPECT_EQ(m.source, "");
    // A field that is not a number stays unknown too.
    EXPECT_EQ(machine_from_cpuinfo("cpu family\t: six\n").family, -1);
}

TEST(MachineInfo, ThisMachineAgreesWithTheKernel) {
    const MachineInfo m = this_machine();
    const MachineInfo listed = machine_from_cpuinfo(file_text("/proc/cpuinfo"));
    if (listed.source.empty()) GTEST_SKIP() << "this kernel's /proc/cpuinfo names no x86 fields";
    EXPECT_EQ(m.vendor, listed.vendor);
    EXPECT_EQ(m.model_name, listed.model_name);
    EXPECT_EQ(m.family, listed.family);
    EXPECT_EQ(m.model, listed.model);
    EXPECT_EQ(m.stepping, listed.stepping);
    std::string release = file_text("/proc/sys/kernel/osrelease");
    while (!release.empty() && release.back() == '\n') release.pop_back();
    EXPECT_EQ(m.kernel_release, release);
    EXPECT_FALSE(m.source.empty());
}

}  // namespace
