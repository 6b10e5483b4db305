#include "Runtime/Camera/Culling/CullingGroup.h"

#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct RecordedEvents
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};

std::vector<RecordedEvents> s_Deliveries;
CullingGroup* s_DisposeInEvents = nullptr;

void RecordEvents(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    s_Deliveries.push_back({ &group, std::vector<CullingGroupEvent>(events, events + count) });
    if (s_DisposeInEvents == &group)
    {
        s_DisposeInEvents = nullptr;
        GetCullingGroupManagerPtr()->DestroyCullingGroup(&group);
    }
}

class CullingGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OwnsManager = GetCullingGroupManagerPtr() == nullptr;
        CullingGroupManager::InitializeClass();
        CullingGroup::SetEventSink(&RecordEvents);
        s_Deliveries.clear();
        // Everything in front of the origin along -z is inside.
        const Plane planes[1] = { Plane(Vector3f(0.0f, 0.0f, -1.0f), 0.0f) };
        SetCullingPlanes(m_Parameters, planes, 1);
        m_Camera = &m_Objects.MakeCamera("Target");
    }
    void TearDown() override
    {
        CullingGroup::SetEventSink(nullptr);
        if (m_OwnsManager)
            CullingGroupManager::CleanupClass();
    }

    // Culls as the given camera would; groups with no target camera never hear of it.
    void Cull(const Camera* camera)
    {
        CullingOutput output;
        JobFence fence;
        GetCullingGroupManagerPtr()->CullAndSendEvents(m_Parameters, camera, output, fence);
    }

    SceneCullingParameters m_Parameters;
    bool m_OwnsManager = false;
    CameraTestScene m_Objects { false };
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(CullingGroupTest, BandsCountTheDistancesASphereLiesBeyond)
{
    CullingGroup group;
    Vector4f spheres[] = { Vector4f(0, 0, -15, 1), Vector4f(0, 0, -25, 1), Vector4f(0, 0, -10, 0),
        Vector4f(0, 0, -5, 1), Vector4f(0, 0, -1000, 1) };
    group.SetBoundingSpheres(spheres, 5);
    const float distances[] = { 10.0f, 20.0f };
    ASSERT_TRUE(group.SetBoundingDistances(distances, 2));
    Cull(nullptr);
    // s = 15^2 - 1 = 224: beyond 100, not beyond 400.
    EXPECT_EQ(1, group.GetDistance(0));
    EXPECT_EQ(2, group.GetDistance(1));
    EXPECT_EQ(0, group.GetDistance(2)) << "exactly on a threshold stays in the lower band";
    EXPECT_EQ(0, group.GetDistance(3));
    EXPECT_EQ(2, group.GetDistance(4));
    EXPECT_TRUE(s_Deliveries.empty()) << "no target camera: no events";

    const Vector4f four[4] = { spheres[0], spheres[1], spheres[2], spheres[3] };
    uint8_t bands[4];
    CalculateDistanceBands(four, Vector3f(0, 0, 0), group.GetBoundingDistances(), 2, bands, 3);
    EXPECT_EQ(1, bands[0]);
    EXPECT_EQ(2, bands[1]);
    EXPECT_EQ(0, bands[2]);
}

TEST_F(CullingGroupTest, AWholeBlockOfFourBandsAsEachSphereDoesAlone)
{
    // Distances are squared and less the radius squared: thresholds 100 and 400.
    const Vector4f distances[2] = { Vector4f(100, 100, 100, 100), Vector4f(400, 400, 400, 400) };
    const Vector3f reference(3.0f, -2.0f, 5.0f);
    // From the reference: 5 (band 0), 15 (band 1), 25 with radius 1 (band 2), 10 exactly (band 0).
    const Vector4f spheres[4]
        = { Vector4f(8, -2, 5, 0), Vector4f(3, 13, 5, 0), Vector4f(3, -2, 30, 1), Vector4f(3, -2, -5, 0) };
    uint8_t block[4] = {};
    CalculateDistanceBands(spheres, reference, distances, 2, block, 4);
    EXPECT_EQ((std::vector<uint8_t> { 0, 1, 2, 0 }), std::vector<uint8_t>(block, block + 4));
    for (int sphere = 0; sphere < 4; ++sphere)
    {
        uint8_t alone = 0xFF;
        CalculateDistanceBands(spheres + sphere, reference, distances, 2, &alone, 1);
        EXPECT_EQ(block[sphere], alone) << sphere;
    }
}

