#include "Runtime/Audio/Mixer/AudioMixerSignalUnits.h"

#include "Runtime/Audio/Mixer/AudioMixerDuckCurve.h"
#include "Runtime/Audio/Mixer/AudioMixerUnitHelpers.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio
{
namespace mixer
{
float MeterTimeConstant(float accuracy, float frames)
{
    return frames > 0.0f ? 1.0f - std::pow(1.0f - accuracy, 1.0f / frames) : 1.0f;
}

void ChannelGroupData::Initialize(int sampleRate)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    const float rate = static_cast<float>(sampleRate);
    meanSquareCoefficient.store(MeterTimeConstant(0.99f, 0.3f * rate), kMixerWordOrder);
    levelRelease.store(1.0f - MeterTimeConstant(0.9f, 1.7f * rate), kMixerWordOrder);
    peakDecay.store(rate > 0.0f ? std::pow(10.0f, -0.5f / rate) : 0.0f, kMixerWordOrder);
    peakHoldFrames.store(static_cast<int32_t>(2.0f * rate), kMixerWordOrder);
}

float ChannelGroupData::GetMeasuredVULevel(int channel) const
{
    if (channel < 0 || channel > kMeteredChannels)
        return 0.0f;
    return std::sqrt(channel == kMeteredChannels ? maxMeanSquare.load(kMixerWordOrder)
                                                 : channels[channel].meanSquare.load(kMixerWordOrder));
}

float ChannelGroupData::GetMeasuredPeakLevel(int channel) const
{
    if (channel < 0 || channel > kMeteredChannels)
        return 0.0f;
    return std::sqrt(channel == kMeteredChannels ? maxMeanSquarePeak.load(kMixerWordOrder)
                                                 : channels[channel].meanSquarePeak.load(kMixerWordOrder));
}

namespace
{
const float kFullGainTolerance = 0.001f;

// A peak rises with its value and holds for the hold length, then decays frame by frame.
void FollowPeak(std::atomic<float>& peak, std::atomic<int32_t>& hold, float value, const ChannelGroupData& data)
{
    if (value > peak.load(kMixerWordOrder))
    {
        peak.store(value, kMixerWordOrder);
        hold.store(data.peakHoldFrames.load(kMixerWordOrder), kMixerWordOrder);
        return;
    }
    int32_t left = hold.load(kMixerWordOrder) - 1;
    hold.store(left, kMixerWordOrder);
    if (left < 0)
        peak.store(
            kMeterDenormalGuard + peak.load(kMixerWordOrder) * data.peakDecay.load(kMixerWordOrder), kMixerWordOrder);
}

void MeasureLevels(ChannelGroupData& data, const float* samples, unsigned int frames, int channels)
{
    const int metered = std::min(channels, ChannelGroupData::kMeteredChannels);
    const float coefficient = data.meanSquareCoefficient.load(kMixerWordOrder);
    const float release = data.levelRelease.load(kMixerWordOrder);
    for (unsigned int f = 0; f < frames; ++f)
    {
        float maxMeanSquare = 0.0f, maxPeak = 0.0f;
        for (int j = 0; j < metered; ++j)
        {
            ChannelGroupData::ChannelMeter& meter = data.channels[j];
            float x = samples[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(j)];
            float meanSquare = meter.meanSquare.load(kMixerWordOrder);
            meanSquare += kMeterDenormalGuard + (x * x - meanSquare) * coefficient;
            meter.meanSquare.store(meanSquare, kMixerWordOrder);
            FollowPeak(meter.meanSquarePeak, meter.meanSquareHold, meanSquare, data);
            maxMeanSquare = std::max(maxMeanSquare, meanSquare);
            maxPeak = std::max(maxPeak, meter.meanSquarePeak.load(kMixerWordOrder));
        }
        data.maxMeanSquare.store(maxMeanSquare, kMixerWordOrder);
        data.maxMeanSquarePeak.store(maxPeak, kMixerWordOrder);
    }
    for (unsigned int f = 0; f < frames; ++f)
    {
        float maxLevel = 0.0f, maxPeak = 0.0f;
        for (int j = 0; j < metered; ++j)
        {
            ChannelGroupData::ChannelMeter& meter = data.channels[j];
            float a
                = std::fabs(samples[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(j)]);
            float level = meter.level.load(kMixerWordOrder);
            level = a >= level ? a : kMeterDenormalGuard + level * release;
            meter.level.store(level, kMixerWordOrder);
            FollowPeak(meter.levelPeak, meter.levelHold, level, data);
            maxLevel = std::max(maxLevel, level);
            maxPeak = std::max(maxPeak, meter.levelPeak.load(kMixerWordOrder));
        }
        data.maxLevel.store(maxLevel, kMixerWordOrder);
        data.maxLevelPeak.store(maxPeak, kMixerWordOrder);
    }
}

void MeasureLoudness(ChannelGroupData& data, const float* samples, unsigned int frames, int channels)
{
    const float coefficient = data.meanSquareCoefficient.load(kMixerWordOrder);
    float loudness = data.loudness.load(kMixerWordOrder);
    for (unsigned int f = 0; f < frames; ++f)
    {
        float a = 0.0f;
        for (int c = 0; c < channels; ++c)
            a = std::max(a, std::fabs(samples[static_cast<size_t>(f) * static_cast<size_t>(channels) + c]));
        loudness += kMeterDenormalGuard + (a * a - loudness) * coefficient;
    }
    data.loudness.store(loudness, kMixerWordOrder);
}

} // namespace

int AudioMixerFaderProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int, int outChannels)
{
    const int channels = std::max(outChannels, 0);
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(channels);
    ChannelGroupData* data = state != nullptr ? static_cast<ChannelGroupData*>(state->effectdata) : nullptr;
    if (data == nullptr)
    {
        CopyUnitInputIfApart(in, out, count);
        return 0;
    }
    const uint32_t flags = data->flags.load(kMixerWordOrder);
    const float target = data->targetGain.load(kMixerWordOrder);
    if ((flags & ChannelGroupData::kApplyGain) != 0 && std::fabs(target - 1.0f) >= kFullGainTolerance)
    {
        // A linear ramp from the last block's gain to the target over exactly this block.
        const float current = data->currentGain.load(kMixerWordOrder);
        const float step = length > 0 ? (target - current) / static_cast<float>(length) : 0.0f;
        // A held gain is one product a sample, a loop the compiler runs four samples at a time.
        if (step == 0.0f)
        {
            for (size_t k = 0; k < count; ++k)
                out[k] = in[k] * current;
        }
        else
        {
            for (unsigned int f = 0; f < length; ++f)
            {
                const float gain = current + static_cast<float>(f) * step;
                for (int c = 0; c < channels; ++c)
                {
                    size_t k = static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c);
                    out[k] = in[k] * gain;
                }
            }
        }
        data->currentGain.store(target, kMixerWordOrder);
    }
    else
    {
        CopyUnitInputIfApart(in, out, count);
        if ((flags & ChannelGroupData::kApplyGain) != 0)
            data->currentGain.store(1.0f, kMixerWordOrder);
    }
    if ((flags & ChannelGroupData::kMeasureLevels) != 0)
        MeasureLevels(*data, out, length, channels);
    if ((flags & ChannelGroupData::kMeasureLoudness) != 0)
        MeasureLoudness(*data, out, length, channels);
    int32_t countdown = data->suspensionCountdown.load(kMixerWordOrder);
    if (countdown > 0)
        data->suspensionCountdown.store(
            std::max<int32_t>(countdown - static_cast<int32_t>(length), 0), kMixerWordOrder);
    return 0;
}

