#include "Runtime/Camera/Scene/RendererScene.h"

#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Camera/Scene/RendererCullData.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RendererSceneTest : public ::testing::Test
{
protected:
    TestRenderer& MakeRenderer(const char* name, bool inScene = true)
    {
        Velto::GameObject& gameObject = m_Objects.MakeGameObject(name);
        TestRenderer& renderer = m_Objects.Attach<TestRenderer>(gameObject);
        if (inScene)
            renderer.AddToScene();
        return renderer;
    }

    // One camera's cull that saw the given dynamic handles (static ones in the first list).
    void CullSees(const std::vector<int>& staticHandles, const std::vector<int>& dynamicHandles)
    {
        std::vector<int32_t> first(staticHandles.begin(), staticHandles.end());
        std::vector<int32_t> second;
        for (int handle : dynamicHandles)
            second.push_back(handle - Scene().GetStaticObjectCount());
        IndexList lists[kVisibleListCount];
        lists[0] = IndexList(first.data(), static_cast<int32_t>(first.size()), static_cast<int32_t>(first.size()));
        lists[1] = IndexList(second.data(), static_cast<int32_t>(second.size()), static_cast<int32_t>(second.size()));
        RendererCullData data[kVisibleListCount];
        Scene().SceneAfterCullingOutputReady(lists, data);
    }

    Velto::RendererScene& Scene() { return m_SceneScope.Scene(); }

    RendererSceneTestScope m_SceneScope;
    CameraTestScene m_Objects { false };
};
} // namespace

TEST_F(RendererSceneTest, DeferredRemovalsOfThreeAndSevenRemoveSevenThenMoveSixIntoThree)
{
    std::vector<TestRenderer*> renderers;
    for (int index = 0; index < 8; ++index)
        renderers.push_back(&MakeRenderer("Node"));
    ASSERT_EQ(8, Scene().GetNodeCount());

    Scene().SetPreventAddRemoveRenderer(true);
    EXPECT_EQ(renderers[3], Scene().RemoveRenderer(3));
    EXPECT_EQ(renderers[7], Scene().RemoveRenderer(7));
    Scene().SetPreventAddRemoveRenderer(false);
    // Nothing moves until the camera's render ends.
    EXPECT_EQ(8, Scene().GetNodeCount());
    EXPECT_TRUE(Scene().GetRendererNode(3).removalPending);
    renderers[3]->handle = -1;
    renderers[7]->handle = -1;

    Scene().EndCameraRender();
    ASSERT_EQ(6, Scene().GetNodeCount());
    EXPECT_EQ(renderers[6], Scene().GetRenderer(3));
    EXPECT_EQ(3, renderers[6]->handle);
    EXPECT_EQ(renderers[5], Scene().GetRenderer(5));
    EXPECT_EQ(0, Scene().GetPendingRemovalCount());
}

TEST_F(RendererSceneTest, RemovingTheLastNodeMovesNothingAndAnInvalidHandleIsRefused)
{
    TestRenderer& first = MakeRenderer("First");
    TestRenderer& last = MakeRenderer("Last");
    last.RemoveFromScene();
    EXPECT_EQ(1, Scene().GetNodeCount());
    EXPECT_EQ(0, first.handle);

    ConsoleCapture console;
    EXPECT_EQ(nullptr, Scene().RemoveRenderer(-1));
    EXPECT_EQ(nullptr, Scene().RemoveRenderer(1));
    EXPECT_EQ(2, console.Count("Invalid SceneHandle"));
    EXPECT_EQ(1, Scene().GetNodeCount());
}

TEST_F(RendererSceneTest, AdditionsWhileRefusedLeaveTheRendererOutOfTheScene)
{
    Scene().SetPreventAddRemoveRenderer(true);
    Scene().SetPreventAddRemoveRenderer(true);
    TestRenderer& renderer = MakeRenderer("Late");
    EXPECT_EQ(-1, renderer.handle);
    Scene().SetPreventAddRemoveRenderer(false);
    renderer.AddToScene();
    EXPECT_EQ(-1, renderer.handle) << "prevention nests";
    Scene().SetPreventAddRemoveRenderer(false);
    renderer.AddToScene();
    EXPECT_EQ(0, renderer.handle);
}

TEST_F(RendererSceneTest, TwoCamerasSeeingARendererInOneFrameGiveOneBecameVisible)
{
    TestRenderer& renderer = MakeRenderer("Seen");
    CullSees({}, { renderer.handle });
    CullSees({}, { renderer.handle });
    EXPECT_EQ(1, renderer.becameVisible);
    EXPECT_TRUE(renderer.IsVisibleInScene());
    Scene().NotifyInvisible();
    CullSees({}, { renderer.handle });
    EXPECT_EQ(1, renderer.becameVisible) << "still visible: no second notification";
}

