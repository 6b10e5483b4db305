#include "Modules/Umbra/OcclusionPortal.h"
#include "Modules/Umbra/Runtime/UmbraKit.h"
#include "Modules/Umbra/SceneSettings.h"
#include "Modules/Umbra/UmbraModule.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Culling/SceneCullingRenderer.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/UmbraTomeWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
const char* const kRebake
    = "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

AABB OcclusionBoxAt(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
}

// The occlusion module published and scene settings installed in their context slot for a test.
class OcclusionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousUmbra = GetIUmbra();
        SetIUmbra(&m_Module);
        m_Settings = VELTO_NEW(SceneSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Settings);
        m_PreviousSettings = GetManagerPtrFromContext(kSceneSettings);
        SetManagerPtrInContext(kSceneSettings, m_Settings);
    }
    void TearDown() override
    {
        Umbra::SetHiddenObjectsForTests({});
        Umbra::SetQueriesFailForTests(false);
        Scene().CleanupUmbra();
        SetManagerPtrInContext(kSceneSettings, m_PreviousSettings);
        Object::EraseObjectFromMap(m_Settings->GetInstanceID());
        VELTO_DELETE(m_Settings, kMemBaseObject);
        SetOcclusionSceneDataFunction(m_PreviousDataFunction);
        SetIUmbra(m_PreviousUmbra);
    }

    TestRenderer& MakeRenderer(const char* name, const AABB& bounds)
    {
        TestRenderer& renderer = m_Objects.Attach<TestRenderer>(m_Objects.MakeGameObject(name));
        renderer.bounds = bounds;
        renderer.AddToScene();
        return renderer;
    }

    static UmbraTomeDescription::Object ObjectAt(int userID, float z, int gate = -1)
    {
        UmbraTomeDescription::Object object;
        object.userID = userID;
        object.minimum = Vector3f(-0.5f, -0.5f, z - 0.5f);
        object.maximum = Vector3f(0.5f, 0.5f, z + 0.5f);
        object.gate = gate;
        return object;
    }

    // The settings' data and lists, mapped at once as the next camera's render would.
    void Bake(const UmbraTomeDescription& description, const std::vector<RendererPPtr>& renderers,
        const std::vector<PPtr<OcclusionPortal>>& portals = {})
    {
        const std::vector<uint8_t> bytes = WriteUmbraTome(description);
        m_Settings->SetUmbraTome(renderers, portals, bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_NE(nullptr, m_Settings->GetUmbraTome());
        SetOcclusionSceneDataFunction(&SettingsData);
        Scene().BeginCameraRender();
    }

    static bool SettingsData(OcclusionSceneData& data)
    {
        SceneSettings* settings = GetSceneSettingsPtr();
        if (settings == nullptr)
            return false;
        data.tome = settings->GetUmbraTome();
        data.rendererInstanceIDs = settings->GetRendererInstanceIDs().data();
        data.rendererCount = static_cast<unsigned>(settings->GetRendererInstanceIDs().size());
        return true;
    }

    std::vector<BaseRenderer*> CullVisible(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        std::vector<BaseRenderer*> visible;
        for (uint32_t index = 0; index < results.nodes.size(); ++index)
            visible.push_back(results.nodes[index].renderer);
        std::sort(visible.begin(), visible.end());
        return visible;
    }

    static std::vector<BaseRenderer*> Sorted(std::vector<BaseRenderer*> renderers)
    {
        std::sort(renderers.begin(), renderers.end());
        return renderers;
    }

    Velto::RendererScene& Scene() { return m_SceneScope.Scene(); }

    RendererSceneTestScope m_SceneScope;
    CameraTestScene m_Objects;
    UmbraModule m_Module;
    IUmbra* m_PreviousUmbra = nullptr;
    SceneSettings* m_Settings = nullptr;
    Object* m_PreviousSettings = nullptr;
    OcclusionSceneDataFunction m_PreviousDataFunction = nullptr;
};
} // namespace

