#include "Runtime/Camera/Batching/BuiltinInstanceParams.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"
#include "Runtime/Camera/Scene/LODDataArray.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "Tests/Runtime/Core/Interfaces/StubVRDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// A directional light casting hard shadows onto whatever the test puts before the camera, its
// casters the renderers the test lists as the light's culled casters.
class ShadowCasterDrawingTest : public RenderLoopTest
{
protected:
    ShadowCasterDrawingTest()
        : m_LightData(kMemRenderer)
    {
    }

    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasShadows = true;
        caps.hasRenderToTexture = true;
        caps.hasNativeShadowMap = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        m_LightData.m_InstanceID = 11;
        m_LightData.m_Type = kLightDirectional;
        m_LightData.m_Shadows.m_Type = kShadowHard;
        m_Light.light = &m_LightData;
        m_Light.lightType = kLightDirectional;
        m_Light.shadows = 1;
        m_Light.shadowedLightIndex = 0;
    }
    void TearDown() override
    {
        m_Results.ReleaseShadowedLights();
        GetGraphicsCaps() = m_SavedCaps;
        RenderLoopTest::TearDown();
    }

    // The casters' culling as the light's shadow caster cull would leave it: every renderer visible.
    void CullCasters(const std::vector<LoopTestRenderer*>& casters)
    {
        m_Bounds.clear();
        m_SceneNodes.clear();
        for (size_t i = 0; i < casters.size(); ++i)
        {
            m_Bounds.push_back(AABB(Vector3f(static_cast<float>(i), 0.0f, 5.0f), Vector3f(0.5f, 0.5f, 0.5f)));
            SceneNode node;
            node.renderer = casters[i];
            m_SceneNodes.push_back(node);
        }
        SetupShadowCullData(*m_Camera, Vector3f(0, 0, 0), &m_Results.sceneCullParameters, m_Results.shadowCullData);
        ShadowedLight& shadowed = m_Results.AddShadowedLight();
        shadowed.lightIndex = 0;
        RendererCullData& list = shadowed.cullingParameters.renderers[kDynamicRenderers];
        list.bounds = m_Bounds.data();
        list.nodes = m_SceneNodes.data();
        list.count = static_cast<int32_t>(m_SceneNodes.size());
        CreateCullingOutput(shadowed.cullingParameters.renderers, shadowed.cullingOutput);
        IndexList& visible = shadowed.cullingOutput.visible[kDynamicRenderers];
        for (int i = 0; i < list.count; ++i)
            visible[i] = i;
        visible.size = list.count;
    }

    ShadowMapJobHeader* Prepare()
    {
        MinMaxAABB receivers(Vector3f(-5, -5, 4), Vector3f(5, 5, 6));
        return PrepareShadowMaps(m_Results, m_Light, receivers);
    }

    SharedLightData m_LightData;
    ActiveLight m_Light;
    GraphicsCaps m_SavedCaps;
    std::vector<AABB> m_Bounds;
    std::vector<SceneNode> m_SceneNodes;
};

int FirstIndexOf(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<int>(std::find(log.begin(), log.end(), line) - log.begin());
}
} // namespace

TEST_F(ShadowCasterDrawingTest, CastersBecomeNodesWithAPartPerSlotThatHasACasterPass)
{
    Shader* caster = MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster"));
    Shader* plain = MakeLoopShader(LoopTestPass(""));
    LoopTestRenderer& two = MakeRenderer("two", { MakeLoopMaterial(caster), MakeLoopMaterial(plain) });
    LoopTestRenderer& none = MakeRenderer("none", { MakeLoopMaterial(plain) });
    LoopTestRenderer& one = MakeRenderer("one", { MakeLoopMaterial(caster) });
    CullCasters({ &two, &none, &one });
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(1, header->GetRefCount());
    ASSERT_EQ(2u, header->casters.size()) << "a renderer without a caster pass casts nothing";
    EXPECT_EQ(2u, header->casterParts.size());
    for (const ShadowCasterData& data : header->casters)
    {
        EXPECT_EQ(1, data.partsEnd - data.partsStart);
        ASSERT_LT(data.nodeIndex, header->renderNodes.GetNodeCount());
        EXPECT_TRUE(header->renderNodes.GetNode(data.nodeIndex).renderer == &two
            || header->renderNodes.GetNode(data.nodeIndex).renderer == &one);
    }
    ReleaseShadowMapJobHeader(header);
}

