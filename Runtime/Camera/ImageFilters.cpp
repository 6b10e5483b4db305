#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
// By id: the world's clean-up may destroy the material before the class clean-up runs.
PPtr<Velto::Material> s_BlitCopyMaterial;
bool s_UnsupportedLogged = false;

// The chain that runs now; saved and restored around each run, so an effect may run a chain of
// its own.
struct ChainState
{
    RenderTexture* finalDestination = nullptr;
    RenderTexture* source = nullptr;
    bool insideEffect = false;
};
ChainState s_Chain;

const unsigned kActivateMultisampled = 2;

int FilterComponentIndex(const ImageFilter& filter)
{
    const Velto::Component* component = static_cast<const Velto::Component*>(filter.userData);
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        return -1;
    return component->GetGameObject().GetComponentIndex(component);
}

bool SameFilter(const ImageFilter& a, const ImageFilter& b)
{
    return a.userData == b.userData && a.renderFunction == b.renderFunction;
}

void InsertInComponentOrder(std::vector<ImageFilter>& filters, const ImageFilter& filter)
{
    const int index = FilterComponentIndex(filter);
    std::vector<ImageFilter>::iterator position = filters.begin();
    for (std::vector<ImageFilter>::iterator it = filters.begin(); it != filters.end(); ++it)
        if (FilterComponentIndex(*it) <= index)
            position = it + 1;
    filters.insert(position, filter);
}

