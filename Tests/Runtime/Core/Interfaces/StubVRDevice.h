#pragma once

#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Math/Matrix4x4.h"

// A stereo device that does nothing: every query answers its default, and active says whether
// cameras render in stereo. Tests override what they watch.
class StubVRDevice : public IVRDevice
{
public:
    bool active = false;

    int GetAdapterId() override { return 0; }
    void FixedUpdate() override { }
    void BeginFrame() override { }
    void Update() override { }
    void EndEye(int) override { }
    void EndFrame() override { }
    void InitializeGfxResources() override { }
    void CleanupGfxResources() override { }
    void RequestRecreate() override { }
    void RequestRecreateEyeTextures() override { }
    void BeginFrameGfxThread(unsigned) override { }
    void EndEyeGfxThread(int) override { }
    void EndFrameGfxThread(unsigned) override { }
    void SetActiveCameraPreRender(Camera*) override { }
    void RenderOcclusionMesh() override { }
    void EnterPlayMode() override { }
    void ExitPlayMode() override { }
    void SetPause(bool) override { }
    void InitializePoses() override { }
    void SetStereoRenderTarget(StereoscopicEye) override { }
    void PostRender() override { }
    bool CreateSwapChain(void*, void*, void*, void**) override { return false; }
    bool CreateEyeTexture(void*, RenderSurfaceBase*, void*, void*) override { return false; }
    void ReleaseEyeTexture(void*, RenderSurfaceBase*) override { }
    void CreateVRSplashScreen() override { }
    const Matrix4x4f& GetViewMatrix(StereoscopicEye) override { return Matrix4x4f::identity; }
    const Matrix4x4f& GetProjectionMatrix(StereoscopicEye) override { return Matrix4x4f::identity; }
    void GetCullingParameters(Matrix4x4f&, Matrix4x4f&, float&) override { }
    float GetFieldOfView() override { return 0.0f; }
    float GetAspect() override { return 0.0f; }
    float GetStereoSeparation() override { return 0.0f; }
    bool GetDisableVSync() override { return false; }
    bool GetDisableBackBufferMSAA() override { return false; }
    bool GetActive() override { return active; }
    bool GetEnabled() override { return false; }
    bool GetShowVRSplashScreen() override { return false; }
    bool GetIsParallelProjection() override { return false; }
    bool GetOverrideFieldOfView() override { return false; }
    bool GetOverrideAspect() override { return false; }
    bool GetOverrideStereoSeparation() override { return false; }
    bool ShouldQuit() override { return false; }
    void VRFocusLoop() override { }
    bool GetHasLostFocus() override { return false; }
    bool GetApplicationHasVRFocus() override { return false; }
    bool GetForceRunInbackground() override { return false; }
};

// The stub as the engine's stereo device while it lives; the previous device is put back after.
class InstalledStubVRDevice : public StubVRDevice
{
public:
    InstalledStubVRDevice()
        : m_Previous(GetIVRDevice())
    {
        SetIVRDevice(this);
    }
    ~InstalledStubVRDevice() { SetIVRDevice(m_Previous); }
    InstalledStubVRDevice(const InstalledStubVRDevice&) = delete;
    InstalledStubVRDevice& operator=(const InstalledStubVRDevice&) = delete;

private:
    IVRDevice* m_Previous;
};
