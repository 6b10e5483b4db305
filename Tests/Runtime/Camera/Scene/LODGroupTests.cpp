#include "Runtime/Camera/Scene/LODGroup.h"

#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A version-1 group as an older file stored it: the fade mode lived in each level.
struct StoredVersionOneLODGroup
{
    static const char* GetTypeString() { return "LODGroup"; }
    PPtr<Velto::GameObject> gameObject;
    Vector3f localReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    float size = 1.0f;
    int fadeMode = 0;
    bool animateCrossFading = false;
    std::vector<LODGroup::LODStruct50> lods;
    bool enabled = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.SetVersion(1);
        transfer.Transfer(localReferencePoint, "m_LocalReferencePoint");
        transfer.Transfer(size, "m_Size");
        transfer.Transfer(fadeMode, "m_FadeMode");
        transfer.Transfer(animateCrossFading, "m_AnimateCrossFading");
        transfer.Align();
        transfer.Transfer(lods, "m_LODs");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
    }
};

class LODGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        m_SavedBias = Manager().GetLODBias();
        m_SavedMaximum = Manager().GetMaximumLODLevel();
        Manager().SetLODBias(1.0f);
        Manager().SetMaximumLODLevel(0);
    }
    void TearDown() override
    {
        Manager().SetLODBias(m_SavedBias);
        Manager().SetMaximumLODLevel(m_SavedMaximum);
    }

    LODGroupManager& Manager() { return GetLODGroupManager(); }

    TestRenderer& MakeRenderer(const char* name)
    {
        TestRenderer& renderer = m_Objects.Attach<TestRenderer>(m_Objects.MakeGameObject(name));
        renderer.AddToScene();
        return renderer;
    }

    // A registered group at the origin whose levels have the heights and, per level, the renderers.
    LODGroup& MakeGroup(const char* name, const std::vector<float>& heights,
        const std::vector<std::vector<TestRenderer*>>& renderers = {}, int fadeMode = 0)
    {
        LODGroup& group = m_Objects.Attach<LODGroup>(m_Objects.MakeGameObject(name));
        std::vector<LODGroup::LOD> lods(heights.size());
        for (size_t level = 0; level < heights.size(); ++level)
        {
            lods[level].screenRelativeHeight = heights[level];
            if (level < renderers.size())
                for (TestRenderer* renderer : renderers[level])
                    lods[level].renderers.push_back({ RendererPPtr(renderer->GetInstanceID()) });
        }
        group.SetLODArray(lods);
        group.SetFadeMode(fadeMode);
        group.AwakeFromLoad(kDefaultAwakeFromLoad);
        return group;
    }

    // The level mask and fade the manager chooses for the group at distance d (orthographic with
    // bias 1, so d = 2 x size exactly).
    std::pair<int, float> Choose(const LODGroup& group, float distance)
    {
        CullingParameters parameters;
        parameters.isOrthographic = true;
        parameters.orthoSize = distance * 0.5f;
        m_Masks.assign(Manager().GetLODGroupCount(), 0);
        m_Fades.assign(Manager().GetLODGroupCount(), 0.0f);
        Manager().CalculateLODMasks(parameters, 0.0f, m_Masks.data(), m_Fades.data());
        return { m_Masks[group.GetLODGroupIndex()], m_Fades[group.GetLODGroupIndex()] };
    }

    RendererSceneTestScope m_SceneScope;
    CameraTestScene m_Objects { false };
    std::vector<uint8_t> m_Masks;
    std::vector<float> m_Fades;
    float m_SavedBias = 1.0f;
    int m_SavedMaximum = 0;
};
} // namespace

