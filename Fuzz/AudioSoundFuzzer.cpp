// Kit sounds made from outside bytes. The first byte picks the suggested type (bits 0-2: detected,
// WAV, Ogg Vorbis, MPEG, MOD, XM, IT, S3M) and how the sound is opened (bits 3-4: decoded sample,
// compressed sample, stream, raw PCM whose layout the second byte gives). A sound that opens is
// queried, locked when it is a sample, and played for one mixed block on the offline output: a bad
// input must end in a kit result, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"

#include <cstdint>

namespace
{
FMOD::System* FuzzKitSystem()
{
    static FMOD::System* s_System = []
    {
        AudioKitTest::SetOfflineOutput(true);
        FMOD::System* system = nullptr;
        if (FMOD::System_Create(&system) != FMOD_OK || system->init(8, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
            return static_cast<FMOD::System*>(nullptr);
        return system;
    }();
    return s_System;
}

const FMOD_SOUND_TYPE kFuzzSoundTypes[] = { FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_TYPE_OGGVORBIS,
    FMOD_SOUND_TYPE_MPEG, FMOD_SOUND_TYPE_MOD, FMOD_SOUND_TYPE_XM, FMOD_SOUND_TYPE_IT, FMOD_SOUND_TYPE_S3M };
const FMOD_MODE kFuzzSoundModes[]
    = { FMOD_CREATESAMPLE, FMOD_CREATECOMPRESSEDSAMPLE, FMOD_CREATESTREAM, FMOD_CREATESAMPLE | FMOD_OPENRAW };
const FMOD_SOUND_FORMAT kFuzzRawFormats[]
    = { FMOD_SOUND_FORMAT_PCM8, FMOD_SOUND_FORMAT_PCM16, FMOD_SOUND_FORMAT_PCM24, FMOD_SOUND_FORMAT_PCMFLOAT };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FMOD::System* system = FuzzKitSystem();
    if (system == nullptr)
        return 0;
    FuzzInput input(data, size);
    uint8_t control = input.TakeByte();
    FMOD_MODE mode = kFuzzSoundModes[(control >> 3) & 3] | FMOD_LOOP_NORMAL | FMOD_OPENMEMORY;
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = kFuzzSoundTypes[control & 7];
    if ((mode & FMOD_OPENRAW) != 0)
    {
        uint8_t layout = input.TakeByte();
        info.numchannels = 1 + (layout & 3);
        info.format = kFuzzRawFormats[(layout >> 2) & 3];
        info.defaultfrequency = 8000 + 1000 * (layout >> 4);
        info.suggestedsoundtype = FMOD_SOUND_TYPE_RAW;
    }
    if (input.RestSize() == 0 || input.RestSize() > (1u << 24))
        return 0;
    info.length = static_cast<unsigned int>(input.RestSize());
    FMOD::Sound* sound = nullptr;
    if (system->createSound(reinterpret_cast<const char*>(input.Rest()), mode, &info, &sound) != FMOD_OK)
        return 0;
    FMOD_SOUND_TYPE type;
    FMOD_SOUND_FORMAT format;
    int channels = 0, bits = 0;
    sound->getFormat(&type, &format, &channels, &bits);
    unsigned int length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    sound->getLength(&length, FMOD_TIMEUNIT_PCMBYTES);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0, secondBytes = 0;
    if (sound->lock(0, length, &first, &second, &firstBytes, &secondBytes) == FMOD_OK)
        sound->unlock(first, second, firstBytes, secondBytes);
    FMOD::Channel* channel = nullptr;
    if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK)
    {
        channel->setPosition(length / 2, FMOD_TIMEUNIT_PCM);
        AudioKitTest::MixBlocks(system, 1);
    }
    sound->release();
    system->update();
    AudioKitTest::ClearMixBuffer(system);
    return 0;
}
