#pragma once

#include "Runtime/Audio/AudioPluginInterface.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The mixer's own units, as process callbacks over records the main thread writes and reads
// without locks: the group fader (with its level meters), the send into another effect's
// side-chain buffer, the receive that mixes that buffer back, and duck volume, a compressor driven
// by its side-chain. Every callback runs on the kit's mixer thread and allocates nothing.
namespace audio
{
namespace mixer
{
// A group's fader and meter record: 64 words, zero at creation. The main thread writes the target
// gain and the flags and reads the meters; the fader owns every other word.
struct ChannelGroupData
{
    enum Flags : uint32_t
    {
        kApplyGain = 1u << 0,
        kMeasureLevels = 1u << 1,
        kMeasureLoudness = 1u << 2
    };
    struct ChannelMeter
    {
        std::atomic<float> level;
        std::atomic<float> levelPeak;
        std::atomic<float> meanSquare;
        std::atomic<float> meanSquarePeak;
        std::atomic<int32_t> levelHold;
        std::atomic<int32_t> meanSquareHold;
    };
    static constexpr int kMeteredChannels = 8;

    std::atomic<float> targetGain;
    std::atomic<float> currentGain;
    std::atomic<float> meanSquareCoefficient;
    std::atomic<float> levelRelease;
    std::atomic<float> peakDecay;
    std::atomic<float> loudness;
    std::atomic<int32_t> peakHoldFrames;
    std::atomic<uint32_t> flags;
    std::atomic<int32_t> suspensionCountdown;
    ChannelMeter channels[kMeteredChannels];
    // Where a ninth channel's level words would be: the maxima over the channels.
    std::atomic<float> maxLevel;
    std::atomic<float> maxLevelPeak;
    std::atomic<float> maxMeanSquare;
    std::atomic<float> maxMeanSquarePeak;
    uint32_t reserved[3];

    // Zeroes every word, then sets the meter constants for the output rate.
    void Initialize(int sampleRate);
    // The VU (root mean square) and peak levels of a channel 0..7, or of the maxima for 8.
    float GetMeasuredVULevel(int channel) const;
    float GetMeasuredPeakLevel(int channel) const;
};
static_assert(sizeof(std::atomic<float>) == 4 && sizeof(std::atomic<int32_t>) == 4, "meter words are 32-bit");
static_assert(sizeof(ChannelGroupData) == 64 * 4, "the fader record is 64 words");

// What a send or receive reads of its effect: the send level (linear, written by the main thread),
// the level the last block's ramp ended at, and the side-chain buffer of the target with its
// capacity in floats.
struct EffectMemory
{
    std::atomic<float> wetLevel { 0.0f };
    float sendRampLevel = 0.0f;
    float* sideChainBuffer = nullptr;
    size_t sideChainCapacity = 0;
};

// The one-pole coefficient that reaches the fraction accuracy after n frames; 1 for n <= 0.
float MeterTimeConstant(float accuracy, float frames);

int AudioMixerFaderProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
int AudioMixerSendProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
int AudioMixerReceiveProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);

// Duck volume: its 16 words are the envelope, the last gain, the seven parameters in order.
const int kDuckParameterCount = 7;
int AudioMixerDuckingCreateCallback(VeltoAudioEffectState* state);
int AudioMixerDuckingDestroyCallback(VeltoAudioEffectState* state);
int AudioMixerDuckingSetParameterCallback(VeltoAudioEffectState* state, int index, float value);
// Writes 10 log10(envelope) and 20 log10(last gain), whatever the buffer's name and size.
int AudioMixerDuckingGetFloatBufferCallback(VeltoAudioEffectState* state, const char* name, float* buffer, int count);
// Detects its level from the state's side-chain buffer, which holds one kit block (the state's DSP
// buffer length) at the output channel count.
int AudioMixerDuckingProcessCallback(
    VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
// The duck's gain for a detector level l (mean square scaled by the threshold), as the process
// applies it to a few units in the last place (the process takes four levels at a time).
float DuckGain(float level, float ratio, float knee, float makeupDecibels);
} // namespace mixer
} // namespace audio