TEST_F(LODGroupTest, HeightsGiveSwitchDistancesAndTheFirstFartherLevelIsDrawn)
{
    LODGroup& group = MakeGroup("Tree", { 0.6f, 0.3f, 0.1f });
    ASSERT_GT(group.GetLODGroupIndex(), 0);
    const LODGroupManager::LODSelectionData& data = Manager().GetSelectionData(group.GetLODGroupIndex());
    EXPECT_NEAR(1.667f, data.distances[0], 0.001f);
    EXPECT_NEAR(3.333f, data.distances[1], 0.001f);
    EXPECT_NEAR(10.0f, data.distances[2], 0.001f);
    EXPECT_NEAR(10.0f, data.maxDistance, 0.001f);

    struct Row
    {
        float distance;
        int mask;
    };
    const Row rows[] = { { 0.5f, 1 }, { 2.0f, 2 }, { 5.0f, 4 }, { 10.0f, 0 }, { 12.0f, 0 } };
    for (const Row& row : rows)
        EXPECT_EQ(row.mask, Choose(group, row.distance).first) << "d = " << row.distance;

    Manager().SetMaximumLODLevel(1);
    EXPECT_EQ(2, Choose(group, 0.5f).first) << "level 0 is never chosen above the maximum level";
}

TEST_F(LODGroupTest, APerspectiveCameraMeasuresFromItsPositionScaledByTheViewAngle)
{
    LODGroup& group = MakeGroup("Tree", { 0.6f, 0.3f, 0.1f });
    CullingParameters parameters;
    // 2 tan(fov / 2) = 1.
    parameters.fieldOfView = 2.0f * std::atan(0.5f) * 180.0f / 3.1415927f;
    parameters.position = Vector3f(0.0f, 0.0f, 2.0f);
    m_Masks.assign(Manager().GetLODGroupCount(), 0);
    m_Fades.assign(Manager().GetLODGroupCount(), 0.0f);
    Manager().CalculateLODMasks(parameters, 0.0f, m_Masks.data(), m_Fades.data());
    EXPECT_EQ(2, m_Masks[group.GetLODGroupIndex()]);
    EXPECT_EQ(0, m_Masks[0]);
}

TEST_F(LODGroupTest, ACrossFadeZoneDrawsBothLevelsWithFadesOnOppositeSidesOfOneHalf)
{
    LODGroup& group = MakeGroup("Tree", { 0.6f, 0.3f, 0.1f }, {}, LODGroup::kFadeModeCrossFade);
    std::vector<LODGroup::LOD> lods = group.GetLODArray();
    lods[1].fadeTransitionWidth = 0.5f;
    group.SetLODArray(lods);
    const LODGroupManager::LODSelectionData& data = Manager().GetSelectionData(group.GetLODGroupIndex());
    float zone;
    std::memcpy(&zone, &data.fadeParameters[1], sizeof(zone));
    EXPECT_NEAR(1.111f, zone, 0.001f);

    const std::pair<int, float> chosen = Choose(group, 3.0f);
    EXPECT_EQ(6, chosen.first);
    EXPECT_NEAR(0.3f, chosen.second, 0.001f);
    const int index = group.GetLODGroupIndex();
    EXPECT_NEAR(0.3f, LODGroupManager::CalculateLODFade(index, 2, m_Masks.data(), m_Fades.data()), 0.001f);
    EXPECT_NEAR(0.7f, LODGroupManager::CalculateLODFade(index, 4, m_Masks.data(), m_Fades.data()), 0.001f);
    EXPECT_EQ(0.0f, LODGroupManager::CalculateLODFade(index, 6, m_Masks.data(), m_Fades.data()));
    EXPECT_EQ(0.0f, LODGroupManager::CalculateLODFade(index, 0, m_Masks.data(), m_Fades.data()));
    EXPECT_EQ(2, Choose(group, 2.0f).first) << "outside the zone only the level itself";
}

