// A lit, shadowed frame on the system's driver: a plane, a cube above it and a directional light
// with hard shadows, seen from above by a camera through the engine's whole road: scene culling,
// the lighting module's light culling, shadow-map preparation and rendering, and the forward loop
// with the builder's lit shader. The pixels are read back where the test puts them from the light's
// direction. The same frames drawn with the shaders the builder writes for games to find by name
// ("Standard", "Unlit/Color") show their lighting, shadows and fog.
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/CollectShadowsShader.h"
#include "Tools/DataWriter/LitShadowShaders.h"
#include "Tools/DataWriter/PrimitiveMeshes.h"
#include "Tools/DataWriter/SurfaceShaders.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ColorRGBAf kShadowFrameClear(0.0f, 0.0f, 1.0f, 1.0f);
const ColorRGBAf kShadowFrameAlbedo(0.8f, 0.8f, 0.8f, 1.0f);
const Vector3f kCubeCentre(0.0f, 2.0f, 0.0f);
const float kCubeHalfSize = 1.0f;
const float kPlaneHalfSize = 5.0f;
// The sun comes down at 45 degrees, travelling towards +x.
const Vector3f kSunTravel(0.70710678f, -0.70710678f, 0.0f);

// The shader's ambient plus the sun by its cosine, as the shader computes them, in 0..255.
float ExpectedPlaneValue(float lambert, float lit)
{
    return 255.0f * kShadowFrameAlbedo.r * (0.25f + lambert * lit * 0.75f);
}

int Grey(const std::vector<uint8_t>& pixel)
{
    return pixel.size() >= 3 ? (int(pixel[0]) + int(pixel[1]) + int(pixel[2])) / 3 : -1;
}

std::string PixelText(const std::vector<uint8_t>& pixel)
{
    std::string text;
    for (uint8_t channel : pixel)
        text += std::to_string(int(channel)) + " ";
    return text;
}

// The first shadow-map header the caster drawing sees in a frame, held past the frame so the test
// can tell who else still holds it; the engine's drawing runs as it would.
ShadowMapJobHeader* s_SeenShadowHeader = nullptr;

void DrawCastersAndHoldHeader(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context)
{
    if (s_SeenShadowHeader == nullptr)
    {
        s_SeenShadowHeader = const_cast<ShadowMapJobHeader*>(&header);
        s_SeenShadowHeader->AddRef();
    }
    DrawShadowCastersOfCascade(header, cascade, context);
}

// How the sun's shadows reach the receivers: from its map directly, or with screen-space
// shadows on, from the map's cascades collected into a screen-space mask.
struct ShadowFrameOptions
{
    bool screenSpace = false;
    int cascades = 1;
    // A shader of the builder's named ones in place of the test's lit one, and the material's colour.
    const char* shaderName = nullptr;
    ColorRGBAf color = kShadowFrameAlbedo;
};

