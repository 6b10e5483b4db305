#include "Runtime/Lighting/ReflectionProbe.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Probes on game objects of their own, listed with a manager made for the test when the program
// has none.
class ReflectionProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OwnsManager = GetReflectionProbesPtr() == nullptr;
        if (m_OwnsManager)
            ReflectionProbes::InitializeClass();
        m_Nodes.reset(new SceneNodeFactory());
    }

    void TearDown() override
    {
        for (auto it = m_Probes.rbegin(); it != m_Probes.rend(); ++it)
        {
            ReflectionProbe* probe = *it;
            if (GetReflectionProbes().IsActiveProbe(probe))
                probe->RemoveFromManager();
            RemoveComponentFromGameObjectInternal(*probe);
            Object::EraseObjectFromMap(probe->GetInstanceID());
            VELTO_DELETE(probe, kMemBaseObject);
        }
        m_Probes.clear();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        m_Nodes.reset();
        GetReflectionProbes().UpdateSampleData();
        if (m_OwnsManager)
            ReflectionProbes::CleanupClass();
    }

    // A listed cube probe at the position with the full box size.
    ReflectionProbe& MakeProbe(const Vector3f& position, const Vector3f& boxSize, int importance = 1)
    {
        TestSceneNode node = m_Nodes->Make("probe");
        node.transform->SetPosition(position);
        ReflectionProbe* probe = VELTO_NEW(ReflectionProbe, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(probe);
        m_Probes.push_back(probe);
        node.gameObject->AddComponentInternal(probe);
        probe->Reset();
        probe->SetBoxSize(boxSize);
        probe->SetImportance(importance);
        probe->AddToManager();
        return *probe;
    }

    Texture2D& MakeTexture()
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        m_Objects.push_back(texture);
        return *texture;
    }

    static ReflectionSample Sample(const AABB& box, int usage, const Velto::Transform* anchor = nullptr)
    {
        ReflectionSample sample;
        GetReflectionProbes().GetSample(box, anchor, usage, sample);
        return sample;
    }

    static void ExpectDefaultEntry(const ReflectionProbeEntry& entry)
    {
        EXPECT_EQ(Vector3f(0, 0, 0), entry.box.GetCenter());
        EXPECT_TRUE(std::isinf(entry.box.GetExtent().x) && std::isinf(entry.box.GetExtent().y)
            && std::isinf(entry.box.GetExtent().z));
        EXPECT_EQ(0.0f, entry.positionAndBoxProjection.w);
    }

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<ReflectionProbe*> m_Probes;
    std::vector<Object*> m_Objects;
    bool m_OwnsManager = false;
};

TEST_F(ReflectionProbeTest, CheckConsistencyClampsTheStoredSettings)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    EXPECT_EQ(128, probe.GetResolution());
    EXPECT_EQ(1, probe.GetImportance());
    EXPECT_EQ(0xFFFFFFFFu, probe.GetCullingMask());
    EXPECT_TRUE(probe.GetHDR());
    probe.SetNearClip(0.0f);
    probe.SetFarClip(-5.0f);
    probe.SetResolution(1);
    probe.SetUpdateFrequency(-3);
    probe.SetShadowDistance(-1.0f);
    probe.SetIntensityMultiplier(-2.0f);
    probe.SetBlendDistance(-0.5f);
    probe.CheckConsistency();
    EXPECT_FLOAT_EQ(0.01f, probe.GetNearClip());
    EXPECT_FLOAT_EQ(0.01f + 1e-5f, probe.GetFarClip());
    EXPECT_EQ(2, probe.GetResolution());
    EXPECT_EQ(0, probe.GetUpdateFrequency());
    EXPECT_EQ(0.0f, probe.GetShadowDistance());
    EXPECT_EQ(0.0f, probe.GetIntensityMultiplier());
    EXPECT_EQ(0.0f, probe.GetBlendDistance());
}

TEST_F(ReflectionProbeTest, TheBoxIsCentredOnTheOffsetPositionWithHalfTheAbsoluteSize)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(1, 2, 3), Vector3f(-4, 2, 6));
    probe.GetGameObject().QueryComponentTransform()->SetLocalScale(Vector3f(3, 3, 3));
    probe.SetBoxOffset(Vector3f(0.5f, 0, -1));
    EXPECT_EQ(Vector3f(2, 1, 3), probe.GetGlobalExtents());
    // Neither scaled nor rotated with the transform.
    EXPECT_EQ(Vector3f(1.5f, 2, 2), probe.GetGlobalCenter());
}

