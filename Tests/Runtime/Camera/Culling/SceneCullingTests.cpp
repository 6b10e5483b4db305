#include "Runtime/Camera/Culling/SceneCulling.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/SceneCullingRenderer.h"
#include "Runtime/Camera/Scene/LODDataArray.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Culling/BoxRenderer.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// A view down -z from the origin: the four sides, near at 0.1 and far at 100.
SceneCullingParameters ViewDownMinusZ()
{
    SceneCullingParameters parameters;
    const Plane planes[6] = {
        Plane(Vector3f(0.7071068f, 0.0f, -0.7071068f), 0.0f),
        Plane(Vector3f(-0.7071068f, 0.0f, -0.7071068f), 0.0f),
        Plane(Vector3f(0.0f, 0.7071068f, -0.7071068f), 0.0f),
        Plane(Vector3f(0.0f, -0.7071068f, -0.7071068f), 0.0f),
        Plane(Vector3f(0.0f, 0.0f, -1.0f), -0.1f),
        Plane(Vector3f(0.0f, 0.0f, 1.0f), 100.0f),
    };
    SetCullingPlanes(parameters, planes, 6);
    parameters.cullingMask = 0xFFFFFFFFu;
    return parameters;
}

AABB CullBoxAt(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
}

std::vector<int> Indices(const IndexList& list)
{
    return std::vector<int>(list.indices, list.indices + list.size);
}

// Node tests never look through the renderer pointer; any non-null address stands for one.
BaseRenderer* StandInRenderer()
{
    static int s_StandIn = 0;
    return reinterpret_cast<BaseRenderer*>(&s_StandIn);
}

std::vector<BaseRenderer*> s_SpritesSeen;
std::vector<BaseRenderer*> s_MeshesSeen;
const Camera* s_CallbackCamera = nullptr;

void RecordSprites(BaseRenderer** renderers, unsigned count, const Camera* camera)
{
    s_SpritesSeen.assign(renderers, renderers + count);
    s_CallbackCamera = camera;
}

void RecordMeshes(BaseRenderer** renderers, unsigned count, const Camera*)
{
    s_MeshesSeen.assign(renderers, renderers + count);
}

std::vector<int> s_CustomCullSaw;

void RecordCustomCull(const SceneNode*, const AABB*, IndexList& visible, void*)
{
    for (int entry = 0; entry < visible.size; ++entry)
        s_CustomCullSaw.push_back(visible.indices[entry]);
}

class SceneCullingTest : public ::testing::Test
{
protected:
    TestRenderer& MakeRenderer(const char* name, const AABB& bounds, RendererType type = kRendererMesh)
    {
        TestRenderer& renderer = m_Objects.Attach<TestRenderer>(m_Objects.MakeGameObject(name));
        renderer.bounds = bounds;
        renderer.SetRendererType(type);
        renderer.AddToScene();
        return renderer;
    }

    // A renderer whose game object hears "OnWillRenderObject" and runs the given script then.
    TestRenderer& MakeToldRenderer(const char* name, const AABB& bounds, std::function<void(TestRenderer&)> script)
    {
        TestRenderer::RegisterHandlers();
        TestRenderer& renderer = MakeRenderer(name, bounds);
        m_SceneScope.Scene().GetRendererNode(renderer.handle).wantsWillRenderCallback = true;
        renderer.onWillRenderObject = std::move(script);
        return renderer;
    }

    // Culls the scene's dynamic renderers for a view down -z.
    void CullSceneDownMinusZ(CullResults& results, const Camera* camera = nullptr)
    {
        Velto::RendererScene& scene = m_SceneScope.Scene();
        SceneCullingParameters& parameters = results.sceneCullParameters;
        parameters = ViewDownMinusZ();
        parameters.renderers[kDynamicRenderers]
            = { scene.GetDynamicBoundingBoxes(), scene.GetDynamicSceneNodes(), scene.GetDynamicObjectCount() };
        results.Init(nullptr);
        results.InitDynamic(parameters.renderers);
        CullScene(parameters, camera, results);
    }

    RendererSceneTestScope m_SceneScope;
    CameraTestScene m_Objects;
};
} // namespace