TEST_F(RendererSceneTest, VisibleInOneFrameOnlyGivesOneBecameInvisibleAfterTheSecondFrame)
{
    TestRenderer& renderer = MakeRenderer("Once");
    // Frame 1 culls it visible.
    CullSees({}, { renderer.handle });
    EXPECT_EQ(1, renderer.becameVisible);
    // Frame 2 starts: the history ages, nothing is told yet.
    Scene().NotifyInvisible();
    EXPECT_EQ(0, renderer.becameInvisible);
    // Frame 2 does not see it; frame 3 starts and tells it.
    CullSees({}, {});
    Scene().NotifyInvisible();
    EXPECT_EQ(1, renderer.becameInvisible);
    EXPECT_FALSE(renderer.IsVisibleInScene());
    CullSees({}, {});
    Scene().NotifyInvisible();
    EXPECT_EQ(1, renderer.becameInvisible);
    EXPECT_EQ(1, renderer.becameVisible);
}

TEST_F(RendererSceneTest, ARendererMovedIntoAHoleKeepsItsHistory)
{
    TestRenderer& gone = MakeRenderer("Gone");
    TestRenderer& moved = MakeRenderer("Moved");
    CullSees({}, { moved.handle });
    Scene().NotifyInvisible();
    gone.RemoveFromScene();
    ASSERT_EQ(0, moved.handle);
    CullSees({}, { moved.handle });
    EXPECT_EQ(1, moved.becameVisible);
}

TEST_F(RendererSceneTest, ARemovalFromItsOwnBecameVisibleWaitsForTheEndOfTheCameraRender)
{
    TestRenderer& other = MakeRenderer("Other");
    TestRenderer& renderer = MakeRenderer("Leaves");
    renderer.onBecameVisible = [](TestRenderer& self) { self.RemoveFromScene(); };
    const int handle = renderer.handle;
    CullSees({}, { other.handle, handle });
    EXPECT_EQ(-1, renderer.handle);
    EXPECT_EQ(2, Scene().GetNodeCount());
    EXPECT_TRUE(Scene().GetRendererNode(handle).removalPending);
    EXPECT_EQ(1, Scene().GetPendingRemovalCount());

    // A removal before the camera's end moves the pending node; it still goes, and its renderer
    // is not handed the new handle.
    other.RemoveFromScene();
    ASSERT_EQ(1, Scene().GetNodeCount());
    EXPECT_TRUE(Scene().GetRendererNode(0).removalPending);
    EXPECT_EQ(-1, renderer.handle);

    Scene().EndCameraRender();
    EXPECT_EQ(0, Scene().GetNodeCount());
}

TEST_F(RendererSceneTest, AnAdditionFromBecameInvisibleWaitsAndARemovalThereHappensAfterTheWalk)
{
    TestRenderer& watcher = MakeRenderer("Watcher");
    TestRenderer& late = MakeRenderer("Late", false);
    TestRenderer& removed = MakeRenderer("Removed");
    watcher.onBecameInvisible = [&](TestRenderer&)
    {
        late.AddToScene();
        removed.RemoveFromScene();
    };
    CullSees({}, { watcher.handle });
    Scene().NotifyInvisible();
    CullSees({}, {});
    Scene().NotifyInvisible();
    EXPECT_EQ(1, watcher.becameInvisible);
    EXPECT_EQ(-1, late.handle);
    EXPECT_EQ(1, Scene().GetNodeCount());
    EXPECT_EQ(&watcher, static_cast<TestRenderer*>(Scene().GetRenderer(0)));
}

