#include "Runtime/Lighting/CubemapGPUConvolution.h"

#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Lighting/MaterialStateCache.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kConvolutionCubeFaces = 6;
// The face draws step towards the camera by the smallest depth a 16-bit buffer tells apart.
const float kConvolutionDepthStep = 1.0f / 65536.0f;
const int kResampleTopLevel = 7;
const int kConvolutionPoint = 0;
const int kConvolutionTrilinear = 2;
const float kBlurScale = 1.0f;
const float kBlurRadius = 3.0f;

PPtr<Velto::Material> s_CopyMaterial;
PPtr<Velto::Material> s_BlurMaterial;
PPtr<Velto::Material> s_BlendMaterial;

// The cube direction at each corner of a face quad: screen corners (0, 0), (1, 0), (1, 1), (0, 1).
const Vector3f kConvolutionFaceCorners[kConvolutionCubeFaces][4] = {
    { Vector3f(1, 1, 1), Vector3f(1, 1, -1), Vector3f(1, -1, -1), Vector3f(1, -1, 1) },
    { Vector3f(-1, 1, -1), Vector3f(-1, 1, 1), Vector3f(-1, -1, 1), Vector3f(-1, -1, -1) },
    { Vector3f(-1, 1, -1), Vector3f(1, 1, -1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1) },
    { Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, -1, -1), Vector3f(-1, -1, -1) },
    { Vector3f(-1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, -1, 1), Vector3f(-1, -1, 1) },
    { Vector3f(1, 1, -1), Vector3f(-1, 1, -1), Vector3f(-1, -1, -1), Vector3f(1, -1, -1) },
};

const RavidoDev::FastPropertyName& ConvolutionMainTexName()
{
    static const RavidoDev::FastPropertyName s_Name("_MainTex");
    return s_Name;
}

const RavidoDev::FastPropertyName& ConvolutionLevelName()
{
    static const RavidoDev::FastPropertyName s_Name("_Level");
    return s_Name;
}

bool ConvolutionHasFace(int faceMask, int face)
{
    return (faceMask & (1 << face)) != 0;
}

void AddConvolutionStep(
    CubemapConvolutionPlan& plan, int pass, int source, float sourceLevel, int target, int targetLevel)
{
    const CubemapConvolutionStep step = { pass, source, sourceLevel, target, targetLevel };
    plan.steps.push_back(step);
}

// Draws the screen quad into one face of one level; the quad's texture coordinates are the cube
// directions of its corners, so a pass samples the source cube as seen through that face.
void DrawConvolutionFace(MaterialStateCache& cache, RenderTexture* target, int level, int face, float depth)
{
    GfxDevice& device = cache.GetDevice();
    RenderTexture::SetActive(target, level, static_cast<CubemapFace>(face), 0);
    // Tile-based GPUs would load the face's old colour before drawing over it.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.needsColorClearUnderSkybox || caps.isMobileGPUFamily)
        device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, device);
    cache.ApplyProperties();
    // Screen corners in drawing order (0, 0), (0, 1), (1, 1), (1, 0) and their table entries.
    static const float kScreen[4][2] = { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } };
    static const int kCorner[4] = { 0, 3, 2, 1 };
    device.ImmediateBegin(kPrimitiveQuads, cache.GetChannels());
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& direction = kConvolutionFaceCorners[face][kCorner[i]];
        device.ImmediateTexCoordAll(direction.x, direction.y, direction.z);
        device.ImmediateVertex(kScreen[i][0], kScreen[i][1], depth);
    }
    device.ImmediateEnd();
}

bool EnsureConvolutionMaterials(Velto::Material*& copy, Velto::Material*& blur)
{
    copy = GetLightingUtilityMaterial(&s_CopyMaterial, "Hidden/CubeCopy", "Internal-CubeCopy.shader");
    blur = GetLightingUtilityMaterial(&s_BlurMaterial, "Hidden/CubeBlur", "Internal-CubeBlur.shader");
    return copy != nullptr && blur != nullptr;
}
} // namespace

float CubemapConvolutionResampleLevel(int size, int mip)
{
    if ((size >> mip) == 1)
        return static_cast<float>(kResampleTopLevel);
    // The roughness of the level and the width in texels its reflection lobe covers.
    const float roughness = static_cast<float>(mip) / 6.0f;
    const float width = std::pow(roughness, 1.9f) * 2.0f * static_cast<float>(size);
    for (int k = kResampleTopLevel; k >= 0; --k)
    {
        const float low = std::ldexp(1.0f, k + 1);
        if (low <= width)
            return static_cast<float>(k) + (width - low) / low;
    }
    // Below two texels the lobe sits inside the sharpest level.
    return width - 2.0f;
}

