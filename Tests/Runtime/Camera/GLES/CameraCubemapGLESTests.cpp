// A camera rendering the six faces of a cube map on the system's driver, each face compared with
// what a quarter-turn camera looking along that face's axis draws.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kFaceSize = 16;
const float kMarkerDistance = 5.0f;
const float kMarkerHalfSize = 2.5f;

// The six face axes in face order (+X, -X, +Y, -Y, +Z, -Z), each with a marker colour and an up
// direction for a camera looking along it.
struct FaceAxis
{
    Vector3f axis;
    Vector3f up;
    ColorRGBAf color;
};
const FaceAxis kCubeFaceMarkers[6] = {
    { Vector3f(1, 0, 0), Vector3f(0, 1, 0), ColorRGBAf(1, 0, 0, 1) },
    { Vector3f(-1, 0, 0), Vector3f(0, 1, 0), ColorRGBAf(0, 1, 0, 1) },
    { Vector3f(0, 1, 0), Vector3f(0, 0, 1), ColorRGBAf(0, 0, 1, 1) },
    { Vector3f(0, -1, 0), Vector3f(0, 0, 1), ColorRGBAf(1, 1, 0, 1) },
    { Vector3f(0, 0, 1), Vector3f(0, 1, 0), ColorRGBAf(0, 1, 1, 1) },
    { Vector3f(0, 0, -1), Vector3f(0, 1, 0), ColorRGBAf(1, 0, 1, 1) },
};

// A scene of six squares facing the camera's position from five units along each axis, drawn by
// the stand-in render loop with the camera's matrices; the texture pool and the cameras are put
// back before the screen and the device.
class CameraCubemapGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        m_Scene.reset(new CameraTestScene(false));
        m_Renderer.reset(new RecordingSceneRenderer());
        m_Material = MakeColorMaterial(objects);
        m_Renderer->onRender = [this](Camera& camera) { DrawMarkers(camera); };
    }
    void TearDownScene() override
    {
        m_Renderer.reset();
        m_Scene.reset();
        RenderBufferManager::CleanupRenderBufferManager();
    }

    Camera& MakeCamera(const char* name, bool enabled)
    {
        Camera& camera = m_Scene->MakeCamera(name, enabled);
        camera.SetClearFlags(2);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        m_Scene->TransformOf(camera).SetPosition(m_Centre);
        return camera;
    }

    void DrawMarkers(Camera&)
    {
        GfxDevice& gles = GetGfxDevice();
        gles.SetWorldMatrix(Matrix4x4f::identity);
        Shader* shader = m_Material->GetShader();
        ASSERT_NE(nullptr, shader);
        RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
        VertexDeclaration* declaration = gles.GetVertexDeclaration(layout);
        for (const FaceAxis& face : kCubeFaceMarkers)
        {
            m_Material->SetColor(RavidoDev::FastPropertyName("_Color"), face.color);
            ShaderPassContext context;
            const ChannelAssigns* channels = m_Material->SetPassFast(
                runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
            ASSERT_NE(nullptr, channels);
            const Vector3f side = Cross(face.axis, face.up) * kMarkerHalfSize;
            const Vector3f up = face.up * kMarkerHalfSize;
            const Vector3f middle = m_Centre + face.axis * kMarkerDistance;
            const Vector3f corners[4]
                = { middle - side - up, middle - side + up, middle + side + up, middle + side - up };
            static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
            DynamicVBO& vbo = gles.GetDynamicVBO();
            DynamicVBOChunkHandle handle;
            ASSERT_TRUE(vbo.GetChunk(sizeof(Vector3f), 4, 6, kPrimitiveTriangles, &handle));
            memcpy(handle.vertexData, corners, sizeof(corners));
            memcpy(handle.indexData, kIndices, sizeof(kIndices));
            vbo.ReleaseChunk(handle, 4, 6);
            vbo.DrawChunk(handle, *channels, 1u << kShaderChannelVertex, declaration, nullptr, 0);
        }
    }

    // What a camera at the centre with a 90 degree square view along the axis draws.
    std::vector<ColorRGBA32> ReferenceView(const FaceAxis& face)
    {
        Camera& reference = MakeCamera("Reference", false);
        Quaternionf rotation;
        EXPECT_TRUE(LookRotationToQuaternion(face.axis, face.up, &rotation));
        // Looking along the transform's forward axis: the inverse of its pose, z turned round.
        Matrix4x4f inversePose;
        inversePose.SetTRInverse(m_Centre, rotation);
        Matrix4x4f view;
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        view *= inversePose;
        reference.SetWorldToCameraMatrix(view);
        reference.SetFov(90.0f);
        reference.SetAspect(1.0f);
        RenderTexture* target = GetRenderBufferManager().GetTempBuffer(
            kFaceSize, kFaceSize, kDepthFormat24, GetGfxDevice().GetDefaultRTFormat(), 0, kRTReadWriteDefault, 1);
        EXPECT_NE(nullptr, target);
        std::vector<ColorRGBA32> pixels;
        if (target == nullptr)
            return pixels;
        reference.SetTargetTexture(target);
        reference.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        // Read back the way the cube map's faces are.
        Texture2D* readBack = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(readBack);
        Keep(readBack);
        EXPECT_TRUE(readBack->InitTexture(kFaceSize, kFaceSize, kTexFormatARGB32, 0));
        readBack->SetIsReadable(true);
        RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
        readBack->ReadPixels(0, 0, 0, kFaceSize, kFaceSize, 0, 0, GetGfxDevice().GetInvertProjectionMatrix(), false);
        for (int y = 0; y < kFaceSize; ++y)
            for (int x = 0; x < kFaceSize; ++x)
                pixels.push_back(ColorRGBA32(readBack->GetPixel(0, x, y)));
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        reference.SetTargetTexture(nullptr);
        GetRenderBufferManager().ReleaseTempBuffer(target);
        return pixels;
    }

    Vector3f m_Centre { 1.0f, 2.0f, 3.0f };
    std::unique_ptr<CameraTestScene> m_Scene;
    std::unique_ptr<RecordingSceneRenderer> m_Renderer;
    Velto::Material* m_Material = nullptr;
};

