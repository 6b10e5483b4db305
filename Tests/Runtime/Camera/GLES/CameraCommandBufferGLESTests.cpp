// A command buffer attached to a camera event runs inside the camera's own frame on the system's
// driver, and stops running once it is taken off.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <memory>
#include <vector>

namespace
{
const int kCameraEventSlots[4] = { kQualitySettings, kBuildSettings, kGraphicsSettings, kScriptMapper };

// The settings a camera's whole road reads, the texture pool and the lighting module, and a camera
// that clears the screen blue.
class CameraCommandBufferGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        for (int slot : kCameraEventSlots)
            m_SavedManagers.push_back(GetManagerPtrFromContext(slot));
        SetManagerPtrInContext(kQualitySettings, Make<QualitySettings>());
        SetManagerPtrInContext(kBuildSettings, Make<BuildSettings>());
        SetManagerPtrInContext(kGraphicsSettings, Make<GraphicsSettings>());
        SetManagerPtrInContext(kScriptMapper, Make<ScriptMapper>());
        InitializeLightingModule();
        m_Scene.reset(new CameraTestScene(false));
        m_Camera = &m_Scene->MakeCamera("Main");
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    }
    void TearDownScene() override
    {
        m_Scene.reset();
        CleanupLightingModule();
        for (size_t i = 0; i < m_SavedManagers.size(); ++i)
            SetManagerPtrInContext(kCameraEventSlots[i], m_SavedManagers[i]);
        RenderBufferManager::CleanupRenderBufferManager();
    }

    template<class T>
    T* Make()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        objects.push_back(object->GetInstanceID());
        object->Reset();
        return object;
    }

    std::vector<uint8_t> FramePixel()
    {
        m_Camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        return ReadMaterialPixel(GetGfxDevice(), kScreenSize / 2, kScreenSize / 2);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    std::vector<Object*> m_SavedManagers;
};
} // namespace

TEST_F(CameraCommandBufferGLESTest, ABufferAtTheSkyboxEventDrawsInTheCamerasFrameUntilItIsRemoved)
{
    const std::vector<uint8_t> blue = { 0, 0, 255, 255 };
    const std::vector<uint8_t> red = { 255, 0, 0, 255 };
    EXPECT_TRUE(NearPixel(blue, FramePixel(), 1));

    // The camera's context holds its own reference.
    RenderingCommandBuffer* buffer = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)();
    buffer->AddClearRenderTarget(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Camera->GetRenderEventsContext().AddCommandBuffer(kCameraEventPostSkybox, buffer);
    EXPECT_TRUE(NearPixel(red, FramePixel(), 1));

    m_Camera->GetRenderEventsContext().RemoveCommandBuffer(kCameraEventPostSkybox, buffer);
    EXPECT_TRUE(NearPixel(blue, FramePixel(), 1));
    buffer->Release();
}
