#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraSceneRenderer.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/Shadows/ShadowedLight.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>

namespace
{
enum
{
    kDepthTextureBit = 1,
    kDepthNormalsTextureBit = 2
};

bool QualitySoftParticles()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softParticles;
}

// A temporary texture of the camera's pixel size, named and point-filtered, or null.
RenderTexture* GetCameraDepthTarget(
    const Camera& camera, DepthBufferFormat depthFormat, RenderTextureFormat format, const char* name)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    const Rectf rect = camera.GetCameraRect(true);
    const int width = std::max(1, static_cast<int>(std::floor(rect.width + 0.5f)));
    const int height = std::max(1, static_cast<int>(std::floor(rect.height + 0.5f)));
    RenderTexture* texture = pool->GetTempBuffer(width, height, depthFormat, format, 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(kTexFilterNearest);
    return texture;
}

// The screen-space shadow collector reads the camera's depth: culling found a shadowed directional
// light the camera lights with, and a replacement shader in use draws lit passes.
bool CollectorNeedsDepth(const Camera& camera, const CullResults& results)
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    if (graphics == nullptr || !graphics->m_ShaderSettings.useScreenSpaceShadows || !camera.CalculateCanDoShadows())
        return false;
    if (const Shader* replacement = results.replacementShader)
    {
        const RavidoDev::IntShader* runtime = replacement->GetRuntimeShader();
        bool casts = false;
        for (int index = 0; runtime != nullptr && index < runtime->GetSubShaderCount(); ++index)
            casts = casts || runtime->GetSubShader(index).CastsShadows();
        if (!casts)
            return false;
    }
    for (const ShadowedLight* shadowed : results.shadowedLights)
    {
        const int index = shadowed != nullptr ? shadowed->lightIndex : -1;
        if (index >= 0 && index < static_cast<int>(results.activeLights.lights.size())
            && results.activeLights.lights[index].lightType == kLightDirectional)
            return true;
    }
    return false;
}

void ReleaseCameraDepthTarget(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(texture);
    texture = nullptr;
}
} // namespace

void CameraSceneRenderer::RenderReplacementPass(
    Camera&, CullResults& results, Shader& replacement, const char* tag, ShaderPassContext& context)
{
    RenderSceneShaderReplacement(results.nodes, &replacement, tag, context);
}

void Camera::UpdateDepthTextures(CullResults& results, ShaderPassContext& context)
{
    // A built-in keyword: its index is the same for every start of the registry.
    static const int softParticlesKeyword = keywords::Create("SOFTPARTICLES_ON");
    context.keywords.Disable(softParticlesKeyword);
    const bool soft = !m_Orthographic && QualitySoftParticles();
    const int path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    if (soft && deferred)
        context.keywords.Enable(softParticlesKeyword);

    const GraphicsCaps& caps = GetGraphicsCaps();
    int mode = m_DepthTextureMode;
    if (deferred)
    {
        // Deferred shaders read the scene depth themselves where the device lets them.
        if (caps.hasDeferredDepth)
            mode &= ~kDepthTextureBit;
        else
            mode |= kDepthTextureBit;
        mode &= ~kDepthNormalsTextureBit;
    }
    else if (CollectorNeedsDepth(*this, results))
        mode |= kDepthTextureBit;
    if (mode == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender()
        || !caps.hasRenderToTexture)
        return;
    if (soft && (mode & kDepthTextureBit) != 0)
        context.keywords.Enable(softParticlesKeyword);
    if ((mode & kDepthTextureBit) != 0)
        RenderDepthTexture(results, context);
    if ((mode & kDepthNormalsTextureBit) != 0)
        RenderDepthNormalsTexture(results, context);
    // The OpenGL family keeps the last texture bound as the target: the camera's own goes back.
    const GfxDeviceRenderer api = GetGfxDevice().GetRenderer();
    const bool rendered = m_DepthTexture != nullptr || m_DepthNormalsTexture != nullptr;
    if (rendered && (api == kGfxRendererOpenGLES20 || api == kGfxRendererOpenGLES3x || api == kGfxRendererOpenGLCore))
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, kCubeFaceUnknown, 0);
}

void Camera::RenderDepthTexture(CullResults& results, ShaderPassContext& context)
{
    ReleaseCameraDepthTarget(m_DepthTexture);
    RenderTexture* texture = GetCameraDepthTarget(*this, kDepthFormat24, kRTFormatDepth, "Camera DepthTexture");
    if (texture == nullptr)
        return;
    m_DepthTexture = texture;
    RenderTexture::SetActive(texture, 0, kCubeFaceUnknown, 0);
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0, context);
    SetupRender(context, 0);
    if (IVRDevice* vr = GetIVRDevice())
        vr->RenderOcclusionMesh();
    ExecuteCameraCommandBuffers(*this, kCameraEventPreDepthTexture, context);
    if (CameraSceneRenderer* renderer = GetCameraSceneRenderer())
        renderer->RenderDepthPass(*this, results, context);
    ExecuteCameraCommandBuffers(*this, kCameraEventPostDepthTexture, context);
    GetGfxDevice().SetBackfaceMode(false);
    context.properties.SetTexture(RavidoDev::FastPropertyName("_CameraDepthTexture"), texture);
    context.properties.SetTexture(RavidoDev::FastPropertyName("_LastCameraDepthTexture"), texture);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    // A player's mapper lists only the game's shaders; the engine's own copy sits in the built-in
    // resources, looked up quietly since a game may ship without it.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(InstanceIDToObject(
            GetBuiltinResourceManager().GetResourceInstanceID(kClassIDShader, "Camera-DepthNormalTexture.shader")));
    if (shader == nullptr || !shader->IsSupported())
        return;
    ReleaseCameraDepthTarget(m_DepthNormalsTexture);
    RenderTexture* texture = GetCameraDepthTarget(*this, kDepthFormat16, kRTFormatARGB32, "Camera DepthNormalsTexture");
    if (texture == nullptr)
        return;
    m_DepthNormalsTexture = texture;
    RenderTexture::SetActive(texture, 0, kCubeFaceUnknown, 0);
    // Facing the camera at the far plane: what a pixel no object covers decodes to.
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, context);
    SetupRender(context, 0);
    ExecuteCameraCommandBuffers(*this, kCameraEventPreDepthNormalsTexture, context);
    if (CameraSceneRenderer* renderer = GetCameraSceneRenderer())
        renderer->RenderReplacementPass(*this, results, *shader, "RenderType", context);
    GetGfxDevice().SetBackfaceMode(false);
    context.properties.SetTexture(RavidoDev::FastPropertyName("_CameraDepthNormalsTexture"), texture);
    context.properties.SetTexture(RavidoDev::FastPropertyName("_LastCameraDepthNormalsTexture"), texture);
    ExecuteCameraCommandBuffers(*this, kCameraEventPostDepthNormalsTexture, context);
}

void Camera::CleanupDepthTextures()
{
    ReleaseCameraDepthTarget(m_DepthTexture);
    ReleaseCameraDepthTarget(m_DepthNormalsTexture);
}