TEST_F(ReflectionProbeTest, TheLookupTextureFollowsTheMode)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    Texture2D& baked = MakeTexture();
    Texture2D& custom = MakeTexture();
    probe.SetBakedTexture(&baked);
    probe.SetCustomBakedTexture(&custom);
    EXPECT_EQ(&baked, probe.GetTexture());
    probe.SetMode(ReflectionProbe::kModeCustom);
    EXPECT_EQ(&custom, probe.GetTexture());
    probe.SetMode(5);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, probe.GetTexture());
    EXPECT_TRUE(console.Contains("Unknown probe mode: 5"));
}

TEST_F(ReflectionProbeTest, RemovingAProbeMovesTheLastIntoItsPlace)
{
    ReflectionProbe& a = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ReflectionProbe& b = MakeProbe(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
    ReflectionProbe& c = MakeProbe(Vector3f(9, 0, 0), Vector3f(1, 1, 1));
    ReflectionProbes& manager = GetReflectionProbes();
    manager.UpdateSampleData();
    EXPECT_EQ(1, b.GetRuntimeIndex());
    a.RemoveFromManager();
    EXPECT_EQ(-1, a.GetRuntimeIndex());
    ASSERT_EQ(2u, manager.GetActiveProbes().size());
    EXPECT_EQ(&c, manager.GetActiveProbes()[0]);
    manager.UpdateSampleData();
    EXPECT_EQ(0, c.GetRuntimeIndex());
    EXPECT_EQ(Vector3f(9, 0, 0), manager.GetLookupData().cubeBoxes[0].GetCenter());
}

TEST_F(ReflectionProbeTest, WithoutProbesEveryLookupGivesTheDefaultSample)
{
    GetReflectionProbes().UpdateSampleData();
    const ReflectionSample sample = Sample(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1);
    ExpectDefaultEntry(sample.entries[0]);
    ExpectDefaultEntry(sample.entries[1]);
    EXPECT_EQ(0.0f, sample.blend);
}

// Two probes side by side, split at x = -1, and an object of 4 x 1 x 2 (volume 8) across the
// split: the left box overlaps it by 2, the right one by 6.
TEST_F(ReflectionProbeTest, SelectionRanksByImportanceThenOverlap)
{
    struct Case
    {
        const char* name;
        int leftImportance;
        int rightImportance;
        int usage;
        float leftCentreX;
        float blend;
    };
    const Case cases[] = {
        // Equal importance, neither box inside the other: the larger overlap leads with 6 / (6 + 2),
        // leaving 0.25 to the smaller one.
        { "equal", 1, 1, 1, 4.0f, 0.75f },
        // The more important probe leads whatever its overlap: its overlap over the object's volume.
        { "importance", 2, 1, 1, -6.0f, 0.25f },
        { "importance and skybox", 2, 1, 2, -6.0f, 0.25f },
        { "simple", 1, 1, 3, 4.0f, 1.0f },
    };
    for (const Case& c : cases)
    {
        ReflectionProbe& left = MakeProbe(Vector3f(-6, 0, 0), Vector3f(10, 10, 10), c.leftImportance);
        ReflectionProbe& right = MakeProbe(Vector3f(4, 0, 0), Vector3f(10, 10, 10), c.rightImportance);
        GetReflectionProbes().UpdateSampleData();
        const ReflectionSample sample = Sample(AABB(Vector3f(0, 0, 0), Vector3f(2, 0.5f, 1)), c.usage);
        EXPECT_EQ(c.leftCentreX, sample.entries[0].box.GetCenter().x) << c.name;
        EXPECT_FLOAT_EQ(c.blend, sample.blend) << c.name;
        left.RemoveFromManager();
        right.RemoveFromManager();
    }
}

// More probes overlap the object than a lookup keeps on its stack: the ranking still sees every
// one, so the two most important, listed last, lead.
TEST_F(ReflectionProbeTest, SelectionSeesEveryOneOfManyOverlappingProbes)
{
    const int probeCount = 24;
    for (int i = 0; i < probeCount; ++i)
        MakeProbe(Vector3f(static_cast<float>(i) * 0.1f, 0, 0), Vector3f(10, 10, 10), i >= probeCount - 2 ? 3 : 1);
    GetReflectionProbes().UpdateSampleData();
    const ReflectionSample sample = Sample(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1);
    const float leading[2] = { sample.entries[0].box.GetCenter().x, sample.entries[1].box.GetCenter().x };
    EXPECT_FLOAT_EQ(2.2f, std::min(leading[0], leading[1]));
    EXPECT_FLOAT_EQ(2.3f, std::max(leading[0], leading[1]));
}

TEST_F(ReflectionProbeTest, OneProbeBlendsWithTheDefaultOnlyForTheSkyboxUsage)
{
    MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    GetReflectionProbes().UpdateSampleData();
    // Half of the object lies inside the probe's box.
    const AABB half(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    const ReflectionSample blended = Sample(half, 1);
    EXPECT_EQ(1.0f, blended.blend);
    ExpectDefaultEntry(blended.entries[1]);
    EXPECT_FLOAT_EQ(0.5f, Sample(half, 2).blend);
    // Touching the face at x = 1 still selects the probe.
    const ReflectionSample touching = Sample(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), 1);
    EXPECT_EQ(Vector3f(1, 1, 1), touching.entries[0].box.GetExtent());
    EXPECT_EQ(1.0f, touching.blend);
    // Apart: the default sample.
    const ReflectionSample apart = Sample(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), 1);
    ExpectDefaultEntry(apart.entries[0]);
    EXPECT_EQ(0.0f, apart.blend);
}

