// The Vector3, Quaternion, Matrix4x4, Bounds, Mathf and AnimationCurve calls, made from scripts.
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string MathCall(const char* method)
{
    return CallTestScriptForString("MathCalls", method);
}
} // namespace

TEST(MathBinding, EveryCallOfTheMathGroupResolvesFromItsClass)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[]
        = { { "VeltoEngine", "Vector3", 5 }, { "VeltoEngine", "Quaternion", 12 }, { "VeltoEngine", "Matrix4x4", 8 },
              { "VeltoEngine", "Bounds", 4 }, { "VeltoEngine", "Mathf", 8 }, { "VeltoEngine", "AnimationCurve", 16 } };
    EXPECT_EQ(53, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));
}

TEST(MathBinding, PowersOfTwoHalvesColourSpacesAndNoiseMatchTheEnginesBitForBit)
{
    ASSERT_TRUE(MonoStarted());
    // Ties round up; 0 and the lowest int count as powers of two in 32-bit arithmetic.
    EXPECT_EQ("0 1 4 4 8 16 True False True 0 8 64", MathCall("PowersOfTwo"));
    // The half's mantissa is cut, never rounded up to infinity.
    EXPECT_EQ("7BFF 3C00 True True True True", MathCall("Halves"));
    EXPECT_EQ("True 0 1 1 True", MathCall("ColourSpaces"));
    // A lattice point has noise 0, so the scaled value is 0.69 / 1.483; the field mirrors at x = 0.
    EXPECT_EQ("True True True", MathCall("Noise"));
}

TEST(MathBinding, RotationsClampFallBackToTheIdentityAndConvertAxisAngles)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("lerp True True;zero axis 0,0,0,1;half turn 0,1,0,-4.371139E-08;identity 0 1,0,0;zero 0 1,0,0;"
              "inverse -1,-2,-3,4;slerp True",
        MathCall("Rotations"));
}

TEST(MathBinding, ALookRotationWithoutAForwardLogsAndGivesTheIdentityWhileOneAlongUpTurnsZOntoIt)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("0,0,0,1", MathCall("LookAtZero"));
    EXPECT_EQ(1, console.Count("Look rotation viewing vector is zero"));
    // z onto +y: a quarter turn about -x.
    EXPECT_EQ("-0.7071068,0,0,0.7071068", MathCall("LookAlongUp"));
    EXPECT_EQ(1, console.Count("Look rotation viewing vector is zero"));
}

TEST(MathBinding, MatricesBoxesAndVectorsReachTheMathLibrary)
{
    ASSERT_TRUE(MonoStarted());
    // A singular matrix inverts to all zeros and Invert reports it.
    EXPECT_EQ("True False 8 0.5 -0.5 False True 1", MathCall("Matrices"));
    EXPECT_EQ("True False 4 1,0.5,-1 True 4", MathCall("Boxes"));
    // OrthoNormalize rewrites both vectors in place; Slerp clamps t to 1.
    EXPECT_EQ("0,1,0 1,0,0 0,1,0", MathCall("Vectors"));
}

TEST(MathBinding, CurvesDropNonFiniteKeysRefuseDuplicateTimesAndCheckIndexes)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("length 3 first -1;add existing -1 new 2;evaluate 2;"
              "System.IndexOutOfRangeException|RemoveKey;System.IndexOutOfRangeException|GetKey;"
              "wrap 8 8 8 2 4 0;keys 0 4",
        MathCall("Curves"));
    EXPECT_EQ("System.NullReferenceException|GetRef", MathCall("CurveCleanedTwice"));
}
