#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraManagedEvents.h"
#include "Runtime/Camera/CameraSceneRenderer.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
Camera::RoadHooks s_RoadHooks;

class RenderingMark
{
public:
    explicit RenderingMark(bool& flag)
        : m_Flag(flag)
    {
        m_Flag = true;
    }
    ~RenderingMark() { m_Flag = false; }

private:
    bool& m_Flag;
};

int Keyword(const char* name)
{
    return keywords::Create(name);
}

void SwitchKeyword(ShaderPassContext& context, int keyword, bool on)
{
    if (on)
        context.keywords.Enable(keyword);
    else
        context.keywords.Disable(keyword);
}

void* CameraSkyboxMaterial(const Camera& camera)
{
    return s_RoadHooks.getSkyboxMaterial != nullptr ? s_RoadHooks.getSkyboxMaterial(camera) : nullptr;
}
} // namespace

void Camera::SetRoadHooks(const RoadHooks& hooks)
{
    s_RoadHooks = hooks;
}

const Camera::RoadHooks& Camera::GetRoadHooks()
{
    return s_RoadHooks;
}

CameraRenderingParams Camera::ExtractCameraRenderingParams() const
{
    CameraRenderingParams params;
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    params.worldPosition = GetPosition();
    return params;
}

void Camera::Render(CullResults& results, ShaderPassContext& context, const CameraRenderingParams* params, int flags)
{
    if (!IsValidToRender() || !results.isCulled)
        return;
    if (m_IsRendering)
    {
        DebugStringToFile("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                          "(Camera.CopyFrom) if you wish to do this.",
            0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    const bool explicitOrEnabled = (flags & kRenderFlagExplicit) != 0 || GetEnabled();
    {
        RenderingMark rendering(m_IsRendering);
        const Vector3f position = GetPosition();
        TimeManager* time = GetTimeManagerPtr();
        const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
        m_Velocity = deltaTime > 0.0f ? (position - m_LastPosition) * (1.0f / deltaTime) : Vector3f(0.0f, 0.0f, 0.0f);
        m_LastPosition = position;
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetCurrentCamera(this);
        // Other subsystems prepare per-camera data here, replacement renders included.
        GlobalCallbacks::Get().beforeCameraRender.Invoke(*this);
        if ((flags & kRenderFlagReplacement) == 0)
        {
            MessageData data;
            SendMessageAny(kPreRender, data);
            FireManagedCameraEvent(kCameraEventPreRender, *this);
        }
        const CameraRenderingParams extracted = params != nullptr ? *params : ExtractCameraRenderingParams();
        UpdateDepthTextures(results, context);
        SetupRender(context, extracted, flags | kRenderFlagPrepareImageFilters);
        DoRender(results, flags, context);
        if (explicitOrEnabled)
        {
            if (results.replacementShader == nullptr)
                DoRenderPostLayers();
            if (m_ImageFilters != nullptr)
            {
                const bool needsRT = CalculateNeedsToRenderIntoRT();
                m_ImageFilters->DoRender(
                    GetTargetTexture(), needsRT, false, GetUsesScreenForCompositing(needsRT), m_UsingHDR);
            }
        }
        m_CurrentTargetTexture = GetTargetTexture();
    }
    if (explicitOrEnabled && (flags & kRenderFlagReplacement) == 0)
        DoRenderGUILayer();
    ExecuteCameraCommandBuffers(*this, kCameraEventPostAll, context);
    if (CameraSceneRenderer* renderer = GetCameraSceneRenderer())
        renderer->CleanupAfterRendering(*this, results, (flags & kRenderFlagKeepIntermediateRenderers) != 0);
    CleanupAfterRendering(&results);
    // Temporaries the attached buffers acquired live for one render.
    if (m_RenderEvents != nullptr)
        m_RenderEvents->ReleaseTempRTs();
}

void Camera::DoRender(CullResults& results, int flags, ShaderPassContext& context)
{
    if (!IsValidToRender())
        return;
    if (CameraSceneRenderer* renderer = GetCameraSceneRenderer())
        renderer->DoRenderLoop(*this, results, context);
    else
        Clear(context);
    if ((flags & kRenderFlagReplacement) == 0)
    {
        MessageData data;
        SendMessageAny(kPostRender, data);
        FireManagedCameraEvent(kCameraEventPostRender, *this);
    }
    GetGfxDevice().SetBackfaceMode(false);
}

void Camera::SetupRender(ShaderPassContext& context, int flags)
{
    SetupRender(context, ExtractCameraRenderingParams(), flags);
}

void Camera::StandaloneSetup(ShaderPassContext& context)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    SetupRender(context, kRenderFlagExplicit | kRenderFlagSetRenderTarget);
}

void Camera::SetupRender(ShaderPassContext& context, const CameraRenderingParams& params, int flags)
{
    m_UsingHDR = CalculateUsingHDR();
    // A built-in keyword's index never changes (every start of the registry makes them first); the
    // colour space's keyword is not one of them.
    static const int s_HDRKeyword = Keyword("VELTO_HDR_ON");
    static const keywords::CachedKeyword s_GammaKeyword("VELTO_COLORSPACE_GAMMA");
    SwitchKeyword(context, s_HDRKeyword, m_UsingHDR);
    SwitchKeyword(context, s_GammaKeyword.Get(), GetActiveColorSpace() != kLinearColorSpace);
    const bool needsRT = CalculateNeedsToRenderIntoRT();
    if ((flags & kRenderFlagPrepareImageFilters) != 0 && (needsRT || m_ImageFilters != nullptr))
        GetImageFilters().Prepare(needsRT, m_UsingHDR, CalculateAntiAliasingForRT());
    // With effects the camera draws into their intermediate texture, else straight into its target.
    m_CurrentTargetTexture = nullptr;
    if (m_ImageFilters != nullptr && !GetUsesScreenForCompositing(needsRT))
    {
        if ((flags & kRenderFlagSetRenderTargetFinal) != 0)
            m_CurrentTargetTexture = m_ImageFilters->GetTargetFinal();
        else
        {
            m_CurrentTargetTexture = m_ImageFilters->GetTargetBeforeOpaque();
            // A camera that keeps what its target holds composites over the old content.
            RenderTexture* target = GetTargetTexture();
            if (m_CurrentTargetTexture != nullptr && target != nullptr
                && (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear)
                && (flags & kRenderFlagDontCopyTargetToIntermediate) == 0)
                ImageFilters::Blit(target, m_CurrentTargetTexture);
        }
    }
    if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = GetTargetTexture();
    GfxDevice& device = GetGfxDevice();
    if ((flags & kRenderFlagSetRenderTarget) != 0)
    {
        EnsureRenderTextureIsCreated(m_CurrentTargetTexture);
        const bool backBuffer = ApplyRenderTexture();
        const Rectf viewport = backBuffer ? GetCameraRect(false) : GetRenderRectangle();
        device.SetViewport(RectfToRectInt(viewport));
    }
    device.SetProjectionMatrix(params.projection);
    device.SetViewMatrix(params.worldToCamera);
    SetCameraShaderProps(context, params);
}

bool Camera::ApplyRenderTexture()
{
    GfxDevice& device = GetGfxDevice();
    if (m_CurrentTargetTexture != nullptr)
    {
        RenderTexture* textures[1] = { m_CurrentTargetTexture };
        RenderSurfaceHandle color = m_CurrentTargetTexture->GetColorSurfaceHandle();
        RenderTexture::SetActive(
            1, &color, m_CurrentTargetTexture->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown, 0);
        return false;
    }
    RenderSurfaceHandle colors[kMaxColorBuffers];
    const int count = std::max(1, m_TargetColorBufferCount);
    for (int i = 0; i < count; ++i)
        colors[i] = m_TargetColorBuffers[i];
    if (!colors[0].IsValid())
        colors[0] = device.GetBackBufferColorSurface();
    RenderSurfaceHandle depth
        = m_TargetDepthBuffer.IsValid() ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
    RenderTexture::SetActive(count, colors, depth, m_TargetBuffersOriginatedFrom, 0, kCubeFaceUnknown, 0);
    m_CurrentTargetTexture = m_TargetBuffersOriginatedFrom[0];
    return colors[0] == device.GetBackBufferColorSurface() || (colors[0].IsValid() && colors[0].object->backBuffer);
}

void Camera::SetCameraShaderProps(ShaderPassContext& context, const CameraRenderingParams& params)
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f& position = params.worldPosition;
    SetBuiltinCameraVector(device, kCameraWorldSpaceCameraPos, Vector4f(position.x, position.y, position.z, 0.0f));
    // Billboards turn to this camera.
    const QualitySettings* quality = GetQualitySettingsPtr();
    BillboardBatchManager::SetBillboardShaderProps(context.keywords, device.GetBuiltinParamValues(),
        quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition, params.worldToCamera, position);
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToCamera;
    MultiplyMatrices4x4(&flipZ, &params.worldToCamera, &worldToCamera);
    const Matrix4x4f& cameraToWorld = m_ShaderCameraToWorldMatrix.Get(worldToCamera);
    SetBuiltinCameraMatrix(device, kCameraWorldToCamera, worldToCamera);
    SetBuiltinCameraMatrix(device, kCameraCameraToWorld, cameraToWorld);
    SetClippingPlaneShaderProps(device);

    const float nearValue = GetProjectionNear();
    const float farValue = GetProjectionFar();
    SetBuiltinCameraVector(device, kCameraProjectionParams,
        Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearValue, farValue,
            farValue != 0.0f ? 1.0f / farValue : 1.0f));
    const Rectf rect = GetCameraRect(true);
    SetBuiltinCameraVector(device, kCameraScreenParams,
        Vector4f(rect.width, rect.height, 1.0f + 1.0f / rect.width, 1.0f + 1.0f / rect.height));
    const float r = nearValue != 0.0f ? farValue / nearValue : farValue;
    const float f = farValue != 0.0f ? 1.0f / farValue : 1.0f;
    SetBuiltinCameraVector(device, kCameraZBufferParams, Vector4f(1.0f - r, r, (1.0f - r) * f, r * f));
    const Matrix4x4f& projection = params.projection;
    const bool orthographicProjection = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f
        && projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    SetBuiltinCameraVector(device, kCameraOrthoParams,
        Vector4f(m_OrthographicSize * GetAspect(), m_OrthographicSize, 0.0f, orthographicProjection ? 1.0f : 0.0f));
    SetBuiltinCameraMatrix(device, kCameraProjection, projection);
    SetBuiltinCameraMatrix(device, kCameraInvProjection, m_ShaderInverseProjectionMatrix.Get(projection));
}