TEST(SceneNodeTest, LayerBitsAreTestedUpToThirtyOneAndNothingBeyond)
{
    struct Row
    {
        int layer;
        unsigned mask;
        bool visible;
    };
    const Row rows[] = {
        { 31, 0x80000000u, true },
        { 31, 0x7FFFFFFFu, false },
        { 0, 1u, true },
        { 32, 0xFFFFFFFFu, false },
        { 40, 0xFFFFFFFFu, false },
        { -1, 0xFFFFFFFFu, false },
    };
    for (const Row& row : rows)
    {
        SceneCullingParameters parameters;
        parameters.cullingMask = row.mask;
        SceneNode node;
        node.renderer = StandInRenderer();
        node.layer = row.layer;
        EXPECT_EQ(row.visible, IsNodeVisibleFast(node, parameters)) << "layer " << row.layer;
    }
    SceneCullingParameters parameters;
    parameters.cullingMask = 0xFFFFFFFFu;
    SceneNode node;
    EXPECT_FALSE(IsNodeVisibleFast(node, parameters)) << "a placeholder is never visible";
    node.renderer = StandInRenderer();
    node.removalPending = true;
    EXPECT_FALSE(IsNodeVisibleFast(node, parameters));
}

TEST(SceneNodeTest, LayerDistancesInBothModes)
{
    struct Row
    {
        int mode;
        float distance;
        float boxZ;
        bool visible;
    };
    // The view position is the origin; the far plane's normal points back (+z).
    const Row rows[] = {
        { CullingParameters::kLayerCullSpherical, 0.0f, -1000.0f, true },
        { CullingParameters::kLayerCullSpherical, 10.0f, -9.0f, true },
        { CullingParameters::kLayerCullSpherical, 10.0f, -11.0f, false },
        { CullingParameters::kLayerCullPlanar, 10.0f, -9.0f, true },
        { CullingParameters::kLayerCullPlanar, 10.0f, -11.0f, false },
        { CullingParameters::kLayerCullNone, 10.0f, -1000.0f, true },
    };
    for (const Row& row : rows)
    {
        SceneCullingParameters parameters = ViewDownMinusZ();
        parameters.layerCull = row.mode;
        parameters.layerFarCullDistances[3] = row.distance;
        SceneNode node;
        node.layer = 3;
        node.renderer = StandInRenderer();
        EXPECT_EQ(row.visible, IsNodeVisibleSlow(node, CullBoxAt(0.0f, 0.0f, row.boxZ), parameters))
            << "mode " << row.mode << " distance " << row.distance << " z " << row.boxZ;
    }
}

TEST(SceneNodeTest, ALODGovernedNodeOutsideItsGroupsMaskIsCulledBeforeAnyVolumeTest)
{
    SceneCullingParameters parameters = ViewDownMinusZ();
    const uint8_t masks[] = { 0, 1 };
    const float fades[] = { 0.0f, 0.0f };
    LODDataArray lod;
    lod.masks = masks;
    lod.fades = fades;
    lod.count = 2;
    parameters.lodDataArrays = &lod;
    parameters.lodDataArrayCount = 1;
    SceneNode nodes[3];
    const AABB bounds[3] = { CullBoxAt(0, 0, -5), CullBoxAt(0, 0, -5), CullBoxAt(0, 0, -5) };
    for (SceneNode& node : nodes)
    {
        node.renderer = StandInRenderer();
        node.lodGroupIndex = 1;
    }
    nodes[0].lodLevelMask = 1;
    nodes[1].lodLevelMask = 2;
    nodes[2].lodLevelMask = 0;
    parameters.renderers[kDynamicRenderers].nodes = nodes;
    parameters.renderers[kDynamicRenderers].bounds = bounds;
    parameters.renderers[kDynamicRenderers].count = 3;
    parameters.customCullCallback = &RecordCustomCull;
    s_CustomCullSaw.clear();
    CullingOutput output;
    CreateCullingOutput(parameters.renderers, output);
    JobFence fence;
    JobFence predecessor;
    CullDynamicScene(fence, predecessor, parameters, output);
    EXPECT_EQ((std::vector<int> { 0, 2 }), Indices(output.visible[kDynamicRenderers]));
    EXPECT_EQ((std::vector<int> { 0, 2 }), s_CustomCullSaw);
    DestroyCullingOutput(output);
}