// One frame's world: the settings that turn shadows on, the texture pool, the lighting module, the
// lights, the plane and the cube with the lit shader, and the camera above them. Everything is
// made on the device current when it is built and gone when it goes.
class ShadowFrameWorld
{
public:
    ShadowFrameWorld(std::vector<int>& objects, const ShadowFrameOptions& options)
        : m_Objects(objects)
    {
        RenderBufferManager::InitRenderBufferManager();
        for (int slot : kShadowFrameSlots)
            m_SavedManagers.push_back(GetManagerPtrFromContext(slot));
        QualitySettings* quality = MakeObject<QualitySettings>();
        // Pixel lights besides the main one; a shadow range that keeps the map's texels small.
        quality->SetPixelLightCount(4);
        quality->SetShadowDistance(20.0f);
        quality->SetShadowCascades(options.cascades);
        SetManagerPtrInContext(kQualitySettings, quality);
        SetManagerPtrInContext(kBuildSettings, MakeObject<BuildSettings>());
        GraphicsSettings* graphics = MakeObject<GraphicsSettings>();
        graphics->m_ShaderSettings.useScreenSpaceShadows = options.screenSpace;
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        ScriptMapper* mapper = MakeObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        InitializeLightingModule();

        m_Scene.reset(new CameraTestScene(false));
        // Held headers stay readable after the frame.
        SetShadowCasterDrawFunction(&DrawCastersAndHoldHeader);
        if (options.screenSpace)
            mapper->AddShader(
                *MakeStoredShaderMaterial(BuiltinShaders::MakeCollectShadowsShader(), m_Objects)->GetShader());
        m_Material = MakeStoredShaderMaterial(options.shaderName != nullptr
                ? SurfaceShaders::MakeShader(options.shaderName)
                : LitShadowShaders::MakeLitShadowedShader(options.screenSpace
                        ? LitShadowShaders::kReceiveFromScreenMask
                        : LitShadowShaders::kReceiveFromShadowMap),
            m_Objects);
        m_Material->SetColor(RavidoDev::FastPropertyName("_Color"), options.color);
        if (options.shaderName != nullptr)
        {
            // The named shaders sample "_MainTex": white, as the player's own textures give it.
            m_OwnBuiltinTextures = builtintex::GetWhiteTexture() == nullptr;
            if (m_OwnBuiltinTextures)
                builtintex::GenerateBuiltinTextures();
            m_Material->SetTexture(RavidoDev::FastPropertyName("_MainTex"), builtintex::GetWhiteTexture());
        }

        // The named shaders cull back faces and read every channel: they draw the engine's own
        // plane and cube, the cube scaled to the test's size.
        const bool primitives = options.shaderName != nullptr;
        MeshRenderer& plane = AddMeshRenderer(
            "Plane", primitives ? MakePrimitive(PrimitiveMeshes::kPlane) : MakePlaneMesh(), Vector3f(0.0f, 0.0f, 0.0f));
        plane.SetShadowCastingMode(kShadowCastingOff);
        MeshRenderer& cube
            = AddMeshRenderer("Cube", primitives ? MakePrimitive(PrimitiveMeshes::kCube) : MakeCubeMesh(), kCubeCentre);
        if (primitives)
            cube.GetGameObject().QueryComponentTransform()->SetLocalScale(
                Vector3f(2.0f * kCubeHalfSize, 2.0f * kCubeHalfSize, 2.0f * kCubeHalfSize));

        m_Sun.reset(new RuntimeLight(kLightDirectional));
        m_Sun->SetTransform(LightPose(Vector3f(0.0f, 10.0f, 0.0f), kSunTravel));
        m_Sun->SetShadowType(kShadowHard);
        m_Sun->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        m_Sun->SetEnabled(true);

        m_Camera = &m_Scene->MakeCamera("Main");
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(kShadowFrameClear);
        m_Camera->SetFov(60.0f);
        Quaternionf down;
        EXPECT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), &down));
        m_Scene->TransformOf(*m_Camera).SetPositionAndRotation(Vector3f(0.0f, 12.0f, 0.0f), down);
    }

    ~ShadowFrameWorld()
    {
        if (m_Settings != nullptr)
        {
            // Fog off and a black ambient put the built-in values back for the next frames.
            m_Settings->SetUseFog(false);
            m_Settings->ApplyFogParams();
            m_Settings->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
            m_Settings->SetupAmbient();
        }
        ReleaseHeldHeader();
        m_Point.reset();
        m_Spot.reset();
        m_Sun.reset();
        InstallShadowCasterDrawing();
        m_Scene.reset();
        CleanupLightingModule();
        for (size_t i = 0; i < m_SavedManagers.size(); ++i)
            SetManagerPtrInContext(kShadowFrameSlots[i], m_SavedManagers[i]);
        DestroyObjects(m_Objects);
        if (m_OwnBuiltinTextures)
            builtintex::DestroyBuiltinTexturesForTests();
        if (m_OwnSkyboxHooks)
            Skybox::CleanupClass();
        RenderBufferManager::CleanupRenderBufferManager();
        // The meshes' formats keep the device's declarations, which go with the device after
        // the test; the next test's device makes its own.
        GetMeshVertexFormatManager().ReleaseAll();
    }

    // A white point light of that range and intensity, casting no shadows.
    void AddPointLight(const Vector3f& position, float range, float intensity)
    {
        m_Point.reset(new RuntimeLight(kLightPoint));
        Matrix4x4f pose = Matrix4x4f::identity;
        pose.SetPosition(position);
        m_Point->GetWritableData().m_Range = range;
        m_Point->SetTransform(pose);
        m_Point->SetIntensity(intensity);
        m_Point->SetEnabled(true);
    }

    // A white spot light shining straight down with that cone, casting no shadows.
    void AddSpotLight(const Vector3f& position, float range, float angle, float intensity)
    {
        m_Spot.reset(new RuntimeLight(kLightSpot));
        m_Spot->GetWritableData().m_Range = range;
        m_Spot->GetWritableData().m_SpotAngle = angle;
        m_Spot->SetTransform(LightPose(position, Vector3f(0.0f, -1.0f, 0.0f)));
        m_Spot->SetIntensity(intensity);
        m_Spot->SetEnabled(true);
    }

    // Render settings with a flat grey ambient of that level, applied to the built-in values.
    RenderSettings& Settings(float ambient = 0.4f)
    {
        if (m_Settings == nullptr)
        {
            m_Settings = MakeObject<RenderSettings>();
            SetManagerPtrInContext(kRenderSettings, m_Settings);
        }
        m_Settings->SetAmbientMode(RenderSettings::kAmbientModeFlat);
        m_Settings->SetAmbientSkyColor(ColorRGBAf(ambient, ambient, ambient, 1.0f));
        m_Settings->SetupAmbient();
        return *m_Settings;
    }

    Velto::Material& GetMaterial() { return *m_Material; }

    // The camera clears to a "Skybox/6 Sided" sky of the render settings whose faces (front +z,
    // back -z, left +x, right -x, up +y, down -y) are each a texture of one colour.
    void UseSixSidedSky(const ColorRGBA32 (&faces)[6])
    {
        Velto::Material* sky = MakeStoredShaderMaterial(SurfaceShaders::MakeShader("Skybox/6 Sided"), m_Objects);
        const char* const names[6] = { "_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex" };
        for (int face = 0; face < 6; ++face)
        {
            Texture2D& texture = *MakeObject<Texture2D>();
            EXPECT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
            const std::vector<ColorRGBA32> pixels(16, faces[face]);
            texture.SetPixels32(0, pixels.data(), int(pixels.size()));
            texture.Apply(false, false);
            sky->SetTexture(RavidoDev::FastPropertyName(names[face]), &texture);
        }
        // Tint and exposure that leave the texels as they are.
        sky->SetColor(RavidoDev::FastPropertyName("_Tint"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        sky->SetFloat(RavidoDev::FastPropertyName("_Exposure"), 1.0f);
        Settings().SetSkyboxMaterial(sky);
        m_Camera->SetClearFlags(1);
        // The camera reaches the sky through the skybox class's hooks.
        m_OwnSkyboxHooks = Camera::GetRoadHooks().getSkyboxMaterial == nullptr;
        if (m_OwnSkyboxHooks)
            Skybox::InitializeClass();
    }

    // The camera moved to look from that point at the other.
    void LookAt(const Vector3f& from, const Vector3f& at)
    {
        const Vector3f direction = at - from;
        const bool vertical = std::fabs(direction.y) > 0.9f * Magnitude(direction);
        Quaternionf rotation;
        EXPECT_TRUE(LookRotationToQuaternion(
            direction, vertical ? Vector3f(0.0f, 0.0f, 1.0f) : Vector3f(0.0f, 1.0f, 0.0f), &rotation));
        m_Scene->TransformOf(*m_Camera).SetPositionAndRotation(from, rotation);
    }

    void Render()
    {
        ReleaseHeldHeader();
        m_Camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    }

    // The back buffer's pixel where the camera sees the world point.
    std::vector<uint8_t> PixelAt(const Vector3f& world) const
    {
        const Vector3f screen = m_Camera->WorldToScreenPoint(world);
        return ReadMaterialPixel(GetGfxDevice(), int(std::floor(screen.x)), int(std::floor(screen.y)));
    }

    std::vector<uint8_t> Frame(int size) const
    {
        std::vector<uint8_t> pixels(size_t(size) * size * 4, 0);
        EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, size, size, pixels.data()));
        return pixels;
    }

    // The header the frame drew its shadow map from, with the test's own reference on it; null
    // when no shadow map was drawn.
    ShadowMapJobHeader* HeldHeader() const { return s_SeenShadowHeader; }
    void ReleaseHeldHeader()
    {
        if (s_SeenShadowHeader != nullptr)
            s_SeenShadowHeader->Release();
        s_SeenShadowHeader = nullptr;
    }