TEST_F(LODGroupTest, ForcingALevelDrawsItAtAnyDistanceUntilForcingEnds)
{
    LODGroup& group = MakeGroup("Tree", { 0.6f, 0.3f, 0.1f });
    ForceLODLevel(group, 2);
    EXPECT_EQ(4, Choose(group, 0.5f).first);
    EXPECT_EQ(4, Choose(group, 100.0f).first);
    ForceLODLevel(group, -1);
    EXPECT_EQ(1, Choose(group, 0.5f).first);
    ConsoleCapture console;
    ForceLODLevel(group, 3);
    EXPECT_TRUE(console.Contains("SetLODs: Attempting to force a LOD outside the number available LODs"));
}

TEST_F(LODGroupTest, RenderersAreBoundWithTheirLevelBitsAndARendererInTwoGroupsStaysWithTheFirst)
{
    TestRenderer& shared = MakeRenderer("Shared");
    TestRenderer& far = MakeRenderer("Far");
    LODGroup& first = MakeGroup("GroupA", { 0.6f, 0.3f, 0.1f }, { { &shared }, { &far }, { &shared } });
    EXPECT_EQ(&first, shared.lodGroup);
    const SceneNode& node = m_SceneScope.Scene().GetRendererNode(shared.handle);
    EXPECT_EQ(first.GetLODGroupIndex(), node.lodGroupIndex);
    EXPECT_EQ(5u, node.lodLevelMask);
    EXPECT_EQ(0, node.lodManagerIndex);
    unsigned index = 0;
    unsigned mask = 0;
    first.GetLODGroupIndexAndMask(&shared, &index, &mask);
    EXPECT_EQ(static_cast<unsigned>(first.GetLODGroupIndex()), index);
    EXPECT_EQ(5u, mask);

    ConsoleCapture console;
    LODGroup& second = MakeGroup("GroupB", { 0.5f }, { { &shared } });
    EXPECT_TRUE(
        console.Contains("Renderer 'Shared' is registered with more than one LODGroup ('GroupB' and 'GroupA')."));
    EXPECT_EQ(&first, shared.lodGroup);
    EXPECT_EQ(0, second.GetCachedRendererCount());
}

TEST_F(LODGroupTest, DisablingHidesTheLevelsAndDeactivatingUnbindsThem)
{
    TestRenderer& renderer = MakeRenderer("Level0");
    LODGroup& group = MakeGroup("Group", { 0.6f, 0.3f }, { { &renderer } });
    group.SetEnabled(false);
    EXPECT_EQ(0, group.GetLODGroupIndex());
    const SceneNode& node = m_SceneScope.Scene().GetRendererNode(renderer.handle);
    EXPECT_EQ(0, node.lodGroupIndex) << "entry 0's mask is always 0";
    EXPECT_EQ(1u, node.lodLevelMask);
    group.SetEnabled(true);
    EXPECT_GT(group.GetLODGroupIndex(), 0);
    group.Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(-1, group.GetLODGroupIndex());
    EXPECT_EQ(nullptr, renderer.lodGroup);
    EXPECT_EQ(0u, m_SceneScope.Scene().GetRendererNode(renderer.handle).lodLevelMask);
}

TEST_F(LODGroupTest, RemovingAGroupMovesTheLastIntoItsPlaceAndRewritesThatGroupsNodes)
{
    TestRenderer& renderer = MakeRenderer("Moved");
    LODGroup& first = MakeGroup("First", { 0.5f });
    LODGroup& last = MakeGroup("Last", { 0.5f }, { { &renderer } });
    const int firstIndex = first.GetLODGroupIndex();
    first.Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(firstIndex, last.GetLODGroupIndex());
    EXPECT_EQ(firstIndex, m_SceneScope.Scene().GetRendererNode(renderer.handle).lodGroupIndex);
}

TEST_F(LODGroupTest, AnimatedCrossFadingIsRefusedForEightLevels)
{
    LODGroup& group
        = MakeGroup("Eight", { 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f }, {}, LODGroup::kFadeModeCrossFade);
    ConsoleCapture console;
    group.SetAnimateCrossFading(true);
    EXPECT_TRUE(console.Contains("Animated Cross-fading is disabled for LODGroups with 8 LODs."));
    EXPECT_EQ(0u, Manager().GetSelectionData(group.GetLODGroupIndex()).fadeParameters[0]);
}

