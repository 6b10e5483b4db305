#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// The internal-call methods of the image that the runtime has no native function for.
std::vector<std::string> UnboundInternalCalls(MonoImage* image, int& internalCalls)
{
    std::vector<std::string> unbound;
    internalCalls = 0;
    const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 2; row <= types; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        if (klass == nullptr)
            continue;
        const InternalCallCount count = CountInternalCalls(klass);
        internalCalls += count.declared;
        for (const std::string& name : count.unbound)
            unbound.push_back(
                std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) + "::" + name);
    }
    return unbound;
}
} // namespace

TEST(BindingFrame, EveryInternalCallTheEngineAssemblyDeclaresIsBound)
{
    ASSERT_TRUE(MonoStarted());
    MonoImage* image = TestMonoManager().GetImage(0);
    ASSERT_NE(nullptr, image);
    int internalCalls = 0;
    const std::vector<std::string> unbound = UnboundInternalCalls(image, internalCalls);
    EXPECT_TRUE(unbound.empty()) << unbound.front();
    // The generated declarations reached the assembly.
    EXPECT_GT(internalCalls, 20);
}

namespace
{
struct PointFields
{
    float x;
    float y;
};
struct Point
{
    float x;
    float y;
};

std::vector<Point> s_Converted;
bool s_ConvertedAll = false;

float FrameHelpers_SumPoints(MonoArray* points)
{
    s_ConvertedAll = ScriptingClassArrayToDynamicArray<Point, PointFields>(points, s_Converted,
        [](const PointFields& fields, Point& point) {
            point = Point { fields.x, fields.y };
        });
    float sum = 0.0f;
    for (const Point& point : s_Converted)
        sum += point.x + point.y;
    return sum;
}

MonoArray* FrameHelpers_CopyOfNothing()
{
    return CreateScriptingArray(nullptr, 4, mono_get_single_class());
}

void BindFrameHelpers()
{
    scripting_add_internal_call(
        "TestScripts.FrameHelpers::SumPoints", reinterpret_cast<const void*>(&FrameHelpers_SumPoints));
    scripting_add_internal_call(
        "TestScripts.FrameHelpers::CopyOfNothing", reinterpret_cast<const void*>(&FrameHelpers_CopyOfNothing));
}
} // namespace

TEST(BindingFrame, ClassArraysConvertEveryElementAndANullElementRaisesWithItsIndexAndLeavesNothing)
{
    ASSERT_TRUE(MonoStarted());
    BindFrameHelpers();
    int none = -1;
    void* whole[] = { &none };
    EXPECT_EQ("21", CallTestScriptForString("FrameHelpers", "Sum", whole));
    EXPECT_TRUE(s_ConvertedAll);
    EXPECT_EQ(3u, s_Converted.size());
    int second = 1;
    void* withNull[] = { &second };
    EXPECT_EQ(
        "System.NullReferenceException|Element 1 is null", CallTestScriptForString("FrameHelpers", "Sum", withNull));
    EXPECT_FALSE(s_ConvertedAll);
    EXPECT_TRUE(s_Converted.empty());
    EXPECT_EQ("0", CallTestScriptForString("FrameHelpers", "SumOfNull"));
    EXPECT_TRUE(s_ConvertedAll);
    // A copy of no source is an empty array, never null.
    EXPECT_EQ("length 0", CallTestScriptForString("FrameHelpers", "Nothing"));
}

TEST(BindingFrame, TheDoubledCrashReporterEntryLeavesItsCallsBoundAndScriptsSeeAnEmptyList)
{
    ASSERT_TRUE(MonoStarted());
    // The table runs the crash-report registrar twice; the second run must leave its calls working.
    RegisterCoreInternalCalls();
    EXPECT_EQ("length 0, no last report", CallTestScriptForString("FrameHelpers", "CrashReports"));
}