bool NearColor(const ColorRGBA32& expected, const ColorRGBA32& actual, int tolerance)
{
    return std::abs(int(expected.r) - int(actual.r)) <= tolerance
        && std::abs(int(expected.g) - int(actual.g)) <= tolerance
        && std::abs(int(expected.b) - int(actual.b)) <= tolerance;
}
} // namespace

TEST_F(CameraCubemapGLESTest, EachFaceMatchesAQuarterTurnCameraAlongItsAxis)
{
    Camera& probe = MakeCamera("Probe", false);
    Cubemap* cube = VELTO_NEW(Cubemap, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(cube);
    Keep(cube);
    ASSERT_TRUE(cube->InitTexture(kFaceSize, kFaceSize, kTexFormatARGB32, 0));
    cube->SetIsReadable(true);
    ASSERT_TRUE(probe.StandaloneRenderToCubemap(cube, 63));
    EXPECT_FLOAT_EQ(60.0f, probe.GetFov());

    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<ColorRGBA32> expected = ReferenceView(kCubeFaceMarkers[face]);
        ASSERT_EQ(size_t(kFaceSize * kFaceSize), expected.size());
        // The marker fills the middle half of its own face and of its reference alike; the
        // squares are symmetric, so the faces' mirrored bases compare pixel for pixel.
        const ColorRGBA32 marker(kCubeFaceMarkers[face].color);
        const ColorRGBA32 centre = expected[size_t(kFaceSize / 2 * kFaceSize + kFaceSize / 2)];
        const ColorRGBA32 faceCentre(cube->GetPixel(face, kFaceSize / 2, kFaceSize / 2));
        EXPECT_TRUE(NearColor(marker, centre, 2))
            << int(centre.r) << " " << int(centre.g) << " " << int(centre.b) << " / face " << int(faceCentre.r) << " "
            << int(faceCentre.g) << " " << int(faceCentre.b);
        int mismatches = 0;
        for (int y = 0; y < kFaceSize; ++y)
            for (int x = 0; x < kFaceSize; ++x)
            {
                const ColorRGBA32 actual(cube->GetPixel(face, x, y));
                if (!NearColor(expected[size_t(y * kFaceSize + x)], actual, 2))
                    ++mismatches;
            }
        EXPECT_EQ(0, mismatches);
        const ColorRGBA32 corner(cube->GetPixel(face, 0, 0));
        EXPECT_TRUE(NearColor(ColorRGBA32(0, 0, 0, 255), corner, 2));
    }
}
