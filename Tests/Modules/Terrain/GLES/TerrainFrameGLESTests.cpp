// Terrains drawn on the system's driver through a camera's whole road: the terrain manager's cull
// chooses the patches and hands them to the camera with the materials the builder's terrain
// shaders make, and the forward loop draws them, lit by a sun and a flat ambient. Far patches show
// the base map blended from the layers; near ones the splat passes.
#include "Modules/Terrain/DetailRenderer.h"
#include "Modules/Terrain/ImposterRenderTexture.h"
#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainIndexGenerator.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Modules/Terrain/TreeRenderer.h"
#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/PrimitiveMeshes.h"
#include "Tools/DataWriter/TerrainShaders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ColorRGBAf kTerrainFrameClear(0.0f, 0.0f, 1.0f, 1.0f);
const int kTerrainFrameSlots[5]
    = { kQualitySettings, kBuildSettings, kGraphicsSettings, kScriptMapper, kRenderSettings };
// A white sun 60 degrees from straight down, travelling towards +x: a flat terrain takes half of
// it by the cosine. With the flat ambient of 0.2 a flat layer shows at 0.7 of its colour: the
// layer's (200, 100, 50) as (140, 70, 35), the base map's byte blend (199, 99, 49) of it as
// (139, 69, 34).
const Vector3f kTerrainSunTravel(0.8660254f, -0.5f, 0.0f);
const float kTerrainAmbient = 0.2f;

std::string TerrainPixelText(const std::vector<uint8_t>& pixel)
{
    std::string text;
    for (uint8_t channel : pixel)
        text += std::to_string(int(channel)) + " ";
    return text;
}

bool TerrainPixelNear(const std::vector<uint8_t>& pixel, int r, int g, int b, int tolerance)
{
    return pixel.size() >= 3 && std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance
        && std::abs(pixel[2] - b) <= tolerance;
}

// The layer's (200, 100, 50) under any light: red twice the green, four times the blue.
bool TerrainPixelIsTheLitLayer(const std::vector<uint8_t>& pixel)
{
    return pixel.size() >= 3 && pixel[0] >= 40 && std::abs(pixel[0] - 2 * pixel[1]) <= 4
        && std::abs(pixel[0] - 4 * pixel[2]) <= 8;
}

class TerrainFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        for (int slot : kTerrainFrameSlots)
            m_SavedManagers.push_back(GetManagerPtrFromContext(slot));
        SetManagerPtrInContext(kQualitySettings, MakeObject<QualitySettings>());
        SetManagerPtrInContext(kBuildSettings, MakeObject<BuildSettings>());
        SetManagerPtrInContext(kGraphicsSettings, MakeObject<GraphicsSettings>());
        m_Mapper = MakeObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Settings = MakeObject<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        m_Settings->SetAmbientMode(RenderSettings::kAmbientModeFlat);
        m_Settings->SetAmbientSkyColor(ColorRGBAf(kTerrainAmbient, kTerrainAmbient, kTerrainAmbient, 1.0f));
        m_Settings->SetupAmbient();
        InitializeLightingModule();
        m_SavedTerrainManager = GetITerrainManager();
        SetITerrainManager(&m_Manager);
        // A shader finds the shaders it names while it is read: they come first.
        const std::vector<std::string>& names = TerrainShaders::ShaderNames();
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            m_Mapper->AddShader(*MakeStoredShaderMaterial(TerrainShaders::MakeShader(*name), m_Objects)->GetShader());
        m_Scene.reset(new CameraTestScene(false));
        m_Camera = &m_Scene->MakeCamera("Main");
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(kTerrainFrameClear);
        m_Camera->SetFov(60.0f);
        Quaternionf sunRotation;
        EXPECT_TRUE(LookRotationToQuaternion(kTerrainSunTravel, Vector3f(0.0f, 0.0f, 1.0f), &sunRotation));
        Matrix4x4f sunPose;
        sunPose.SetTR(Vector3f(0.0f, 50.0f, 0.0f), sunRotation);
        m_Sun.reset(new RuntimeLight(kLightDirectional));
        m_Sun->SetTransform(sunPose);
        m_Sun->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        m_Sun->SetEnabled(true);
    }
    void TearDownScene() override
    {
        if (m_Terrain != nullptr)
            m_Terrain->Flush();
        // Fog off and a black ambient put the built-in values back for the next tests.
        m_Settings->SetUseFog(false);
        m_Settings->ApplyFogParams();
        m_Settings->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        m_Settings->SetupAmbient();
        m_Sun.reset();
        m_Scene.reset();
        SetITerrainManager(m_SavedTerrainManager);
        CleanupLightingModule();
        for (size_t i = 0; i < m_SavedManagers.size(); ++i)
            SetManagerPtrInContext(kTerrainFrameSlots[i], m_SavedManagers[i]);
        for (const PPtr<Texture2D>& alphamap : m_AlphaTextures)
            DestroySingleObject(Object::IDToPointer(alphamap.GetInstanceID()));
        DestroyObjects(m_Objects);
        RenderBufferManager::CleanupRenderBufferManager();
        GetMeshVertexFormatManager().ReleaseAll();
    }

    template<class T>
    T* MakeObject()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        m_Objects.push_back(object->GetInstanceID());
        object->Reset();
        return object;
    }

    // A 4 x 4 texture of the colour.
    Texture2D& MakeFlatTexture(const ColorRGBA32& color)
    {
        Texture2D& texture = *MakeObject<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
        const std::vector<ColorRGBA32> pixels(16, color);
        texture.SetPixels32(0, pixels.data(), int(pixels.size()));
        texture.Apply(false, false);
        return texture;
    }

    // A side x side terrain, one unit between samples, heights height(x, y) of a full 1 over a
    // height of tall, with one layer of that colour tiled once over it; or, given a colour for a
    // fifth layer, that layer's half of the weight over the first's other half, drawn by the add
    // pass (the three layers between weigh nothing).
    TerrainData& MakeTerrain(int side, float tall, float (*height)(int, int), const ColorRGBA32& color,
        const ColorRGBA32* fifthLayer = nullptr)
    {
        TerrainData* data = MakeObject<TerrainData>();
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetResolution(side);
        const int samples = heightmap.GetResolution();
        heightmap.SetSize(Vector3f(samples - 1.0f, tall, samples - 1.0f));
        std::vector<float> heights(size_t(samples) * samples);
        for (int y = 0; y < samples; ++y)
            for (int x = 0; x < samples; ++x)
                heights[size_t(x + y * samples)] = height(x, y);
        heightmap.SetHeights(0, 0, samples, samples, heights.data(), false);
        Texture2D& texture = MakeFlatTexture(color);
        std::vector<SplatPrototype> layers(fifthLayer != nullptr ? 5 : 1);
        for (SplatPrototype& layer : layers)
        {
            layer.texture = PPtr<Texture2D>(&texture);
            layer.tileSize = Vector2f(samples - 1.0f, samples - 1.0f);
        }
        if (fifthLayer != nullptr)
            layers[4].texture = PPtr<Texture2D>(&MakeFlatTexture(*fifthLayer));
        data->GetSplatDatabase().Init(16, 16);
        data->GetSplatDatabase().SetSplatPrototypes(layers);
        if (fifthLayer != nullptr)
        {
            const int resolution = data->GetSplatDatabase().GetAlphamapResolution();
            std::vector<float> weights(size_t(resolution) * resolution * 5, 0.0f);
            for (size_t p = 0; p < weights.size(); p += 5)
                weights[p] = weights[p + 4] = 0.5f;
            data->GetSplatDatabase().SetAlphamaps(0, 0, resolution, resolution, weights.data());
        }
        m_AlphaTextures = data->GetSplatDatabase().m_AlphaTextures;

        Velto::GameObject& gameObject = m_Scene->MakeGameObject("Terrain");
        m_Terrain = &m_Scene->Attach<Terrain>(gameObject);
        m_Terrain->SetMaterialType(Terrain::kMaterialBuiltInLegacyDiffuse);
        m_Terrain->SetTerrainData(PPtr<TerrainData>(data));
        return *data;
    }

    void LookDownFrom(const Vector3f& position)
    {
        Quaternionf down;
        EXPECT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), &down));
        m_Scene->TransformOf(*m_Camera).SetPositionAndRotation(position, down);
    }

    // One tree prototype: a unit cube in the tree shader's flat colour.
    void AddTreePrototype(TerrainData& data, const ColorRGBAf& color)
    {
        Mesh* mesh = MakeObject<Mesh>();
        PrimitiveMeshes::FillMesh(*mesh, PrimitiveMeshes::kCube);
        Velto::GameObject& prefab = m_Scene->MakeGameObject("Cube Tree");
        m_Scene->Attach<MeshFilter>(prefab).SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer& renderer = m_Scene->Attach<MeshRenderer>(prefab);
        Velto::Material* material = Velto::Material::CreateMaterial(m_Mapper->FindShader(TerrainShaders::kTreeName), 0);
        m_Objects.push_back(material->GetInstanceID());
        material->SetColor(RavidoDev::FastPropertyName("_Color"), color);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Velto::Material>(material), 0);
        data.GetTreePrototypes().push_back(TreePrototype { PPtr<Velto::GameObject>(&prefab), 1.0f });
        data.GetTreeDatabase().RefreshPrototypes();
    }
    void PlantTree(TerrainData& data, float x, float z, float scale)
    {
        TreeInstance tree;
        tree.position = Vector3f(x / 32.0f, 0.0f, z / 32.0f);
        tree.widthScale = tree.heightScale = scale;
        data.GetTreeInstances().push_back(tree);
    }

    // Grass of one prototype in a flat colour over the detail cells x 16..23, z 8..15 (one detail
    // patch of the 4 x 4 over the terrain, a cell a unit), one object a cell, standing still: no
    // wave, a white tint and the same healthy and dry colour.
    void AddGrass(TerrainData& data, int renderMode, const ColorRGBA32& color)
    {
        Texture2D& texture = MakeFlatTexture(color);
        std::vector<DetailPrototype> prototypes(1);
        prototypes[0].prototypeTexture = PPtr<Texture2D>(&texture);
        prototypes[0].renderMode = renderMode;
        prototypes[0].minWidth = prototypes[0].maxWidth = 1.0f;
        prototypes[0].minHeight = prototypes[0].maxHeight = 1.0f;
        prototypes[0].healthyColor = prototypes[0].dryColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        DetailDatabase& details = data.GetDetailDatabase();
        details.m_WavingGrassAmount = 0.0f;
        details.m_WavingGrassTint = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        details.SetDetailPrototypes(prototypes);
        details.SetDetailResolution(32, 8);
        const std::vector<int> counts(8 * 8, 1);
        details.SetLayer(16, 8, 8, 8, 0, counts.data());
    }

    void UseGreenLinearFogFrom10To30()
    {
        m_Settings->SetUseFog(true);
        m_Settings->SetFogMode(RenderSettings::kFogModeLinear);
        m_Settings->SetLinearFogStart(10.0f);
        m_Settings->SetLinearFogEnd(30.0f);
        m_Settings->SetFogColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        m_Settings->ApplyFogParams();
    }

    void Render() { m_Camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string()); }

    std::vector<uint8_t> Pixel(int x, int y) const { return ReadMaterialPixel(GetGfxDevice(), x, y); }

    std::vector<int> m_Objects;
    std::vector<Object*> m_SavedManagers;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    ScriptMapper* m_Mapper = nullptr;
    TerrainManager m_Manager;
    ITerrainManager* m_SavedTerrainManager = nullptr;
    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    Terrain* m_Terrain = nullptr;
    RenderSettings* m_Settings = nullptr;
    std::unique_ptr<RuntimeLight> m_Sun;
};

