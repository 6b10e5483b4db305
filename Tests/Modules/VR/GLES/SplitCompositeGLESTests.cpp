// The split device's eyes composited side by side by the OpenGL ES device on the system's driver.
#include "Modules/VR/VRDevice.h"
#include "Modules/VR/VRModule.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <memory>
#include <vector>

namespace
{
// The built-in copy shader known to the shader registry and the temporary texture pool; everything
// is taken down before the screen and the device.
class SplitCompositeGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        // Made directly: this program's class table has only a stand-in for the shader registry.
        m_PreviousMapper = GetManagerPtrFromContext(kScriptMapper);
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        Shader* copy = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(copy);
        Keep(copy);
        ShaderDataWriter::StoredShader stored = BuiltinShaders::MakeBlitCopyShader();
        ASSERT_TRUE(ReadObjectStream(*copy, WriteStoredStream(stored)));
        copy->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(copy->IsSupported());
        m_Mapper->AddShader(*copy);
        m_Scene.reset(new CameraTestScene(false));
    }
    void TearDownScene() override
    {
        CleanupVRModule();
        m_Scene.reset();
        ImageFilters::CleanupClass();
        SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
        if (m_Mapper != nullptr)
            DestroySingleObject(m_Mapper);
        RenderBufferManager::CleanupRenderBufferManager();
    }

    // The eye's texture cleared to one colour, as the camera's render of that eye leaves it.
    static void FillEye(VRDevice& vr, StereoscopicEye eye, const ColorRGBAf& color)
    {
        vr.SetStereoRenderTarget(eye);
        RenderTexture* texture = static_cast<VRDeviceSplit&>(vr).GetEyeTexture(eye);
        ASSERT_NE(nullptr, texture);
        ASSERT_TRUE(RenderTexture::SetActive(texture, 0, kCubeFaceUnknown, 0));
        GetGfxDevice().Clear(7, color, 1.0f, 0);
    }

    Object* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    std::unique_ptr<CameraTestScene> m_Scene;
};
} // namespace

TEST_F(SplitCompositeGLESTest, TheLeftEyeFillsTheLeftHalfOfTheScreenAndTheRightEyeTheRightHalf)
{
    CreateVRDevice(kVRDeviceSplit);
    VRDevice& vr = *GetVRDevice();
    ASSERT_EQ(kVRDeviceSplit, vr.GetDeviceType());
    Camera& camera = m_Scene->MakeCamera("Main");
    device->BeginFrame();
    vr.BeginFrame();
    vr.SetActiveCameraPreRender(&camera);
    VRDeviceSplit& split = static_cast<VRDeviceSplit&>(vr);
    ASSERT_NE(nullptr, split.GetEyeTexture(0));
    EXPECT_EQ(kScreenSize, split.GetEyeTexture(0)->GetWidth());
    FillEye(vr, kStereoscopicEyeLeft, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    FillEye(vr, kStereoscopicEyeRight, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    camera.SetTargetTexture(nullptr);

    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    device->Clear(7, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    vr.EndFrame();
    EXPECT_EQ(nullptr, split.GetEyeTexture(0)) << "the eyes go back to the pool";

    const std::vector<uint8_t> red { 255, 0, 0, 255 };
    const std::vector<uint8_t> blue { 0, 0, 255, 255 };
    for (int y : { 1, kScreenSize / 2, kScreenSize - 2 })
    {
        for (int x : { 1, kScreenSize / 4, kScreenSize / 2 - 2 })
        {
            const std::vector<uint8_t> pixel = ReadMaterialPixel(*device, x, y);
            EXPECT_TRUE(NearPixel(red, pixel, 2)) << x << ", " << y << ": " << int(pixel[0]) << " " << int(pixel[2]);
        }
        for (int x : { kScreenSize / 2 + 1, 3 * kScreenSize / 4, kScreenSize - 2 })
        {
            const std::vector<uint8_t> pixel = ReadMaterialPixel(*device, x, y);
            EXPECT_TRUE(NearPixel(blue, pixel, 2)) << x << ", " << y << ": " << int(pixel[0]) << " " << int(pixel[2]);
        }
    }
    device->EndFrame();
}
