// Tests loading each built plug-in library as the game's loader would: the entry point's answer
// to every notification, script registration, and the script loop's yield after every tick.
#include <gtest/gtest.h>

#include "campspawn_variants.h"
#include "hook_double.h"
#include "plugin_loader.h"

namespace {

using hookkit::kProcessAttach, hookkit::kProcessDetach, hookkit::kThreadAttach, hookkit::kThreadDetach;

class PluginLoad : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { hook::reset(); }
    void TearDown() override { hook::reset(); }
};

TEST_P(PluginLoad, EntryRegistersOnAttachUnregistersOnDetachAndCallsNoNative)
{
    LoadedPlugin plugin(GetParam());

    EXPECT_EQ(plugin.dllMain(kProcessAttach), 1);
    EXPECT_EQ(hook::registerCount(), 1);
    EXPECT_EQ(hook::registeredModule(), plugin.module());
    EXPECT_TRUE(hook::scriptRegistered());

    // Thread notifications neither register nor unregister.
    EXPECT_EQ(plugin.dllMain(kThreadAttach), 1);
    EXPECT_EQ(plugin.dllMain(kThreadDetach), 1);
    EXPECT_EQ(hook::registerCount(), 1);
    EXPECT_EQ(hook::unregisterCount(), 0);

    EXPECT_EQ(plugin.dllMain(kProcessDetach), 1);
    EXPECT_EQ(hook::unregisterCount(), 1);
    EXPECT_FALSE(hook::scriptRegistered());
    EXPECT_TRUE(hook::game().calls.empty());
    EXPECT_TRUE(hook::game().faults.empty());
}

TEST_P(PluginLoad, LoopWaitsOneFrameAfterEveryTick)
{
    LoadedPlugin plugin(GetParam());
    plugin.attach();
    hook::game().onHold = true;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(hook::tick(), (std::vector<std::string>{"isGameOnHold()", "wait(0)"}));
    EXPECT_TRUE(hook::game().faults.empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, PluginLoad, ::testing::ValuesIn(kVariantHours),
                         [](const auto& info) { return std::to_string(info.param) + "h"; });

}  // namespace