// The scene makes the imposter's camera while it lives: the registry here holds stand-ins.
class ImposterCameraFromScene
{
public:
    explicit ImposterCameraFromScene(CameraTestScene& scene)
    {
        s_Scene = &scene;
        ImposterRenderTexture::SetCameraFunctions(
            []() -> Camera* { return &s_Scene->MakeCamera("Imposter Camera", false); }, [](Camera&) {});
    }
    ~ImposterCameraFromScene()
    {
        ImposterRenderTexture::SetCameraFunctions(nullptr, nullptr);
        s_Scene = nullptr;
    }

private:
    static CameraTestScene* s_Scene;
};

CameraTestScene* ImposterCameraFromScene::s_Scene = nullptr;

float TerrainFlatHeight(int, int)
{
    return 0.0f;
}

// Flat up to the middle, then rising at 45 degrees along x (over a height of 16): the slope faces
// the sun, which comes from -x.
float TerrainSlopeFromTheMiddle(int x, int)
{
    return x <= 16 ? 0.0f : (x - 16) / 16.0f;
}

// A channel of the layer lit by the sun at that cosine and the ambient.
int TerrainLitChannel(int value, float cosine)
{
    return std::min(255, int(std::lround(value * (cosine + kTerrainAmbient))));
}

// Rising along x with a ridge on every odd column: a coarser patch misses the ridges by a whole
// unit at a height of 20, far more than a small pixel error lets it, so every patch is drawn at
// level 0.
float TerrainRidgedRamp(int x, int)
{
    return x / 128.0f + (x % 2) * 0.05f;
}
} // namespace