TEST_F(LODGroupTest, AnimatedCrossFadeRunsOverTimeFromTheMoreDetailedLevel)
{
    LODGroup& group = MakeGroup("Animated", { 0.6f, 0.3f, 0.1f }, {}, LODGroup::kFadeModeCrossFade);
    group.SetAnimateCrossFading(true);
    const int index = group.GetLODGroupIndex();
    CullingParameters parameters;
    parameters.isOrthographic = true;
    m_Masks.assign(Manager().GetLODGroupCount(), 0);
    m_Fades.assign(Manager().GetLODGroupCount(), 0.0f);
    parameters.orthoSize = 0.25f;
    Manager().CalculateLODMasks(parameters, 0.1f, m_Masks.data(), m_Fades.data());
    EXPECT_EQ(1, m_Masks[index]);
    // Level 1 comes in: both drawn, fading from the detailed level over the duration (0.5 s).
    parameters.orthoSize = 1.0f;
    Manager().CalculateLODMasks(parameters, 0.1f, m_Masks.data(), m_Fades.data());
    EXPECT_EQ(3, m_Masks[index]);
    EXPECT_FLOAT_EQ(1.0f, m_Fades[index]);
    for (int step = 0; step < 6; ++step)
        Manager().CalculateLODMasks(parameters, 0.1f, m_Masks.data(), m_Fades.data());
    EXPECT_EQ(2, m_Masks[index]);
    EXPECT_EQ(0.0f, m_Fades[index]);
}