TEST_F(CullingGroupTest, BeyondTheLastFiniteDistanceASphereIsInvisibleButAnInfiniteLastKeepsIt)
{
    Vector4f spheres[] = { Vector4f(0, 0, -15, 1), Vector4f(0, 0, -25, 1) };
    CullingGroup finite;
    finite.SetBoundingSpheres(spheres, 2);
    const float distances[] = { 10.0f, 20.0f };
    finite.SetBoundingDistances(distances, 2);
    Vector4f far[] = { Vector4f(0, 0, -1000, 1) };
    CullingGroup infinite;
    infinite.SetBoundingSpheres(far, 1);
    const float open[] = { 10.0f, std::numeric_limits<float>::infinity() };
    infinite.SetBoundingDistances(open, 2);
    EXPECT_TRUE(infinite.IsLastDistanceInfinite());

    finite.SetTargetCamera(m_Camera);
    infinite.SetTargetCamera(m_Camera);
    Cull(m_Camera);
    EXPECT_EQ(CullingGroup::kVisibleBit | 1, finite.GetCurrentStates()[0]);
    EXPECT_EQ(2, finite.GetCurrentStates()[1]) << "band 2 is past the last distance: invisible";
    EXPECT_FALSE(finite.IsVisible(1));
    EXPECT_TRUE(finite.IsVisible(0));
    EXPECT_EQ(1, infinite.GetDistance(0));
    EXPECT_TRUE(infinite.IsVisible(0));
}

TEST_F(CullingGroupTest, DistanceListsAreCheckedForLengthAndOrder)
{
    CullingGroup group;
    std::vector<float> distances(128);
    for (size_t index = 0; index < distances.size(); ++index)
        distances[index] = static_cast<float>(index);
    {
        ConsoleCapture console;
        EXPECT_FALSE(group.SetBoundingDistances(distances.data(), 128));
        EXPECT_TRUE(console.Contains("CullingGroup only supports a maximum of 127 bounding distances."));
        EXPECT_EQ(0u, group.GetBoundingDistanceCount());
    }
    EXPECT_TRUE(group.SetBoundingDistances(distances.data(), 127));
    EXPECT_EQ(127u, group.GetBoundingDistanceCount());
    const float equal[] = { 5.0f, 5.0f, 10.0f };
    EXPECT_TRUE(group.SetBoundingDistances(equal, 3));
    ConsoleCapture console;
    const float descending[] = { 10.0f, 5.0f };
    EXPECT_FALSE(group.SetBoundingDistances(descending, 2));
    EXPECT_TRUE(console.Contains("CullingGroup bounding distances must be sorted in ascending order."));
    EXPECT_EQ(3u, group.GetBoundingDistanceCount()) << "a refused list changes nothing";
    EXPECT_FLOAT_EQ(25.0f, group.GetBoundingDistances()[0].w);
}

TEST_F(CullingGroupTest, NewlyVisibleSpheresAreReportedBeforeAllOtherChanges)
{
    Vector4f spheres[] = { Vector4f(0, 0, 5, 1), Vector4f(0, 0, -5, 1), Vector4f(0, 0, -6, 1) };
    CullingGroup group;
    group.SetTargetCamera(m_Camera);
    group.SetBoundingSpheres(spheres, 3);
    Cull(m_Camera);
    ASSERT_EQ(2u, s_Deliveries.size());
    ASSERT_EQ(2u, s_Deliveries[0].events.size());
    EXPECT_EQ(1, s_Deliveries[0].events[0].index);
    EXPECT_EQ(2, s_Deliveries[0].events[1].index);
    EXPECT_EQ(CullingGroup::kVisibleBit, s_Deliveries[0].events[0].currentState);
    EXPECT_EQ(0, s_Deliveries[0].events[0].previousState);
    EXPECT_TRUE(s_Deliveries[1].events.empty()) << "the second list is sent even when empty";

    // Sphere 1 goes behind, sphere 0 comes in front.
    spheres[1] = Vector4f(0, 0, 5, 1);
    spheres[0] = Vector4f(0, 0, -5, 1);
    s_Deliveries.clear();
    Cull(m_Camera);
    ASSERT_EQ(2u, s_Deliveries.size());
    ASSERT_EQ(1u, s_Deliveries[0].events.size());
    EXPECT_EQ(0, s_Deliveries[0].events[0].index);
    ASSERT_EQ(1u, s_Deliveries[1].events.size());
    EXPECT_EQ(1, s_Deliveries[1].events[0].index);
    EXPECT_EQ(0, s_Deliveries[1].events[0].currentState);

    // Another camera clears the current visibility but reports nothing.
    s_Deliveries.clear();
    Cull(nullptr);
    EXPECT_TRUE(s_Deliveries.empty());
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_EQ(0, group.QueryIndices(true, 0, CullingGroup::kQueryIgnoreDistance, nullptr, 0, 0));
}