TEST_F(TerrainFrameGLESTest, AFarFlatTerrainShowsItsLayerThroughTheBaseMap)
{
    MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255));
    m_Terrain->SetSplatMapDistance(0.0f);
    LookDownFrom(Vector3f(16.0f, 20.0f, 16.0f));
    Render();
    // The byte blend scales a full weight's 255 to 254: 200 becomes 199, lit at 0.7 (139, 69, 34).
    for (const int point : { 8, 32, 56 })
    {
        const std::vector<uint8_t> pixel = Pixel(point, point);
        EXPECT_TRUE(TerrainPixelNear(pixel, 139, 69, 34, 2)) << point << ": " << TerrainPixelText(pixel);
    }
}

TEST_F(TerrainFrameGLESTest, ANearFlatTerrainShowsItsLayerThroughTheSplatPass)
{
    MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255));
    LookDownFrom(Vector3f(16.0f, 20.0f, 16.0f));
    Render();
    // The layer's full weight, lit at 0.7.
    const std::vector<uint8_t> pixel = Pixel(32, 32);
    EXPECT_TRUE(TerrainPixelNear(pixel, 140, 70, 35, 2)) << TerrainPixelText(pixel);
}

// The splat pass and the base map are lit by the sun: a slope turned towards it is brighter than
// the flat ground by the cosines of its normal and the ground's with the sun's way.
TEST_F(TerrainFrameGLESTest, ASlopeFacingTheSunIsBrighterThanTheFlatGroundByTheirCosines)
{
    const struct
    {
        const char* what;
        float splatDistance;
        int r, g, b;
    } passes[] = {
        { "splat pass", 1000.0f, 200, 100, 50 },
        // The byte blend of the base map: 200 becomes 199.
        { "base map", 0.0f, 199, 99, 49 },
    };
    // The sun shines towards +x and down: the flat ground takes cos 60 degrees of it, the slope
    // (normal (-1, 1, 0) / sqrt 2) cos 15 degrees.
    const float flatCosine = 0.5f;
    const float slopeCosine = (0.8660254f + 0.5f) * 0.70710678f;
    MakeTerrain(33, 16.0f, &TerrainSlopeFromTheMiddle, ColorRGBA32(200, 100, 50, 255));
    LookDownFrom(Vector3f(16.0f, 40.0f, 16.0f));
    for (const auto& pass : passes)
    {
        SCOPED_TRACE(pass.what);
        m_Terrain->SetSplatMapDistance(pass.splatDistance);
        Render();
        const struct
        {
            Vector3f world;
            float cosine;
        } spots[] = { { Vector3f(8.0f, 0.0f, 16.0f), flatCosine }, { Vector3f(24.0f, 8.0f, 16.0f), slopeCosine } };
        for (const auto& spot : spots)
        {
            const Vector3f screen = m_Camera->WorldToScreenPoint(spot.world);
            const std::vector<uint8_t> pixel = Pixel(int(screen.x), int(screen.y));
            EXPECT_TRUE(TerrainPixelNear(pixel, TerrainLitChannel(pass.r, spot.cosine),
                TerrainLitChannel(pass.g, spot.cosine), TerrainLitChannel(pass.b, spot.cosine), 3))
                << spot.world.x << ": " << TerrainPixelText(pixel);
        }
    }
}