TEST(SceneCullingListsTest, BlocksOfAListCombineInOrder)
{
    SceneCullingParameters parameters = ViewDownMinusZ();
    const int count = 3000;
    std::vector<SceneNode> nodes(count);
    std::vector<AABB> bounds(count);
    std::vector<int> expected;
    for (int index = 0; index < count; ++index)
    {
        nodes[index].renderer = StandInRenderer();
        // Every third box lies behind the camera.
        const bool front = index % 3 != 0;
        bounds[index] = CullBoxAt(0.0f, 0.0f, front ? -5.0f : 5.0f);
        if (front)
            expected.push_back(index);
    }
    parameters.renderers[kDynamicRenderers] = { bounds.data(), nodes.data(), count };
    CullingOutput output;
    CreateCullingOutput(parameters.renderers, output);
    JobFence fence;
    JobFence predecessor;
    CullDynamicScene(fence, predecessor, parameters, output);
    EXPECT_EQ(expected, Indices(output.visible[kDynamicRenderers]));
    DestroyCullingOutput(output);
}

TEST_F(SceneCullingTest, EachTypesCallbacksReceiveExactlyThisCamerasVisibleRenderersOfTheType)
{
    TestRenderer& seenSprite = MakeRenderer("SeenSprite", CullBoxAt(0, 0, -5), kRendererSprite);
    MakeRenderer("HiddenSprite", CullBoxAt(0, 0, 5), kRendererSprite);
    TestRenderer& seenMesh = MakeRenderer("SeenMesh", CullBoxAt(1, 0, -5), kRendererMesh);
    MakeRenderer("SeenLine", CullBoxAt(-1, 0, -5), kRendererLine);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.rendererCullingOutputReady[kRendererSprite].Register(&RecordSprites);
    callbacks.rendererCullingOutputReady[kRendererMesh].Register(&RecordMeshes);
    s_SpritesSeen.clear();
    s_MeshesSeen.clear();

    CullResults results;
    const Camera* camera = reinterpret_cast<const Camera*>(&results);
    CullSceneDownMinusZ(results, camera);
    callbacks.rendererCullingOutputReady[kRendererSprite].Unregister(&RecordSprites);
    callbacks.rendererCullingOutputReady[kRendererMesh].Unregister(&RecordMeshes);

    EXPECT_EQ(std::vector<BaseRenderer*> { &seenSprite }, s_SpritesSeen);
    EXPECT_EQ(std::vector<BaseRenderer*> { &seenMesh }, s_MeshesSeen);
    EXPECT_EQ(camera, s_CallbackCamera);
    EXPECT_TRUE(results.visibleByType[kRendererLine].empty()) << "no callbacks: no list";
    ASSERT_EQ(3u, results.nodes.size());
    EXPECT_EQ(1, seenSprite.becameVisible);
    EXPECT_FLOAT_EQ(-5.0f, results.nodes[0].transform.worldAABB.m_Center.z);
}

TEST_F(SceneCullingTest, ACameraCullsTheRendererSceneThroughTheInstalledSceneRenderer)
{
    SceneCullingRenderer::Install();
    Camera& camera = m_Objects.MakeCamera("Main");
    TestRenderer& front = MakeRenderer("Front", CullBoxAt(0, 0, 10));
    TestRenderer& behind = MakeRenderer("Behind", CullBoxAt(0, 0, -10));
    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.isCulled);
    // The camera looks down its forward axis, +z.
    ASSERT_EQ(1u, results.nodes.size());
    EXPECT_EQ(&front, results.nodes[0].renderer);
    EXPECT_EQ(1, front.becameVisible);
    EXPECT_EQ(0, behind.becameVisible);
    SetCameraSceneRenderer(nullptr);
}

TEST_F(SceneCullingTest, ARemovalFromOnWillRenderObjectLeavesThisCamerasVisibleNodesAsTheyWere)
{
    int told = 0;
    TestRenderer& leaving = MakeToldRenderer("Leaving", CullBoxAt(0, 0, -5),
        [&told](TestRenderer& self)
        {
            ++told;
            self.RemoveFromScene();
        });
    TestRenderer& staying = MakeRenderer("Staying", CullBoxAt(1, 0, -5));
    Velto::RendererScene& scene = m_SceneScope.Scene();
    CullResults results;
    CullSceneDownMinusZ(results);
    EXPECT_EQ(1, told);
    ASSERT_EQ(2u, results.nodes.size());
    EXPECT_EQ(&leaving, results.nodes[0].renderer);
    EXPECT_EQ(&staying, results.nodes[1].renderer);
    EXPECT_EQ(2, scene.GetNodeCount());
    scene.EndCameraRender();
    EXPECT_EQ(1, scene.GetNodeCount());
    EXPECT_EQ(0, staying.handle);
}