TEST_F(ReflectionProbeTest, AnAnchorProbeIsUsedAloneAndABoxProjectedOneGrowsOverTheObject)
{
    MakeProbe(Vector3f(0, 0, 0), Vector3f(20, 20, 20), 5);
    ReflectionProbe& anchor = MakeProbe(Vector3f(100, 0, 0), Vector3f(2, 2, 2));
    anchor.SetBoxProjection(true);
    GetReflectionProbes().UpdateSampleData();
    const AABB object(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const ReflectionSample sample = Sample(object, 1, anchor.GetGameObject().QueryComponentTransform());
    EXPECT_EQ(1.0f, sample.blend);
    EXPECT_EQ(1.0f, sample.entries[0].positionAndBoxProjection.w);
    EXPECT_EQ(100.0f, sample.entries[0].positionAndBoxProjection.x);
    // Grown from x in [99, 101] to take in the object at [-1, 1].
    EXPECT_EQ(-1.0f, sample.entries[0].box.CalculateMin().x);
    EXPECT_EQ(101.0f, sample.entries[0].box.CalculateMax().x);
    ExpectDefaultEntry(sample.entries[1]);
    // An anchor without a probe moves the box: now only the anchor's own probe is there.
    TestSceneNode elsewhere = m_Nodes->Make("anchor");
    elsewhere.transform->SetPosition(Vector3f(100, 0, 0));
    const ReflectionSample moved = Sample(object, 1, elsewhere.transform);
    EXPECT_EQ(100.0f, moved.entries[0].positionAndBoxProjection.x);
}

// By probe, as scripts ask: a probe near the object is named with its weight, a far one not; the
// leading two share the blend, the simple usage gives the first everything, and the off usage
// leaves the list as it was.
TEST_F(ReflectionProbeTest, TheClosestProbesNameTheNearOnesWithTheirWeights)
{
    ReflectionProbe& left = MakeProbe(Vector3f(-6, 0, 0), Vector3f(10, 10, 10));
    ReflectionProbe& right = MakeProbe(Vector3f(4, 0, 0), Vector3f(10, 10, 10));
    ReflectionProbe& far = MakeProbe(Vector3f(100, 0, 0), Vector3f(10, 10, 10));
    // Not refreshed: the lookups by probe read the probes themselves, not the frame's slots.
    const AABB object(Vector3f(0, 0, 0), Vector3f(2, 0.5f, 1));
    const AABB nearRight(Vector3f(6, 0, 0), Vector3f(1, 1, 1));
    const struct
    {
        const char* name;
        const AABB& box;
        int usage;
        std::vector<std::pair<const ReflectionProbe*, float>> expected;
    } cases[] = {
        // Overlaps 2 x 1 x 2 and 6 x 1 x 2 of the object's 4 x 1 x 2: 6 / (6 + 2) to the right.
        { "two near", object, kReflectionProbeUsageBlendProbes, { { &right, 0.75f }, { &left, 0.25f } } },
        { "simple", object, kReflectionProbeUsageSimple, { { &right, 1.0f }, { &left, 0.0f } } },
        { "one near", nearRight, kReflectionProbeUsageBlendProbes, { { &right, 1.0f } } },
        { "one near and the sky", AABB(Vector3f(9, 0, 0), Vector3f(1, 1, 1)), kReflectionProbeUsageBlendProbesAndSkybox,
            { { &right, 0.5f } } },
        { "off", object, kReflectionProbeUsageOff, { { &far, 0.5f } } },
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A stale entry, which only the off usage keeps.
        dynamic_array<ReflectionProbeBlendInfo> result(kMemTempAlloc);
        result.push_back({ &far, 0.5f });
        GetReflectionProbes().GetClosestProbes(entry.box, nullptr, entry.usage, result);
        ASSERT_EQ(entry.expected.size(), result.size());
        for (size_t i = 0; i < result.size(); ++i)
        {
            EXPECT_EQ(entry.expected[i].first, result[i].probe) << i;
            EXPECT_FLOAT_EQ(entry.expected[i].second, result[i].weight) << i;
        }
    }
    // An anchor with a probe names that probe alone, wherever the box is.
    GetReflectionProbes().UpdateSampleData();
    dynamic_array<ReflectionProbeBlendInfo> anchored(kMemTempAlloc);
    GetReflectionProbes().GetClosestProbes(
        object, far.GetGameObject().QueryComponentTransform(), kReflectionProbeUsageBlendProbes, anchored);
    ASSERT_EQ(1u, anchored.size());
    EXPECT_EQ(&far, anchored[0].probe);
    EXPECT_EQ(1.0f, anchored[0].weight);
}

TEST(ReflectionProbesBlendWeight, NestedBoxesTakeTheOuterShare)
{
    const AABB object(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB outer(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    const AABB inner(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // The leading box inside the other: its overlap over the volume.
    EXPECT_FLOAT_EQ(0.5f, ReflectionProbes::CalculateBlendWeight(object, inner, 4.0f, 1, outer, 8.0f, 1, 1));
    // The other box inside the leading one: what the inner one does not cover.
    EXPECT_FLOAT_EQ(0.75f, ReflectionProbes::CalculateBlendWeight(object, outer, 8.0f, 1, inner, 2.0f, 1, 1));
    EXPECT_FLOAT_EQ(
        1e-5f, ReflectionProbes::CalculateOverlapVolume(object, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_EQ(-1.0f, ReflectionProbes::CalculateOverlapVolume(object, AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1))));
}
// The render steps the jobs reach, in call order.
class RecordingRenderSteps : public ReflectionProbeRenderSteps
{
public:
    void RenderFaces(ReflectionProbe& probe, int faceMask) override
    {
        (void)probe;
        calls.push_back("faces " + std::to_string(faceMask));
    }
    void Convolve(ReflectionProbe& probe, int faceMask, int firstMip, int lastMip, bool finalPass) override
    {
        (void)probe;
        calls.push_back("blur " + std::to_string(faceMask) + " " + std::to_string(firstMip) + " "
            + std::to_string(lastMip) + (finalPass ? " final" : ""));
    }
    std::vector<std::string> calls;
};

// A frame clock the test moves and a quality level with realtime probes.
class ReflectionProbeJobsTest : public ReflectionProbeTest
{
protected:
    class FrameClock : public TimeSource
    {
    public:
        double GetFixedTime() const override { return 0.0; }
        double GetFrameTime() const override { return 0.0; }
        double GetActiveTime() const override { return 0.0; }
        int GetFrameCount() const override { return frameCount; }
        int frameCount = 0;
    };

    void SetUp() override
    {
        ReflectionProbeTest::SetUp();
        // The stand-in clock when none is installed, which reads the same once set back.
        m_SavedClock = const_cast<TimeSource*>(&GetTimeSource());
        SetTimeSource(&m_Clock);
        m_SavedQuality = GetManagerPtrFromContext(kQualitySettings);
        m_Quality = VELTO_NEW(QualitySettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Quality);
        m_Quality->SetRealtimeReflectionProbes(true);
        SetManagerPtrInContext(kQualitySettings, m_Quality);
        m_SavedSteps = ReflectionProbes::SetRenderSteps(&m_Steps);
    }

    void TearDown() override
    {
        ReflectionProbes::SetRenderSteps(m_SavedSteps);
        SetManagerPtrInContext(kQualitySettings, m_SavedQuality);
        DestroySingleObject(m_Quality);
        SetTimeSource(m_SavedClock);
        ReflectionProbeTest::TearDown();
    }

    // The next frame's update.
    bool Frame()
    {
        ++m_Clock.frameCount;
        return GetReflectionProbes().Update();
    }

    FrameClock m_Clock;
    RecordingRenderSteps m_Steps;
    QualitySettings* m_Quality = nullptr;
    Object* m_SavedQuality = nullptr;
    ReflectionProbeRenderSteps* m_SavedSteps = nullptr;
    TimeSource* m_SavedClock = nullptr;
};

TEST_F(ReflectionProbeJobsTest, IndividualFacesTakeEightFramesAndFinishWithTheEighth)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    m_Clock.frameCount = 4;
    const int id = probe.ScheduleRender(ReflectionProbe::kTimeSlicingIndividualFaces, false);
    EXPECT_EQ(4, id);
    // A second call while pending queues nothing more.
    EXPECT_EQ(id, probe.ScheduleRender(ReflectionProbe::kTimeSlicingIndividualFaces, false));
    const dynamic_array<ReflectionProbeJob>& queue = GetReflectionProbes().GetQueuedJobs();
    ASSERT_EQ(size_t(ReflectionProbe::GetTimeSlicedJobCountPerProbe()), queue.size());
    const int masks[8] = { 1, 2, 4, 8, 16, 32, 63, 63 };
    const int types[8] = { 0, 0, 0, 0, 0, 0, 1, 2 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(masks[i], queue[i].faceMask) << i;
        EXPECT_EQ(types[i], queue[i].type) << i;
    }
    for (int frame = 1; frame <= 7; ++frame)
    {
        EXPECT_FALSE(Frame()) << frame;
        EXPECT_FALSE(probe.IsFinishedRendering(id)) << frame;
    }
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(probe.IsFinishedRendering(id));
    EXPECT_FALSE(probe.IsRenderPending());
    EXPECT_EQ(0, GetReflectionProbes().GetPendingJobCount());
    ASSERT_EQ(8u, m_Steps.calls.size());
    EXPECT_EQ("faces 32", m_Steps.calls[5]);
    EXPECT_EQ("blur 63 1 1", m_Steps.calls[6]);
    EXPECT_EQ("blur 63 2 -1 final", m_Steps.calls[7]);
}

TEST_F(ReflectionProbeJobsTest, TwoProbesShareTheQueueAndFinishAfterThreeAndSixFrames)
{
    ReflectionProbe& first = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    ReflectionProbe& second = MakeProbe(Vector3f(5, 0, 0), Vector3f(10, 10, 10));
    const int firstId = first.ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, false);
    const int secondId = second.ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, false);
    std::vector<int> presented;
    for (int frame = 1; frame <= 7; ++frame)
    {
        if (Frame())
            presented.push_back(frame);
        EXPECT_EQ(frame >= 3, first.IsFinishedRendering(firstId)) << frame;
        EXPECT_EQ(frame >= 6, second.IsFinishedRendering(secondId)) << frame;
    }
    EXPECT_EQ((std::vector<int> { 3, 6 }), presented);
}

TEST_F(ReflectionProbeJobsTest, WithoutRealtimeProbesInTheQualityLevelNothingRuns)
{
    m_Quality->SetRealtimeReflectionProbes(false);
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    probe.ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, false);
    probe.SetMode(ReflectionProbe::kModeRealtime);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(Frame());
    EXPECT_TRUE(m_Steps.calls.empty());
    // The jobs wait for a level that has them.
    EXPECT_EQ(4, GetReflectionProbes().GetPendingJobCount());
    m_Quality->SetRealtimeReflectionProbes(true);
    Frame();
    EXPECT_EQ(2, GetReflectionProbes().GetPendingJobCount());
}

