// The rendering half of the reflection-probe manager: the renderer pool, the probe textures, the
// hidden camera, the sky's default reflection and the GPU render steps.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeRenderer.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstdint>

namespace
{
const int kProbesRenderingHideFlags = 61;
const int kProbesRenderingTrilinear = 2;
const int kProbesRenderingAllFaces = 63;
const char kProbeCameraName[] = "Reflection Probes Camera";
const char kSkyReflectionName[] = "Skybox Reflection";

bool CanRenderProbes()
{
    if (!IsGfxDevice())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.hasRenderToCubemap;
}

template<typename T>
void HashRendererKeyValue(const T& value, uint64_t& hash1, uint64_t& hash2)
{
    SpookyHash::Hash128(&value, sizeof(value), &hash1, &hash2);
}

// Probes whose textures would be made alike share a renderer.
Hash128 RendererKeyOf(const ReflectionProbe& probe)
{
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    const int32_t gpu = IsGfxDevice() ? GetGfxDevice().GetCurrentGPU() : 0;
    const int32_t type = probe.GetType();
    const int32_t resolution = probe.GetResolution();
    const uint8_t hdr = probe.GetHDR() ? 1 : 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const bool linear = colorSpace == kLinearColorSpace;
    const uint8_t sRGB = ((linear ? probe.GetHDR() : false) != linear) ? 1 : 0;
    HashRendererKeyValue(gpu, hash1, hash2);
    HashRendererKeyValue(type, hash1, hash2);
    HashRendererKeyValue(resolution, hash1, hash2);
    HashRendererKeyValue(hdr, hash1, hash2);
    HashRendererKeyValue(colorSpace, hash1, hash2);
    HashRendererKeyValue(sRGB, hash1, hash2);
    Hash128 key;
    key.hashData.u64[0] = hash1;
    key.hashData.u64[1] = hash2;
    return key;
}

// The probe's pooled renderer through the hidden camera.
class GPURenderSteps : public ReflectionProbeRenderSteps
{
public:
    void RenderFaces(ReflectionProbe& probe, int faceMask) override
    {
        if (!CanRenderProbes())
            return;
        if (ProbeRenderer* renderer = probe.GetCachedRenderer())
            renderer->Render(&probe, faceMask, probe.GetUseOcclusionCulling());
    }
    void Convolve(ReflectionProbe& probe, int faceMask, int firstMip, int lastMip, bool finalPass) override
    {
        if (!CanRenderProbes())
            return;
        // The face jobs before prepared the scratch texture.
        if (ProbeRenderer* renderer = probe.GetCachedRenderer())
            renderer->Convolve(true, faceMask, firstMip, lastMip, finalPass);
    }
    void Present(ReflectionProbe& probe) override
    {
        if (!CanRenderProbes())
        {
            probe.FinishRender();
            return;
        }
        probe.UseRendererResult(probe.GetCachedRenderer());
    }
};
} // namespace

ReflectionProbeRenderSteps& GetReflectionProbeGPUSteps()
{
    static GPURenderSteps s_Steps;
    return s_Steps;
}

ProbeRenderer* ReflectionProbes::AcquireRenderer(const ReflectionProbe& probe)
{
    const Hash128 key = RendererKeyOf(probe);
    for (ProbeRenderer* renderer : m_Renderers)
    {
        if (!renderer->free || !(renderer->key == key))
            continue;
        renderer->free = false;
        return renderer;
    }
    ProbeRenderer* renderer = VELTO_NEW(ProbeRenderer, kMemRenderer)();
    renderer->key = key;
    renderer->free = false;
    const bool withMips = IsSmoothnessSupported();
    renderer->result = AllocateRenderTexture(probe, withMips);
    renderer->scratch = AllocateRenderTexture(probe, withMips);
    m_Renderers.push_back(renderer);
    return renderer;
}

void ReflectionProbes::ReleaseRenderer(ProbeRenderer* renderer)
{
    if (renderer != nullptr)
        renderer->free = true;
}

RenderTexture* ReflectionProbes::AllocateRenderTexture(const ReflectionProbe& probe, bool withMips)
{
    return AllocateRenderTexture(probe.GetName(), probe.GetResolution(), probe.GetHDR(),
        probe.GetType() != ReflectionProbe::kTypeCard, withMips);
}

