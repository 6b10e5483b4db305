#pragma once

class Camera;
class Matrix4x4f;
class RenderSurfaceBase;
enum StereoscopicEye : int;

// The stereo device in use, created by the VR module when one is requested; null otherwise. Also
// read from the render thread while the device exists.
class IVRDevice
{
public:
    virtual ~IVRDevice() { }
    virtual int GetAdapterId() = 0;
    virtual void FixedUpdate() = 0;
    virtual void BeginFrame() = 0;
    virtual void Update() = 0;
    virtual void EndEye(int eye) = 0;
    virtual void EndFrame() = 0;
    virtual void InitializeGfxResources() = 0;
    virtual void CleanupGfxResources() = 0;
    virtual void RequestRecreate() = 0;
    virtual void RequestRecreateEyeTextures() = 0;
    virtual void BeginFrameGfxThread(unsigned frame) = 0;
    virtual void EndEyeGfxThread(int eye) = 0;
    virtual void EndFrameGfxThread(unsigned frame) = 0;
    virtual void SetActiveCameraPreRender(Camera* camera) = 0;
    virtual void RenderOcclusionMesh() = 0;
    virtual void EnterPlayMode() = 0;
    virtual void ExitPlayMode() = 0;
    virtual void SetPause(bool pause) = 0;
    virtual void InitializePoses() = 0;
    virtual void SetStereoRenderTarget(StereoscopicEye eye) = 0;
    virtual void PostRender() = 0;
    virtual bool CreateSwapChain(void* device, void* description, void* parameters, void** swapChain) = 0;
    virtual bool CreateEyeTexture(void* description, RenderSurfaceBase* surface, void* texture, void* view) = 0;
    virtual void ReleaseEyeTexture(void* texture, RenderSurfaceBase* surface) = 0;
    virtual void CreateVRSplashScreen() = 0;
    virtual const Matrix4x4f& GetViewMatrix(StereoscopicEye eye) = 0;
    virtual const Matrix4x4f& GetProjectionMatrix(StereoscopicEye eye) = 0;
    virtual void GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation) = 0;
    virtual float GetFieldOfView() = 0;
    virtual float GetAspect() = 0;
    virtual float GetStereoSeparation() = 0;
    virtual bool GetDisableVSync() = 0;
    virtual bool GetDisableBackBufferMSAA() = 0;
    virtual bool GetActive() = 0;
    virtual bool GetEnabled() = 0;
    virtual bool GetShowVRSplashScreen() = 0;
    virtual bool GetIsParallelProjection() = 0;
    virtual bool GetOverrideFieldOfView() = 0;
    virtual bool GetOverrideAspect() = 0;
    virtual bool GetOverrideStereoSeparation() = 0;
    virtual bool ShouldQuit() = 0;
    virtual void VRFocusLoop() = 0;
    virtual bool GetHasLostFocus() = 0;
    virtual bool GetApplicationHasVRFocus() = 0;
    virtual bool GetForceRunInbackground() = 0;
    virtual const char* GetPluginName() { return ""; }
    virtual const char* GetDeviceName() { return ""; }
};

IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* value);

// The pause state the player should take for the requested one (0 running) while a stereo device
// is in use: a pause requested while the device has lost focus is remembered until it regains it.
int GetVRPlayerPauseState(int requestedPause);

// How the stereo device's quit request reaches the player loop: the input manager installs a
// function that sets its quit request, which ends the loop like the host's quit.
typedef void (*VRQuitRequestFunction)();
void SetVRQuitRequestFunction(VRQuitRequestFunction function);

// Once per frame: asks for the player to quit when the stereo device in use wants it.
void VRMainLoopProcess();