private:
    template<class T>
    T* MakeObject()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        m_Objects.push_back(object->GetInstanceID());
        object->Reset();
        return object;
    }

    static Matrix4x4f LightPose(const Vector3f& position, const Vector3f& forward)
    {
        Quaternionf rotation;
        EXPECT_TRUE(LookRotationToQuaternion(forward, Vector3f(0.0f, 0.0f, 1.0f), &rotation));
        Matrix4x4f pose;
        pose.SetTR(position, rotation);
        return pose;
    }

    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals)
    {
        Mesh& mesh = *MakeObject<Mesh>();
        std::vector<uint16_t> indices;
        for (uint16_t quad = 0; quad < positions.size() / 4; ++quad)
            for (uint16_t corner : { 0, 1, 2, 0, 2, 3 })
                indices.push_back(uint16_t(quad * 4 + corner));
        EXPECT_TRUE(mesh.SetVertices(positions.data(), unsigned(positions.size())));
        mesh.SetNormals(normals.data(), unsigned(normals.size()));
        EXPECT_TRUE(mesh.SetIndices(indices.data(), unsigned(indices.size()), 0, kPrimitiveTriangles));
        return mesh;
    }

    // The square quad of a face with that normal and half size around the centre.
    static void AddFace(std::vector<Vector3f>& positions, std::vector<Vector3f>& normals, const Vector3f& centre,
        const Vector3f& normal, float half)
    {
        const Vector3f side = std::fabs(normal.y) > 0.5f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f);
        const Vector3f across = Cross(normal, side);
        const Vector3f u = across * half;
        const Vector3f v = Cross(normal, across) * half;
        const Vector3f middle = centre + normal * half;
        for (const Vector3f& corner : { middle - u - v, middle - u + v, middle + u + v, middle + u - v })
        {
            positions.push_back(corner);
            normals.push_back(normal);
        }
    }

    Mesh& MakePrimitive(PrimitiveMeshes::Kind kind)
    {
        Mesh& mesh = *MakeObject<Mesh>();
        PrimitiveMeshes::FillMesh(mesh, kind);
        return mesh;
    }

    Mesh& MakePlaneMesh()
    {
        std::vector<Vector3f> positions, normals;
        AddFace(positions, normals, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), kPlaneHalfSize);
        // The face sits half its size along its normal: bring it back onto y = 0.
        for (Vector3f& position : positions)
            position.y = 0.0f;
        return MakeMesh(positions, normals);
    }

    Mesh& MakeCubeMesh()
    {
        std::vector<Vector3f> positions, normals;
        const Vector3f axes[3] = { Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f) };
        for (const Vector3f& axis : axes)
        {
            AddFace(positions, normals, Vector3f(0.0f, 0.0f, 0.0f), axis, kCubeHalfSize);
            AddFace(positions, normals, Vector3f(0.0f, 0.0f, 0.0f), -axis, kCubeHalfSize);
        }
        return MakeMesh(positions, normals);
    }

    MeshRenderer& AddMeshRenderer(const char* name, Mesh& mesh, const Vector3f& position)
    {
        Velto::GameObject& gameObject = m_Scene->MakeGameObject(name);
        gameObject.QueryComponentTransform()->SetPosition(position);
        MeshRenderer& renderer = m_Scene->Attach<MeshRenderer>(gameObject);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Velto::Material>(m_Material), 0);
        renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return renderer;
    }

    static constexpr int kShadowFrameSlots[5]
        = { kQualitySettings, kBuildSettings, kGraphicsSettings, kScriptMapper, kRenderSettings };

    std::vector<int>& m_Objects;
    std::vector<Object*> m_SavedManagers;
    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_Material = nullptr;
    std::unique_ptr<RuntimeLight> m_Sun;
    std::unique_ptr<RuntimeLight> m_Point;
    std::unique_ptr<RuntimeLight> m_Spot;
    Camera* m_Camera = nullptr;
    RenderSettings* m_Settings = nullptr;
    bool m_OwnBuiltinTextures = false;
    bool m_OwnSkyboxHooks = false;
};

class ShadowedFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override { m_SavedNative = GetGraphicsCaps().hasNativeShadowMap; }
    void TearDownScene() override
    {
        m_World.reset();
        if (m_Client != nullptr)
        {
            SetGfxDevice(nullptr);
            VELTO_DELETE(m_Client, kMemGfxDevice);
            m_Client = nullptr;
            GetGfxDeviceSetupHooks() = m_SavedHooks;
            SetGfxThreadingMode(kGfxThreadingModeDirect);
        }
        GetGraphicsCaps().hasNativeShadowMap = m_SavedNative;
    }

    ShadowFrameWorld& MakeWorld(const ShadowFrameOptions& options = ShadowFrameOptions())
    {
        m_World.reset(new ShadowFrameWorld(m_FrameObjects, options));
        return *m_World;
    }

    // The world drawn with one of the builder's named shaders in that colour, under a grey ambient.
    ShadowFrameWorld& MakeNamedShaderWorld(const char* shaderName, const ColorRGBAf& color = kShadowFrameAlbedo)
    {
        ShadowFrameOptions options;
        options.shaderName = shaderName;
        options.color = color;
        ShadowFrameWorld& world = MakeWorld(options);
        world.Settings();
        return world;
    }

    // From here on the frames go through the device client with a render thread, on a device of
    // its own; what the direct device made goes first.
    void SwitchToThreadedDevice()
    {
        m_World.reset();
        DestroyDevice();
        m_SavedHooks = GetGfxDeviceSetupHooks();
        GetGfxDeviceSetupHooks().createRealDevice = CreateGLESGfxDevice;
        GetGfxDeviceSetupHooks().createClientDevice = nullptr;
        m_Client = static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxCreateThreaded));
        ASSERT_NE(nullptr, m_Client);
        SetGfxDevice(m_Client);
        ASSERT_NE(nullptr, m_Client->GetDeviceWorker()->GetThread());
    }

    // The world point a ray from the light through the cube's top face centre lands on the plane.
    static Vector3f ShadowOfCubeTop()
    {
        const Vector3f top = kCubeCentre + Vector3f(0.0f, kCubeHalfSize, 0.0f);
        return top + kSunTravel * (top.y / -kSunTravel.y);
    }

    void ExpectLitAndShadowed(ShadowFrameWorld& world)
    {
        const std::vector<uint8_t> clear = { 0, 0, 255, 255 };
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), 1, 1), 2))
            << PixelText(ReadMaterialPixel(GetGfxDevice(), 1, 1));
        const float lambert = -kSunTravel.y;
        const std::vector<uint8_t> lit = world.PixelAt(Vector3f(-3.0f, 0.0f, 3.0f));
        const std::vector<uint8_t> shadowed = world.PixelAt(ShadowOfCubeTop());
        EXPECT_NEAR(ExpectedPlaneValue(lambert, 1.0f), Grey(lit), 3.0f) << PixelText(lit);
        EXPECT_NEAR(ExpectedPlaneValue(lambert, 0.0f), Grey(shadowed), 3.0f) << PixelText(shadowed);
        // The other side of the cube, where no shadow falls, is lit.
        const std::vector<uint8_t> beside = world.PixelAt(Vector3f(-2.5f, 0.0f, 0.0f));
        EXPECT_NEAR(ExpectedPlaneValue(lambert, 1.0f), Grey(beside), 3.0f) << PixelText(beside);
    }

    std::vector<int> m_FrameObjects;
    std::unique_ptr<ShadowFrameWorld> m_World;
    GfxDeviceClient* m_Client = nullptr;
    GfxDeviceSetupHooks m_SavedHooks;
    bool m_SavedNative = false;
};
} // namespace