namespace
{
// What each core registrar binds today against the calls its group has in all (58 registrars,
// 1,693 calls). The groups not filled yet are the later binding issues'; a group that gains calls
// moves its bound figure here. Application and Caching name fewer calls than their totals count:
// 60 of 64 and 20 of 21.
struct RegistrarFigures
{
    const char* group;
    int calls;
    int bound;
};
const RegistrarFigures kRegistrarFigures[] = { { "BaseClass", 62, 62 }, { "LayerMask", 2, 2 }, { "SortingLayer", 6, 6 },
    { "CrashReporter", 3, 3 }, { "AssetBundle", 20, 20 }, { "AssetBundleManifest", 5, 5 }, { "Caching", 21, 20 },
    { "CrashReporter", 3, 3 }, { "Gradient", 8, 8 }, { "CullingGroup", 16, 16 }, { "Graphics", 391, 391 },
    { "ReflectionProbe", 45, 45 }, { "RenderingClasses", 4, 4 }, { "Texture", 112, 112 }, { "GUIElement", 25, 25 },
    { "Gizmo", 14, 14 }, { "FlareLayer", 0, 0 }, { "Math", 53, 53 }, { "ColorUtility", 1, 1 },
    { "VeltoEngineAsyncOperation", 7, 7 }, { "VeltoEngineObject", 15, 15 }, { "VeltoEngineCamera", 110, 110 },
    { "VeltoEngineComponent", 9, 9 }, { "VeltoEngineComputeShader", 16, 16 }, { "VeltoEngineGameObject", 32, 32 },
    { "VeltoEngineMonoBehaviour", 15, 15 }, { "VeltoEngineTransform", 43, 43 }, { "LOD", 17, 17 }, { "Shader", 64, 64 },
    { "VeltoEngineTime", 18, 18 }, { "VeltoEngineBehaviour", 3, 3 }, { "VeltoEngineDebug", 10, 10 },
    { "VeltoEngineDisplay", 7, 7 }, { "VeltoEngineLight", 47, 47 }, { "DynamicGI", 10, 10 },
    { "GIDebugVisualisation", 10, 10 }, { "VeltoEngineRandom", 10, 10 }, { "VeltoEngineInput", 69, 69 },
    { "VeltoEngineApplication", 64, 60 }, { "Sprites", 29, 29 }, { "LightProbe", 2, 2 }, { "Cursor", 5, 5 },
    { "PlayerPrefs", 10, 10 }, { "BillboardRenderer", 16, 16 }, { "DirectorPlayer", 6, 6 }, { "Playable", 21, 21 },
    { "RenderingCommandBuffer", 25, 25 }, { "RectTransform", 15, 15 }, { "SphericalHarmonicsL2", 3, 3 },
    { "RuntimeUndo", 3, 3 }, { "Resources", 7, 7 }, { "Networking", 114, 114 }, { "TextAsset", 2, 2 },
    { "Utils", 24, 24 }, { "SubstanceUtility", 2, 2 }, { "CorvaneTV", 13, 13 }, { "WindZone", 12, 12 },
    { "Scene", 8, 8 }, { "SceneManager", 12, 12 } };

std::vector<std::pair<std::string, int>> s_BoundPerEntry;

void CountEntry(const char* group)
{
    s_BoundPerEntry.emplace_back(group, 0);
}

void CountName(const char*)
{
    if (!s_BoundPerEntry.empty())
        ++s_BoundPerEntry.back().second;
}
} // namespace

TEST(BindingFrame, EachCoreRegistrarBindsItsRecordedShareOfTheSixteenHundredAndNinetyThreeCalls)
{
    ASSERT_TRUE(MonoStarted());
    // Binding a name again gives it the function it already has.
    s_BoundPerEntry.clear();
    SetRegistrarObserver(&CountEntry);
    SetBoundNameObserver(&CountName);
    RegisterCoreInternalCalls();
    SetBoundNameObserver(nullptr);
    SetRegistrarObserver(nullptr);

    const size_t entries = sizeof(kRegistrarFigures) / sizeof(kRegistrarFigures[0]);
    ASSERT_EQ(59u, entries);
    ASSERT_EQ(entries, s_BoundPerEntry.size());
    std::map<std::string, int> callsPerGroup;
    int bound = 0;
    for (size_t index = 0; index < entries; ++index)
    {
        const RegistrarFigures& figures = kRegistrarFigures[index];
        EXPECT_EQ(figures.group, s_BoundPerEntry[index].first) << index;
        EXPECT_EQ(figures.bound, s_BoundPerEntry[index].second) << figures.group;
        EXPECT_LE(figures.bound, figures.calls) << figures.group;
        if (callsPerGroup.emplace(figures.group, figures.calls).second)
            bound += figures.bound;
    }
    int calls = 0;
    for (const auto& group : callsPerGroup)
        calls += group.second;
    EXPECT_EQ(58u, callsPerGroup.size());
    EXPECT_EQ(1693, calls);
    // Left out so far: the rendering, asset, networking and other groups of the later issues.
    EXPECT_EQ(1693 - 1688, calls - bound);
}