TEST_F(LODGroupTest, VersionOneFadeModesReadSwapped)
{
    struct Row
    {
        int stored;
        int read;
    };
    const Row rows[] = { { 2, 1 }, { 1, 2 }, { 0, 0 } };
    for (const Row& row : rows)
    {
        StoredVersionOneLODGroup stored;
        stored.lods.resize(2);
        stored.lods[0].screenRelativeHeight = 0.5f;
        stored.lods[0].fadeMode = row.stored;
        stored.lods[1].screenRelativeHeight = 0.25f;
        stored.lods[1].fadeTransitionWidth = 0.75f;
        const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
        LODGroup& group = m_Objects.Attach<LODGroup>(m_Objects.MakeGameObject("Old"));
        TypeTree tree;
        GenerateTypeTreeForValue(stored, "LODGroup", &tree, 0);
        MemoryCacheReader memory(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        group.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        EXPECT_EQ(row.read, group.GetFadeMode()) << "stored " << row.stored;
        ASSERT_EQ(2, group.GetLODCount());
        EXPECT_FLOAT_EQ(0.25f, group.GetLOD(1).screenRelativeHeight);
        EXPECT_FLOAT_EQ(0.75f, group.GetLOD(1).fadeTransitionWidth);
    }
}

TEST_F(LODGroupTest, ANineLevelGroupLoadedFromAFileKeepsEight)
{
    // Groups of no game object: what is read is only the group's own fields.
    LODGroup* written = VELTO_NEW(LODGroup, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    std::vector<LODGroup::LOD> lods(9);
    for (int level = 0; level < 9; ++level)
        lods[level].screenRelativeHeight = 0.9f - 0.1f * level;
    // Stored straight, as a damaged or foreign file would hold them.
    const_cast<std::vector<LODGroup::LOD>&>(written->GetLODArray()) = lods;
    const dynamic_array<uint8_t> bytes = WriteObjectStream(*written);
    VELTO_DELETE(written, kMemBaseObject);

    LODGroup* loaded = VELTO_NEW(LODGroup, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(loaded);
    ASSERT_TRUE(ReadObjectStream(*loaded, bytes));
    EXPECT_EQ(9, loaded->GetLODCount());
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*loaded);
        queue.PersistentManagerAwakeFromLoad();
    }
    EXPECT_EQ(8, loaded->GetLODCount());
    loaded->UpdateEnabledState(true);
    ASSERT_GT(loaded->GetLODGroupIndex(), 0);
    EXPECT_EQ(8, Manager().GetSelectionData(loaded->GetLODGroupIndex()).lodCount);
    loaded->Cleanup();
    Object::EraseObjectFromMap(loaded->GetInstanceID());
    VELTO_DELETE(loaded, kMemBaseObject);
}

// Cameras culling in another order than the frame before still each find their own record, and a
// collection drops exactly the records unused for longer than the fade duration (half a second).
TEST(LODGroupManagerTest, EachCameraKeepsItsOwnRecordWhateverTheOrderAndOnlyStaleOnesAreDropped)
{
    LODGroupManager manager;
    CullingParameters parameters;
    const int cameraIds[3] = {};
    const Camera* cameras[3];
    for (int index = 0; index < 3; ++index)
        cameras[index] = reinterpret_cast<const Camera*>(&cameraIds[index]);
    const uint8_t* masks[3] = {};
    LODDataArray out;
    for (int index = 0; index < 3; ++index)
    {
        manager.CalculateLODDataArray(out, parameters, cameras[index], 0.0f, 1.0 + index);
        masks[index] = out.masks;
    }
    for (int index : { 2, 0, 1, 1, 2, 0 })
    {
        manager.CalculateLODDataArray(out, parameters, cameras[index], 0.0f, 1.0 + index);
        EXPECT_EQ(masks[index], out.masks) << "camera " << index;
    }
    EXPECT_EQ(3, manager.GetCameraLODDataCount());

    // Last used at 1, 2 and 3; camera 1 again at 4 between the collections.
    struct Collection
    {
        double now;
        int left;
    };
    const Collection collections[] = { { 1.4, 3 }, { 1.6, 2 }, { 1.7, 2 }, { 3.4, 2 }, { 4.4, 1 }, { 4.6, 0 } };
    for (const Collection& collection : collections)
    {
        if (collection.now == 3.4)
            manager.CalculateLODDataArray(out, parameters, cameras[1], 0.0f, 4.0);
        manager.GarbageCollectCameraLODData(collection.now);
        EXPECT_EQ(collection.left, manager.GetCameraLODDataCount()) << "at " << collection.now;
    }
}

TEST(LODGroupManagerTest, CameraDataIsReusedWithinAMillisecondAndDroppedAfterTheFadeDuration)
{
    LODGroupManager manager;
    EXPECT_GT(manager.GetManagerIndex(), 0);
    CullingParameters parameters;
    LODDataArray out;
    const Camera* camera = reinterpret_cast<const Camera*>(&manager);
    manager.CalculateLODDataArray(out, parameters, camera, 0.0f, 10.0);
    EXPECT_EQ(1u, out.count);
    EXPECT_EQ(0, out.masks[0]);
    EXPECT_EQ(1, manager.GetCameraLODDataCount());
    manager.GarbageCollectCameraLODData(10.4);
    EXPECT_EQ(1, manager.GetCameraLODDataCount());
    manager.GarbageCollectCameraLODData(10.6);
    EXPECT_EQ(0, manager.GetCameraLODDataCount());
    manager.CalculateLODDataArray(out, parameters, camera, 0.0f, 11.0);
    manager.DestroyCameraLODData(camera);
    EXPECT_EQ(0, manager.GetCameraLODDataCount());
    ConsoleCapture console;
    EXPECT_FALSE(manager.SetCrossFadeAnimationDuration(0.0f));
    EXPECT_TRUE(console.Contains("Duration must be positive."));
    EXPECT_FLOAT_EQ(0.5f, manager.GetCrossFadeAnimationDuration());
}