void PlanCubemapGPUConvolution(int size, bool scratchIsResult, bool scratchPrepared, int faceMask, int firstMip,
    int lastMip, bool finalPass, CubemapConvolutionPlan& plan)
{
    plan.steps.resize_uninitialized(0);
    plan.resampleFrom = -1;
    plan.result = 0;
    const bool allFaces = ConvolutionHasFace(faceMask, kConvolutionCubeFaces - 1);
    bool endedAtOneTexel = false;
    for (int m = 1; (size >> m) > 0 && m <= lastMip; ++m)
    {
        if (m < firstMip)
        {
            // The level the first blurred one reads, when it must come from the scratch.
            if (m == firstMip - 1 && !scratchIsResult && (m & 1) != 0 && !scratchPrepared)
                AddConvolutionStep(plan, kCubemapConvolutionCopy, kCubemapConvolutionResult, static_cast<float>(m),
                    kCubemapConvolutionScratch, m);
        }
        else if ((m & 1) != 0)
            AddConvolutionStep(plan, kCubemapConvolutionBlur, kCubemapConvolutionResult, static_cast<float>(m - 1),
                kCubemapConvolutionScratch, m);
        else
            AddConvolutionStep(plan, kCubemapConvolutionBlur, kCubemapConvolutionScratch, static_cast<float>(m - 1),
                kCubemapConvolutionResult, m);
        endedAtOneTexel = (size >> m) == 1;
    }

    if (endedAtOneTexel && finalPass)
    {
        for (int m = 0; (size >> m) > 0; ++m)
            if (m < firstMip || (m & 1) == 0)
                AddConvolutionStep(plan, kCubemapConvolutionCopy, kCubemapConvolutionResult, static_cast<float>(m),
                    kCubemapConvolutionScratch, m);
        plan.resampleFrom = static_cast<int>(plan.steps.size());
        for (int m = 1; (size >> m) > 0; ++m)
            AddConvolutionStep(plan, kCubemapConvolutionCopy, kCubemapConvolutionScratch,
                CubemapConvolutionResampleLevel(size, m), kCubemapConvolutionResult, m);
        plan.result = allFaces ? 1 : 0;
        return;
    }
    if (scratchIsResult)
        return;
    bool lastCopiedOneTexel = false;
    for (int m = 1; (size >> m) > 0; m += 2)
    {
        if (m < firstMip || m > lastMip)
            continue;
        AddConvolutionStep(plan, kCubemapConvolutionCopy, kCubemapConvolutionScratch, static_cast<float>(m),
            kCubemapConvolutionResult, m);
        lastCopiedOneTexel = (size >> m) == 1;
    }
    plan.result = lastCopiedOneTexel && allFaces ? 1 : 0;
}

int CubemapGPUConvolution(RenderTexture* result, RenderTexture* scratch, bool scratchPrepared, int faceMask,
    int firstMip, int lastMip, bool finalPass)
{
    if (result == nullptr || scratch == nullptr)
        return -1;
    Velto::Material* copy = nullptr;
    Velto::Material* blur = nullptr;
    if (!EnsureConvolutionMaterials(copy, blur))
        return -1;

    const int size = result->GetDataWidth();
    CubemapConvolutionPlan plan;
    PlanCubemapGPUConvolution(size, scratch == result, scratchPrepared, faceMask, firstMip, lastMip, finalPass, plan);

    result->SetFilterMode(kConvolutionPoint);
    scratch->SetFilterMode(kConvolutionPoint);
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    AutoGfxDeviceBeginEndFrame frame;
    MaterialStateCache cache;
    RenderTexture* const textures[2] = { result, scratch };
    static const RavidoDev::FastPropertyName kTexel("_Texel");
    static const RavidoDev::FastPropertyName kScale("_Scale");
    static const RavidoDev::FastPropertyName kRadius("_Radius");
    float depth = 1.0f - kConvolutionDepthStep;
    for (size_t i = 0; i < plan.steps.size(); ++i)
    {
        const CubemapConvolutionStep& step = plan.steps[i];
        if (static_cast<int>(i) == plan.resampleFrom)
            scratch->SetFilterMode(kConvolutionTrilinear);
        const bool blurring = step.pass == kCubemapConvolutionBlur;
        cache.SetMaterial(blurring ? blur : copy);
        for (int face = 0; face < kConvolutionCubeFaces; ++face)
        {
            if (!ConvolutionHasFace(faceMask, face))
                continue;
            if (blurring)
            {
                cache.SetFloat(kTexel, 1.0f / static_cast<float>(size >> step.targetLevel));
                cache.SetFloat(kScale, kBlurScale);
                cache.SetFloat(kRadius, kBlurRadius);
            }
            cache.SetTexture(ConvolutionMainTexName(), textures[step.source]);
            cache.SetFloat(ConvolutionLevelName(), step.sourceLevel);
            DrawConvolutionFace(cache, textures[step.target], step.targetLevel, face, depth);
            depth -= kConvolutionDepthStep;
        }
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    if (plan.result == 1)
        result->SetFilterMode(kConvolutionTrilinear);
    return plan.result;
}

bool CubemapGPUBlend(Texture* textureA, Texture* textureB, float factor, RenderTexture* target)
{
    if (target == nullptr)
        return false;
    Velto::Material* blend
        = GetLightingUtilityMaterial(&s_BlendMaterial, "Hidden/CubeBlend", "Internal-CubeBlend.shader");
    if (blend == nullptr)
        return false;
    blend->SetTexture(RavidoDev::FastPropertyName("_TexA"), textureA);
    blend->SetTexture(RavidoDev::FastPropertyName("_TexB"), textureB);
    blend->SetFloat(RavidoDev::FastPropertyName("_value"), std::min(std::max(factor, 0.0f), 1.0f));

    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    AutoGfxDeviceBeginEndFrame frame;
    MaterialStateCache cache;
    cache.SetMaterial(blend);
    const float depth = 1.0f - kConvolutionDepthStep;
    const int size = target->GetDataWidth();
    // A target without mips has level 0 only: drawing its other levels would land there too and
    // leave it holding the sources' smallest level.
    const int levels = target->GetMipMap() ? 32 : 1;
    for (int m = 0; (size >> m) > 0 && m < levels; ++m)
        for (int face = 0; face < kConvolutionCubeFaces; ++face)
        {
            cache.SetFloat(ConvolutionLevelName(), static_cast<float>(m));
            DrawConvolutionFace(cache, target, m, face, depth);
        }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    return true;
}

void ReleaseCubemapGPUMaterials()
{
    for (PPtr<Velto::Material>* material : { &s_CopyMaterial, &s_BlurMaterial, &s_BlendMaterial })
    {
        if (Velto::Material* made = material->Resolve())
            DestroySingleObject(made);
        *material = nullptr;
    }
}