TEST_F(RendererSceneTest, DirtyBoundsAreRefreshedOnceBeforeCulling)
{
    TestRenderer& renderer = MakeRenderer("Moving");
    const AABB moved(Vector3f(4.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    renderer.SetBounds(moved);
    renderer.SetBounds(moved);
    EXPECT_TRUE(Scene().GetRendererNode(renderer.handle).boundsDirty);
    Scene().RecalculateDirtyBounds();
    EXPECT_FALSE(Scene().GetRendererNode(renderer.handle).boundsDirty);
    EXPECT_FLOAT_EQ(4.0f, Scene().GetRendererAABB(renderer.handle).m_Center.x);
}

TEST_F(RendererSceneTest, OcclusionObjectsComeFirstInObjectOrderWithPlaceholdersForMissingRenderers)
{
    TestRenderer& dynamicBefore = MakeRenderer("DynamicBefore");
    TestRenderer& third = MakeRenderer("Third");
    TestRenderer& first = MakeRenderer("First");
    TestRenderer& dynamicAfter = MakeRenderer("DynamicAfter");
    TableUmbra umbra;
    // Entry 1 names a renderer that is not loaded.
    umbra.rendererInstanceIDs = { first.GetInstanceID(), 987654, third.GetInstanceID() };
    umbra.userIDs = { 0, 1, 2 };

    Scene().CleanupPVSAndRequestRebuild();
    EXPECT_EQ(0, Scene().GetStaticObjectCount()) << "the mapping waits for the next camera";
    Scene().BeginCameraRender();
    ASSERT_EQ(3, Scene().GetStaticObjectCount());
    ASSERT_EQ(5, Scene().GetNodeCount());
    EXPECT_EQ(&first, Scene().GetRenderer(0));
    EXPECT_EQ(nullptr, Scene().GetRenderer(1));
    EXPECT_EQ(&third, Scene().GetRenderer(2));
    EXPECT_EQ(0, first.handle);
    EXPECT_EQ(2, third.handle);
    for (int object = 0; object < 3; ++object)
        EXPECT_EQ(object, Scene().GetRendererNode(object).occlusionObjectIndex);
    EXPECT_GE(dynamicBefore.handle, 3);
    EXPECT_GE(dynamicAfter.handle, 3);
    EXPECT_EQ(2, Scene().GetDynamicObjectCount());

    // A static renderer's slot stays in place when it leaves.
    first.RemoveFromScene();
    EXPECT_EQ(5, Scene().GetNodeCount());
    EXPECT_EQ(nullptr, Scene().GetRenderer(0));

    // Dropping the data drops the null nodes.
    Scene().CleanupUmbra();
    EXPECT_EQ(3, Scene().GetNodeCount());
    EXPECT_EQ(0, Scene().GetStaticObjectCount());
    EXPECT_EQ(&third, Scene().GetRenderer(third.handle));
}

TEST_F(RendererSceneTest, UserIdsOutsideTheRendererListGetPlaceholdersAndNegativeOnesDoNotIndexBeforeIt)
{
    TestRenderer& renderer = MakeRenderer("Only");
    TableUmbra umbra;
    umbra.rendererInstanceIDs = { renderer.GetInstanceID() };
    umbra.userIDs = { -1, 5, 0 };
    Scene().InitializeUmbra();
    ASSERT_EQ(3, Scene().GetStaticObjectCount());
    EXPECT_EQ(nullptr, Scene().GetRenderer(0));
    EXPECT_EQ(nullptr, Scene().GetRenderer(1));
    EXPECT_EQ(&renderer, Scene().GetRenderer(2));
    EXPECT_EQ(2, renderer.handle);
}

TEST_F(RendererSceneTest, OcclusionDataOfNoObjectsLeavesEveryNodeDynamic)
{
    MakeRenderer("A");
    MakeRenderer("B");
    TableUmbra umbra;
    Scene().InitializeUmbra();
    EXPECT_EQ(0, Scene().GetStaticObjectCount());
    EXPECT_EQ(2, Scene().GetDynamicObjectCount());
}

TEST_F(RendererSceneTest, DroppingOcclusionDataWhileRemovalsAreDeferredDropsItsPlaceholdersAfterwards)
{
    MakeRenderer("Kept");
    TableUmbra umbra;
    umbra.rendererInstanceIDs = {};
    umbra.userIDs = { 0, 1 };
    Scene().InitializeUmbra();
    ASSERT_EQ(3, Scene().GetNodeCount());
    Scene().SetPreventAddRemoveRenderer(true);
    Scene().CleanupUmbra();
    EXPECT_EQ(nullptr, Scene().GetUmbraTome());
    EXPECT_EQ(3, Scene().GetNodeCount());
    Scene().SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(1, Scene().GetNodeCount());
}

TEST_F(RendererSceneTest, TheSceneKnowsEveryLayerItsNodesAreOnUntilItEmpties)
{
    TestRenderer& low = MakeRenderer("Low", false);
    low.layer = 3;
    low.AddToScene();
    TestRenderer& high = MakeRenderer("High", false);
    high.layer = 31;
    high.AddToScene();
    TestRenderer& outside = MakeRenderer("Outside", false);
    outside.layer = 32;
    outside.AddToScene();
    EXPECT_EQ((1u << 3) | (1u << 31), Scene().GetNodeLayers()) << "a layer off the range adds none";

    Scene().SetRendererLayer(low.handle, 9);
    EXPECT_EQ(9, Scene().GetRendererNode(low.handle).layer);
    EXPECT_EQ((1u << 3) | (1u << 9) | (1u << 31), Scene().GetNodeLayers()) << "the old layer may stay";
    Scene().SetRendererLayer(Scene().GetNodeCount(), 12);
    EXPECT_EQ(0u, Scene().GetNodeLayers() & (1u << 12)) << "an invalid handle changes nothing";

    outside.RemoveFromScene();
    high.RemoveFromScene();
    EXPECT_NE(0u, Scene().GetNodeLayers());
    low.RemoveFromScene();
    EXPECT_EQ(0u, Scene().GetNodeLayers());
}