// Linear fog from 10 to 30 takes half of the lit ground 20 below the camera towards the fog's
// colour, through the splat pass and the base map alike.
TEST_F(TerrainFrameGLESTest, LinearFogTakesTheGroundHalfWayToTheFogColourAtHalfTheFogsReach)
{
    UseGreenLinearFogFrom10To30();
    MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255));
    LookDownFrom(Vector3f(16.0f, 20.0f, 16.0f));
    Render();
    // Half of the lit (140, 70, 35) and half of the fog's (0, 255, 0).
    EXPECT_TRUE(TerrainPixelNear(Pixel(32, 32), 70, 162, 17, 3)) << TerrainPixelText(Pixel(32, 32));
    m_Terrain->SetSplatMapDistance(0.0f);
    Render();
    // The base map's (139, 69, 34) the same way.
    EXPECT_TRUE(TerrainPixelNear(Pixel(32, 32), 70, 162, 17, 3)) << TerrainPixelText(Pixel(32, 32));
}

// A fifth layer is drawn by the add pass, lit as the first pass is and added over it: the two
// halves of the weight make the whole blend under the light, and in the fog the add pass fades
// to nothing, so the fog's colour is counted once.
TEST_F(TerrainFrameGLESTest, TheAddPassAddsItsLayersLitOverTheFirstPassAndTheFogOnce)
{
    const ColorRGBA32 fifth(0, 0, 200, 255);
    MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255), &fifth);
    LookDownFrom(Vector3f(16.0f, 20.0f, 16.0f));
    Render();
    // Half of (200, 100, 50) and half of (0, 0, 200), lit at 0.7.
    EXPECT_TRUE(TerrainPixelNear(Pixel(32, 32), 70, 35, 87, 3)) << TerrainPixelText(Pixel(32, 32));
    UseGreenLinearFogFrom10To30();
    Render();
    // Half of that and half of the fog's (0, 255, 0).
    EXPECT_TRUE(TerrainPixelNear(Pixel(32, 32), 35, 145, 44, 3)) << TerrainPixelText(Pixel(32, 32));
}

// Several patches in one frame each draw (none is lost to a merged batch), all of them the finest
// ones stitched nowhere, and cover the view as the patches' own meshes drawn by mesh renderers do.
TEST_F(TerrainFrameGLESTest, ThePatchesDrawAsTheirMeshesDrawnByMeshRenderers)
{
    MakeTerrain(65, 20.0f, &TerrainRidgedRamp, ColorRGBA32(200, 100, 50, 255));
    m_Terrain->SetSplatMapDistance(0.0f);
    m_Terrain->SetHeightmapPixelError(0.01f);
    LookDownFrom(Vector3f(32.0f, 60.0f, 32.0f));
    Render();
    std::vector<uint8_t> terrainFrame(size_t(kScreenSize) * kScreenSize * 4, 0);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, terrainFrame.data()));
    const Terrain::Renderer* cached = m_Terrain->GetRenderer(*m_Camera, false);
    ASSERT_NE(nullptr, cached);
    int drawn = 0;
    for (const QuadTreeNode& node : cached->terrain->GetNodes())
        if (node.mode == QuadTreeNode::kNodeVisible)
        {
            ++drawn;
            EXPECT_EQ(0, node.level) << node.x << " " << node.y;
            EXPECT_EQ(15, node.edgeMask) << node.x << " " << node.y;
        }
    EXPECT_EQ(16, drawn);

    // The finest patches as meshes of their own, drawn by mesh renderers with the base material.
    dynamic_array<Mesh*> meshes(kMemTempAlloc);
    cached->terrain->GetMeshPatches(meshes);
    ASSERT_EQ(16u, meshes.size());
    Velto::Material* baseMaterial = m_Manager.TryGetSplatBaseMaterial(m_Terrain);
    ASSERT_NE(nullptr, baseMaterial);
    m_Terrain->SetEditorRenderFlags(0);
    for (Mesh* mesh : meshes)
    {
        m_Objects.push_back(mesh->GetInstanceID());
        Velto::GameObject& gameObject = m_Scene->MakeGameObject("Patch");
        MeshRenderer& renderer = m_Scene->Attach<MeshRenderer>(gameObject);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Velto::Material>(baseMaterial), 0);
        renderer.SetSharedMesh(PPtr<Mesh>(mesh));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    Render();
    std::vector<uint8_t> meshFrame(terrainFrame.size(), 0);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, meshFrame.data()));
    int differing = 0, terrainPixels = 0, clearPixels = 0;
    for (size_t i = 0; i < terrainFrame.size(); i += 4)
    {
        // The ridges face the sun each its own way: the layer's colour under some light.
        terrainPixels += TerrainPixelIsTheLitLayer({ terrainFrame[i], terrainFrame[i + 1], terrainFrame[i + 2] });
        clearPixels += TerrainPixelNear({ terrainFrame[i], terrainFrame[i + 1], terrainFrame[i + 2] }, 0, 0, 255, 2);
        for (size_t c = 0; c < 3; ++c)
            differing += std::abs(int(terrainFrame[i + c]) - int(meshFrame[i + c])) > 2 ? 1 : 0;
    }
    EXPECT_GT(terrainPixels, kScreenSize * kScreenSize / 2) << "the terrain fills most of the view";
    EXPECT_GT(clearPixels, 0) << "and leaves the clear colour around it";
    EXPECT_EQ(0, differing);
}

