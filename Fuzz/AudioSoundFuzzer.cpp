// Kit sounds made from outside bytes. The first byte picks the suggested type (bits 0-2: detected,
// WAV, Ogg Vorbis, MPEG, MOD, XM, IT, S3M) and how the sound is opened (bits 3-4: decoded sample,
// compressed sample, stream, raw PCM whose layout the second byte gives). A sound that opens is
// queried, locked when it is a sample, and played for one mixed block on the offline output: a bad
// input must end in a kit result, never a read outside the data.
//
// With bit 5 of the control byte set the input is an AudioClip and an AudioSource instead: the
// clip's stored fields and the source's, each behind a 16-bit big-endian length, then the bytes of
// the clip's resource file. Both are read through the safe reader, the clip's resource is that file
// (at the stored offset and size), and the source plays the clip for a mixed block under the audio
// manager's update.
#include "Fuzz/FuzzSupport.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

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
const uint8_t kFuzzObjectsBit = 0x20;
const char* const kFuzzClipResource = "mem:/fuzz-audio/clip.resS";

// The audio manager of the objects' half, on the offline output, with a time manager for the
// source's velocities and a listener at the origin.
AudioManager* FuzzAudioManager()
{
    static bool s_HasListener = false;
    AudioManager* manager = FuzzOfflineAudioManager();
    if (manager == nullptr || s_HasListener)
        return manager;
    s_HasListener = true;
    Velto::GameObject& ears = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    AudioListener* listener = VELTO_NEW(AudioListener, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(listener);
    ears.AddComponentInternal(listener);
    listener->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return manager;
}

template<class T>
T* MakeFuzzObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}

void FuzzClipAndSource(FuzzInput& input)
{
    AudioManager* manager = FuzzAudioManager();
    if (manager == nullptr)
        return;
    const size_t clipSize = input.TakeLength16();
    const uint8_t* clipData = input.Rest();
    FuzzInput afterClip(clipData + clipSize, input.RestSize() - clipSize);
    const size_t sourceSize = afterClip.TakeLength16();
    const uint8_t* sourceData = afterClip.Rest();
    const uint8_t* fileData = sourceData + sourceSize;
    const size_t fileSize = afterClip.RestSize() - sourceSize;
    // The file is the fuzzer's own buffer, not a copy, so a read past its end is caught.
    GetFileSystem()->GetMemoryFileSystem().CreateFileFromData(
        kFuzzClipResource, const_cast<uint8_t*>(fileData), fileSize, false);

    AudioClip* clip = MakeFuzzObject<AudioClip>();
    FuzzReadComponentFields(*clip, clipData, clipSize);
    StreamedResource resource = clip->GetResource();
    if (!resource.m_Source.empty())
        resource.m_Source = kFuzzClipResource;
    clip->SetResource(resource);
    clip->AwakeFromLoad(kDidLoadFromDisk);
    clip->LoadAudioData();
    AudioKitTest::FinishNonBlockingLoads(manager->GetFMODSystem());

    Velto::GameObject& speaker = MakeActiveGameObject(Vector3f(1.0f, 0.0f, 2.0f));
    AudioSource* source = MakeFuzzObject<AudioSource>();
    source->Reset();
    FuzzReadComponentFields(*source, sourceData, sourceSize);
    source->SetPlayOnAwake(false);
    speaker.AddComponentInternal(source);
    source->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    source->SetAudioClip(clip);
    source->Play(0.0);
    for (int frame = 0; frame < 2; ++frame)
    {
        manager->Update();
        AudioKitTest::MixBlocks(manager->GetFMODSystem(), 1);
    }
    float wave[64];
    source->GetOutputData(wave, 64, 0);
    source->Stop(true);
    clip->GetLength();
    clip->GetSampleCount();

    DestroyObjectHighLevel(&speaker);
    DestroySingleObject(clip);
    manager->Update();
    if (manager->GetSoundManager() != nullptr)
        manager->GetSoundManager()->FlushDisposedSounds();
    AudioKitTest::ClearMixBuffer(manager->GetFMODSystem());
    FileSystemEntry(kFuzzClipResource).Delete(false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    uint8_t control = input.TakeByte();
    if ((control & kFuzzObjectsBit) != 0)
    {
        FuzzInitializeEngine();
        FuzzClipAndSource(input);
        return 0;
    }
    FMOD::System* system = FuzzKitSystem();
    if (system == nullptr)
        return 0;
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