RenderTexture* GetTemporaryRT(bool withDepth, bool hdr, int antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    // Size 0: the current camera's pixel size.
    RenderTexture* texture = pool->GetTempBuffer(0, 0, withDepth ? kDepthFormat24 : kDepthFormatNone,
        hdr ? RenderTexture::kRTFormatDefaultHDR : RenderTexture::kRTFormatDefault, 0, kRTReadWriteDefault,
        std::max(1, antiAliasing));
    if (texture == nullptr)
        return nullptr;
    texture->CorrectVerticalTexelSize(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

bool ActiveTargetIsMultisampled(GfxDevice& device)
{
    const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
    return color.IsValid() && color.object->samples > 1;
}

// The colour and depth surfaces a target stands for; false when its texture cannot be created.
bool ResolveTargetSurfaces(RenderTexture* target, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    GfxDevice& device = GetGfxDevice();
    if (target == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    if (!target->IsCreated() && !target->Create())
        return false;
    color = target->GetColorSurfaceHandle();
    depth = target->GetDepthSurfaceHandle();
    // The chain's last effect drawing into a destination of the source's size keeps the scene
    // depth for what draws after it.
    RenderTexture* source = s_Chain.source;
    if (s_Chain.insideEffect && target == s_Chain.finalDestination && source != nullptr
        && source->GetWidth() == target->GetWidth() && source->GetHeight() == target->GetHeight())
        depth = source->GetDepthSurfaceHandle();
    return true;
}

void RunFilterInto(const ImageFilter& filter, RenderTexture* source, RenderTexture* target)
{
    GfxDevice& device = GetGfxDevice();
    s_Chain.insideEffect = true;
    RenderSurfaceHandle color, depth;
    if (ResolveTargetSurfaces(target, color, depth))
    {
        if (color.IsValid() && !color.object->backBuffer)
            device.DiscardContents(color);
        if (depth.IsValid())
        {
            const bool sharesDepth = source != nullptr && source->GetDepthSurfaceHandle() == depth;
            if (sharesDepth || depth.object->backBuffer)
                device.IgnoreNextUnresolveOnRS(depth);
            else
                device.DiscardContents(depth);
        }
        filter.renderFunction(filter.userData, source, target);
    }
    s_Chain.insideEffect = false;
}
} // namespace

ImageFilters::~ImageFilters()
{
    ReleaseTargets();
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    InsertInComponentOrder(filter.afterOpaque ? m_OpaqueFilters : m_FinalFilters, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    for (std::vector<ImageFilter>* filters : { &m_OpaqueFilters, &m_FinalFilters })
        filters->erase(std::remove_if(filters->begin(), filters->end(),
                           [&filter](const ImageFilter& entry) { return SameFilter(entry, filter); }),
            filters->end());
}

bool ImageFilters::IsSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRT > 0;
}

void ImageFilters::Prepare(bool needsRT, bool usingHDR, int antiAliasing)
{
    if (!HasFilters() && !needsRT)
        return;
    if (!IsSupported())
    {
        if (!s_UnsupportedLogged)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        s_UnsupportedLogged = true;
        return;
    }
    ReleaseTargets();
    bool opaqueToLDR = false;
    for (const ImageFilter& filter : m_OpaqueFilters)
        opaqueToLDR = opaqueToLDR || filter.transformsToLDR;
    m_TargetBeforeOpaque = GetTemporaryRT(true, usingHDR, antiAliasing);
    m_TargetAfterOpaque = GetTemporaryRT(false, usingHDR && !opaqueToLDR, antiAliasing);
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool needsRT, bool usesScreen) const
{
    if (m_OpaqueFilters.empty() || (m_FinalFilters.empty() && !needsRT) || (usesScreen && !needsRT))
        return m_TargetBeforeOpaque;
    return m_TargetAfterOpaque;
}

void ImageFilters::ReleaseTemporary(RenderTexture* texture) const
{
    if (texture == nullptr || texture == m_TargetBeforeOpaque || texture == m_TargetAfterOpaque)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(texture);
}

void ImageFilters::ReleaseTargets()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture** target : { &m_TargetBeforeOpaque, &m_TargetAfterOpaque })
    {
        if (*target != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(*target);
        if (m_TargetFinal == *target)
            m_TargetFinal = nullptr;
        *target = nullptr;
    }
}

void ImageFilters::SwitchTargetToLDR(RenderTexture*& target)
{
    RenderTexture* ldr = GetTemporaryRT(false, false, 1);
    ReleaseTemporary(target);
    target = ldr;
}

void ImageFilters::ReleaseTargetForLDR(RenderTexture** target)
{
    if (target == nullptr || *target == nullptr)
        return;
    if (*target == m_TargetBeforeOpaque || *target == m_TargetAfterOpaque)
        return;
    ReleaseTemporary(*target);
    *target = nullptr;
}

void ImageFilters::DoRender(RenderTexture* destination, bool needsRT, bool opaqueOnly, bool usesScreen, bool usingHDR)
{
    if (!IsSupported())
        return;
    GfxDevice& device = GetGfxDevice();
    m_TargetFinal = RenderTexture::GetActive();

    RenderTexture* source;
    if (opaqueOnly)
    {
        source = m_TargetBeforeOpaque;
        if (needsRT || (!m_FinalFilters.empty() && !usesScreen))
            destination = m_TargetAfterOpaque;
    }
    else
        source = GetTargetAfterOpaque(needsRT, usesScreen);

    const ChainState saved = s_Chain;
    s_Chain.finalDestination = destination;
    s_Chain.insideEffect = false;
    s_Chain.source = source;

    // A copy: an effect may add or remove filters while the chain runs.
    const std::vector<ImageFilter> filters = opaqueOnly ? m_OpaqueFilters : m_FinalFilters;
    bool hdr = usingHDR;
    RenderTexture* target = nullptr;
    RenderTexture* unusedTemporary = nullptr;
    const size_t count = filters.size();
    for (size_t j = 0; j < count; ++j)
    {
        const ImageFilter& filter = filters[j];
        RenderTexture* drawInto;
        if (j + 1 == count)
        {
            unusedTemporary = target;
            drawInto = destination;
        }
        else
        {
            if (filter.transformsToLDR && hdr)
            {
                SwitchTargetToLDR(target);
                hdr = false;
            }
            if (target == nullptr)
                target = GetTemporaryRT(false, hdr, 1);
            drawInto = target;
        }
        s_Chain.source = source;
        RunFilterInto(filter, source, drawInto);
        if (filter.transformsToLDR && usingHDR && !hdr && source != nullptr)
            ReleaseTargetForLDR(&source);
        if (source != nullptr)
            source->CorrectVerticalTexelSize(true);
        // Ping-pong: the image just drawn is the next source.
        RenderTexture* previousSource = source;
        source = drawInto;
        target = previousSource;
    }

    bool copied = false;
    if (needsRT && !opaqueOnly && count == 0)
    {
        Blit(source, destination);
        copied = true;
    }

    // Later drawing keeps the scene depth when the image went into a texture of the same size.
    if (source != nullptr && s_Chain.finalDestination != nullptr)
    {
        const RenderSurfaceHandle sourceDepth = source->GetDepthSurfaceHandle();
        const RenderSurfaceHandle activeDepth = device.GetActiveRenderDepthSurface();
        if (sourceDepth.IsValid() && sourceDepth != activeDepth
            && (!activeDepth.IsValid()
                || (activeDepth.object->samples == sourceDepth.object->samples
                    && activeDepth.object->width == sourceDepth.object->width
                    && activeDepth.object->height == sourceDepth.object->height)))
        {
            RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
            RenderTexture* owner[1] = { destination };
            RenderTexture::SetActive(1, &color, sourceDepth, owner, 0, kCubeFaceUnknown, 0);
        }
    }
    if (count > 0 || copied)
        m_TargetFinal = destination;

    if (source != destination)
        ReleaseTemporary(source);
    if (target != destination)
        ReleaseTemporary(target);
    if (unusedTemporary != destination && unusedTemporary != target)
        ReleaseTemporary(unusedTemporary);
    if (!opaqueOnly)
        ReleaseTargets();
    s_Chain = saved;
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination, Velto::Material* material, int pass,
    bool setTarget, CubemapFace face, const Vector2f& scale, const Vector2f& offset)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const bool multisampled = ActiveTargetIsMultisampled(device);
    if (device.HasActiveRandomWriteTarget() || multisampled || setTarget)
        SetCurrentRenderTarget(destination, multisampled ? kActivateMultisampled : 0, face);

    const RavidoDev::FastPropertyName mainTex("_MainTex");
    const bool setMainTex = source != nullptr && material->HasProperty(mainTex);
    bool flipped = false;
    float uScale = 1.0f;
    float vScale = 1.0f;
    if (source != nullptr)
    {
        if (setMainTex)
        {
            material->SetTexture(mainTex, source);
            material->SetTextureScaleAndOffset(mainTex, scale, offset);
        }
        flipped = source->GetTexelSizeY() < 0.0f;
        // Storage padded beyond its data: only the data part is drawn.
        if (source->GetUsageMode() == 6 && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            uScale = static_cast<float>(source->GetDataWidth()) / static_cast<float>(source->GetGLWidth());
            vScale = static_cast<float>(source->GetDataHeight()) / static_cast<float>(source->GetGLHeight());
        }
    }

    const int passCount = material->GetPassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount))
        ErrorString(Format(
            "Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass, material->GetName(), passCount)
                        .c_str());
    else
    {
        DeviceMVPMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, device);
        ShaderPassContext& context = GetSharedPassContext();
        const int first = pass == -1 ? 0 : pass;
        const int end = pass == -1 ? passCount : pass + 1;
        for (int p = first; p < end; ++p)
        {
            const ChannelAssigns* channels = material->SetPassSlow(p, context, 0);
            DrawQuad(device, channels, flipped, uScale, vScale);
        }
    }
    if (setMainTex)
        material->SetTexture(mainTex, nullptr);
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination)
{
    if (destination != nullptr && source == nullptr)
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        const Rectf rect = camera != nullptr ? camera->GetRenderRectangle()
                                             : Rectf(0.0f, 0.0f, static_cast<float>(destination->GetWidth()),
                                                 static_cast<float>(destination->GetHeight()));
        const RectT<int> pixels = RectfToRectInt(rect);
        destination->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    Velto::Material* material = GetBlitCopyMaterial();
    if (material == nullptr)
        return;
    Blit(source, destination, material, -1, true, kCubeFaceUnknown, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* destination, Velto::Material* material, int tapCount,
    const Vector2f* offsets, CubemapFace face)
{
    if (material == nullptr || tapCount <= 0 || offsets == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    SetCurrentRenderTarget(destination, ActiveTargetIsMultisampled(device) ? kActivateMultisampled : 0, face);
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    const bool setMainTex = source != nullptr && material->HasProperty(mainTex);
    bool flipped = false;
    Vector2f texel(1.0f, 1.0f);
    if (source != nullptr)
    {
        if (setMainTex)
            material->SetTexture(mainTex, source);
        flipped = source->GetTexelSizeY() < 0.0f;
        texel = Vector2f(1.0f / std::max(1, source->GetGLWidth()), 1.0f / std::max(1, source->GetGLHeight()));
    }
    {
        DeviceMVPMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, device);
        ShaderPassContext& context = GetSharedPassContext();
        const RavidoDev::FastPropertyName blurOffsets("_BlurOffsets");
        const float corners[4][2] = { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } };
        const int taps = std::min(tapCount, 8);
        const int passes = material->GetPassCount();
        for (int p = 0; p < passes; ++p)
        {
            material->SetColor(blurOffsets, ColorRGBAf(offsets[0].x, offsets[0].y, 0.0f, flipped ? 1.0f : 0.0f));
            const ChannelAssigns* channels = material->SetPassSlow(p, context, 0);
            device.ImmediateBegin(kPrimitiveQuads, channels);
            for (const float* corner : corners)
            {
                const float u = corner[0];
                const float v = flipped ? 1.0f - corner[1] : corner[1];
                for (int i = 0; i < taps; ++i)
                {
                    const float dy = offsets[i].y * texel.y;
                    device.ImmediateTexCoord(i, u + offsets[i].x * texel.x, flipped ? v - dy : v + dy, 0.0f);
                }
                device.ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device.ImmediateEnd();
        }
    }
    if (setMainTex)
        material->SetTexture(mainTex, nullptr);
}

Velto::Material* ImageFilters::GetBlitCopyMaterial()
{
    if (Velto::Material* material = s_BlitCopyMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    // A player's mapper may list only the game's shaders; the engine's own copy sits in the
    // built-in resources.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(InstanceIDToObject(
            GetBuiltinResourceManager().GetResourceInstanceID(kClassIDShader, "Internal-BlitCopy.shader")));
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    Velto::Material* material = Velto::Material::CreateMaterial(shader, kCameraLayerHideAndDontSave);
    s_BlitCopyMaterial = PPtr<Velto::Material>(material);
    return material;
}

void ImageFilters::DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipped, float uScale, float vScale)
{
    GraphicsHelper::DrawQuad(device, channels, flipped, uScale, vScale);
}

void ImageFilters::SetCurrentRenderTarget(RenderTexture* target, unsigned flags, CubemapFace face)
{
    RenderSurfaceHandle color, depth;
    if (!ResolveTargetSurfaces(target, color, depth))
        return;
    RenderTexture* owner[1] = { target };
    RenderTexture::SetActive(1, &color, depth, owner, 0, face, flags);
}

void ImageFilters::InitializeClass()
{
    s_UnsupportedLogged = false;
}

void ImageFilters::CleanupClass()
{
    if (Velto::Material* material = s_BlitCopyMaterial)
        DestroySingleObject(material);
    s_BlitCopyMaterial = PPtr<Velto::Material>();
}