TEST_F(SceneCullingTest, VisibleNodesCarryTheTransformsLeftByOnWillRenderObject)
{
    TestRenderer& moving = MakeToldRenderer(
        "Moving", CullBoxAt(0, 0, -5), [](TestRenderer& self) { self.SetBounds(CullBoxAt(0, 0, -9)); });
    TestRenderer& still = MakeRenderer("Still", CullBoxAt(1, 0, -6));
    CullResults results;
    CullSceneDownMinusZ(results);
    ASSERT_EQ(2u, results.nodes.size());
    EXPECT_EQ(&moving, results.nodes[0].renderer);
    EXPECT_FLOAT_EQ(-9.0f, results.nodes[0].transform.worldAABB.m_Center.z) << "taken after the script moved it";
    EXPECT_EQ(&still, results.nodes[1].renderer);
    EXPECT_FLOAT_EQ(-6.0f, results.nodes[1].transform.worldAABB.m_Center.z);
    m_SceneScope.Scene().EndCameraRender();
}

namespace
{
void KeepEverything(const SceneNode*, const AABB*, IndexList&, void*) { }

// Two renderer lists of nodes on layers 0, 3 (culled beyond 20 from the view) and 5 (masked out),
// in front of and behind the view, with LOD members in and out of their group's level, a pending
// removal and a placeholder among them.
class MixedCullScene
{
public:
    MixedCullScene()
    {
        m_Fades[0] = 0.25f;
        m_Fades[1] = 0.0f;
        m_LOD.masks = m_Masks;
        m_LOD.fades = m_Fades;
        m_LOD.count = 2;
        for (int list = 0; list < 2; ++list)
        {
            for (int index = 0; index < kNodesPerList; ++index)
            {
                const int layers[] = { 0, 3, 5 };
                const float z = index % 4 == 0 ? 5.0f : -static_cast<float>(index);
                const AABB box = CullBoxAt(static_cast<float>(index % 3) - 1.0f, 0.0f, z);
                m_Renderers.emplace_back(new BoxRenderer(box));
                SceneNode node;
                node.renderer = m_Renderers.back().get();
                node.layer = layers[index % 3];
                if (index % 7 == 2)
                {
                    node.lodGroupIndex = static_cast<uint16_t>(index % 2);
                    node.lodLevelMask = 1;
                }
                node.removalPending = index == 9;
                if (index == 13)
                    node.renderer = nullptr;
                m_Nodes[list].push_back(node);
                m_Bounds[list].push_back(box);
            }
        }
    }

    void Cull(CullResults& results, int layerCull, CustomCullCallback callback)
    {
        SceneCullingParameters& parameters = results.sceneCullParameters;
        parameters = ViewDownMinusZ();
        parameters.cullingMask = ~(1u << 5);
        parameters.layerCull = layerCull;
        parameters.layerFarCullDistances[3] = 20.0f;
        parameters.lodDataArrays = &m_LOD;
        parameters.lodDataArrayCount = 1;
        parameters.customCullCallback = callback;
        for (int list = 0; list < 2; ++list)
            parameters.renderers[list] = { m_Bounds[list].data(), m_Nodes[list].data(), kNodesPerList };
        results.Init(nullptr);
        results.InitDynamic(parameters.renderers);
        CullScene(parameters, nullptr, results);
    }

private:
    static const int kNodesPerList = 60;
    std::vector<std::unique_ptr<BoxRenderer>> m_Renderers;
    std::vector<SceneNode> m_Nodes[2];
    std::vector<AABB> m_Bounds[2];
    const uint8_t m_Masks[2] = { 1, 2 };
    float m_Fades[2];
    LODDataArray m_LOD;
};
} // namespace