TEST_F(ShadowCasterDrawingTest, EachCascadeDrawsItsCastersGroupedByMaterial)
{
    Shader* caster = MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster"));
    Velto::Material* first = MakeLoopMaterial(caster);
    Velto::Material* second = MakeLoopMaterial(caster);
    second->SetFloat(RavidoDev::FastPropertyName("_Other"), 1.0f);
    LoopTestRenderer& a = MakeRenderer("a", { first });
    LoopTestRenderer& b = MakeRenderer("b", { second });
    LoopTestRenderer& c = MakeRenderer("c", { first });
    CullCasters({ &a, &b, &c });
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(3u, header->casters.size());
    for (ShadowCasterData& data : header->casters)
        data.visibleCascades = 1;

    DrawShadowCastersOfCascade(*header, 0, m_PassContext);
    ASSERT_EQ(3u, m_Log.size());
    const int atA = FirstIndexOf(m_Log, "a:0");
    const int atC = FirstIndexOf(m_Log, "c:0");
    ASSERT_LT(atA, 3);
    ASSERT_LT(atC, 3);
    EXPECT_EQ(1, std::abs(atA - atC)) << "casters sharing a material draw together";

    m_Log.clear();
    header->casters[1].visibleCascades = 2;
    DrawShadowCastersOfCascade(*header, 1, m_PassContext);
    EXPECT_EQ(std::vector<std::string>({ "b:0" }), m_Log) << "only the caster marked for cascade 1";
    ReleaseShadowMapJobHeader(header);
}

TEST_F(ShadowCasterDrawingTest, TwoSidedCastersDrawLastWithCullingOffAndCastersFadeAsTheirLODGroup)
{
    Shader* caster = MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster"));
    Velto::Material* material = MakeLoopMaterial(caster);
    LoopTestRenderer& twoSided = MakeRenderer("twoSided", { material });
    LoopTestRenderer& faded = MakeRenderer("faded", { material });
    twoSided.SetShadowCastingMode(kShadowCastingTwoSided);
    CullCasters({ &twoSided, &faded });
    // The faded caster is the only drawn level of group 1, fading out by 0.3.
    m_SceneNodes[1].lodLevelMask = 1;
    m_SceneNodes[1].lodGroupIndex = 1;
    const uint8_t masks[2] = { 0, 1 };
    const float fades[2] = { 0.0f, 0.3f };
    LODDataArray lod;
    lod.masks = masks;
    lod.fades = fades;
    lod.count = 2;
    SceneCullingParameters& parameters = m_Results.shadowedLights[0]->cullingParameters;
    parameters.lodDataArrays = &lod;
    parameters.lodDataArrayCount = 1;
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(2u, header->casters.size());
    for (const ShadowCasterData& data : header->casters)
    {
        const bool isFaded = header->renderNodes.GetNode(data.nodeIndex).renderer == &faded;
        EXPECT_FLOAT_EQ(isFaded ? -0.3f : 0.0f, data.lodFade);
    }

    const CullMode before = Device().GetForcedCullMode();
    Device().ClearCalls();
    DrawShadowCastersOfCascade(*header, 0, m_PassContext);
    EXPECT_EQ(std::vector<std::string>({ "faded:0", "twoSided:0" }), m_Log) << "two-sided casters sort last";
    const std::vector<std::string>& calls = Device().GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "SetForceCullMode(0)"))
        << "a two-sided caster draws both faces";
    EXPECT_EQ(before, Device().GetForcedCullMode());
    ReleaseShadowMapJobHeader(header);
}

