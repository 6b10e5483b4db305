#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraSceneRenderer.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Player/QualitySettings.h"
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
} // namespace

void Camera::UpdateDepthTextures(CullResults& results, ShaderPassContext& context)
{
    const int softParticlesKeyword = keywords::Create("SOFTPARTICLES_ON");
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
    // The depth-normals texture needs its built-in replacement shader, which the player's
    // resources do not carry.
    mode &= ~kDepthNormalsTextureBit;
    if (mode == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender()
        || !caps.hasRenderToTexture)
        return;
    if (soft && (mode & kDepthTextureBit) != 0)
        context.keywords.Enable(softParticlesKeyword);
    if ((mode & kDepthTextureBit) != 0)
        RenderDepthTexture(results, context);
}

void Camera::RenderDepthTexture(CullResults& results, ShaderPassContext& context)
{
    CleanupDepthTextures();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return;
    const Rectf rect = GetCameraRect(true);
    const int width = std::max(1, static_cast<int>(std::floor(rect.width + 0.5f)));
    const int height = std::max(1, static_cast<int>(std::floor(rect.height + 0.5f)));
    RenderTexture* texture
        = pool->GetTempBuffer(width, height, kDepthFormat24, kRTFormatDepth, 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return;
    m_DepthTexture = texture;
    texture->SetName("Camera DepthTexture");
    texture->SetFilterMode(kTexFilterNearest);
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

void Camera::CleanupDepthTextures()
{
    if (m_DepthTexture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(m_DepthTexture);
    m_DepthTexture = nullptr;
}