TEST_F(ReflectionProbeJobsTest, ARealtimeProbeGetsOneFullRenderWhenMarkedDirty)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    EXPECT_EQ(0, GetReflectionProbes().GetPendingJobCount());
    probe.SetMode(ReflectionProbe::kModeRealtime);
    probe.SetMode(ReflectionProbe::kModeRealtime);
    probe.SetProbeDirty();
    EXPECT_EQ(1, GetReflectionProbes().GetPendingJobCount());
    EXPECT_TRUE(probe.IsRenderPending());
    EXPECT_EQ(1, GetReflectionProbes().RealtimeReflectionProbeCount());
    // A full render presents without counting as a time-sliced one.
    EXPECT_FALSE(Frame());
    EXPECT_EQ((std::vector<std::string> { "faces 63", "blur 63 1 1", "blur 63 2 -1 final" }), m_Steps.calls);
    EXPECT_FALSE(probe.IsRenderPending());
    EXPECT_FALSE(probe.IsDirty());
}

TEST_F(ReflectionProbeJobsTest, RemovingAProbeDropsItsJobsAndKeepsTheOthersInOrder)
{
    ReflectionProbe& first = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    ReflectionProbe& second = MakeProbe(Vector3f(5, 0, 0), Vector3f(10, 10, 10));
    first.ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, false);
    second.ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, false);
    first.RemoveFromManager();
    const dynamic_array<ReflectionProbeJob>& queue = GetReflectionProbes().GetQueuedJobs();
    ASSERT_EQ(3u, queue.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(&second, queue[i].probe);
        EXPECT_EQ(i, queue[i].type);
    }
}

