#include "Runtime/Audio/AudioKitErrors.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"

#include <cstdint>
#include <cstring>

FMOD_RESULT _CheckFMODError(FMOD_RESULT result, const char* file, int line, const char* expression)
{
    if (result != FMOD_OK)
        DebugStringToFileFormatted(kLogModeError, file, line, 0, "%s(%d) : Error executing %s (%s)", file, line,
            expression, FMOD_ErrorString(result));
    return result;
}

void __audio_mainthread_check_internal(const char* function)
{
    if (!Thread::CurrentThreadIsMainThread())
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, 0, "Function %s may only be called from main thread!", function);
}

namespace
{
// Base-2 logarithm and power from the float's exponent and short series over the mantissa and the
// fraction, good to about four decimals: the meters need speed, not precision.
float FastLog2(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 0xff) - 127);
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy(&mantissa, &bits, sizeof(mantissa));
    // log2(m) = 2 / ln 2 * atanh(t), t = (m - 1) / (m + 1) below 1/3 for m in [1, 2).
    float t = (mantissa - 1.0f) / (mantissa + 1.0f);
    float t2 = t * t;
    return exponent + 2.88539008f * t * (1.0f + t2 * (1.0f / 3.0f + t2 * (0.2f + t2 * (1.0f / 7.0f))));
}

float FastExp2(float value)
{
    if (value < -126.0f)
        return 0.0f;
    if (value > 127.0f)
        value = 127.0f;
    int whole = static_cast<int>(value);
    if (value < static_cast<float>(whole))
        --whole;
    // 2^f = e^(f ln 2) for f in [0, 1), to the sixth power.
    float x = (value - static_cast<float>(whole)) * 0.69314718f;
    float power
        = 1.0f + x * (1.0f + x * (0.5f + x * (1.0f / 6.0f + x * (1.0f / 24.0f + x * (1.0f / 120.0f + x / 720.0f)))));
    uint32_t bits;
    std::memcpy(&bits, &power, sizeof(bits));
    bits += static_cast<uint32_t>(whole) << 23;
    std::memcpy(&power, &bits, sizeof(power));
    return power;
}
} // namespace

float AudioMeasurement_GetTimeConstant(float accuracy, float numSamples)
{
    if (numSamples <= 0.0f)
        return 1.0f;
    float remaining = 1.0f - accuracy;
    if (remaining <= 0.0f)
        return 1.0f;
    return 1.0f - FastExp2(FastLog2(remaining) / numSamples);
}