TEST_F(ShadowedFrameGLESTest, TheCubeShadowsThePlaneWhereTheLightFallsPastIt)
{
    struct Variant
    {
        const char* what;
        bool native;
        int format;
    };
    // The comparison sampler where the driver has one ("SHADOWS_NATIVE"), the depth compared in
    // the shader where it has not.
    const Variant variants[] = { { "native comparison", true, 3 }, { "depth texture", false, 1 } };
    const bool driverNative = GetGraphicsCaps().hasNativeShadowMap;
    for (const Variant& variant : variants)
    {
        SCOPED_TRACE(variant.what);
        if (variant.native && !driverNative)
            continue;
        GetGraphicsCaps().hasNativeShadowMap = variant.native;
        ShadowFrameWorld& world = MakeWorld();
        world.Render();
        ASSERT_NE(nullptr, world.HeldHeader()) << "the sun's shadow map is drawn";
        EXPECT_EQ(variant.format, world.HeldHeader()->format);
        ExpectLitAndShadowed(world);
        m_World.reset();
        GetGraphicsCaps().hasNativeShadowMap = driverNative;
    }
}

TEST_F(ShadowedFrameGLESTest, APointLightsAdditivePassBrightensThePlaneNearItOnly)
{
    const Vector3f lamp(-3.0f, 1.0f, -3.0f);
    const Vector3f underLamp(-3.0f, 0.0f, -3.0f);
    const Vector3f far(3.0f, 0.0f, 3.0f);
    ShadowFrameWorld& world = MakeWorld();
    world.Render();
    const std::vector<uint8_t> nearBefore = world.PixelAt(underLamp);
    const std::vector<uint8_t> farBefore = world.PixelAt(far);
    const float intensity = 0.3f;
    world.AddPointLight(lamp, 2.5f, intensity);
    world.Render();
    const std::vector<uint8_t> nearAfter = world.PixelAt(underLamp);
    const std::vector<uint8_t> farAfter = world.PixelAt(far);
    // Right under the lamp, which faces it square on: the albedo times the light by its falloff a
    // unit away in a range of 2.5.
    const float falloff = 1.0f - (1.0f / 2.5f) * (1.0f / 2.5f);
    EXPECT_NEAR(Grey(nearBefore) + 255.0f * kShadowFrameAlbedo.r * intensity * falloff, Grey(nearAfter), 4.0f)
        << PixelText(nearBefore) << "/ " << PixelText(nearAfter);
    EXPECT_TRUE(NearPixel(farBefore, farAfter, 1)) << PixelText(farBefore) << "/ " << PixelText(farAfter);
}