TEST_F(ShadowCasterDrawingTest, ACasterMovedAfterThePreparationCastsFromWhereItIsNow)
{
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster")));
    LoopTestRenderer& moved = MakeRenderer("moved", { material });
    LoopTestRenderer& still = MakeRenderer("still", { material });
    CullCasters({ &moved, &still });
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    moved.pose.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    moved.SetTransformDirty();
    still.pose.SetTranslate(Vector3f(0.0f, 7.0f, 0.0f)); // not marked dirty: its node stays

    DrawShadowCastersOfCascade(*header, 0, m_PassContext);
    EXPECT_FALSE(moved.IsTransformDirty());
    for (const ShadowCasterData& data : header->casters)
    {
        const RenderNodeQueue::Node& node = header->renderNodes.GetNode(data.nodeIndex);
        EXPECT_FLOAT_EQ(node.renderer == &moved ? 5.0f : 0.0f, node.worldMatrix.GetPosition().y);
    }
    ReleaseShadowMapJobHeader(header);
}

namespace
{
// A caster of another renderer kind than a mesh.
class TypedCasterRenderer : public LoopTestRenderer
{
public:
    TypedCasterRenderer(std::vector<std::string>& log, const char* name, RendererType type)
        : LoopTestRenderer(log, name)
    {
        m_RendererType = type;
    }
};
} // namespace

TEST_F(ShadowCasterDrawingTest, SheetLikeCastersSetTheirPassUpWithoutTheNormalBiasWhichComesBackAfter)
{
    struct Row
    {
        RendererType type;
        const char* name;
        bool normalBias;
    };
    const Row rows[] = { { kRendererMesh, "mesh", true }, { kRendererSprite, "sprite", true },
        { kRendererLegacyParticle, "legacyParticle", false }, { kRendererTrail, "trail", false },
        { kRendererLine, "line", false }, { kRendererParticleSystem, "particleSystem", false },
        { kRendererBillboard, "billboard", true } };
    Shader* caster = MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster"));
    std::vector<LoopTestRenderer*> casters;
    for (const Row& row : rows)
    {
        // A material each, so every caster's pass is set up anew.
        Velto::Material* material = MakeLoopMaterial(caster);
        m_Renderers.emplace_back(new TypedCasterRenderer(m_Log, row.name, row.type));
        m_Renderers.back()->materials.push_back(PPtr<Velto::Material>(material));
        casters.push_back(m_Renderers.back().get());
    }
    CullCasters(casters);
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(casters.size(), header->casters.size());
    for (ShadowCasterData& data : header->casters)
        data.visibleCascades = 1;

    BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
    const Vector4f bias(-0.25f, 1.0f, 0.5f, 0.0f);
    values.SetVectorParam(kInstanceVecLightShadowBias, bias);
    Device().onSetShaders = [&]
    { m_Log.push_back("normalBias:" + std::to_string(values.GetVectorParam(kInstanceVecLightShadowBias).z)); };
    DrawShadowCastersOfCascade(*header, 0, m_PassContext);
    Device().onSetShaders = nullptr;

    // Each caster draws right after its own pass set-up.
    ASSERT_EQ(2 * casters.size(), m_Log.size());
    for (const Row& row : rows)
    {
        const int drawn = FirstIndexOf(m_Log, std::string(row.name) + ":0");
        ASSERT_GT(drawn, 0) << row.name;
        EXPECT_EQ(std::string("normalBias:") + std::to_string(row.normalBias ? bias.z : 0.0f), m_Log[drawn - 1])
            << row.name;
    }
    EXPECT_EQ(bias, values.GetVectorParam(kInstanceVecLightShadowBias)) << "the bias outlives the set-ups";
    ReleaseShadowMapJobHeader(header);
}