TEST_F(CullingGroupTest, QueryIndicesMatchesByVisibilityAndBandFromTheFirstIndex)
{
    Vector4f spheres[] = { Vector4f(0, 0, -5, 1), Vector4f(0, 0, 5, 1), Vector4f(0, 0, -50, 1), Vector4f(0, 0, -6, 1) };
    CullingGroup group;
    group.SetTargetCamera(m_Camera);
    group.SetBoundingSpheres(spheres, 4);
    const float distances[] = { 20.0f, std::numeric_limits<float>::infinity() };
    group.SetBoundingDistances(distances, 2);
    Cull(m_Camera);
    unsigned result[4] = {};
    EXPECT_EQ(3, group.QueryIndices(false, 0, 3, result, 1, 4));
    EXPECT_EQ((std::vector<unsigned> { 1, 2, 3 }), std::vector<unsigned>(result, result + 3));
    EXPECT_EQ(4, group.QueryIndices(false, 0, 3, nullptr, 0, 0));
    EXPECT_EQ(2, group.QueryIndices(true, 0, 0, result, 0, 4));
    EXPECT_EQ(0u, result[0]);
    EXPECT_EQ(3u, result[1]);
    EXPECT_EQ(1, group.QueryIndices(true, 1, 0, result, 0, 4));
    EXPECT_EQ(1, group.QueryIndices(false, 0, CullingGroup::kQueryIgnoreVisibility | 0, result, 0, 1))
        << "a result array caps the examined range";
}

TEST_F(CullingGroupTest, CountsArrayBoundsAndErasing)
{
    Vector4f spheres[] = { Vector4f(0, 0, -5, 1), Vector4f(1, 0, -5, 1), Vector4f(2, 0, -5, 1) };
    CullingGroup group;
    group.SetBoundingSpheres(spheres, 3);
    {
        ConsoleCapture console;
        group.SetBoundingSphereCount(4);
        EXPECT_TRUE(console.Contains("Bounding sphere count must be less or equal to the bounding sphere array."));
        EXPECT_EQ(3, group.GetBoundingSphereCount());
    }
    group.EraseSwapBack(0);
    EXPECT_EQ(2, group.GetBoundingSphereCount());
    EXPECT_FLOAT_EQ(2.0f, spheres[0].x);
    ConsoleCapture console;
    group.EraseSwapBack(2);
    EXPECT_TRUE(console.Contains("CullingGroup index is out of bounds"));
}

TEST_F(CullingGroupTest, AGroupDisposedInItsOwnEventsIsDestroyedAfterTheLoopLeavesIt)
{
    Vector4f spheres[] = { Vector4f(0, 0, -5, 1) };
    CullingGroup* doomed = VELTO_NEW(CullingGroup, kMemCulling)();
    doomed->SetTargetCamera(m_Camera);
    doomed->SetBoundingSpheres(spheres, 1);
    CullingGroup survivor;
    survivor.SetTargetCamera(m_Camera);
    survivor.SetBoundingSpheres(spheres, 1);
    s_DisposeInEvents = doomed;
    Cull(m_Camera);
    EXPECT_EQ(1, GetCullingGroupManagerPtr()->GetCullingGroupCount());
    // The doomed group heard its first list only; the survivor both of its own.
    int survivorDeliveries = 0;
    int doomedDeliveries = 0;
    for (const RecordedEvents& delivery : s_Deliveries)
        (delivery.group == &survivor ? survivorDeliveries : doomedDeliveries)++;
    EXPECT_EQ(2, survivorDeliveries);
    EXPECT_EQ(1, doomedDeliveries);
}
