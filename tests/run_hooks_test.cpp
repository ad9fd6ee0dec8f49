// The hooks the frame installs for the layers below it.
#include "common/run_hooks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "common/services.h"
#include "frame/error_report.h"

namespace {

// The test runner stands where the frame would: the services' errors end the
// process with the frame's report, which the death tests of the display and
// the numeric services read.
const bool frame_sink_installed = (install_error_sink(report_error_at), true);

// Ends the death test's child with status 0 when it was handed error 11.
void recording_sink(std::uint16_t error_number, std::uintptr_t) {
    std::_Exit(error_number == 11 ? 0 : 1);
}

__attribute__((noinline)) void raise_eleven() {
    raise_error(11);
}

TEST(RunHooksDeathTest, RaiseErrorGoesToTheInstalledSink) {
    ASSERT_TRUE(frame_sink_installed);
    EXPECT_EXIT(
        {
            install_error_sink(recording_sink);
            raise_eleven();
        },
        testing::ExitedWithCode(0), "");
}

// The address handed over lies inside the call, in the caller's code: the
// report's location names the function that raised the error.
void address_sink(std::uint16_t, std::uintptr_t code_address) {
    const auto start = reinterpret_cast<std::uintptr_t>(&raise_eleven);
    std::_Exit(code_address > start && code_address < start + 64 ? 0 : 1);
}

TEST(RunHooksDeathTest, TheAddressIsTheCallersCall) {
    EXPECT_EXIT(
        {
            install_error_sink(address_sink);
            raise_eleven();
        },
        testing::ExitedWithCode(0), "");
}

TEST(RunHooksDeathTest, WithoutASinkTheErrorAbortsLoudly) {
    EXPECT_EXIT(
        {
            install_error_sink(nullptr);
            raise_error(5);
        },
        testing::KilledBySignal(SIGABRT), "run-time error raised before the frame's error sink");
}

}  // namespace