namespace
{
// The floats of a block a unit may touch in a side-chain buffer of the given capacity.
size_t WithinSideChain(unsigned int length, int channels, size_t capacity)
{
    return std::min(static_cast<size_t>(length) * static_cast<size_t>(std::max(channels, 0)), capacity);
}

} // namespace

int AudioMixerSendProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    CopyUnitInputIfApart(in, out, count);
    EffectMemory* memory = state != nullptr ? static_cast<EffectMemory*>(state->effectdata) : nullptr;
    if (memory == nullptr || memory->sideChainBuffer == nullptr || count == 0)
        return 0;
    const float target = memory->wetLevel.load(kMixerWordOrder);
    const float start = memory->sendRampLevel;
    const float step = (target - start) / static_cast<float>(count);
    // The ramp runs over the whole block; only what the buffer holds is sent.
    const size_t sent = WithinSideChain(length, inChannels, memory->sideChainCapacity);
    float level = start;
    for (size_t i = 0; i < sent; ++i)
    {
        memory->sideChainBuffer[i] += in[i] * level;
        level += step;
    }
    memory->sendRampLevel = target;
    return 0;
}

int AudioMixerReceiveProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    EffectMemory* memory = state != nullptr ? static_cast<EffectMemory*>(state->effectdata) : nullptr;
    const size_t received = memory != nullptr && memory->sideChainBuffer != nullptr
        ? WithinSideChain(length, inChannels, memory->sideChainCapacity)
        : 0;
    for (size_t i = 0; i < received; ++i)
        out[i] = in[i] + memory->sideChainBuffer[i];
    CopyUnitInputIfApart(in + received, out + received, count - received);
    return 0;
}

