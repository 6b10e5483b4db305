#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OfflineKit::OfflineKit()
{
    Make(Settings());
}

OfflineKit::OfflineKit(const Settings& settings)
{
    Make(settings);
}

void OfflineKit::Make(const Settings& settings)
{
    AudioKitTest::SetOfflineOutput(true);
    if (FMOD::System_Create(&system) != FMOD_OK)
        return;
    system->setOutput(settings.output);
    system->setSpeakerMode(settings.speakerMode);
    system->setSoftwareFormat(settings.rate, FMOD_SOUND_FORMAT_PCM16, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
    system->setSoftwareChannels(settings.realVoices);
    initResult = system->init(settings.virtualVoices, FMOD_INIT_NORMAL, nullptr);
    channels = AudioKitTest::MixChannels(system);
}

OfflineKit::~OfflineKit()
{
    if (system != nullptr)
        system->release();
    AudioKitTest::Reset();
}

std::vector<float> OfflineKit::Mix(int blocks)
{
    AudioKitTest::ClearMixBuffer(system);
    AudioKitTest::MixBlocks(system, blocks);
    return AudioKitTest::MixBuffer(system);
}

uint64_t OfflineKit::Clock()
{
    unsigned int hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

FMOD::Sound* OfflineKit::SoundFromBytes(const std::vector<unsigned char>& bytes, FMOD_MODE mode, FMOD_RESULT* result)
{
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(bytes.size());
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT answer
        = system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, &sound);
    if (result != nullptr)
        *result = answer;
    return sound;
}

FMOD::Sound* OfflineKit::RawSound(const std::vector<float>& samples, int soundChannels, int rate, FMOD_MODE mode)
{
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
    info.numchannels = soundChannels;
    info.defaultfrequency = rate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    system->createSound(
        reinterpret_cast<const char*>(samples.data()), mode | FMOD_OPENMEMORY | FMOD_OPENRAW, &info, &sound);
    return sound;
}

FMOD::Channel* OfflineKit::Play(FMOD::Sound* sound, bool paused)
{
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel);
    return channel;
}

long FirstNonZeroFrame(const std::vector<float>& mix, int channels, int channel)
{
    for (size_t i = static_cast<size_t>(channel); i < mix.size(); i += static_cast<size_t>(channels))
        if (mix[i] != 0.0f)
            return static_cast<long>(i / static_cast<size_t>(channels));
    return -1;
}

float LastBlockPeak(const std::vector<float>& mix)
{
    float peak = 0.0f;
    for (size_t i = mix.size() - 2048; i < mix.size(); i += 2)
        peak = std::max(peak, std::fabs(mix[i]));
    return peak;
}

float Decibels(float ratio)
{
    return 20.0f * std::log10(std::max(ratio, 1e-12f));
}
