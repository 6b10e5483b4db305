#include "Runtime/Camera/Shadows/ShadowReceivers.h"

#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>

namespace
{
enum ShadowKeyword
{
    kShadowKeywordOff,
    kShadowKeywordDepth,
    kShadowKeywordScreen,
    kShadowKeywordCube,
    kShadowKeywordSoft,
    kShadowKeywordSplitSpheres,
    kShadowKeywordNative,
    kShadowKeywordSingleCascade,
    kShadowKeywordCount
};

enum ShadowReceiverVector
{
    kShadowVecSplitsNear,
    kShadowVecSplitsFar,
    kShadowVecSplitSpheres0,
    kShadowVecSplitSqRadii = kShadowVecSplitSpheres0 + 4,
    kShadowVecCascadeScales,
    kShadowReceiverVectorCount
};

const char* const kShadowKeywordNames[kShadowKeywordCount] = { "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE" };
const char* const kShadowReceiverVectorNames[kShadowReceiverVectorCount] = { "_LightSplitsNear", "_LightSplitsFar",
    "velto_ShadowSplitSpheres0", "velto_ShadowSplitSpheres1", "velto_ShadowSplitSpheres2", "velto_ShadowSplitSpheres3",
    "velto_ShadowSplitSqRadii", "velto_ShadowCascadeScales" };
const char* const kShadowReceiverMatrixNames[3] = { "_World2Shadow1", "_World2Shadow2", "_World2Shadow3" };

struct ShadowReceiverSlots
{
    int keywords[kShadowKeywordCount];
    int vectors[kShadowReceiverVectorCount];
    int matrices[3];

    ShadowReceiverSlots()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kShadowKeywordCount; ++i)
            keywords[i] = keywords::Create(kShadowKeywordNames[i]);
        for (int i = 0; i < kShadowReceiverVectorCount; ++i)
            IsVectorBuiltinParam(kShadowReceiverVectorNames[i], &vectors[i]);
        for (int i = 0; i < 3; ++i)
            IsMatrixBuiltinParam(kShadowReceiverMatrixNames[i], &matrices[i]);
    }
};

const ShadowReceiverSlots& ShadowReceiverSlotsInstance()
{
    static const ShadowReceiverSlots s_Slots;
    return s_Slots;
}

void SetShadowKeyword(ShaderPassContext& context, ShadowKeyword keyword, bool enabled)
{
    const int index = ShadowReceiverSlotsInstance().keywords[keyword];
    if (enabled)
        context.keywords.Enable(index);
    else
        context.keywords.Disable(index);
}

} // namespace

bool LodFadeEqual(float a, float b)
{
    // A receiver's fade state is the one the batches keep: one rule for both.
    return LODFadesShareState(a, b);
}

void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const bool native = GetGraphicsCaps().hasNativeShadowMap;
    SetShadowKeyword(context, kShadowKeywordOff, false);
    SetShadowKeyword(context, kShadowKeywordNative, false);
    SetShadowKeyword(context, kShadowKeywordSoft, shadowType == kShadowSoft && softAllowed);
    SetShadowKeyword(context, kShadowKeywordSplitSpheres,
        lightType == kLightDirectional && shadowType != kShadowNone
            && GetShadowQuality().shadowProjection == kShadowProjectionStableFit);
    if (screenSpace)
    {
        SetShadowKeyword(context, kShadowKeywordScreen, true);
        SetShadowKeyword(context, kShadowKeywordDepth, false);
        SetShadowKeyword(context, kShadowKeywordCube, false);
        const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
        const bool collected = graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
        SetShadowKeyword(context, kShadowKeywordNative, native && !collected);
    }
    else if (lightType == kLightPoint)
    {
        SetShadowKeyword(context, kShadowKeywordCube, true);
        SetShadowKeyword(context, kShadowKeywordDepth, false);
        SetShadowKeyword(context, kShadowKeywordScreen, false);
    }
    else
    {
        SetShadowKeyword(context, kShadowKeywordDepth, true);
        SetShadowKeyword(context, kShadowKeywordCube, false);
        SetShadowKeyword(context, kShadowKeywordScreen, false);
        SetShadowKeyword(context, kShadowKeywordNative, native);
    }
}

void SetNoShadowsKeywords(ShaderPassContext& context)
{
    // Every draw list starts and ends with this: the slots are looked up once for all eight.
    const ShadowReceiverSlots& slots = ShadowReceiverSlotsInstance();
    context.keywords.Enable(slots.keywords[kShadowKeywordOff]);
    for (int keyword = kShadowKeywordDepth; keyword < kShadowKeywordCount; ++keyword)
        context.keywords.Disable(slots.keywords[keyword]);
}

void SetCascadedShadowShaderParams(const Matrix4x4f* shadowMatrices, int cascadeCount, const float* splitDistances,
    const Vector4f* splitSpheres, ShaderPassContext& context)
{
    const ShadowReceiverSlots& slots = ShadowReceiverSlotsInstance();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 0; i < 3; ++i)
        values.SetMatrixParam(slots.matrices[i], shadowMatrices[i + 1]);
    values.SetVectorParam(slots.vectors[kShadowVecSplitsNear],
        Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    values.SetVectorParam(slots.vectors[kShadowVecSplitsFar],
        Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
        values.SetVectorParam(slots.vectors[kShadowVecSplitSpheres0 + i], splitSpheres[i]);
    values.SetVectorParam(slots.vectors[kShadowVecSplitSqRadii],
        Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float scales[4];
    for (int i = 0; i < 4; ++i)
        scales[i] = Magnitude(shadowMatrices[i].GetAxisX()) + 1e-6f;
    values.SetVectorParam(slots.vectors[kShadowVecCascadeScales],
        Vector4f(1.0f, scales[0] / scales[1], scales[0] / scales[2], scales[0] / scales[3]));
    SetShadowKeyword(context, kShadowKeywordSingleCascade, cascadeCount <= 1);
}
