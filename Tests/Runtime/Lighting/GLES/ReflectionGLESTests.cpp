// The sky, the reflection probes' convolution and blend, their renders and the ambient bake on the
// system's driver, with the builder's cube and test sky shaders: every texel read back is one the
// test knows the colour of.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Lighting/AmbientProbeBaker.h"
#include "Runtime/Lighting/CubemapGPUConvolution.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Lighting/SkyboxGenerator.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/CubemapShaders.h"
#include "Tools/DataWriter/SkyboxTestShaders.h"

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kReflectionCubeSize = 16;

// The six-face sky's colours in its pass order (+Z, -Z, +X, -X, +Y, -Y).
const std::array<SkyboxTestShaders::FaceColor, 6> kSkyFaceColors
    = { { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 255, 0, 255 }, { 0, 255, 255 } } };

std::vector<uint8_t> Bytes(const SkyboxTestShaders::FaceColor& color)
{
    return { uint8_t(color.r), uint8_t(color.g), uint8_t(color.b), 255 };
}

// A device at the test's level with the screen, the texture pool, a camera scene drawing nothing
// but its clear, the builder's cube shaders in a script mapper of the test's own and the skybox's
// road hooks; everything is put back, the materials made from the shaders destroyed before the
// device.
class ReflectionGLESTest : public ShaderGLESTest
{
protected:
    bool StartAt(GfxDeviceLevelGL level)
    {
        if (level == kGfxLevelES2)
            StartDevice();
        else if (!StartDeviceAt(level))
            return false;
        if (device == nullptr)
            return false;
        PrepareManagerContextForTests();
        Texture::InitializeClass();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(64, 64, true, 0);
        RenderBufferManager::InitRenderBufferManager();
        m_MadeTextures = builtintex::GetBlackCube() == nullptr;
        if (m_MadeTextures)
            builtintex::GenerateBuiltinTextures();
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        objects.push_back(m_Mapper->GetInstanceID());
        // Cube levels are rendered into from OpenGL ES 3 on (llvmpipe's OpenGL ES 2 shaders have no
        // level-of-detail look-ups).
        if (level != kGfxLevelES2)
        {
            AddShader("Hidden/CubeCopy", CubemapShaders::MakeCubeCopyShader());
            AddShader("Hidden/CubeBlur", CubemapShaders::MakeCubeBlurShader());
            AddShader("Hidden/CubeBlend", CubemapShaders::MakeCubeBlendShader());
            AddShader("Hidden/BlitCopy", BuiltinShaders::MakeBlitCopyShader());
        }
        m_PreviousMapper = GetManagerPtrFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Scene.reset(new CameraTestScene(false));
        m_Renderer.reset(new RecordingSceneRenderer());
        m_SavedRoadHooks = Camera::GetRoadHooks();
        Skybox::InitializeClass();
        m_Started = true;
        return true;
    }

    void TearDown() override
    {
        if (m_Started)
        {
            ReleaseCubemapGPUMaterials();
            ImageFilters::CleanupClass();
            SkyboxGenerator::ReleaseSkyboxVertexBuffers();
            Camera::SetRoadHooks(m_SavedRoadHooks);
            m_Renderer.reset();
            m_Scene.reset();
            SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
            RenderBufferManager::CleanupRenderBufferManager();
            if (m_MadeTextures)
                builtintex::DestroyBuiltinTexturesForTests();
            ReleaseScreenManager();
            DestroyObjects(objects);
            Texture::CleanupClass();
        }
        ShaderGLESTest::TearDown();
    }

    void AddShader(const char* name, ShaderDataWriter::StoredShader stored)
    {
        m_Mapper->AddBuiltinShader(name, MakeStoredShaderMaterial(stored, objects)->GetShader());
    }

