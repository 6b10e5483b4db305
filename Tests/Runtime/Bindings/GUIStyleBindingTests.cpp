// The GUI, GUILayoutUtility, GUIStyle and GUIStyleState calls made from scripts.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

TEST(GUIStyleBinding, EveryCallResolves)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "GUI", 35 }, { "VeltoEngine", "GUILayoutUtility", 3 },
        { "VeltoEngine", "GUIStyle", 53 }, { "VeltoEngine", "GUIStyleState", 7 } };
    EXPECT_EQ(98, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));
}

TEST(GUIStyleBinding, OffsetsStatesAndCopiesBehaveAsTheirOwnValues)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("1,1,1,1 0,0,0,0 2,3,4,5 0,0,0,0", CallTestScriptForString("GUIStyleCalls", "AssignPadding"));
    EXPECT_EQ("source copy 12 1 True True False", CallTestScriptForString("GUIStyleCalls", "CopyAndStates"));
    ConsoleCapture console;
    EXPECT_EQ("30,20", CallTestScriptForString("GUIStyleCalls", "NullContentSize"));
    EXPECT_TRUE(console.Contains("GUIContent is null. Use GUIContent.none.")) << console.Get();
}

TEST(GUIStyleBinding, DraggingOutsideAWindowFunctionIsLogged)
{
    ASSERT_TRUE(MonoStarted());
    InitializeIMGUIModule();
    ConsoleCapture console;
    EXPECT_EQ("returned", CallTestScriptForString("GUIStyleCalls", "DragOutsideAWindow"));
    EXPECT_TRUE(console.Contains("Dragwindow can only be called within a window callback")) << console.Get();
    CleanupIMGUIModule();
}

TEST(GUIStyleBinding, AStyleFieldTravelsThroughJsonWithInstanceIDReferences)
{
    ASSERT_TRUE(MonoStarted());
    InitializeIMGUIModule();
    EXPECT_EQ("True json 1,2,3,4 True", CallTestScriptForString("GUIStyleCalls", "Json"));
    CleanupIMGUIModule();
}
