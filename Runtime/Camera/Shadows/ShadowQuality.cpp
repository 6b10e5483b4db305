#include "Runtime/Camera/Shadows/ShadowQuality.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/BuildSettings.h"

const QualitySettings::QualitySetting& GetShadowQuality()
{
    static const QualitySettings::QualitySetting s_DefaultShadowQuality;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent() : s_DefaultShadowQuality;
}

bool CheckPlatformSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.hasRenderToCubemap && caps.supportsRenderTextureFormat[kRTFormatDepth]
        && caps.maxMRTs > 0;
}

bool ShouldUseShadows(bool needsPositiveDistance)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr || !build->hasShadows || !CheckPlatformSupportsShadows())
        return false;
    const QualitySettings::QualitySetting& quality = GetShadowQuality();
    if (quality.shadows == 0)
        return false;
    return !needsPositiveDistance || quality.shadowDistance > 0.0f;
}

bool GetSoftShadowsEnabled()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr || !build->hasShadows || !build->hasSoftShadows)
        return false;
    const QualitySettings::QualitySetting& quality = GetShadowQuality();
    return quality.shadows > 1 && quality.shadowDistance > 0.0f;
}
