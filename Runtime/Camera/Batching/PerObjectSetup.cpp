#include "Runtime/Camera/Batching/PerObjectSetup.h"

#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>

namespace
{
Vector4f ReflectionBoxCorner(const Vector3f& v, float w)
{
    return Vector4f(v.x, v.y, v.z, w);
}
} // namespace

void SetPassContextKeyword(ShaderPassContext& context, const char* name, bool on)
{
    const int keyword = keywords::Create(name);
    if (on)
        context.keywords.Enable(keyword);
    else
        context.keywords.Disable(keyword);
}

bool LODFadesShareState(float a, float b)
{
    const int classA = a < 0.0f ? -1 : (a > 0.0f ? 1 : 0);
    const int classB = b < 0.0f ? -1 : (b > 0.0f ? 1 : 0);
    if (classA != classB)
        return false;
    if (classA < 0)
        return std::fabs(a - b) <= 1e-6f;
    return std::floor(a * 16.0f) == std::floor(b * 16.0f);
}

void SetupLODFade(GfxDevice& device, ShaderPassContext& context, float fade)
{
    device.SetLODFade(std::fabs(fade));
    SetPassContextKeyword(context, "LOD_FADE_CROSSFADE", fade > 0.0f);
    SetPassContextKeyword(context, "LOD_FADE_PERCENTAGE", fade < 0.0f);
}

void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale)
{
    Vector4f& params = device.GetBuiltinParamValues().GetWritableVectorParam(kInstanceVecWorldTransformParams);
    params.w = oddNegativeScale ? -1.0f : 1.0f;
}

void SetSHConstants(ApplyBuiltinInstanceProperty& applier, const SphericalHarmonicsL2& probe)
{
    const float* sh = probe.sh;
    applier.ReserveCollectedCount(7);
    applier.SetVectorParam(kInstanceVecSHAr, Vector4f(sh[3], sh[1], sh[2], sh[0] - sh[6]));
    applier.SetVectorParam(kInstanceVecSHAg, Vector4f(sh[12], sh[10], sh[11], sh[9] - sh[15]));
    applier.SetVectorParam(kInstanceVecSHAb, Vector4f(sh[21], sh[19], sh[20], sh[18] - sh[24]));
    applier.SetVectorParam(kInstanceVecSHBr, Vector4f(sh[4], sh[5], 3.0f * sh[6], sh[7]));
    applier.SetVectorParam(kInstanceVecSHBg, Vector4f(sh[13], sh[14], 3.0f * sh[15], sh[16]));
    applier.SetVectorParam(kInstanceVecSHBb, Vector4f(sh[22], sh[23], 3.0f * sh[24], sh[25]));
    applier.SetVectorParam(kInstanceVecSHC, Vector4f(sh[8], sh[17], sh[26], 1.0f));
}

void SetSHConstants(BatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh)
{
    SetSHConstants(batchRenderer.GetApplyBuiltinInstancePropertyAndFlush(), sh);
}

void SetReflections(BatchRenderer& batchRenderer, const ReflectionSample& sample)
{
    ApplyBuiltinInstanceProperty& applier = batchRenderer.GetApplyBuiltinInstancePropertyAndFlush();
    const ReflectionProbeEntry& first = sample.entries[0];
    const ReflectionProbeEntry& second = sample.entries[1];
    applier.ReserveCollectedCount(10);
    applier.SetTexEnv(kInstanceTexEnvSpecCube0, kTexDimCUBE, first.textureID);
    applier.SetVectorParam(kInstanceVecSpecCube0HDR, first.hdrDecodeValues);
    applier.SetVectorParam(kInstanceVecSpecCube0BoxMin, ReflectionBoxCorner(first.box.CalculateMin(), sample.blend));
    applier.SetVectorParam(kInstanceVecSpecCube0BoxMax, ReflectionBoxCorner(first.box.CalculateMax(), 1.0f));
    applier.SetVectorParam(kInstanceVecSpecCube0ProbePosition, first.positionAndBoxProjection);
    applier.SetTexEnv(kInstanceTexEnvSpecCube1, kTexDimCUBE, second.textureID);
    applier.SetVectorParam(kInstanceVecSpecCube1HDR, second.hdrDecodeValues);
    applier.SetVectorParam(kInstanceVecSpecCube1BoxMin, ReflectionBoxCorner(second.box.CalculateMin(), 1.0f));
    applier.SetVectorParam(kInstanceVecSpecCube1BoxMax, ReflectionBoxCorner(second.box.CalculateMax(), 1.0f));
    applier.SetVectorParam(kInstanceVecSpecCube1ProbePosition, second.positionAndBoxProjection);
}

void SetupObjectLightmaps(const LightmapIndices& indices, ShaderPassContext& context)
{
    const bool noStatic = indices.staticIndex == 0xFFFE || indices.staticIndex == 0xFFFF;
    // Without lightmap settings the directional mode is the plain one.
    SetPassContextKeyword(context, "DIRLIGHTMAP_OFF", true);
    SetPassContextKeyword(context, "DIRLIGHTMAP_COMBINED", false);
    SetPassContextKeyword(context, "DIRLIGHTMAP_SEPARATE", false);
    SetPassContextKeyword(context, "LIGHTMAP_OFF", noStatic);
    SetPassContextKeyword(context, "LIGHTMAP_ON", !noStatic);
    if (!noStatic)
    {
        BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        values.GetWritableTexEnvParam(kInstanceTexEnvLightmap)
            .SetTextureInfo(0, kTexDim2D, RavidoDev::FastPropertyName("velto_Lightmap"));
        values.GetWritableTexEnvParam(kInstanceTexEnvLightmapInd)
            .SetTextureInfo(0, kTexDim2D, RavidoDev::FastPropertyName("velto_LightmapInd"));
    }
    SetPassContextKeyword(context, "DYNAMICLIGHTMAP_OFF", true);
    SetPassContextKeyword(context, "DYNAMICLIGHTMAP_ON", false);
}

void SetupLightmaps(ShaderPassContext& context, LightmapDecodeHints& hints)
{
    // Linear-space decode of a plain lightmap: no range scale.
    static const RavidoDev::FastPropertyName kLightmapHDR("velto_Lightmap_HDR");
    static const RavidoDev::FastPropertyName kDynamicLightmapHDR("velto_DynamicLightmap_HDR");
    const Vector4f decode(1.0f, 1.0f, 0.0f, 0.0f);
    context.properties.SetVectorWithHint(kLightmapHDR, decode, hints.staticHint);
    context.properties.SetVectorWithHint(kDynamicLightmapHDR, decode, hints.realtimeHint);
}