TEST_F(OcclusionTest, EmptyDataLeavesNoOcclusionAndKeepsTheSettingsOutOfABuild)
{
    m_Settings->SetUmbraTome({}, {}, nullptr, 0);
    EXPECT_EQ(nullptr, m_Settings->GetUmbraTome());
    EXPECT_FALSE(m_Settings->ShouldWriteForBuild());
    const std::vector<uint8_t> bytes = WriteUmbraTome(UmbraTomeDescription());
    m_Settings->SetUmbraTome({}, {}, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(m_Settings->ShouldWriteForBuild());

    // Stored and read back, the data's own bytes travel in "m_PVSData".
    const dynamic_array<uint8_t> stored = WriteObjectStream(*m_Settings);
    SceneSettings* read = VELTO_NEW(SceneSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(ReadObjectStream(*read, stored));
    ASSERT_NE(nullptr, read->GetUmbraTome());
    EXPECT_EQ(bytes.size(), read->GetUmbraTome()->GetSize());
    VELTO_DELETE(read, kMemBaseObject);
}

TEST_F(OcclusionTest, DataTheKitCannotUseLogsTheRebakeWarningAndLoadsNothing)
{
    UmbraTomeDescription good;
    good.objects.push_back(ObjectAt(0, 5.0f));
    good.gateUserIDs.push_back(1);
    const std::vector<uint8_t> bytes = WriteUmbraTome(good);
    UmbraTomeDescription stale = good;
    stale.status = 3;

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(WriteUmbraTome(stale));
    bad.push_back(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    bad.push_back(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12));
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount[12] = 0xFF;
    hugeCount[15] = 0x7F;
    bad.push_back(hugeCount);
    std::vector<uint8_t> wrongMagic = bytes;
    wrongMagic[0] = 'X';
    bad.push_back(wrongMagic);
    std::vector<uint8_t> offsetPastEnd = bytes;
    offsetPastEnd[32] = 0xF0;
    bad.push_back(offsetPastEnd);
    for (size_t row = 0; row < bad.size(); ++row)
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, m_Module.LoadUmbraTome(bad[row].data(), static_cast<unsigned>(bad[row].size())))
            << "row " << row;
        EXPECT_EQ(1, console.Count(kRebake)) << "row " << row;
    }
    ConsoleCapture console;
    const Umbra::Tome* tome = m_Module.LoadUmbraTome(bytes.data(), static_cast<unsigned>(bytes.size()));
    ASSERT_NE(nullptr, tome);
    EXPECT_EQ(0, console.Count(kRebake));
    EXPECT_EQ(1, m_Module.GetUmbraObjectCount(tome));
    m_Module.CleanupUmbraTomeData(tome);
    EXPECT_EQ(nullptr, m_Module.LoadUmbraTome(nullptr, 0)) << "no data is no data, silently";
}

TEST_F(OcclusionTest, TheQueryHidesObjectsBehindClosedGatesAndAFailedQueryFallsBackToTheFrustum)
{
    Camera& camera = m_Objects.MakeCamera("Main");
    SceneCullingRenderer::Install();
    TestRenderer& open = MakeRenderer("Open", OcclusionBoxAt(0, 0, 10));
    TestRenderer& gated = MakeRenderer("Gated", OcclusionBoxAt(0, 0, 12));
    TestRenderer& behind = MakeRenderer("Behind", OcclusionBoxAt(0, 0, -10));
    TestRenderer& dynamic = MakeRenderer("Dynamic", OcclusionBoxAt(1, 0, 10));
    UmbraTomeDescription description;
    description.objects = { ObjectAt(0, 10.0f), ObjectAt(1, 12.0f, 0), ObjectAt(2, -10.0f) };
    description.gateUserIDs = { 3 };
    Bake(description,
        { RendererPPtr(open.GetInstanceID()), RendererPPtr(gated.GetInstanceID()),
            RendererPPtr(behind.GetInstanceID()) });
    ASSERT_EQ(3, Scene().GetStaticObjectCount());

    EXPECT_EQ(Sorted({ &open, &dynamic }), CullVisible(camera)) << "no portal opens gate 0";
    Umbra::SetHiddenObjectsForTests({ 0 });
    EXPECT_EQ(Sorted({ &dynamic }), CullVisible(camera));
    Umbra::SetQueriesFailForTests(true);
    EXPECT_EQ(Sorted({ &open, &gated, &dynamic }), CullVisible(camera)) << "every list by the frustum";
    SetCameraSceneRenderer(nullptr);
}