TEST_F(ShadowCasterDrawingTest, TheDeviceCountsTheCasterPartsOfEachCascadeWhileItsFrameStatisticsAreOpen)
{
    Shader* caster = MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster"));
    Velto::Material* material = MakeLoopMaterial(caster);
    LoopTestRenderer& two = MakeRenderer("two", { material, material });
    LoopTestRenderer& one = MakeRenderer("one", { material });
    CullCasters({ &two, &one });
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(3u, header->casterParts.size());
    for (ShadowCasterData& data : header->casters)
        data.visibleCascades = header->renderNodes.GetNode(data.nodeIndex).renderer == &two ? 3 : 1;

    GfxDeviceStats& stats = Device().GetFrameStats();
    stats.ResetFrame();
    DrawShadowCastersOfCascade(*header, 0, m_PassContext);
    EXPECT_EQ(0, stats.GetClientStats().shadowCasters) << "nothing counts outside a frame's statistics";
    stats.BeginFrameStats();
    DrawShadowCastersOfCascade(*header, 0, m_PassContext);
    DrawShadowCastersOfCascade(*header, 1, m_PassContext);
    stats.EndClientFrameStats();
    EXPECT_EQ(3 + 2, stats.GetClientStats().shadowCasters) << "a part counts once per cascade it is drawn into";
    stats.ResetFrame();
    ReleaseShadowMapJobHeader(header);
}

namespace
{
// What the drawing of one cube face saw: the casters' face masks and the billboard view.
struct CubeFaceDraw
{
    std::vector<uint32_t> masks;
    bool billboardsFaceLight;
    Vector4f billboardCameraParams;
};
std::vector<CubeFaceDraw>* s_CubeFaceDraws = nullptr;

// The texture classes and the temporary pool the shadow maps come from, for one test.
struct ShadowMapPoolScope
{
    ShadowMapPoolScope()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToCubemap = true;
        caps.maxRenderTextureSize = 4096;
        caps.maxCubeMapSize = 4096;
        Texture::InitializeClass();
        RenderBufferManager::InitRenderBufferManager();
    }
    ~ShadowMapPoolScope()
    {
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        RenderBufferManager::CleanupRenderBufferManager();
        Texture::CleanupClass();
    }
};

void RecordCubeFaceDraw(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context)
{
    int cameraParams = -1;
    IsVectorBuiltinParam("velto_BillboardCameraParams", &cameraParams);
    CubeFaceDraw draw;
    for (const ShadowCasterData& caster : header.casters)
        draw.masks.push_back(caster.visibleCascades);
    draw.billboardsFaceLight = context.keywords.IsEnabled(keywords::Create("BILLBOARD_FACE_CAMERA_POS"));
    draw.billboardCameraParams = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(cameraParams);
    s_CubeFaceDraws->push_back(draw);
}
} // namespace

