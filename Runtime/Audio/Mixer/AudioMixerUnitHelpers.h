#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>

// What the mixer's unit callbacks share: the meters' guard against denormals and their relaxed
// access to the words the main thread reads.
namespace audio
{
namespace mixer
{
const float kMeterDenormalGuard = 1e-16f;
const auto kMixerWordOrder = std::memory_order_relaxed;

inline void CopyUnitInputIfApart(const float* in, float* out, size_t count)
{
    if (in != out)
        std::memcpy(out, in, count * sizeof(float));
}
} // namespace mixer
} // namespace audio