unsigned Camera::GetClearMask() const
{
    switch (m_ClearFlags)
    {
    case kSolidColor:
        return kGfxClearAll;
    case kSkybox:
        return CameraSkyboxMaterial(*this) == nullptr || GetGraphicsCaps().needsColorClearUnderSkybox
            ? kGfxClearAll
            : (kGfxClearDepth | kGfxClearStencil);
    case kDepthOnly:
        return (kGfxClearDepth | kGfxClearStencil);
    default:
        return 0;
    }
}

void Camera::LimitedClear(unsigned mask, const ColorRGBAf& color, ShaderPassContext& context)
{
    // The device's statistics keep no clear time, so the clear is not timed.
    GfxDevice& device = GetGfxDevice();
    device.SetScissorRect(RectfToRectInt(GetRenderRectangle()));
    GraphicsHelper::Clear(mask, color, 1.0f, 0, context);
    device.DisableScissor();
}

void Camera::Clear(ShaderPassContext& context)
{
    const unsigned mask = GetClearMask();
    if (mask != 0)
        LimitedClear(mask, m_BackGroundColor, context);
    RenderSkybox();
}

void Camera::ClearNoSkybox(bool colorOnly, ShaderPassContext& context)
{
    unsigned mask = m_ClearFlags == kSkybox || m_ClearFlags == kSolidColor ? kGfxClearAll
        : m_ClearFlags == kDepthOnly                                       ? (kGfxClearDepth | kGfxClearStencil)
                                                                           : 0;
    if (colorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    LimitedClear(mask, color, context);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kSkybox)
        return;
    void* material = CameraSkyboxMaterial(*this);
    if (material != nullptr && s_RoadHooks.renderSkybox != nullptr)
        s_RoadHooks.renderSkybox(*this, material);
}

void Camera::DoRenderPostLayers()
{
    if (LightingServices* services = GetLightingServices())
        services->RenderFlares(*this);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->InvokeOnRenderObjectCallbacks();
}

void Camera::DoRenderGUILayer()
{
    if (s_RoadHooks.renderGUILayer != nullptr)
        s_RoadHooks.renderGUILayer(*this);
}

void Camera::CleanupAfterRendering(CullResults*)
{
    // A render that stopped before its final effects still gives back their temporaries.
    // Command-buffer temporaries and shadow maps belong to the passes that make them.
    if (m_ImageFilters != nullptr)
        m_ImageFilters->ReleaseTargets();
    CleanupDepthTextures();
}