TEST_F(ShadowCasterDrawingTest, EachCubeFaceOfAPointLightDrawsTheCastersItSeesWithBillboardsFacingTheLight)
{
    ShadowMapPoolScope pool;
    m_LightData.m_Type = kLightPoint;
    m_LightData.m_Range = 20.0f;
    m_LightData.m_LocalToWorld.SetTranslate(Vector3f(0.0f, 0.0f, 1.0f));
    m_Light.lightType = kLightPoint;
    m_Light.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster")));
    LoopTestRenderer& a = MakeRenderer("a", { material });
    LoopTestRenderer& b = MakeRenderer("b", { material });
    // Both casters stand in front of the light, down +z.
    CullCasters({ &a, &b });
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    ASSERT_TRUE(header->isCube);

    std::vector<CubeFaceDraw> draws;
    s_CubeFaceDraws = &draws;
    SetShadowCasterDrawFunction(&RecordCubeFaceDraw);
    const int faceCameraPos = keywords::Create("BILLBOARD_FACE_CAMERA_POS");
    m_PassContext.keywords.Disable(faceCameraPos);
    RenderTexture* map = RenderShadowMaps(header, m_PassContext);
    InstallShadowCasterDrawing();
    s_CubeFaceDraws = nullptr;

    EXPECT_NE(nullptr, map);
    ASSERT_EQ(6u, draws.size());
    for (int face = 0; face < 6; ++face)
    {
        const uint32_t expected = face == kCubeFacePZ ? 1u : 0u;
        EXPECT_EQ(std::vector<uint32_t>({ expected, expected }), draws[face].masks) << "face " << face;
        EXPECT_TRUE(draws[face].billboardsFaceLight) << "face " << face;
        const Vector4f& view = draws[face].billboardCameraParams;
        EXPECT_EQ(Vector3f(0, 0, 1), Vector3f(view.x, view.y, view.z)) << "the light's position";
    }
    EXPECT_FALSE(header->passContext.keywords.IsEnabled(faceCameraPos)) << "the billboard scope ends with the map";
    ReleaseShadowMapJobHeader(header);
    if (map != nullptr)
        GetRenderBufferManagerPtr()->ReleaseTempBuffer(map);
}

namespace
{
const Camera* s_StereoCamera = nullptr;
std::vector<Matrix4x4f>* s_ViewsWhileDrawing = nullptr;

void RecordCameraViewWhileDrawing(const ShadowMapJobHeader&, int, ShaderPassContext&)
{
    s_ViewsWhileDrawing->push_back(s_StereoCamera->GetWorldToCameraMatrix());
}
} // namespace

TEST_F(ShadowCasterDrawingTest, AStereoEyeRendersTheSharedMapFromTheCombinedCullingViewAndGetsItsOwnBack)
{
    ShadowMapPoolScope pool;
    InstalledStubVRDevice stereo;
    stereo.active = true;
    ASSERT_TRUE(m_Camera->GetStereoEnabled());
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster")));
    LoopTestRenderer& caster = MakeRenderer("caster", { material });
    CullCasters({ &caster });
    ShadowMapJobHeader* header = Prepare();
    ASSERT_NE(nullptr, header);
    Matrix4x4f combined = Matrix4x4f::identity;
    combined.SetTranslate(Vector3f(0.0f, 0.0f, -7.0f));
    header->shadowCullData.stereoCombinedView = combined;
    Matrix4x4f eye = Matrix4x4f::identity;
    eye.SetTranslate(Vector3f(0.03f, 0.0f, 0.0f));
    m_Camera->SetWorldToCameraMatrix(eye);

    std::vector<Matrix4x4f> views;
    s_StereoCamera = m_Camera;
    s_ViewsWhileDrawing = &views;
    SetShadowCasterDrawFunction(&RecordCameraViewWhileDrawing);
    ForwardShadowMap map;
    map.light = &m_Light;
    map.jobHeader = header;
    ForwardShadowRange range;
    range.worldToCamera = eye;
    range.shadowDistance = 50.0f;
    range.fadeDistance = 50.0f;
    RenderForwardShadowMap(map, nullptr, *m_Camera, range, false, m_PassContext);
    InstallShadowCasterDrawing();
    s_ViewsWhileDrawing = nullptr;

    ASSERT_EQ(1u, views.size());
    EXPECT_EQ(combined.GetPosition(), views[0].GetPosition())
        << "the map both eyes share is drawn from the view they were culled with";
    EXPECT_EQ(eye.GetPosition(), m_Camera->GetWorldToCameraMatrix().GetPosition()) << "the eye's own view is back";
    ReleaseForwardShadowMapJob(map);
    if (map.texture != nullptr)
        GetRenderBufferManagerPtr()->ReleaseTempBuffer(map.texture);
}

