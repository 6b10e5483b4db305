// DynamicGI, the global-illumination debug view, a wind zone without its component and playable ids, from scripts.
#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(GlobalIlluminationBinding, EveryCallResolvesAndTheSettingsReadNeutralWhateverWasSet)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "DynamicGI", 10 },
        { "VeltoEngineInternal", "GIDebugVisualisation", 10 }, { "VeltoEngine", "WindZone", 12 } };
    EXPECT_EQ(32, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));
    // No real-time global illumination runs: what scripts set is not kept.
    EXPECT_EQ("0 0 False False False 0", CallTestScriptForString("GlobalIlluminationCalls", "Settings"));
}

TEST(GlobalIlluminationBinding, AWindZoneObjectWithoutItsComponentRaisesNullReference)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("System.NullReferenceException|;System.NullReferenceException|",
        CallTestScriptForString("GlobalIlluminationCalls", "WindZoneCalls"));
}

TEST(GlobalIlluminationBinding, PlayableIdsComeFromACountNotFromTheNodesAddress)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True True System.NullReferenceException|GetRef",
        CallTestScriptForString("GlobalIlluminationCalls", "PlayableIds"));
    Playable first;
    Playable second;
    EXPECT_GT(first.GetUniqueID(), 0);
    EXPECT_EQ(first.GetUniqueID() + 1, second.GetUniqueID());
    EXPECT_NE(static_cast<int>(reinterpret_cast<uintptr_t>(&second)), second.GetUniqueID());
}
