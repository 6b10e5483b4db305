#include "Runtime/Shaders/GlobalShaderProperties.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
enum GlobalVector
{
    kTime,
    kSinTime,
    kCosTime,
    kPiTime,
    kDeltaTime,
    kColorSpaceGrey,
    kColorSpaceDouble,
    kColorSpaceDielectricSpec,
    kColorSpaceLuminance,
    kGlobalVectorCount
};

const char* const kGlobalVectorNames[kGlobalVectorCount] = {
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "velto_DeltaTime",
    "velto_ColorSpaceGrey",
    "velto_ColorSpaceDouble",
    "velto_ColorSpaceDielectricSpec",
    "velto_ColorSpaceLuminance",
};

const float kPi = 3.1415927f;
// The dielectric specular reflectance authored in gamma space (the float 0x3E6237E2).
const float kDielectricSpec = 0.2209163f;

float ClampDelta(float delta)
{
    return std::min(std::max(delta, 0.005f), 0.2f);
}

struct FrameTimes
{
    float timeSinceLevelLoad = 0.0f;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
};

FrameTimes GetFrameTimes()
{
    FrameTimes times;
    if (const TimeManager* manager = GetTimeManagerPtr())
    {
        times.timeSinceLevelLoad = static_cast<float>(manager->GetTimeSinceSceneLoad());
        times.deltaTime = manager->GetDeltaTime();
        times.smoothDeltaTime = manager->GetSmoothDeltaTime();
    }
    return times;
}
} // namespace

namespace RavidoDev
{
void UpdateGlobalShaderProperties(float time)
{
    if (!IsGfxDevice())
        return;
    InitializeBuiltinShaderParamNames();
    int slots[kGlobalVectorCount];
    for (int i = 0; i < kGlobalVectorCount; ++i)
    {
        if (!IsVectorBuiltinParam(kGlobalVectorNames[i], &slots[i]))
            return;
    }
    const FrameTimes times = GetFrameTimes();
    const float t = time < 0.0f ? times.timeSinceLevelLoad : time;
    const float dt = ClampDelta(times.deltaTime);
    const float sdt = ClampDelta(times.smoothDeltaTime);

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVectorParam(slots[kTime], Vector4f(t * 0.05f, t, 2 * t, 3 * t));
    values.SetVectorParam(slots[kSinTime], Vector4f(std::sin(t / 8), std::sin(t / 4), std::sin(t / 2), std::sin(t)));
    values.SetVectorParam(slots[kCosTime], Vector4f(std::cos(t / 8), std::cos(t / 4), std::cos(t / 2), std::cos(t)));
    values.SetVectorParam(slots[kPiTime],
        Vector4f(std::fmod(t, kPi), std::fmod(2 * t, kPi), std::fmod(3 * t, kPi), std::fmod(4 * t, kPi)));
    values.SetVectorParam(slots[kDeltaTime], Vector4f(dt, 1 / dt, sdt, 1 / sdt));
    const float grey = GammaToActiveColorSpace(0.5f);
    values.SetVectorParam(slots[kColorSpaceGrey], Vector4f(grey, grey, grey, 0.5f));
    const float twice = GammaToActiveColorSpace(2.0f);
    values.SetVectorParam(slots[kColorSpaceDouble], Vector4f(twice, twice, twice, 2.0f));
    const float spec = GammaToActiveColorSpace(kDielectricSpec);
    values.SetVectorParam(slots[kColorSpaceDielectricSpec], Vector4f(spec, spec, spec, 1 - spec));
    const Vector4f luminance = GetActiveColorSpace() == kLinearColorSpace
        ? Vector4f(GammaToLinearSpace(0.22f), GammaToLinearSpace(0.707f), GammaToLinearSpace(0.071f), 1.0f)
        : Vector4f(0.22f, 0.707f, 0.071f, 0.0f);
    values.SetVectorParam(slots[kColorSpaceLuminance], luminance);
}
} // namespace RavidoDev