TEST(SceneCullingPathsTest, OnePassAndListPassesFindTheSameVisibleNodesInTheSameOrder)
{
    RendererSceneTestScope scope;
    MixedCullScene scene;
    for (int layerCull : { CullingParameters::kLayerCullNone, CullingParameters::kLayerCullSpherical,
             CullingParameters::kLayerCullPlanar })
    {
        // Without a custom callback the cull writes visible nodes as it tests; with one that keeps
        // everything it goes through the index lists first.
        CullResults onePass;
        scene.Cull(onePass, layerCull, nullptr);
        CullResults listPasses;
        scene.Cull(listPasses, layerCull, &KeepEverything);

        ASSERT_EQ(listPasses.nodes.size(), onePass.nodes.size()) << "layer cull " << layerCull;
        EXPECT_GT(onePass.nodes.size(), 0u);
        for (uint32_t entry = 0; entry < onePass.nodes.size(); ++entry)
        {
            const VisibleNode& one = onePass.nodes[entry];
            const VisibleNode& other = listPasses.nodes[entry];
            EXPECT_EQ(other.renderer, one.renderer) << "entry " << entry << " layer cull " << layerCull;
            EXPECT_EQ(other.lodFade, one.lodFade) << "entry " << entry;
            EXPECT_EQ(other.transform.worldAABB.m_Center.z, one.transform.worldAABB.m_Center.z) << "entry " << entry;
        }
        for (int list = 0; list < kVisibleListCount; ++list)
            EXPECT_EQ(
                Indices(listPasses.sceneCullingOutput.visible[list]), Indices(onePass.sceneCullingOutput.visible[list]))
                << "list " << list << " layer cull " << layerCull;
    }
}

TEST(SceneCullingPathsTest, ACullLooksOnlyAtTheEntriesItsVisibleListHasRoomFor)
{
    RendererSceneTestScope scope;
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    std::vector<SceneNode> nodes(5);
    std::vector<AABB> bounds(5, CullBoxAt(0.0f, 0.0f, -5.0f));
    for (SceneNode& node : nodes)
    {
        renderers.emplace_back(new BoxRenderer(bounds[0]));
        node.renderer = renderers.back().get();
    }
    for (CustomCullCallback callback : { static_cast<CustomCullCallback>(nullptr), &KeepEverything })
    {
        CullResults results;
        SceneCullingParameters& parameters = results.sceneCullParameters;
        parameters = ViewDownMinusZ();
        parameters.customCullCallback = callback;
        // The lists were sized for two renderers; the renderer list has grown to five since.
        parameters.renderers[kDynamicRenderers] = { bounds.data(), nodes.data(), 2 };
        results.Init(nullptr);
        results.InitDynamic(parameters.renderers);
        parameters.renderers[kDynamicRenderers].count = 5;
        CullScene(parameters, nullptr, results);
        EXPECT_EQ((std::vector<int> { 0, 1 }), Indices(results.sceneCullingOutput.visible[kDynamicRenderers]))
            << (callback == nullptr ? "one pass" : "list passes");
        EXPECT_EQ(2u, results.nodes.size());
    }
}

TEST_F(SceneCullingTest, ACameraSeesTheScenesRenderersOnItsMaskAfterTheyChangeLayer)
{
    SceneCullingRenderer::Install();
    Camera& camera = m_Objects.MakeCamera("Main");
    TestRenderer& moving = MakeRenderer("Moving", CullBoxAt(0, 0, 10));
    Velto::RendererScene& scene = m_SceneScope.Scene();
    scene.SetRendererLayer(moving.handle, 4);
    struct Row
    {
        int layer;
        unsigned mask;
        size_t seen;
    };
    const Row rows[] = {
        { 4, 1u << 4, 1 },
        { 4, 1u << 20, 0 },
        { 20, 1u << 20, 1 },
        { 20, 1u << 4, 0 },
        { 31, 1u << 31, 1 },
    };
    for (const Row& row : rows)
    {
        scene.SetRendererLayer(moving.handle, row.layer);
        camera.SetCullingMask(row.mask);
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(row.seen, results.nodes.size()) << "layer " << row.layer << ", mask " << row.mask;
        scene.EndCameraRender();
    }
    SetCameraSceneRenderer(nullptr);
}