TEST_F(ShadowedFrameGLESTest, TheThreadedDeviceDrawsTheSamePixelsAndGivesTheHeaderBack)
{
    std::vector<uint8_t> direct;
    {
        ShadowFrameWorld& world = MakeWorld();
        world.Render();
        direct = world.Frame(kScreenSize);
        ExpectLitAndShadowed(world);
    }
    SwitchToThreadedDevice();
    ShadowFrameWorld& world = MakeWorld();
    world.Render();
    const std::vector<uint8_t> threaded = world.Frame(kScreenSize);
    ExpectLitAndShadowed(world);
    ASSERT_EQ(direct.size(), threaded.size());
    int differing = 0;
    for (size_t i = 0; i < direct.size(); ++i)
        if (std::abs(int(direct[i]) - int(threaded[i])) > 1)
            ++differing;
    EXPECT_EQ(0, differing);
    // The read-back waited for the render thread: the loop and the device have let go of the
    // header, and only the test's own reference is left.
    ASSERT_NE(nullptr, world.HeldHeader());
    EXPECT_EQ(1, world.HeldHeader()->GetRefCount());
}

TEST_F(ShadowedFrameGLESTest, WithScreenSpaceShadowsTheCascadesAreCollectedIntoTheMaskTheReceiversSample)
{
    struct Layout
    {
        int cascades;
        int tilesAcross, tilesDown;
    };
    // Two cascades side by side in a map twice as wide as high, four in a 2x2 grid.
    const Layout layouts[] = { { 2, 2, 1 }, { 4, 2, 2 } };
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.cascades);
        ShadowFrameOptions options;
        options.screenSpace = true;
        options.cascades = layout.cascades;
        ShadowFrameWorld& world = MakeWorld(options);
        world.Render();
        const ShadowMapJobHeader* header = world.HeldHeader();
        ASSERT_NE(nullptr, header);
        EXPECT_EQ(layout.cascades, header->cascadeCount);
        EXPECT_EQ(layout.tilesAcross, header->tilesAcross);
        EXPECT_EQ(layout.tilesDown, header->tilesDown);
        EXPECT_EQ(header->width * layout.tilesDown, header->height * layout.tilesAcross);
        ExpectLitAndShadowed(world);
        m_World.reset();
    }
}