namespace
{
const int kDuckWords = 16;
// Threshold, ratio, attack, release, make-up gain, knee, side-chain mix.
const float kDuckDefaults[kDuckParameterCount] = { -10.0f, 2.0f, 0.1f, 0.3f, 0.0f, 10.0f, 1.0f };

float* DuckWordsOf(VeltoAudioEffectState* state)
{
    return state != nullptr ? static_cast<float*>(state->effectdata) : nullptr;
}
} // namespace

int AudioMixerDuckingCreateCallback(VeltoAudioEffectState* state)
{
    if (state == nullptr)
        return 0;
    float* words = static_cast<float*>(VELTO_MALLOC(kMemAudio, kDuckWords * sizeof(float)));
    if (words != nullptr)
    {
        std::fill(words, words + kDuckWords, 0.0f);
        std::copy(kDuckDefaults, kDuckDefaults + kDuckParameterCount, words + 2);
    }
    state->effectdata = words;
    return 0;
}

int AudioMixerDuckingDestroyCallback(VeltoAudioEffectState* state)
{
    if (float* words = DuckWordsOf(state))
        VELTO_FREE(kMemAudio, words);
    if (state != nullptr)
        state->effectdata = nullptr;
    return 0;
}

int AudioMixerDuckingSetParameterCallback(VeltoAudioEffectState* state, int index, float value)
{
    float* words = DuckWordsOf(state);
    if (words != nullptr && index >= 0 && index < kDuckParameterCount)
        words[2 + index] = value;
    return 0;
}

int AudioMixerDuckingGetFloatBufferCallback(VeltoAudioEffectState* state, const char*, float* buffer, int)
{
    const float* words = DuckWordsOf(state);
    if (words == nullptr || buffer == nullptr)
        return 0;
    buffer[0] = 10.0f * std::log10(words[0]);
    buffer[1] = 20.0f * std::log10(words[1]);
    return 0;
}

float DuckGain(float level, float ratio, float knee, float makeupDecibels)
{
    return DuckCurveGain(MakeDuckCurve(ratio, knee, makeupDecibels), level);
}

int AudioMixerDuckingProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    const int channels = std::max(inChannels, 0);
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(channels);
    float* words = DuckWordsOf(state);
    if (words == nullptr)
    {
        CopyUnitInputIfApart(in, out, count);
        return 0;
    }
    const float rate = static_cast<float>(state->samplerate);
    const float threshold = words[2], ratio = words[3], attackTime = words[4], releaseTime = words[5],
                makeup = words[6], knee = words[7], mix = words[8];
    auto smoothing = [&](float seconds)
    {
        float product = rate * seconds * static_cast<float>(channels);
        return product > 0.0f ? 1.0f - std::pow(0.0099999905f, 1.0f / product) : 1.0f;
    };
    const float attack = smoothing(attackTime), release = smoothing(releaseTime);
    const float scale = std::pow(10.0f, -threshold / 10.0f);
    // The side-chain holds one kit block at the output channel count; samples past it detect from
    // the group's own signal.
    const size_t capacity = state->sidechainbuffer == nullptr ? 0
        : state->dspbuffersize > 0
        ? static_cast<size_t>(state->dspbuffersize) * static_cast<size_t>(std::max(outChannels, 1))
        : count;
    const size_t chained = std::min(count, capacity);
    const DuckCurve curve = MakeDuckCurve(ratio, knee, makeup);
    float envelope = words[0], gain = words[1];
    // A run of samples at a time: the envelope follows the detector sample by sample, then the
    // curve takes the run's levels four at a time. Each run reads its input before it writes, so
    // in may be out.
    const size_t kRun = 64;
    float levels[kRun], gains[kRun];
    for (size_t start = 0; start < count; start += kRun)
    {
        const size_t run = std::min(kRun, count - start);
        for (size_t r = 0; r < run; ++r)
        {
            const size_t i = start + r;
            const float x = in[i];
            const float side = i < chained ? state->sidechainbuffer[i] : x;
            const float d = x + (side - x) * mix;
            const float p = 1e-11f + d * d;
            envelope += kMeterDenormalGuard + (p - envelope) * (p > envelope ? attack : release);
            levels[r] = envelope * scale;
        }
        DuckCurveGains(curve, levels, gains, run);
        for (size_t r = 0; r < run; ++r)
            out[start + r] = in[start + r] * gains[r];
        gain = gains[run - 1];
    }
    words[0] = envelope;
    words[1] = gain;
    return 0;
}
} // namespace mixer
} // namespace audio