    // A created cube render texture of the test's size, destroyed with the test's objects.
    RenderTexture* MakeCube(bool mips)
    {
        RenderTexture* cube
            = ReflectionProbes::AllocateRenderTexture("test cube", kReflectionCubeSize, false, true, mips);
        EXPECT_NE(nullptr, cube);
        if (cube != nullptr)
            objects.push_back(cube->GetInstanceID());
        return cube;
    }

    void ClearFace(RenderTexture* cube, int level, int face, const ColorRGBAf& color)
    {
        ASSERT_TRUE(RenderTexture::SetActive(cube, level, static_cast<CubemapFace>(face), 0));
        device->Clear(kGfxClearColor, color, 1.0f, 0);
    }

    // The middle texel of a face's level.
    std::vector<uint8_t> ReadFace(RenderTexture* cube, int level, int face)
    {
        RenderTexture::SetActive(cube, level, static_cast<CubemapFace>(face), 0);
        const int middle = (kReflectionCubeSize >> level) / 2;
        std::vector<uint8_t> pixel = ReadMaterialPixel(*device, middle, middle);
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        return pixel;
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    std::unique_ptr<RecordingSceneRenderer> m_Renderer;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
    Camera::RoadHooks m_SavedRoadHooks;
    bool m_MadeTextures = false;
    bool m_Started = false;
};

std::string Describe(const std::vector<uint8_t>& pixel)
{
    std::string text;
    for (uint8_t value : pixel)
        text += std::to_string(int(value)) + " ";
    return text;
}

TEST_F(ReflectionGLESTest, AUniformCubeConvolvesToItsColourAtEveryLevel)
{
    if (!StartAt(kGfxLevelES3))
        GTEST_SKIP() << "no OpenGL ES 3 context";
    RenderTexture* result = MakeCube(true);
    RenderTexture* scratch = MakeCube(true);
    ASSERT_NE(nullptr, result);
    ASSERT_NE(nullptr, scratch);
    const ColorRGBAf color(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
    // Level 0 holds the colour, the others red, which the convolution must replace.
    for (int face = 0; face < 6; ++face)
        for (int level = 0; (kReflectionCubeSize >> level) > 0; ++level)
        {
            ClearFace(result, level, face, level == 0 ? color : ColorRGBAf(1, 0, 0, 1));
            ClearFace(scratch, level, face, ColorRGBAf(1, 0, 0, 1));
        }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    EXPECT_EQ(1, CubemapGPUConvolution(result, scratch, false, 63, 1, INT_MAX, true));
    EXPECT_EQ(2, result->GetSettings().m_FilterMode);
    const std::vector<uint8_t> expected = { 64, 128, 192, 255 };
    for (int face = 0; face < 6; ++face)
        for (int level = 0; (kReflectionCubeSize >> level) > 0; ++level)
        {
            const std::vector<uint8_t> pixel = ReadFace(result, level, face);
            EXPECT_TRUE(NearPixel(expected, pixel, 1))
                << "face " << face << " level " << level << ": " << Describe(pixel);
        }
    // Without the last face the chain is not finished and the filter stays point.
    EXPECT_EQ(0, CubemapGPUConvolution(result, scratch, false, 31, 1, INT_MAX, true));
    EXPECT_EQ(0, result->GetSettings().m_FilterMode);
}

TEST_F(ReflectionGLESTest, ABlendOfACubeWithItselfCopiesItIntoEveryFaceAndLevel)
{
    if (!StartAt(kGfxLevelES3))
        GTEST_SKIP() << "no OpenGL ES 3 context";
    RenderTexture* source = MakeCube(false);
    RenderTexture* target = MakeCube(true);
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, target);
    for (int face = 0; face < 6; ++face)
    {
        const SkyboxTestShaders::FaceColor& c = kSkyFaceColors[face];
        ClearFace(source, 0, face, ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f));
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    // A factor above 1 acts as 1; below 0 as 0, which takes the first texture alone.
    ASSERT_TRUE(CubemapGPUBlend(source, source, 1.5f, target));
    for (int face = 0; face < 6; ++face)
        for (int level = 0; (kReflectionCubeSize >> level) > 0; ++level)
        {
            const std::vector<uint8_t> pixel = ReadFace(target, level, face);
            EXPECT_TRUE(NearPixel(Bytes(kSkyFaceColors[face]), pixel, 1))
                << "face " << face << " level " << level << ": " << Describe(pixel);
        }
    ASSERT_TRUE(CubemapGPUBlend(source, builtintex::GetBlackCube(), -0.5f, target));
    EXPECT_TRUE(NearPixel(Bytes(kSkyFaceColors[3]), ReadFace(target, 2, 3), 1));
}

TEST_F(ReflectionGLESTest, AClearedSkyShowsTheColourOfTheSideTheCameraFaces)
{
    ASSERT_TRUE(StartAt(kGfxLevelES2));
    Camera& camera = m_Scene->MakeCamera("sky camera", false);
    camera.SetClearFlags(1);
    camera.SetFov(90.0f);
    camera.SetAspect(1.0f);
    Skybox& skybox = m_Scene->Attach<Skybox>(*camera.GetGameObjectPtr());
    skybox.SetMaterial(MakeStoredShaderMaterial(SkyboxTestShaders::MakeSixColorSkyboxShader(kSkyFaceColors), objects));
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(kReflectionCubeSize, kReflectionCubeSize,
        kDepthFormat24, device->GetDefaultRTFormat(), 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, target);
    camera.SetTargetTexture(target);
    const struct
    {
        const char* what;
        Vector3f forward;
        Vector3f up;
        int pass;
    } cases[] = {
        { "+Z", Vector3f(0, 0, 1), Vector3f(0, 1, 0), 0 },
        { "-Z", Vector3f(0, 0, -1), Vector3f(0, 1, 0), 1 },
        { "+X", Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2 },
        { "-X", Vector3f(-1, 0, 0), Vector3f(0, 1, 0), 3 },
        { "+Y", Vector3f(0, 1, 0), Vector3f(0, 0, 1), 4 },
        { "-Y", Vector3f(0, -1, 0), Vector3f(0, 0, 1), 5 },
    };
    for (const auto& c : cases)
    {
        Quaternionf rotation;
        ASSERT_TRUE(LookRotationToQuaternion(c.forward, c.up, &rotation));
        // Looking along the transform's forward axis: the inverse of its pose, z turned round.
        const Vector3f position(3, -2, 5);
        m_Scene->TransformOf(camera).SetPositionAndRotation(position, rotation);
        Matrix4x4f inversePose;
        inversePose.SetTRInverse(position, rotation);
        Matrix4x4f view;
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        view *= inversePose;
        camera.SetWorldToCameraMatrix(view);
        camera.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
        const std::vector<uint8_t> centre
            = ReadMaterialPixel(*device, kReflectionCubeSize / 2, kReflectionCubeSize / 2);
        EXPECT_TRUE(NearPixel(Bytes(kSkyFaceColors[c.pass]), centre, 1)) << c.what << ": " << Describe(centre);
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    camera.SetTargetTexture(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(target);
}

TEST_F(ReflectionGLESTest, BakingAOneColourSkyGivesThatColourAsTheConstantTerm)
{
    ASSERT_TRUE(StartAt(kGfxLevelES2));
    Velto::Material* sky = MakeStoredShaderMaterial(SkyboxTestShaders::MakeFlatSkyboxShader(), objects);
    const ColorRGBAf color(0.8f, 0.4f, 0.2f, 1.0f);
    sky->SetColor(RavidoDev::FastPropertyName("_Color"), color);
    SphericalHarmonicsL2 probe;
    ASSERT_TRUE(AmbientProbeBaker::BakeAmbientProbe(sky, probe, 1.0f));
    const float linear[3] = { GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b) };
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount; ++i)
        {
            const float value = probe.sh[c * SphericalHarmonicsL2::kCoeffCount + i];
            if (i == 0)
                EXPECT_NEAR(linear[c], value, linear[c] * 0.01f) << c;
            else
                EXPECT_NEAR(0.0f, value, 0.01f) << c << " " << i;
        }
}

// The probes' manager, a quality level with realtime probes and the real camera class, which the
// probes' hidden camera is made of.
class ReflectionProbeGLESTest : public ReflectionGLESTest
{
protected:
    bool StartProbes()
    {
        if (!StartAt(kGfxLevelES3))
            return false;
        // The probes' hidden camera is made by class, so game objects, transforms and cameras are
        // the real classes while the test runs.
        SwapFactory(kClassIDGameObject, &ProduceRealForProbeTests<Velto::GameObject>);
        SwapFactory(kClassIDTransform, &ProduceRealForProbeTests<Velto::Transform>);
        SwapFactory(kClassIDCamera, &ProduceRealForProbeTests<Camera>);
        m_OwnsManager = GetReflectionProbesPtr() == nullptr;
        if (m_OwnsManager)
            ReflectionProbes::InitializeClass();
        m_SavedSteps = ReflectionProbes::SetRenderSteps(nullptr);
        m_SavedQuality = GetManagerPtrFromContext(kQualitySettings);
        m_Quality = VELTO_NEW(QualitySettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Quality);
        objects.push_back(m_Quality->GetInstanceID());
        m_Quality->SetRealtimeReflectionProbes(true);
        SetManagerPtrInContext(kQualitySettings, m_Quality);
        m_SavedSettings = GetManagerPtrFromContext(kRenderSettings);
        m_Settings = VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Settings);
        objects.push_back(m_Settings->GetInstanceID());
        m_Settings->Reset();
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        return true;
    }
    void TearDown() override
    {
        if (m_Quality != nullptr)
        {
            if (m_Probe != nullptr)
            {
                m_Probe->RemoveFromManager();
                m_Probe = nullptr;
            }
            GetReflectionProbes().SetDefaultTexture(nullptr, 1.0f);
            if (m_OwnsManager)
                ReflectionProbes::CleanupClass();
            else if (Camera* camera = GetReflectionProbes().GetCamera())
                Velto::DestroyObjectHighLevel(&camera->GetGameObject());
            ReflectionProbes::SetRenderSteps(m_SavedSteps);
            SetManagerPtrInContext(kQualitySettings, m_SavedQuality);
            SetManagerPtrInContext(kRenderSettings, m_SavedSettings);
        }
        for (const auto& saved : m_SavedFactories)
            Object::ClassIDToRTTI(saved.first)->factory = saved.second;
        m_SavedFactories.clear();
        ReflectionGLESTest::TearDown();
    }

