#pragma once

#include "Runtime/Player/QualitySettings.h"

enum ShadowProjection
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1
};

// The current quality level's shadow values; the default level's while no settings are loaded.
const QualitySettings::QualitySetting& GetShadowQuality();

// The device can render shadow maps at all.
bool CheckPlatformSupportsShadows();
// Shadows are built in, supported and on at this quality level (with a positive shadow distance
// when asked for).
bool ShouldUseShadows(bool needsPositiveDistance);
bool GetSoftShadowsEnabled();