namespace
{
// Screen-space shadows turned on in the graphics settings and the collector shader (one pass on
// the fake programs) in the script mapper; both managers and the collector material go again.
class CollectorScope
{
public:
    explicit CollectorScope(Shader& collector)
        : m_PreviousMapper(GetManagerPtrFromContext(kScriptMapper))
        , m_PreviousGraphics(GetManagerPtrFromContext(kGraphicsSettings))
    {
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        m_Mapper->AddShader(collector);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Graphics = VELTO_NEW(GraphicsSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Graphics);
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = true;
        SetManagerPtrInContext(kGraphicsSettings, m_Graphics);
    }
    ~CollectorScope()
    {
        CleanupScreenSpaceShadows();
        SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
        SetManagerPtrInContext(kGraphicsSettings, m_PreviousGraphics);
        DestroySingleObject(m_Mapper);
        DestroySingleObject(m_Graphics);
    }

private:
    Object* m_PreviousMapper;
    Object* m_PreviousGraphics;
    ScriptMapper* m_Mapper = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
};

RenderTexture* s_MapWhileDrawing = nullptr;

void RecordMapWhileDrawing(const ShadowMapJobHeader&, int, ShaderPassContext&)
{
    s_MapWhileDrawing = RenderTexture::GetActive();
}
} // namespace

TEST_F(ShadowCasterDrawingTest, ScreenSpaceShadowsCollectAMaskPerStereoEyeFromTheMapTheEyesShare)
{
    // Without stereo the collector lets the map go once the mask is made; the cache keeps the mask.
    for (const bool stereoFrame : { false, true })
    {
        SCOPED_TRACE(stereoFrame ? "stereo" : "mono");
        ShadowMapPoolScope pool;
        InstalledStubVRDevice stereo;
        stereo.active = stereoFrame;
        ASSERT_EQ(stereoFrame, m_Camera->GetStereoEnabled());
        const std::string collectorText
            = "Shader \"Hidden/Internal-PrePassCollectShadows\" { SubShader { " + LoopTestPass("") + "} }";
        CollectorScope collector(
            *MakeShader(ShaderDataWriter::MakeStoredShader("asset", collectorText.c_str(), ColorShaderEntries())));
        Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster")));
        CullCasters({ &MakeRenderer("caster", { material }) });
        ShadowMapCache cache;
        ForwardShadowRange range;
        range.worldToCamera = m_Camera->GetWorldToCameraMatrix();
        range.shadowDistance = 50.0f;
        range.fadeDistance = 50.0f;

        s_MapWhileDrawing = nullptr;
        SetShadowCasterDrawFunction(&RecordMapWhileDrawing);
        for (int eye = 0; eye < (stereoFrame ? 2 : 1); ++eye)
        {
            ForwardShadowMap map;
            map.light = &m_Light;
            map.receiverBounds = MinMaxAABB(Vector3f(-5, -5, 4), Vector3f(5, 5, 6));
            ASSERT_TRUE(PrepareForwardShadowMap(map, m_Results, &cache));
            EXPECT_EQ(eye == 0, map.jobHeader != nullptr) << "the second eye finds the map in the cache";
            RenderForwardShadowMap(map, &cache, *m_Camera, range, false, m_PassContext);
            ReleaseForwardShadowMapJob(map);
            ASSERT_NE(nullptr, map.cacheEntry);
            ASSERT_NE(nullptr, map.texture);
            EXPECT_EQ("Screenspace ShadowMap", std::string(map.texture->GetName()));
            EXPECT_EQ(stereoFrame, map.releaseTexture) << "a stereo eye's mask goes after its list";
            EXPECT_EQ(stereoFrame ? s_MapWhileDrawing : map.texture, map.cacheEntry->shadowMap)
                << "a stereo cache holds the map for the next eye, a mono one the mask";
            if (map.releaseTexture)
                GetRenderBufferManagerPtr()->ReleaseTempBuffer(static_cast<RenderTexture*>(map.texture));
        }
        InstallShadowCasterDrawing();
        RenderTexture* drawn = s_MapWhileDrawing;
        ASSERT_NE(nullptr, drawn);
        // The pool hands out again what was let go: the map itself, once the collector released it.
        RenderTexture* again = GetRenderBufferManagerPtr()->GetTempBuffer(
            drawn->GetWidth(), drawn->GetHeight(), kDepthFormat16, drawn->GetColorFormat(), 0, kRTReadWriteLinear, 1);
        EXPECT_EQ(!stereoFrame, again == drawn);
        GetRenderBufferManagerPtr()->ReleaseTempBuffer(again);
        ClearShadowMapCache(&cache);
    }
}

