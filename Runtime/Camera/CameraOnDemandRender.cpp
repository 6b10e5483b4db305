#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CubemapFaceBases.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

const Vector3f kCubemapOrthoBases[6][3] = {
    { Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0) },
    { Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0) },
    { Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0) },
    { Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0) },
    { Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1) },
    { Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1) },
};

namespace
{

void CallPlayerLoopSlot(int slot)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.slots[slot])
        callback();
}

void UpdateAllRenderersNow()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
}

void SetRenderManagerCamera(Camera* camera)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(camera);
}
} // namespace

void StoreRenderState(CameraRenderOldState& state, const ShaderPassContext&)
{
    GfxDevice& device = GetGfxDevice();
    state.viewport = device.GetViewport();
    state.activeTexture = PPtr<RenderTexture>(RenderTexture::GetActive());
    state.sRGBWrite = device.GetSRGBWrite();
    RenderManager* manager = GetRenderManagerPtr();
    state.camera = PPtr<Camera>(manager != nullptr ? manager->GetCurrentCamera() : nullptr);
    state.view = device.GetViewMatrix();
    state.world = device.GetWorldMatrix();
    state.projection = device.GetProjectionMatrix();
}

void RestoreRenderState(CameraRenderOldState& state, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    Camera* camera = state.camera;
    SetRenderManagerCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(context, camera->ExtractCameraRenderingParams(), 0);
    RenderTexture::SetActive(state.activeTexture, 0, kCubeFaceUnknown, 0);
    device.SetSRGBWrite(state.sRGBWrite);
    device.SetViewport(state.viewport);
    device.SetProjectionMatrix(state.projection);
    device.SetViewMatrix(state.view);
    device.SetWorldMatrix(state.world);
    SetClippingPlaneShaderProps(device);
}

AutoGfxDeviceBeginEndFrame::AutoGfxDeviceBeginEndFrame()
    : m_BeganFrame(false)
    , m_Success(true)
{
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        m_Success = device.IsValidState();
        m_BeganFrame = true;
    }
}

AutoGfxDeviceBeginEndFrame::~AutoGfxDeviceBeginEndFrame()
{
    if (m_BeganFrame)
        GetGfxDevice().EndFrame();
}

void Camera::StandaloneRender(unsigned flags, Shader* replacement, const std::string& tag)
{
    UpdateAllRenderersNow();
    CallPlayerLoopSlot(kPlayerLoopCanvasAlignRectTransformsWithCamera);
    CallPlayerLoopSlot(kPlayerLoopCanvasWillRenderCanvases);
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Invoke(*this);
    ShaderPassContext& context = GetSharedPassContext();
    const bool restore = (flags & kRenderFlagDontRestoreRenderState) == 0;
    CameraRenderOldState state;
    if (restore)
        StoreRenderState(state, context);
    SetRenderManagerCamera(this);
    WindowSizeHasChanged();
    CullResults results;
    StandaloneCull(replacement, tag, results);
    AutoGfxDeviceBeginEndFrame frame;
    if (!frame.GetSuccess())
        return;
    Render(results, context,
        static_cast<int>(flags)
            | (replacement != nullptr ? kRenderFlagExplicit | kRenderFlagReplacement : kRenderFlagExplicit));
    if (restore)
        RestoreRenderState(state, context);
}