    template<class T>
    static Object* ProduceRealForProbeTests(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return VELTO_NEW(T, label)(label, mode);
    }
    void SwapFactory(int classID, Object::FactoryFunction* factory)
    {
        m_SavedFactories.emplace_back(classID, Object::ClassIDToRTTI(classID)->factory);
        Object::ClassIDToRTTI(classID)->factory = factory;
    }

    Velto::Material* MakeFlatSky(const ColorRGBAf& color)
    {
        Velto::Material* sky = MakeStoredShaderMaterial(SkyboxTestShaders::MakeFlatSkyboxShader(), objects);
        sky->SetColor(RavidoDev::FastPropertyName("_Color"), color);
        return sky;
    }

    void ExpectCubeOfColour(RenderTexture* cube, const std::vector<uint8_t>& expected)
    {
        ASSERT_NE(nullptr, cube);
        for (int face = 0; face < 6; ++face)
            for (int level = 0; (cube->GetWidth() >> level) > 0 && (level == 0 || cube->GetMipMap()); ++level)
            {
                const std::vector<uint8_t> pixel = ReadFace(cube, level, face);
                EXPECT_TRUE(NearPixel(expected, pixel, 2))
                    << "face " << face << " level " << level << ": " << Describe(pixel);
            }
    }

    QualitySettings* m_Quality = nullptr;
    RenderSettings* m_Settings = nullptr;
    ReflectionProbe* m_Probe = nullptr;
    Object* m_SavedQuality = nullptr;
    Object* m_SavedSettings = nullptr;
    ReflectionProbeRenderSteps* m_SavedSteps = nullptr;
    bool m_OwnsManager = false;
    std::vector<std::pair<int, Object::FactoryFunction*>> m_SavedFactories;
};