RenderTexture* ReflectionProbes::AllocateRenderTexture(
    const char* name, int resolution, bool hdr, bool cube, bool withMips)
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kProbesRenderingHideFlags);
    texture->SetName(name);
    texture->SetWidth(resolution);
    texture->SetHeight(resolution);
    texture->SetColorFormat(hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat());
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(cube ? kTexDimCUBE : kTexDim2D);
    texture->SetSRGBReadWrite(GetActiveColorSpace() == kLinearColorSpace && !hdr);
    texture->SetMipMap(withMips);
    texture->SetGenerateMips(false);
    if (withMips)
        texture->SetFilterMode(kProbesRenderingTrilinear);
    texture->SetAnisoLevel(0);
    texture->Create();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

bool ReflectionProbes::IsSmoothnessSupported()
{
    if (!IsGfxDevice())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20)
        return caps.gles.hasShaderTextureLod;
    return caps.shaderCaps > 20;
}

Camera* ReflectionProbes::GetCamera()
{
    if (Camera* camera = m_Camera.Resolve())
        return camera;
    Velto::GameObject& gameObject
        = Velto::CreateGameObjectWithHideFlags(kProbeCameraName, true, kProbesRenderingHideFlags, "Camera", nullptr);
    // A program that registered another class under the camera's id makes no probe camera.
    Camera* camera = dynamic_cast<Camera*>(gameObject.QueryComponentImplementation(kClassIDCamera));
    if (camera == nullptr)
    {
        Velto::DestroyObjectHighLevel(&gameObject);
        return nullptr;
    }
    camera->SetEnabled(false);
    m_Camera = camera;
    return camera;
}

void ReflectionProbes::RequestSkyReflection(int resolution, float intensity)
{
    RenderTexture* sky = m_SkyReflection.Resolve();
    SetDefaultTexture(sky != nullptr && sky->GetWidth() == resolution ? sky : nullptr, intensity);
    m_SkyReflectionResolution = resolution;
    m_SkyReflectionRequested = true;
}

RenderTexture* ReflectionProbes::GetSkyReflection() const
{
    return m_SkyReflection.Resolve();
}

bool ReflectionProbes::RenderSkyReflection()
{
    if (!m_SkyReflectionRequested || !CanRenderProbes())
        return false;
    const bool hdr = GetGraphicsCaps().SupportsRenderTextureFormat(GetGfxDevice().GetDefaultHDRRTFormat());
    const bool withMips = IsSmoothnessSupported();
    RenderTexture* sky = m_SkyReflection.Resolve();
    if (sky != nullptr && (sky->GetWidth() != m_SkyReflectionResolution || sky->GetMipMap() != withMips))
    {
        DestroySingleObject(sky);
        sky = nullptr;
    }
    if (sky == nullptr)
        sky = AllocateRenderTexture(kSkyReflectionName, m_SkyReflectionResolution, hdr, true, withMips);
    m_SkyReflection = sky;
    if (sky == nullptr)
        return false;
    // A renderer of its own, outside the pool: the sky cube stays the default texture.
    ProbeRenderer renderer;
    renderer.result = sky;
    renderer.scratch
        = withMips ? AllocateRenderTexture(kSkyReflectionName, m_SkyReflectionResolution, hdr, true, true) : nullptr;
    renderer.Render(nullptr, kProbesRenderingAllFaces, false);
    renderer.Convolve();
    if (RenderTexture* scratch = renderer.scratch.Resolve())
        DestroySingleObject(scratch);
    m_SkyReflectionRequested = false;
    m_DefaultTexture = sky;
    UpdateSampleData();
    return true;
}

void ReflectionProbes::ReleaseRenderingResources()
{
    for (ProbeRenderer* renderer : m_Renderers)
    {
        renderer->ReleaseTextures();
        VELTO_DELETE(renderer, kMemRenderer);
    }
    m_Renderers.clear();
    if (RenderTexture* sky = m_SkyReflection.Resolve())
        DestroySingleObject(sky);
    m_SkyReflection = nullptr;
    if (Camera* camera = m_Camera.Resolve())
        if (Velto::GameObject* gameObject = camera->GetGameObjectPtr())
            Velto::DestroyObjectHighLevel(gameObject);
    m_Camera = nullptr;
}
