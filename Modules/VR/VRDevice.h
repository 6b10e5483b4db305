#pragma once

#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;
class VRSplashScreen;

// The stereo devices of this platform: none, the graphics device's own stereo target, and a
// split screen that renders each eye into a texture and shows them side by side. The other
// families of the table have no implementation here and are given the null device.
enum VRDeviceType
{
    kVRDeviceNone = 0,
    kVRDeviceStereo = 1,
    kVRDeviceSplit = 2,
    kVRDeviceOculus = 3,
    kVRDeviceMorpheus = 4,
    kVRDeviceHoloLens = 5,
    kVRDeviceTypeCount = 6
};

// "unknown" outside the table.
const char* GetVRDeviceTypeName(int type);

class VRDevice : public IVRDevice
{
public:
    ~VRDevice() override;
    int GetAdapterId() override { return 0; }
    void FixedUpdate() override { }
    void BeginFrame() override;
    void Update() override { }
    void EndEye(int) override { }
    void EndFrame() override { }
    void InitializeGfxResources() override { }
    void CleanupGfxResources() override { }
    void RequestRecreate() override;
    void RequestRecreateEyeTextures() override;
    void BeginFrameGfxThread(unsigned) override { }
    void EndEyeGfxThread(int) override { }
    void EndFrameGfxThread(unsigned) override { }
    void SetActiveCameraPreRender(Camera* camera) override;
    void RenderOcclusionMesh() override { }
    void EnterPlayMode() override { OnEnterPlayMode(); }
    void ExitPlayMode() override { OnExitPlayMode(); }
    void SetPause(bool pause) override { OnPause(pause); }
    void InitializePoses() override { }
    void PostRender() override { OnPostRender(); }
    bool CreateSwapChain(void*, void*, void*, void**) override { return false; }
    bool CreateEyeTexture(void*, RenderSurfaceBase*, void*, void*) override { return false; }
    void ReleaseEyeTexture(void*, RenderSurfaceBase*) override { }
    // The splash shown while the first scene loads, when none exists yet.
    void CreateVRSplashScreen() override;
    float GetFieldOfView() override { return 60.0f; }
    float GetAspect() override { return 1.0f; }
    float GetStereoSeparation() override { return 0.064f; }
    bool GetDisableVSync() override { return false; }
    bool GetDisableBackBufferMSAA() override { return false; }
    bool GetActive() override { return GetEnabled() && GetDevicePresent(); }
    bool GetEnabled() override { return m_Enabled; }
    // When the player settings name a splash image.
    bool GetShowVRSplashScreen() override;
    bool GetIsParallelProjection() override { return true; }
    bool GetOverrideFieldOfView() override { return false; }
    bool GetOverrideAspect() override { return false; }
    bool GetOverrideStereoSeparation() override { return false; }
    bool ShouldQuit() override { return false; }
    void VRFocusLoop() override;
    bool GetHasLostFocus() override { return m_HasLostFocus; }
    bool GetApplicationHasVRFocus() override { return true; }
    bool GetForceRunInbackground() override { return true; }
    const char* GetDeviceName() override { return GetVRDeviceTypeName(GetDeviceType()); }
    virtual const char* GetPluginName() const { return ""; }
    virtual const char* GetDeviceModel() const { return ""; }
    virtual void* GetNativePtr() const { return nullptr; }
    // No tracking hardware here: every node rests at the origin, unrotated.
    virtual Vector3f GetLocalPosition(int) const { return Vector3f::zero; }
    virtual Quaternionf GetLocalRotation(int) const { return Quaternionf::identity(); }
    virtual void Recenter() { }

    virtual int GetDeviceType() const = 0;
    virtual bool Initialize() { return true; }
    virtual bool GetDevicePresent() { return true; }
    virtual bool RecreateEyeTextures() { return true; }

    // Enabling needs a project that supports virtual reality; disabling is always allowed.
    void SetEnabled(bool enabled);
    void SetShowDeviceView(bool show);
    bool GetShowDeviceView() const { return m_ShowDeviceView; }
    void SetRenderScale(float scale);
    float GetRenderScale() const { return m_RenderScale; }
    void SetHasLostFocus(bool lost) { m_HasLostFocus = lost; }
    bool IsInPlayMode() const { return m_InPlayMode; }
    Camera* GetActiveCamera() const { return m_ActiveCamera; }
    // The next frame starts with the screen cleared once.
    void ClearOnNextFrame() { m_ClearOnNextFrame = true; }
    VRSplashScreen* GetSplashScreen() const { return m_Splash; }
    // Once a frame: runs the splash, and lets it go once it reports finished.
    void UpdateSplashScreen();

protected:
    virtual void OnPreRenderCameraUpdated() { }
    virtual void OnPostRender() { }
    virtual void OnPause(bool) { }
    void OnEnterPlayMode();
    void OnExitPlayMode();

    VRSplashScreen* m_Splash = nullptr;
    Camera* m_ActiveCamera = nullptr;
    bool m_Enabled = true;
    bool m_ShowDeviceView = true;
    bool m_ClearOnNextFrame = false;
    bool m_HasLostFocus = false;
    bool m_InPlayMode = false;
    float m_RenderScale = 1.0f;
};

class VRDeviceNull : public VRDevice
{
public:
    int GetDeviceType() const override { return kVRDeviceNone; }
    bool GetEnabled() override { return false; }
    bool GetDevicePresent() override { return false; }
    bool GetForceRunInbackground() override { return false; }
    bool GetShowVRSplashScreen() override { return false; }
    void CreateVRSplashScreen() override { }
    void SetStereoRenderTarget(StereoscopicEye) override { }
    // Never asked: the null device is never enabled.
    const Matrix4x4f& GetViewMatrix(StereoscopicEye) override { return Matrix4x4f::identity; }
    const Matrix4x4f& GetProjectionMatrix(StereoscopicEye) override { return Matrix4x4f::identity; }
    void GetCullingParameters(Matrix4x4f&, Matrix4x4f&, float&) override { }
};

// Eyes from the camera shifted by half its separation each way.
class VRDeviceStereo : public VRDevice
{
public:
    int GetDeviceType() const override { return kVRDeviceStereo; }
    // The screen decides: this platform has no stereoscopic screen.
    bool GetEnabled() override;
    bool GetIsParallelProjection() override { return false; }
    void SetStereoRenderTarget(StereoscopicEye eye) override;
    const Matrix4x4f& GetViewMatrix(StereoscopicEye eye) override { return m_EyeViews[eye]; }
    const Matrix4x4f& GetProjectionMatrix(StereoscopicEye eye) override { return m_EyeProjections[eye]; }
    // One frustum from behind both eyes that covers what either sees.
    void GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation) override;

protected:
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;

    Matrix4x4f m_EyeViews[2];
    Matrix4x4f m_EyeProjections[2];
};

// Each eye into a texture of the screen's size; the frame ends with both halves side by side.
class VRDeviceSplit : public VRDeviceStereo
{
public:
    ~VRDeviceSplit() override;
    int GetDeviceType() const override { return kVRDeviceSplit; }
    bool GetEnabled() override { return m_Enabled; }
    void BeginFrame() override;
    void EndFrame() override;
    void SetStereoRenderTarget(StereoscopicEye eye) override;
    RenderTexture* GetEyeTexture(int eye) const { return m_EyeTextures[eye]; }

protected:
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;

private:
    void ReleaseEyeTextures();

    RenderTexture* m_EyeTextures[2] = { nullptr, nullptr };
};