bool Camera::StandaloneRenderToCubemap(Texture* target, int faceMask, CustomCullCallback cullCallback, void* userData)
{
    Cubemap* cubemap
        = target != nullptr && target->IsDerivedFrom(kClassIDCubemap) ? static_cast<Cubemap*>(target) : nullptr;
    RenderTexture* cubeTexture = target != nullptr && target->IsDerivedFrom(kClassIDRenderTexture)
        ? static_cast<RenderTexture*>(target)
        : nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTextureFormat colorFormat = device.GetDefaultRTFormat();
    int antiAliasing = 1;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorString("Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        const TextureFormat format = cubemap->GetTextureFormat();
        if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
        {
            ErrorString("Unsupported cubemap format - needs to be ARGB32 or RGB24");
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCUBE)
        {
            ErrorString("Render texture must be a cubemap");
            return false;
        }
        colorFormat = cubeTexture->GetColorFormat();
        antiAliasing = std::max(1, cubeTexture->GetAntiAliasing());
    }
    else
    {
        ErrorString("A valid Cubemap texture or render texture must be provided");
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !caps.hasRenderToCubemap)
        return false;

    AutoGfxDeviceBeginEndFrame frame;
    if (!frame.GetSuccess())
        return false;
    UpdateAllRenderersNow();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    const int side = target->GetDataWidth();
    RenderTexture* temporary = pool != nullptr
        ? pool->GetTempBuffer(side, side, kDepthFormat24, colorFormat, 0, kRTReadWriteDefault, antiAliasing)
        : nullptr;
    if (temporary == nullptr)
    {
        ErrorString("Error while rendering to cubemap - failed to get temporary render texture");
        return false;
    }

    ShaderPassContext& context = GetSharedPassContext();
    CameraRenderOldState state;
    StoreRenderState(state, context);
    SetRenderManagerCamera(this);
    RenderTexture* oldTarget = GetTargetTexture();
    SetTargetTexture(temporary);
    CameraTemporarySettings settings;
    GetTemporarySettings(settings);
    // Each face is a square quarter-turn view, drawn forward whatever path the camera takes.
    m_ImplicitAspect = false;
    m_ImplicitFieldOfView = false;
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    MarkProjectionDirty();
    if (CalculateRenderingPath() > 1)
        m_RenderingPath = 1;
    // A face's basis is mirrored: culling turns round while the faces draw.
    device.SetUserBackfaceMode(true);
    Matrix4x4f toCamera;
    toCamera.SetTranslate(-GetPosition());

    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        RenderTexture::SetActive(temporary, 0, kCubeFaceUnknown, 0);
        Matrix4x4f rotation;
        rotation.SetBasisTransposed(
            kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], kCubemapOrthoBases[face][2]);
        Matrix4x4f view;
        MultiplyMatrices4x4(&rotation, &toCamera, &view);
        SetWorldToCameraMatrix(view);
        CullResults results;
        results.sceneCullParameters.customCullCallback = cullCallback;
        results.sceneCullParameters.customCullUserData = userData;
        StandaloneCull(nullptr, std::string(), results);
        Render(results, context, kRenderFlagExplicit | kRenderFlagSetRenderTarget);
        if (cubemap != nullptr)
            cubemap->ReadPixels(face, 0, 0, side, side, 0, 0, device.GetInvertProjectionMatrix(), false);
        else
        {
            RenderTexture::SetActive(cubeTexture, 0, static_cast<CubemapFace>(face), 0);
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            ImageFilters::Blit(temporary, cubeTexture, ImageFilters::GetBlitCopyMaterial(), -1, false,
                static_cast<CubemapFace>(face), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        }
    }

    ResetWorldToCameraMatrix();
    SetTemporarySettings(settings);
    SetTargetTexture(oldTarget);
    RestoreRenderState(state, context);
    device.SetUserBackfaceMode(false);
    pool->ReleaseTempBuffer(temporary);
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpace(1);
        cubemap->UpdateImageData();
    }
    return true;
}

CameraRenderingParams Camera::ExtractStereoCameraRenderingParams(int eye) const
{
    CameraRenderingParams params;
    params.worldToCamera = GetStereoViewMatrix(eye);
    params.projection = GetStereoProjectionMatrix(eye);
    Matrix4x4f cameraToWorld;
    Matrix4x4f::Invert_Full(params.worldToCamera, cameraToWorld);
    params.worldPosition = cameraToWorld.GetPosition();
    return params;
}

void Camera::RenderStereo(int flags)
{
    IVRDevice* vr = GetIVRDevice();
    m_IsRenderingStereo = true;
    MatrixState matrices;
    SaveMatrixState(matrices);
    const Rectf viewport = m_NormalizedViewPortRect;
    if (vr != nullptr)
        vr->SetActiveCameraPreRender(this);
    const int begin = GetStereoEyeBegin();
    const int end = GetStereoEyeEnd();
    CullResults eyeResults[2];
    const bool singleCull = IsSingleCullStereoCamera();
    if (singleCull && vr != nullptr)
    {
        Matrix4x4f view, projection;
        float separation = 0.0f;
        vr->GetCullingParameters(view, projection, separation);
        SetWorldToCameraMatrix(view);
        SetProjectionMatrix(projection);
        Cull(eyeResults[0]);
    }
    else
    {
        m_IsRenderingStereo = false;
        for (int eye = begin; eye < end; ++eye)
        {
            SetWorldToCameraMatrix(GetStereoViewMatrix(eye));
            SetProjectionMatrix(GetStereoProjectionMatrix(eye));
            Cull(eyeResults[eye]);
        }
    }
    for (int eye = begin; eye < end; ++eye)
    {
        if (vr != nullptr)
            vr->SetStereoRenderTarget(static_cast<StereoscopicEye>(eye));
        const CameraRenderingParams params = ExtractStereoCameraRenderingParams(eye);
        SetWorldToCameraMatrix(params.worldToCamera);
        SetProjectionMatrix(params.projection);
        // The renderers queued for this camera stay until the last eye has drawn them.
        const int eyeFlags = eye + 1 < end ? flags | kRenderFlagKeepIntermediateRenderers : flags;
        Render(singleCull ? eyeResults[0] : eyeResults[eye], GetSharedPassContext(), &params, eyeFlags);
        if (vr != nullptr)
            vr->EndEye(eye);
        SetNormalizedViewportRect(viewport);
    }
    if (vr != nullptr)
        vr->SetStereoRenderTarget(kStereoscopicEyeLeft);
    SetTargetTexture(nullptr);
    if (vr != nullptr)
        vr->PostRender();
    m_CurrentTargetTexture = GetTargetTexture();
    ApplyRenderTexture();
    SetNormalizedViewportRect(viewport);
    RestoreMatrixState(matrices);
    m_IsRenderingStereo = false;
}