TEST_F(OcclusionTest, PortalsOpenTheirGatesAndAnInactivePortalIsAlwaysOpen)
{
    Velto::GameObject& door = m_Objects.MakeGameObject("Door");
    OcclusionPortal& portal = m_Objects.Attach<OcclusionPortal>(door);
    portal.SetIsOpen(false);
    TestRenderer& gated = MakeRenderer("Gated", OcclusionBoxAt(0, 0, 12));
    UmbraTomeDescription description;
    description.objects = { ObjectAt(0, 12.0f, 1) };
    // Gate 0 names a user id below the renderer list's length: no portal; gate 1 is portal 0.
    description.gateUserIDs = { 0, 1 };
    Bake(description, { RendererPPtr(gated.GetInstanceID()) }, { PPtr<OcclusionPortal>(&portal) });
    EXPECT_EQ(1, portal.GetPortalIndex());
    ASSERT_NE(nullptr, Scene().GetPortalStates());
    EXPECT_EQ(0, Scene().GetPortalStates()[1]);
    portal.SetIsOpen(true);
    EXPECT_EQ(1, Scene().GetPortalStates()[1]);
    portal.SetIsOpen(false);
    door.Deactivate(Velto::kNormalDeactivate);
    EXPECT_TRUE(portal.CalculatePortalEnabled()) << "inactive: open whatever m_Open says";
    EXPECT_EQ(1, Scene().GetPortalStates()[1]);

    ConsoleCapture console;
    Scene().SetOcclusionPortalEnabled(2, true);
    EXPECT_TRUE(console.Contains("Invalid portal index"));
}

TEST_F(OcclusionTest, MergingThreeVisibilitiesThatSeeOneObjectListsItOnce)
{
    UmbraTomeDescription description;
    description.objects = { ObjectAt(0, 5.0f), ObjectAt(1, 6.0f), ObjectAt(2, 7.0f) };
    description.clusterCount = 2;
    description.objects[0].cluster = 1;
    const std::vector<uint8_t> bytes = WriteUmbraTome(description);
    const Umbra::Tome* tome = m_Module.LoadUmbraTome(bytes.data(), static_cast<unsigned>(bytes.size()));
    ASSERT_NE(nullptr, tome);
    CullingOutput output;
    InitIndexList(output.visible[kStaticRenderers], 3);
    Umbra::Visibility* visibilities[3];
    visibilities[0] = m_Module.AllocateVisibility(tome, output.visible[kStaticRenderers].indices, kMemTempAlloc);
    visibilities[1] = m_Module.AllocateVisibility(tome, nullptr, kMemTempJobAlloc);
    visibilities[2] = m_Module.AllocateVisibility(tome, nullptr, kMemTempJobAlloc);
    const int seen[3][2] = { { 0, 2 }, { 2, 0 }, { 0, 1 } };
    for (int job = 0; job < 3; ++job)
    {
        visibilities[job]->objects[0] = seen[job][0];
        visibilities[job]->objects[1] = seen[job][1];
        visibilities[job]->objectCount = 2;
        visibilities[job]->clusters[0] = 1;
        visibilities[job]->clusterCount = 1;
    }
    m_Module.RemoveDuplicatesFromMultipleIndexLists(output, tome, visibilities, 3);
    const IndexList& list = output.visible[kStaticRenderers];
    EXPECT_EQ((std::vector<int> { 0, 2, 1 }), std::vector<int>(list.indices, list.indices + list.size));
    EXPECT_EQ(1, visibilities[0]->clusterCount);
    m_Module.FreeVisibility(visibilities[2], true, kMemTempJobAlloc);
    m_Module.FreeVisibility(visibilities[1], true, kMemTempJobAlloc);
    m_Module.FreeVisibility(visibilities[0], false, kMemTempAlloc);
    DestroyCullingOutput(output);
    m_Module.CleanupUmbraTomeData(tome);
}
