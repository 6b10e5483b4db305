#include "Platform/TV/Player/PlayerLoopInstallation.h"

#include "Platform/TV/Player/ScreenshotCapture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Player/Cursors.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Web/VeltoWebStream.h"

namespace
{
// The installed graphics device, as the frame drives it.
class GfxPlayerLoopDevice : public PlayerLoopDevice
{
public:
    int GetPresentMode() override { return GetGfxDevice().GetPresentMode(); }
    bool IsValidState() override { return GetGfxDevice().IsValidState(); }
    bool HandleInvalidState() override { return GetGfxDevice().HandleInvalidState(); }
    bool IsInsideFrame() override { return GetGfxDevice().IsInsideFrame(); }
    void BeginFrame() override { GetGfxDevice().BeginFrame(); }
    void EndFrame() override { GetGfxDevice().EndFrame(); }
    void PresentFrame() override
    {
        GfxDevice& device = GetGfxDevice();
        device.SetInvertProjectionMatrix(false);
        device.PresentFrame();
    }
    void ResetFrameStats() override { GetGfxDevice().ResetFrameStats(); }
    void EndGeometryJobFrame() override { GetGfxDevice().EndGeometryJobFrame(); }
    bool GetSRGBWrite() override { return GetGfxDevice().GetSRGBWrite(); }
    void SetSRGBWrite(bool enabled) override { GetGfxDevice().SetSRGBWrite(enabled); }
    void SetStereoTarget(int eye) override { GetGfxDevice().SetStereoTarget(static_cast<StereoscopicEye>(eye)); }
    void SwapDynamicVBOBuffers() override { GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame()); }
    int GetMaxSupportedVSyncCount() override { return GetGraphicsCaps().maxVSyncCount; }
};

// The screen's, the screenshots' and the downloads' part of the frame.
class ScreenPlayerLoopSteps : public PlayerLoopSteps
{
public:
    void UpdateWebStreams() override { UpdateAllVeltoWebStreams(); }
    void ProcessMouseInWindow() override { ::ProcessMouseInWindow(); }
    void TakeScreenShots() override { UpdateCaptureScreenshot(); }
    bool ApplyRequestedResolution() override
    {
        ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr && screen->SetRequestedResolution();
    }
    bool IsStereoscopic() override
    {
        ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr && screen->IsStereoscopic();
    }
    int GetRefreshRate() override
    {
        ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? screen->GetCurrentResolution().refreshRate : 0;
    }
    void GarbageCollectRenderBuffers(int unusedFrames) override
    {
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->GarbageCollect(unusedFrames);
    }
    void HandleShadersWithErrors() override { Shader::HandleShadersWithErrors(); }
    void NotifyInvisibleRenderers() override { Velto::GetRendererScene().NotifyInvisible(); }
    void ClearIntermediateRenderers() override { Velto::GetRendererScene().ClearIntermediateRenderers(); }
    void UpdateAllRenderers() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UpdateAllRenderers();
    }
    void UpdateAllSkinnedMeshes() override
    {
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, nullptr);
    }
    void RenderOffscreenCameras() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderOffscreenCameras();
    }
    void SetBackBufferActive() override { RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0); }
    void RenderCameras() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderCameras(0);
    }
    void RenderSoftwareCursor() override
    {
        if (Cursors::GetCursorServices() != nullptr)
            Cursors::RenderSoftwareCursor();
    }
};

GfxPlayerLoopDevice s_Device;
ScreenPlayerLoopSteps s_Steps;
} // namespace

void InstallPlayerLoopServices()
{
    SetPlayerLoopDevice(&s_Device);
    SetPlayerLoopSteps(&s_Steps);
}

void UninstallPlayerLoopServices()
{
    if (GetPlayerLoopSteps() == &s_Steps)
        SetPlayerLoopSteps(nullptr);
    if (GetPlayerLoopDevice() == &s_Device)
        SetPlayerLoopDevice(nullptr);
}