// One-frame mesh renderers of patch meshes (289 vertices, the full-resolution triangle list) with
// one material are handed to the renderer kind as one run, and every one of them draws what the
// patches draw.
TEST_F(TerrainFrameGLESTest, OneFrameMeshRenderersOfPatchMeshesWithOneMaterialAllDraw)
{
    MakeTerrain(65, 20.0f, &TerrainRidgedRamp, ColorRGBA32(200, 100, 50, 255));
    m_Terrain->SetSplatMapDistance(0.0f);
    m_Terrain->SetHeightmapPixelError(0.01f);
    LookDownFrom(Vector3f(32.0f, 60.0f, 32.0f));
    Render();
    std::vector<uint8_t> terrainFrame(size_t(kScreenSize) * kScreenSize * 4, 0);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, terrainFrame.data()));

    dynamic_array<Mesh*> meshes(kMemTempAlloc);
    m_Terrain->GetRenderer(*m_Camera, false)->terrain->GetMeshPatches(meshes);
    ASSERT_EQ(16u, meshes.size());
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    TerrainIndexGenerator::GetIndexList(15, triangles);
    for (Mesh* mesh : meshes)
    {
        m_Objects.push_back(mesh->GetInstanceID());
        ASSERT_TRUE(
            mesh->SetIndices(triangles.data(), static_cast<unsigned>(triangles.size()), 0, kPrimitiveTriangles));
    }
    Velto::Material* baseMaterial = m_Manager.TryGetSplatBaseMaterial(m_Terrain);
    ASSERT_NE(nullptr, baseMaterial);
    m_Terrain->SetEditorRenderFlags(0);
    for (Mesh* mesh : meshes)
        ASSERT_NE(nullptr,
            AddMeshIntermediateRenderer(Matrix4x4f::identity, mesh, PPtr<Velto::Material>(baseMaterial), 0,
                kShadowCastingOff, true, 0, m_Camera));
    Render();
    std::vector<uint8_t> meshFrame(terrainFrame.size(), 0);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, meshFrame.data()));
    int differing = 0;
    for (size_t i = 0; i < terrainFrame.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            differing += std::abs(int(terrainFrame[i + c]) - int(meshFrame[i + c])) > 2 ? 1 : 0;
    EXPECT_EQ(0, differing);
}

