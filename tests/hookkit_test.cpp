// Tests the hook kit's protocol and registration checks: each fault a plug-in can commit against
// the hook is reported as the exact lines of the shared fault table (which the Windows stand-in
// host runs too), and a deleted ped's handle is cleared by the hook for every host.
#include <gtest/gtest.h>

#include "fault_table.h"
#include "hook_double.h"
#include "host/script_hook.h"
#include "hookkit/hook.h"
#include "hookkit/natives.h"

namespace {

TEST(HostKit, EachFaultOfTheTableGivesItsLines)
{
    for (const FaultCase& row : faultTable()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runFaultCase(row, hookkit::hookFunctions()), row.faults);
    }
}

TEST(HostKit, DeletePedClearsTheCallersHandleAfterTheHostHasSeenIt)
{
    hook::reset();
    hook::game().peds.push_back({.handle = 5});
    std::uint32_t handle = 5;
    hook::startScript([&] {
        nativeInit(hookkit::info(hookkit::Native::DeletePed).hash);
        nativePush64(reinterpret_cast<std::uintptr_t>(&handle));
        nativeCall();
    });
    hook::resume();
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(hook::game().transcript, std::vector<std::string>{"deletePed(&5)"});
    EXPECT_EQ(hook::game().peds[0].deleteCount, 1);
    EXPECT_TRUE(hook::game().faults.empty());
    hook::reset();
}

}  // namespace