TEST_F(ShadowCasterDrawingTest, TheLightsCasterCullKeepsOnlyCastersOfTheCamerasLayersInsideItsVolume)
{
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster")));
    struct Case
    {
        const char* name;
        int layer;
        bool castsShadows;
        bool removalPending;
        Vector3f center;
        bool expectedCaster;
    };
    const Case cases[] = {
        { "inView", 0, true, false, Vector3f(0.0f, 0.0f, 5.0f), true },
        { "otherLayer", 3, true, false, Vector3f(1.0f, 0.0f, 5.0f), false },
        { "castsNothing", 0, false, false, Vector3f(2.0f, 0.0f, 5.0f), false },
        { "beingRemoved", 0, true, true, Vector3f(-1.0f, 0.0f, 5.0f), false },
        { "farAway", 0, true, false, Vector3f(100000.0f, 100000.0f, 5.0f), false },
        { "alsoInView", 2, true, false, Vector3f(-2.0f, 0.0f, 5.0f), true },
    };
    m_Bounds.clear();
    m_SceneNodes.clear();
    for (const Case& entry : cases)
    {
        LoopTestRenderer& renderer = MakeRenderer(entry.name, { material });
        renderer.SetShadowCastingMode(entry.castsShadows ? kShadowCastingOn : kShadowCastingOff);
        SceneNode node;
        node.renderer = &renderer;
        node.layer = entry.layer;
        node.removalPending = entry.removalPending;
        m_SceneNodes.push_back(node);
        m_Bounds.push_back(AABB(entry.center, Vector3f(0.5f, 0.5f, 0.5f)));
    }
    SceneCullingParameters& camera = m_Results.sceneCullParameters;
    camera.cullingMask = (1u << 0) | (1u << 2);
    RendererCullData& list = camera.renderers[kDynamicRenderers];
    list.nodes = m_SceneNodes.data();
    list.bounds = m_Bounds.data();
    list.count = static_cast<int32_t>(m_SceneNodes.size());
    SetupShadowCullData(*m_Camera, Vector3f(0, 0, 0), &camera, m_Results.shadowCullData);
    ActiveLight light = m_Light;
    light.insideShadowRange = 1;
    m_LightData.AddRef(); // the record's reference, dropped when the results let go of their lights
    m_Results.activeLights.lights.push_back(light);

    CullShadowCasters(m_Results);
    ASSERT_EQ(1u, m_Results.shadowedLights.size());
    const IndexList& visible = m_Results.shadowedLights[0]->cullingOutput.visible[kDynamicRenderers];
    std::vector<std::string> casters;
    for (int i = 0; i < visible.size; ++i)
        casters.push_back(cases[visible[i]].name);
    std::vector<std::string> expected;
    for (const Case& entry : cases)
        if (entry.expectedCaster)
            expected.push_back(entry.name);
    EXPECT_EQ(expected, casters);

    // A list none of whose nodes is on the camera's layers gives no caster.
    list.layers = 1u << 3;
    CullShadowCasters(m_Results);
    ASSERT_EQ(1u, m_Results.shadowedLights.size());
    EXPECT_EQ(0, m_Results.shadowedLights[0]->cullingOutput.visible[kDynamicRenderers].size);
    m_Results.activeLights.Release();
}
