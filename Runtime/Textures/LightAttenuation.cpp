#include "Runtime/Textures/LightAttenuation.h"

namespace
{
const float kAttenuationFadeStart = 0.64f;
const float kAttenuationFadeLength = 0.36f;
} // namespace

float LightAttenuateNormalized(float x)
{
    if (x > 1.0f)
        return 0.0f;
    const float attenuation = 1.0f / (1.0f + 25.0f * x);
    if (x < kAttenuationFadeStart)
        return attenuation;
    return attenuation * (1.0f - (x - kAttenuationFadeStart) / kAttenuationFadeLength);
}