// A probe as version 1 stored it: the intensity in linear space.
struct StoredVersionOneProbe
{
    float intensity;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(intensity, "m_IntensityMultiplier");
    }
};

TEST_F(ReflectionProbeTest, AVersionOneIntensityIsReadInGammaSpace)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    StoredVersionOneProbe stored = { 0.5f };
    ReadStoredObject(probe, stored);
    EXPECT_NEAR(0.735f, probe.GetIntensityMultiplier(), 1e-3f);
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.5f), probe.GetIntensityMultiplier());
}

// Render settings as a bundle may store them: only the bounces.
struct StoredReflectionBounces
{
    int bounces;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(bounces, "m_ReflectionBounces");
    }
};

// Render settings of the test in the context: the reflection bounces come from there.
class ReflectionProbeBouncesTest : public ReflectionProbeJobsTest
{
protected:
    void SetUp() override
    {
        ReflectionProbeJobsTest::SetUp();
        m_SavedSettings = GetManagerPtrFromContext(kRenderSettings);
        m_Settings = VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Settings);
        m_Settings->Reset();
        SetManagerPtrInContext(kRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kRenderSettings, m_SavedSettings);
        DestroySingleObject(m_Settings);
        ReflectionProbeJobsTest::TearDown();
    }

    // How many times one immediate render of a realtime probe draws its faces.
    int FaceRendersOfOneFullRender()
    {
        ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
        probe.SetMode(ReflectionProbe::kModeRealtime);
        m_Steps.calls.clear();
        const int id = probe.ScheduleRender(ReflectionProbe::kTimeSlicingNone, true);
        Frame();
        EXPECT_TRUE(probe.IsFinishedRendering(id));
        int faces = 0;
        for (const std::string& call : m_Steps.calls)
            faces += call == "faces 63" ? 1 : 0;
        return faces;
    }

    RenderSettings* m_Settings = nullptr;
    Object* m_SavedSettings = nullptr;
};

TEST_F(ReflectionProbeBouncesTest, AFullRenderRepeatsOncePerBounce)
{
    m_Settings->SetReflectionBounces(3);
    EXPECT_EQ(3, FaceRendersOfOneFullRender());
    // Each bounce draws, blurs, finishes the chain and presents, in that order.
    const std::vector<std::string> bounce = { "faces 63", "blur 63 1 1", "blur 63 2 -1 final" };
    ASSERT_EQ(9u, m_Steps.calls.size());
    for (size_t i = 0; i < m_Steps.calls.size(); ++i)
        EXPECT_EQ(bounce[i % 3], m_Steps.calls[i]) << i;
}

TEST_F(ReflectionProbeBouncesTest, ABundleAskingForMillionsOfBouncesRendersFiveTimes)
{
    StoredReflectionBounces stored = { 2000000 };
    ReadStoredObject(*m_Settings, stored);
    // Loading checks every object before it wakes.
    m_Settings->CheckConsistency();
    EXPECT_EQ(5, m_Settings->GetReflectionBounces());
    EXPECT_EQ(5, FaceRendersOfOneFullRender());
}
} // namespace
