#include "Runtime/GfxDevice/MatrixStack.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

TEST(MatrixStackTest, FifteenPushesFitAndTheSixteenthIsRefused)
{
    MatrixStack stack;
    stack.Reset();
    ConsoleCapture console;
    for (int i = 0; i < 15; ++i)
        stack.Push();
    EXPECT_EQ(16, stack.GetDepth());
    EXPECT_EQ("", console.Get());
    stack.Push();
    stack.Push(Translation(1));
    EXPECT_EQ(2, console.Count("Matrix stack full depth reached"));
    EXPECT_EQ(16, stack.GetDepth());
    EXPECT_EQ(0.0f, stack.GetMatrix()[12]);
}

TEST(MatrixStackTest, PopAtTheBottomIsRefused)
{
    MatrixStack stack;
    stack.SetMatrix(Translation(4));
    ConsoleCapture console;
    stack.Pop();
    EXPECT_TRUE(console.Contains("Matrix stack empty"));
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_EQ(4.0f, stack.GetMatrix()[12]);
}

TEST(MatrixStackTest, PushOfAMatrixThenPopLeavesThatMatrixOnTop)
{
    MatrixStack stack;
    stack.SetMatrix(Translation(9));
    stack.Push();
    stack.SetMatrix(Translation(5));
    stack.Push(Translation(2));
    stack.SetMatrix(Translation(7));
    stack.Pop();
    EXPECT_EQ(2, stack.GetDepth());
    EXPECT_EQ(2.0f, stack.GetMatrix()[12]);
    stack.MultMatrix(Translation(3));
    EXPECT_EQ(5.0f, stack.GetMatrix()[12]);
    stack.SetCurrentIdentity();
    EXPECT_EQ(0.0f, stack.GetMatrix()[12]);
    EXPECT_EQ(9.0f, stack.GetMatrix4x4f(0)[12]);
}

using ScriptingMatrixStackTest = GfxDeviceTest;

TEST_F(ScriptingMatrixStackTest, PopRestoresTheDeviceMatricesOfThePush)
{
    GetScriptingMatrixStacks() = ScriptingMatrixStacks();
    Device().SetViewMatrix(Translation(1));
    Device().SetWorldMatrix(Translation(2));
    Device().SetProjectionMatrix(Translation(3));
    PushDeviceMatrices(Device());
    Device().SetViewMatrix(Translation(10));
    Device().SetWorldMatrix(Translation(20));
    Device().SetProjectionMatrix(Translation(30));
    PopDeviceMatrices(Device());
    EXPECT_EQ(1.0f, Device().GetViewMatrix()[12]);
    EXPECT_EQ(2.0f, Device().GetWorldMatrix()[12]);
    EXPECT_EQ(3.0f, Device().GetProjectionMatrix()[12]);
    EXPECT_EQ(1, GetScriptingMatrixStacks().view.GetDepth());
}