TEST_F(ReflectionProbeGLESTest, ARealtimeProbeRendersConvolvesAndPresentsItsSurroundings)
{
    if (!StartProbes())
        GTEST_SKIP() << "no OpenGL ES 3 context";
    ASSERT_NE(nullptr, GetReflectionProbes().GetCamera()) << "the probes' camera was not made";
    Velto::GameObject& owner = m_Scene->MakeGameObject("probe");
    m_Probe = &m_Scene->Attach<ReflectionProbe>(owner);
    m_Probe->SetMode(ReflectionProbe::kModeRealtime);
    m_Probe->SetResolution(kReflectionCubeSize);
    m_Probe->SetHDR(false);
    m_Probe->SetClearFlags(2);
    m_Probe->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 0.0f));
    m_Probe->AddToManager();
    m_Settings->SetReflectionBounces(2);
    EXPECT_EQ(1, GetReflectionProbes().GetPendingJobCount());
    GetReflectionProbes().Update();

    EXPECT_FALSE(m_Probe->IsRenderPending());
    RenderTexture* own = m_Probe->GetRealtimeTexture();
    ExpectCubeOfColour(own, { 64, 128, 191, 255 });
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(static_cast<Texture*>(own), m_Probe->GetTexture());
    // The next frame's look-up hands renderers the probe's own cube.
    GetReflectionProbes().UpdateSampleData();
    EXPECT_EQ(own->GetTextureID(), GetReflectionProbes().GetLookupData().cubes[0].textureID);
    // Both bounces borrowed the one pooled renderer and gave it back.
    EXPECT_EQ(1, GetReflectionProbes().GetRendererCount());
}