// A legacy tree under the camera draws as its mesh through culling's tree list, one past the
// billboard distance as a quad of its picture in the imposter texture; the terrain shows between.
TEST_F(TerrainFrameGLESTest, NearLegacyTreesDrawAsMeshesAndFarOnesAsBillboardsOfTheirPicture)
{
    ImposterCameraFromScene imposterCamera(*m_Scene);
    TerrainData& data = MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255));
    AddTreePrototype(data, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    PlantTree(data, 16.0f, 16.0f, 4.0f);
    PlantTree(data, 5.0f, 5.0f, 4.0f);
    m_Terrain->SetTreeDistance(100.0f);
    m_Terrain->SetTreeBillboardDistance(8.0f);
    m_Terrain->SetTreeCrossFadeLength(0.0f);
    LookDownFrom(Vector3f(16.0f, 20.0f, 16.0f));
    Render();
    const Terrain::Renderer* cached = m_Terrain->GetRenderer(*m_Camera, false);
    ASSERT_NE(nullptr, cached);
    ASSERT_EQ(1u, cached->trees->GetMeshTrees().size());
    EXPECT_EQ(0, cached->trees->GetMeshTrees()[0]);
    EXPECT_EQ(1u, cached->trees->GetSingleBillboards().size());

    const struct
    {
        const char* what;
        Vector3f world;
        int r, g, b;
    } spots[] = {
        // The cube's top, 2 above the ground, under the camera.
        { "mesh tree", Vector3f(16.0f, 2.0f, 16.0f), 0, 255, 0 },
        { "billboard", Vector3f(5.0f, 0.0f, 5.0f), 0, 255, 0 },
        { "terrain between", Vector3f(10.0f, 0.0f, 10.0f), 140, 70, 35 },
    };
    for (const auto& spot : spots)
    {
        SCOPED_TRACE(spot.what);
        const Vector3f screen = m_Camera->WorldToScreenPoint(spot.world);
        const std::vector<uint8_t> pixel = Pixel(int(screen.x), int(screen.y));
        EXPECT_TRUE(TerrainPixelNear(pixel, spot.r, spot.g, spot.b, 2)) << TerrainPixelText(pixel);
    }
    // The tree renderers go before the imposter's camera does.
    m_Terrain->Flush();
}

// Each prototype's picture fills its own area of the imposter texture in its flat colour.
TEST_F(TerrainFrameGLESTest, TheImposterTextureHoldsEachPrototypesPictureInItsArea)
{
    ImposterCameraFromScene imposterCamera(*m_Scene);
    TerrainData& data = MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255));
    AddTreePrototype(data, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    AddTreePrototype(data, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    PlantTree(data, 5.0f, 5.0f, 4.0f);
    m_Terrain->SetTreeBillboardDistance(8.0f);
    LookDownFrom(Vector3f(16.0f, 20.0f, 16.0f));
    Render();
    const Terrain::Renderer* cached = m_Terrain->GetRenderer(*m_Camera, false);
    ASSERT_NE(nullptr, cached);
    ImposterRenderTexture* imposter = cached->trees->GetImposter();
    ASSERT_NE(nullptr, imposter);
    ASSERT_TRUE(imposter->IsSupported());
    ASSERT_EQ(2u, imposter->GetAreas().size());
    RenderTexture* texture = imposter->GetTexture();
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, kCubeFaceUnknown, 0));
    const int colors[2][3] = { { 0, 255, 0 }, { 255, 0, 0 } };
    for (int area = 0; area < 2; ++area)
    {
        SCOPED_TRACE(area);
        const Rectf& rect = imposter->GetAreas()[size_t(area)];
        const int x = int((rect.x + rect.width * 0.5f) * imposter->GetAtlasWidth());
        const std::vector<uint8_t> pixel = Pixel(x, ImposterRenderTexture::kBillboardHeight / 2);
        EXPECT_TRUE(TerrainPixelNear(pixel, colors[area][0], colors[area][1], colors[area][2], 2))
            << TerrainPixelText(pixel);
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    m_Terrain->Flush();
}

