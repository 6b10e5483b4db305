#pragma once

#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"

#include <vector>

// A kit system on the offline output, initialised, released and the kit's test settings restored
// at the end.
class OfflineKit
{
public:
    struct Settings
    {
        int rate = 48000;
        FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
        int realVoices = 32;
        int virtualVoices = 64;
        FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    };

    OfflineKit();
    explicit OfflineKit(const Settings& settings);
    ~OfflineKit();
    OfflineKit(const OfflineKit&) = delete;
    OfflineKit& operator=(const OfflineKit&) = delete;

    bool IsMade() const { return initResult == FMOD_OK; }
    // Mixes the blocks and answers the frames they added (interleaved, one channel per speaker).
    std::vector<float> Mix(int blocks);
    uint64_t Clock();

    // Sounds from bytes in memory; raw float PCM of the given channels and rate.
    FMOD::Sound* SoundFromBytes(const std::vector<unsigned char>& bytes, FMOD_MODE mode, FMOD_RESULT* result = nullptr);
    FMOD::Sound* RawSound(const std::vector<float>& samples, int channels, int rate, FMOD_MODE mode = FMOD_LOOP_NORMAL);
    FMOD::Channel* Play(FMOD::Sound* sound, bool paused = false);

    FMOD::System* system = nullptr;
    FMOD_RESULT initResult = FMOD_ERR_UNINITIALIZED;
    int channels = 2;

private:
    void Make(const Settings& settings);
};

// The first frame index (of frames × channels floats) whose channel holds a non-zero sample, or -1.
long FirstNonZeroFrame(const std::vector<float>& mix, int channels, int channel);

// The loudest sample of the left channel in a stereo mix's last 1,024-frame block.
float LastBlockPeak(const std::vector<float>& mix);
// A gain ratio in decibels (ratios at or below 1e-12 count as 1e-12).
float Decibels(float ratio);