TEST_F(ReflectionProbeGLESTest, WithoutABakedSkyCubeTheDefaultReflectionIsTheSkyRenderedIntoOne)
{
    if (!StartProbes())
        GTEST_SKIP() << "no OpenGL ES 3 context";
    m_Settings->SetDefaultReflectionResolution(kReflectionCubeSize);
    m_Settings->SetSkyboxMaterial(MakeFlatSky(ColorRGBAf(0.2f, 0.6f, 0.4f, 1.0f)));
    // Until a frame renders it the default reflection is black.
    EXPECT_EQ(static_cast<Texture*>(builtintex::GetBlackCube()), GetReflectionProbes().GetDefaultTexture());
    GetReflectionProbes().Update();
    RenderTexture* sky = GetReflectionProbes().GetSkyReflection();
    ASSERT_NE(nullptr, sky);
    // The sky cube is a floating-point one where the device renders those; its 8-bit copy is read.
    RenderTexture* readable = MakeCube(true);
    ASSERT_TRUE(CubemapGPUBlend(sky, sky, 1.0f, readable));
    ExpectCubeOfColour(readable, { 51, 153, 102, 255 });
    EXPECT_EQ(static_cast<Texture*>(sky), GetReflectionProbes().GetDefaultTexture());
    EXPECT_EQ(sky->GetTextureID(), GetReflectionProbes().GetDefaultSample().entries[0].textureID);
    // A custom cube map takes its place.
    m_Settings->SetDefaultReflectionMode(RenderSettings::kDefaultReflectionCustom);
    EXPECT_EQ(static_cast<Texture*>(builtintex::GetBlackCube()), GetReflectionProbes().GetDefaultTexture());
}
} // namespace
