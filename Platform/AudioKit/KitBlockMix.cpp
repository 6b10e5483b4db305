#include "Platform/AudioKit/KitBlockMix.h"

#include "Platform/AudioKit/KitInternal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// SSE2 where the target has it; elsewhere (NEON, which flushes subnormal sums to zero, among them)
// the plain loops, so a mix gives the same samples on every processor.
#include "Runtime/Core/Math/Simd/Form.h"

namespace audiokit
{
void ConvertSamples(const unsigned char* data, FMOD_SOUND_FORMAT format, size_t count, float* out)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM16:
        for (size_t i = 0; i < count; ++i)
            out[i]
                = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8))) * (1.0f / 32768.0f);
        return;
    case FMOD_SOUND_FORMAT_PCMFLOAT:
        std::memcpy(out, data, count * sizeof(float));
        for (size_t i = 0; i < count; ++i)
            if (!std::isfinite(out[i]))
                out[i] = 0.0f;
        return;
    default:
    {
        size_t sampleBytes = static_cast<size_t>(BitsOfFormat(format) / 8);
        for (size_t i = 0; i < count; ++i)
            out[i] = ReadSample(data + i * sampleBytes, format);
        return;
    }
    }
}

namespace
{
void MixMonoToStereo(float* out, const float* in, float left, float right, size_t frames)
{
    size_t f = 0;
#if VELTO_SIMD_SSE2
    const __m128 gains = _mm_setr_ps(left, right, left, right);
    for (; f + 4 <= frames; f += 4)
    {
        __m128 samples = _mm_loadu_ps(in + f);
        float* at = out + 2 * f;
        __m128 low = _mm_mul_ps(_mm_unpacklo_ps(samples, samples), gains);
        __m128 high = _mm_mul_ps(_mm_unpackhi_ps(samples, samples), gains);
        _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), low));
        _mm_storeu_ps(at + 4, _mm_add_ps(_mm_loadu_ps(at + 4), high));
    }
#endif
    for (; f < frames; ++f)
    {
        out[2 * f] += in[f] * left;
        out[2 * f + 1] += in[f] * right;
    }
}
} // namespace

void MixFrames(float* out, int outputs, const float* in, int inputs, const float* gains, size_t frames)
{
    if (inputs == 1 && outputs == 2)
    {
        MixMonoToStereo(out, in, gains[0], gains[1], frames);
        return;
    }
    if (inputs == outputs)
    {
        // Source channel s reaches output s alone; skipping the zero gains off the diagonal
        // changes at most the sign of a zero sum.
        bool diagonal = true;
        for (int s = 0; s < inputs && diagonal; ++s)
            for (int o = 0; o < outputs; ++o)
                if (o != s && gains[s * outputs + o] != 0.0f)
                    diagonal = false;
        if (diagonal && inputs == 2)
        {
            // Interleaved stereo onto stereo: one gain per lane.
            size_t count = frames * 2, k = 0;
#if VELTO_SIMD_SSE2
            const __m128 lanes = _mm_setr_ps(gains[0], gains[3], gains[0], gains[3]);
            for (; k + 4 <= count; k += 4)
                _mm_storeu_ps(out + k, _mm_add_ps(_mm_loadu_ps(out + k), _mm_mul_ps(_mm_loadu_ps(in + k), lanes)));
#endif
            for (; k < count; ++k)
                out[k] += in[k] * gains[(k & 1) * 3];
            return;
        }
    }
    for (int s = 0; s < inputs; ++s)
        for (size_t f = 0; f < frames; ++f)
            for (int o = 0; o < outputs; ++o)
                out[f * static_cast<size_t>(outputs) + static_cast<size_t>(o)]
                    += in[f * static_cast<size_t>(inputs) + static_cast<size_t>(s)]
                    * gains[static_cast<size_t>(s * outputs + o)];
}

void AddScaled(float* out, const float* in, float gain, size_t count)
{
    size_t k = 0;
#if VELTO_SIMD_SSE2
    const __m128 scale = _mm_set1_ps(gain);
    for (; k + 4 <= count; k += 4)
        _mm_storeu_ps(out + k, _mm_add_ps(_mm_loadu_ps(out + k), _mm_mul_ps(_mm_loadu_ps(in + k), scale)));
#endif
    for (; k < count; ++k)
        out[k] += in[k] * gain;
}
} // namespace audiokit