TEST_F(SceneCullingTest, ResultsResetAfterOneCameraCullTheNextCameraAsNewOnesWould)
{
    SceneCullingRenderer::Install();
    Camera& wide = m_Objects.MakeCamera("Wide");
    Camera& narrow = m_Objects.MakeCamera("Narrow");
    narrow.SetCullingMask(1u << 4);
    narrow.SetFar(50.0f);
    narrow.SetFov(30.0f);
    MakeRenderer("OnDefault", CullBoxAt(0, 0, 10));
    TestRenderer& onFour = MakeRenderer("OnFour", CullBoxAt(0, 0, 20));
    Velto::RendererScene& scene = m_SceneScope.Scene();
    scene.SetRendererLayer(onFour.handle, 4);

    CullResults shared;
    wide.Cull(shared);
    ASSERT_EQ(2u, shared.nodes.size());
    scene.EndCameraRender();
    shared.Reset();
    EXPECT_FALSE(shared.isCulled);
    EXPECT_TRUE(shared.nodes.empty());
    EXPECT_TRUE(shared.lodDataArrays.empty());
    EXPECT_EQ(0, shared.sceneCullParameters.cullingPlaneCount);
    EXPECT_EQ(nullptr, shared.shadowCullData.camera);
    EXPECT_EQ(nullptr, shared.replacementShader);

    narrow.Cull(shared);
    scene.EndCameraRender();
    CullResults fresh;
    narrow.Cull(fresh);
    scene.EndCameraRender();
    ASSERT_EQ(1u, shared.nodes.size());
    EXPECT_EQ(&onFour, shared.nodes[0].renderer);
    EXPECT_EQ(fresh.nodes.size(), shared.nodes.size());
    EXPECT_EQ(fresh.isCulled, shared.isCulled);
    EXPECT_EQ(fresh.sceneCullParameters.cullingMask, shared.sceneCullParameters.cullingMask);
    ASSERT_EQ(fresh.sceneCullParameters.cullingPlaneCount, shared.sceneCullParameters.cullingPlaneCount);
    for (int plane = 0; plane < fresh.sceneCullParameters.cullingPlaneCount; ++plane)
    {
        EXPECT_EQ(fresh.sceneCullParameters.cullingPlanes[plane].distance,
            shared.sceneCullParameters.cullingPlanes[plane].distance);
    }
    EXPECT_EQ(fresh.sceneCullParameters.layerFarCullDistances[4], shared.sceneCullParameters.layerFarCullDistances[4]);
    EXPECT_EQ(fresh.sceneCullParameters.lodDataArrayCount, shared.sceneCullParameters.lodDataArrayCount);
    EXPECT_EQ(&narrow, shared.shadowCullData.camera);
    EXPECT_EQ(fresh.shadowCullData.shadowDistance, shared.shadowCullData.shadowDistance);
    SetCameraSceneRenderer(nullptr);
}

namespace
{
std::vector<std::pair<const Camera*, std::vector<BaseRenderer*>>> s_MeshesSeenByCamera;

void RecordMeshesByCamera(BaseRenderer** renderers, unsigned count, const Camera* camera)
{
    s_MeshesSeenByCamera.emplace_back(camera, std::vector<BaseRenderer*>(renderers, renderers + count));
}
} // namespace

// The render manager culls its cameras one after another into one set of results: each camera's
// cull sees its own renderers and nothing the camera before it saw.
TEST_F(SceneCullingTest, EachCameraOfAFrameSeesOnlyTheRenderersOnItsOwnMask)
{
    SceneCullingRenderer::Install();
    Camera& first = m_Objects.MakeCamera("First");
    first.SetCullingMask(1u << 0);
    Camera& second = m_Objects.MakeCamera("Second");
    second.SetCullingMask(1u << 4);
    second.SetDepth(1.0f);
    Camera& third = m_Objects.MakeCamera("Third");
    third.SetCullingMask(1u << 0);
    third.SetDepth(2.0f);
    TestRenderer& onDefault = MakeRenderer("OnDefault", CullBoxAt(0, 0, 10));
    TestRenderer& onFour = MakeRenderer("OnFour", CullBoxAt(0, 0, 20));
    m_SceneScope.Scene().SetRendererLayer(onFour.handle, 4);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.rendererCullingOutputReady[kRendererMesh].Register(&RecordMeshesByCamera);
    s_MeshesSeenByCamera.clear();

    GetRenderManager().RenderCameras(0);
    callbacks.rendererCullingOutputReady[kRendererMesh].Unregister(&RecordMeshesByCamera);
    SetCameraSceneRenderer(nullptr);

    const std::vector<std::pair<const Camera*, std::vector<BaseRenderer*>>> expected = {
        { &first, { &onDefault } },
        { &second, { &onFour } },
        { &third, { &onDefault } },
    };
    EXPECT_EQ(expected, s_MeshesSeenByCamera);
}