TEST_F(ShadowedFrameGLESTest, UnderTheStandardShaderTheCubesLitFaceIsBrighterThanItsFarOneBothInItsColour)
{
    ShadowFrameWorld& world = MakeNamedShaderWorld("Standard", ColorRGBAf(0.8f, 0.3f, 0.2f, 1.0f));
    // The sun comes from -x: the top takes it at 45 degrees, the +x side not at all.
    world.LookAt(Vector3f(4.0f, 5.0f, 0.5f), kCubeCentre);
    world.Render();
    const std::vector<uint8_t> lit = world.PixelAt(kCubeCentre + Vector3f(0.0f, kCubeHalfSize, 0.0f));
    const std::vector<uint8_t> far = world.PixelAt(kCubeCentre + Vector3f(kCubeHalfSize, 0.0f, 0.0f));
    for (const std::vector<uint8_t>* face : { &lit, &far })
        EXPECT_TRUE((*face)[0] > (*face)[1] + 10 && (*face)[1] >= (*face)[2]) << PixelText(*face);
    EXPECT_GT(int(lit[0]), int(far[0]) + 30) << PixelText(lit) << "/ " << PixelText(far);
}

TEST_F(ShadowedFrameGLESTest, UnderTheStandardShaderTheCubeShadowsThePlane)
{
    ShadowFrameWorld& world = MakeNamedShaderWorld("Standard");
    world.Render();
    ASSERT_NE(nullptr, world.HeldHeader()) << "the sun's shadow map is drawn";
    const std::vector<uint8_t> shadowed = world.PixelAt(ShadowOfCubeTop());
    const std::vector<uint8_t> lit = world.PixelAt(Vector3f(-3.0f, 0.0f, 3.0f));
    EXPECT_LT(Grey(shadowed), 0.75f * Grey(lit)) << PixelText(shadowed) << "/ " << PixelText(lit);
}