namespace
{
// Grass drawn by the detail renderer lands where the test's own draw of the same patch mesh with
// the same material puts it; the terrain shows around it. The waves stand still (no amount), so
// both draws give the shader the same values.
class TerrainGrassGLESTest : public TerrainFrameGLESTest
{
protected:
    void ExpectGrassDrawsAsItsPatchMesh(int mode)
    {
        TerrainData& data = MakeTerrain(33, 1.0f, &TerrainFlatHeight, ColorRGBA32(200, 100, 50, 255));
        AddGrass(data, mode, ColorRGBA32(250, 0, 250, 255));
        // Low and looking along +z over the grass, which stands edge-on to a camera looking down.
        Quaternionf look;
        ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, -5.0f, 12.0f), Vector3f(0.0f, 1.0f, 0.0f), &look));
        Velto::Transform& eye = m_Scene->TransformOf(*m_Camera);
        eye.SetPositionAndRotation(Vector3f(20.0f, 5.0f, 0.0f), look);
        Render();
        std::vector<uint8_t> grassFrame(size_t(kScreenSize) * kScreenSize * 4, 0);
        ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, grassFrame.data()));

        const Terrain::Renderer* cached = m_Terrain->GetRenderer(*m_Camera, false);
        ASSERT_NE(nullptr, cached);
        ASSERT_NE(nullptr, cached->details);
        ASSERT_EQ(1u, cached->details->GetCachedPatchCount(mode)) << "one patch of grass in reach";
        Mesh* patch = cached->details->GrabCachedPatch(2, 1, mode, m_Terrain->GetDetailObjectDensity()).mesh;
        ASSERT_NE(nullptr, patch);
        Velto::Material* material = cached->details->GetMaterial(mode);
        ASSERT_NE(nullptr, material);

        // The shader's values for this camera, given to the test's own renderer: the camera's
        // place and the detail distance for the fade, no wave, and the camera's own axes for
        // billboards.
        const float distance = m_Terrain->GetDetailObjectDistance();
        const Vector3f position = eye.GetPosition();
        const Vector3f right = eye.TransformDirection(Vector3f(1.0f, 0.0f, 0.0f));
        const Vector3f up = eye.TransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
        typedef RavidoDev::FastPropertyName Name;
        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.SetVector(
            Name("_CameraPosition"), Vector4f(position.x, position.y, position.z, 1.0f / (distance * distance)));
        sheet.SetVector(Name("_WaveAndDistance"), Vector4f(0.0f, 0.0f, 0.0f, distance * distance));
        sheet.SetVector(Name("_WavingTint"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        sheet.SetVector(Name("_CameraRight"), Vector4f(right.x, right.y, right.z, 0.0f));
        sheet.SetVector(Name("_CameraUp"), Vector4f(up.x, up.y, up.z, 0.0f));
        sheet.ComputeHash();
        m_Terrain->SetEditorRenderFlags(Terrain::kRenderHeightmap | Terrain::kRenderTrees);
        MeshIntermediateRenderer* own = AddMeshIntermediateRenderer(
            Matrix4x4f::identity, patch, PPtr<Velto::Material>(material), 0, kShadowCastingOff, true, 0, m_Camera);
        ASSERT_NE(nullptr, own);
        own->CopyCustomPropertiesFrom(sheet);
        Render();
        std::vector<uint8_t> meshFrame(grassFrame.size(), 0);
        ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, meshFrame.data()));

        int differing = 0, grassPixels = 0, terrainPixels = 0;
        for (size_t i = 0; i < grassFrame.size(); i += 4)
        {
            const int r = grassFrame[i], g = grassFrame[i + 1], b = grassFrame[i + 2];
            // The flat colour, darkened towards the foot by the blade's vertex colour (160 of 255).
            grassPixels += g <= 2 && std::abs(r - b) <= 2 && r >= 150 ? 1 : 0;
            terrainPixels += TerrainPixelNear({ grassFrame[i], grassFrame[i + 1], grassFrame[i + 2] }, 140, 70, 35, 2);
            for (size_t c = 0; c < 3; ++c)
                differing += std::abs(int(grassFrame[i + c]) - int(meshFrame[i + c])) > 2 ? 1 : 0;
        }
        EXPECT_GT(grassPixels, 40) << "the grass shows";
        EXPECT_GT(terrainPixels, kScreenSize * kScreenSize / 4) << "and the terrain around it";
        EXPECT_EQ(0, differing);
        // In front of the grass and beside it the terrain shows.
        for (const Vector3f& world : { Vector3f(20.0f, 0.0f, 5.0f), Vector3f(14.0f, 0.0f, 12.0f) })
        {
            const Vector3f screen = m_Camera->WorldToScreenPoint(world);
            const std::vector<uint8_t> pixel = Pixel(int(screen.x), int(screen.y));
            EXPECT_TRUE(TerrainPixelNear(pixel, 140, 70, 35, 2))
                << world.x << "," << world.z << ": " << TerrainPixelText(pixel);
        }
    }
};
} // namespace

TEST_F(TerrainGrassGLESTest, GrassMeshesDrawAsTheirPatchMeshDrawnWithTheDetailMaterial)
{
    ExpectGrassDrawsAsItsPatchMesh(2);
}

TEST_F(TerrainGrassGLESTest, GrassBillboardsDrawAsTheirPatchMeshDrawnWithTheDetailMaterial)
{
    ExpectGrassDrawsAsItsPatchMesh(0);
}
