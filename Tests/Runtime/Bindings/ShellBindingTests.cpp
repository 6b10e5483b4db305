// Gradient, RectOffset and LayerMask calls, made from scripts.
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShellBinding, EveryCallOfTheGradientRectOffsetAndLayerMaskClassesResolves)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[]
        = { { "VeltoEngine", "Gradient", 8 }, { "VeltoEngine", "RectOffset", 14 }, { "VeltoEngine", "LayerMask", 2 } };
    EXPECT_EQ(24, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));
}

TEST(ShellBinding, OffsetsGrowAndShrinkRectanglesAndMayLeaveANegativeWidth)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("fresh 000000;sums 30 20;add -10,-5,130,120;remove 10,5,70,80;small 10,5,-20,-10",
        CallTestScriptForString("ShellCalls", "Offsets"));
}

TEST(ShellBinding, GradientsClampTheirTimeAndRefuseMissingOrTooManyKeys)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("default 2 2 1,1,1,1;end 0,0,1,0.2;start 1,0,0,1;kept 2 0,0,1,1 1 0.20",
        CallTestScriptForString("ShellCalls", "Gradients"));
    EXPECT_EQ(1, console.Count("Max number of color keys is 8 (given 9)"));
    EXPECT_EQ(1, console.Count("SetKeys: Invalid input AlphaKey array"));
    EXPECT_EQ("System.NullReferenceException|GetRef", CallTestScriptForString("ShellCalls", "GradientCleanedTwice"));
}

TEST(ShellBinding, LayerNamesComeFromTheTagManagerAndAnIndexPastTheLastLogs)
{
    ASSERT_TRUE(MonoStarted());
    ContextManagerForTest<TagManager> tags(kTagManager, kClassIDTagManager);
    ASSERT_NE(nullptr, tags.Get());
    tags->Reset();
    ConsoleCapture console;
    EXPECT_EQ("[Default][][] 0 -1", CallTestScriptForString("ShellCalls", "Layers"));
    EXPECT_EQ(1, console.Count("Layer index out of bounds"));
}