TEST_F(ShadowedFrameGLESTest, WithLinearFogTheFarPlaneTakesTheFogColourAndTheNearCubeNot)
{
    ShadowFrameWorld& world = MakeNamedShaderWorld("Standard");
    RenderSettings& settings = world.Settings();
    // The camera is 12 above the plane and 9 above the cube's top.
    settings.SetUseFog(true);
    settings.SetFogMode(RenderSettings::kFogModeLinear);
    settings.SetLinearFogStart(10.0f);
    settings.SetLinearFogEnd(11.5f);
    settings.SetFogColor(ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
    settings.ApplyFogParams();
    world.Render();
    const std::vector<uint8_t> plane = world.PixelAt(Vector3f(-3.0f, 0.0f, 3.0f));
    const std::vector<uint8_t> top = world.PixelAt(kCubeCentre + Vector3f(0.0f, kCubeHalfSize, 0.0f));
    EXPECT_TRUE(NearPixel({ 255, 0, 255, 255 }, plane, 3)) << PixelText(plane);
    EXPECT_GT(int(top[1]), 60) << PixelText(top);
}

TEST_F(ShadowedFrameGLESTest, UnderTheStandardShaderAPointLightBrightensThePlaneNearItOnly)
{
    ShadowFrameWorld& world = MakeNamedShaderWorld("Standard");
    world.Render();
    const Vector3f underLamp(-3.0f, 0.0f, -3.0f);
    const Vector3f far(3.0f, 0.0f, 3.0f);
    const std::vector<uint8_t> nearBefore = world.PixelAt(underLamp);
    const std::vector<uint8_t> farBefore = world.PixelAt(far);
    world.AddPointLight(Vector3f(-3.0f, 1.0f, -3.0f), 2.5f, 0.5f);
    world.Render();
    const std::vector<uint8_t> nearAfter = world.PixelAt(underLamp);
    const std::vector<uint8_t> farAfter = world.PixelAt(far);
    EXPECT_GT(Grey(nearAfter), Grey(nearBefore) + 20) << PixelText(nearBefore) << "/ " << PixelText(nearAfter);
    EXPECT_TRUE(NearPixel(farBefore, farAfter, 1)) << PixelText(farBefore) << "/ " << PixelText(farAfter);
}

TEST_F(ShadowedFrameGLESTest, UnlitColorDrawsItsColourWithinOneWhateverTheLight)
{
    ShadowFrameWorld& world = MakeNamedShaderWorld("Unlit/Color", ColorRGBAf(0.2f, 0.6f, 0.4f, 1.0f));
    world.Render();
    for (const Vector3f& point :
        { kCubeCentre + Vector3f(0.0f, kCubeHalfSize, 0.0f), ShadowOfCubeTop(), Vector3f(-3.0f, 0.0f, 3.0f) })
    {
        const std::vector<uint8_t> pixel = world.PixelAt(point);
        EXPECT_TRUE(NearPixel({ 51, 153, 102, 255 }, pixel, 1)) << PixelText(pixel);
    }
}

TEST_F(ShadowedFrameGLESTest, UnderTheStandardShaderASpotLightsConeIsBrighterThanOutsideIt)
{
    ShadowFrameWorld& world = MakeNamedShaderWorld("Standard");
    world.Render();
    const Vector3f inCone(-3.0f, 0.0f, -3.0f);
    const Vector3f outside(-3.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> inBefore = world.PixelAt(inCone);
    const std::vector<uint8_t> outBefore = world.PixelAt(outside);
    // A cone of 40 degrees from 3 above: about 1.1 wide on the plane, well short of the other point.
    world.AddSpotLight(Vector3f(-3.0f, 3.0f, -3.0f), 6.0f, 40.0f, 0.8f);
    world.Render();
    const std::vector<uint8_t> inAfter = world.PixelAt(inCone);
    const std::vector<uint8_t> outAfter = world.PixelAt(outside);
    EXPECT_GT(Grey(inAfter), Grey(inBefore) + 20) << PixelText(inBefore) << "/ " << PixelText(inAfter);
    EXPECT_TRUE(NearPixel(outBefore, outAfter, 1)) << PixelText(outBefore) << "/ " << PixelText(outAfter);
}

TEST_F(ShadowedFrameGLESTest, TransparentDiffuseAtHalfAlphaBlendsOverWhatIsBehind)
{
    // Plane and cube are both drawn with it: over the blue clear the plane is half red, half blue.
    ShadowFrameWorld& world
        = MakeNamedShaderWorld("Legacy Shaders/Transparent/Diffuse", ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f));
    world.Render();
    const std::vector<uint8_t> plane = world.PixelAt(Vector3f(-3.0f, 0.0f, 3.0f));
    EXPECT_GT(int(plane[0]), 40) << PixelText(plane);
    EXPECT_NEAR(127, int(plane[2]), 3) << PixelText(plane);
    EXPECT_LT(int(plane[1]), 3) << PixelText(plane);
}

TEST_F(ShadowedFrameGLESTest, TransparentCutoutDiffuseDiscardsBelowTheCutoff)
{
    for (float alpha : { 0.4f, 0.6f })
    {
        SCOPED_TRACE(alpha);
        ShadowFrameWorld& world
            = MakeNamedShaderWorld("Legacy Shaders/Transparent/Cutout/Diffuse", ColorRGBAf(1.0f, 0.0f, 0.0f, alpha));
        world.GetMaterial().SetFloat(RavidoDev::FastPropertyName("_Cutoff"), 0.5f);
        world.Render();
        const std::vector<uint8_t> plane = world.PixelAt(Vector3f(-3.0f, 0.0f, 3.0f));
        if (alpha < 0.5f)
            EXPECT_TRUE(NearPixel({ 0, 0, 255, 255 }, plane, 1)) << PixelText(plane);
        else
            EXPECT_TRUE(plane[0] > 40 && plane[2] < 3) << PixelText(plane);
        m_World.reset();
    }
}

TEST_F(ShadowedFrameGLESTest, TheSixSidedSkyShowsEachFaceOnItsAxis)
{
    const ColorRGBA32 faces[6]
        = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
              ColorRGBA32(255, 255, 0, 255), ColorRGBA32(0, 255, 255, 255), ColorRGBA32(255, 0, 255, 255) };
    const Vector3f axes[6] = { Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(1.0f, 0.0f, 0.0f),
        Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f) };
    // Far from the plane and the cube, so that only the sky is in view.
    const Vector3f eye(100.0f, 1.0f, 100.0f);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        ShadowFrameWorld& world = MakeNamedShaderWorld("Standard");
        world.UseSixSidedSky(faces);
        world.LookAt(eye, eye + axes[face]);
        world.Render();
        const std::vector<uint8_t> middle = ReadMaterialPixel(GetGfxDevice(), kScreenSize / 2, kScreenSize / 2);
        EXPECT_TRUE(NearPixel({ faces[face].r, faces[face].g, faces[face].b, 255 }, middle, 2)) << PixelText(middle);
        m_World.reset();
    }
}
