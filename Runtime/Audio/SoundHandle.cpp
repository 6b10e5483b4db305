#include "Runtime/Audio/SoundHandle.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/SoundChannel.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const kSoundInstanceTypeName = "SoundHandle::Instance";
const char* const kChannelInstanceTypeName = "SoundChannelInstance";

uint32_t TagOf(const char* name)
{
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name))));
}

int ClipInstanceID(const SampleClip* clip)
{
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

// One interleaved sample of the sound's format as a float, and back. Writing clamps first, so full
// scale stays full scale instead of wrapping into the opposite sign.
float ReadSample(const unsigned char* bytes, int bits)
{
    switch (bits)
    {
    case 8:
        return float(static_cast<int8_t>(bytes[0])) * (1.0f / 128.0f);
    case 16:
    {
        int16_t value;
        std::memcpy(&value, bytes, sizeof(value));
        return float(value) * (1.0f / 32768.0f);
    }
    case 24:
    {
        int32_t value = int32_t(uint32_t(bytes[0]) << 8 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 24) >> 8;
        return float(value) * (1.0f / 8388608.0f);
    }
    default:
    {
        float value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }
    }
}

void WriteSample(unsigned char* bytes, int bits, float value)
{
    if (bits == 32)
    {
        std::memcpy(bytes, &value, sizeof(value));
        return;
    }
    double scale = bits == 8 ? 128.0 : (bits == 16 ? 32768.0 : 8388608.0);
    double limit = scale - 1.0;
    double scaled = std::isnan(value) ? 0.0 : std::clamp(double(value) * scale, -scale, limit);
    int32_t sample = static_cast<int32_t>(scaled);
    switch (bits)
    {
    case 8:
        bytes[0] = static_cast<unsigned char>(sample & 0xff);
        break;
    case 16:
    {
        int16_t narrow = static_cast<int16_t>(sample);
        std::memcpy(bytes, &narrow, sizeof(narrow));
        break;
    }
    default:
        bytes[0] = static_cast<unsigned char>(sample & 0xff);
        bytes[1] = static_cast<unsigned char>((sample >> 8) & 0xff);
        bytes[2] = static_cast<unsigned char>((sample >> 16) & 0xff);
        break;
    }
}

bool IsConvertibleFormat(FMOD_SOUND_FORMAT format)
{
    return format == FMOD_SOUND_FORMAT_PCM8 || format == FMOD_SOUND_FORMAT_PCM16 || format == FMOD_SOUND_FORMAT_PCM24
        || format == FMOD_SOUND_FORMAT_PCMFLOAT;
}

const char* const kCompressedGetError = "Cannot get data on compressed samples. Changing the load type to "
                                        "DecompressOnLoad on the AudioClip will fix this.";
const char* const kCompressedSetError = "Cannot set data on compressed samples. Changing the load type to "
                                        "DecompressOnLoad on the AudioClip will fix this.";

// The channels and bits of a sound whose samples convert to floats; otherwise the error, false.
bool ReadSampleLayout(FMOD::Sound* sound, const char* compressedError, int& channels, int& bits)
{
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    if (FMOD_ASSERT(sound->getFormat(nullptr, &format, &channels, &bits)) != FMOD_OK || !IsConvertibleFormat(format)
        || channels <= 0)
    {
        ErrorString(compressedError);
        return false;
    }
    return true;
}

const char* const kStreamGetError
    = "Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read "
      "callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing the load type "
      "to DecompressOnLoad on the AudioClip will allow modification of the data.";
const char* const kStreamSetError
    = "Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read "
      "callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing the load type "
      "to DecompressOnLoad on the AudioClip will allow modification of the data.";
// A span of a sound's samples locked for reading or writing: two pieces where the sound's buffer
// wraps.
struct LockedSamples
{
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0;
    unsigned int secondBytes = 0;
    unsigned int bytesPerSample = 0;
    unsigned int bytesPerFrame = 0;
};

bool LockSamples(
    FMOD::Sound* sound, int channels, int bits, unsigned int offset, unsigned int samples, LockedSamples& locked)
{
    locked.bytesPerSample = static_cast<unsigned int>(bits) / 8;
    locked.bytesPerFrame = static_cast<unsigned int>(channels) * locked.bytesPerSample;
    return FMOD_ASSERT(sound->lock(offset * locked.bytesPerFrame, samples * locked.bytesPerFrame, &locked.first,
               &locked.second, &locked.firstBytes, &locked.secondBytes))
        == FMOD_OK;
}
} // namespace

uint32_t GetSoundInstanceUserDataTag()
{
    static const uint32_t tag = TagOf(kSoundInstanceTypeName);
    return tag;
}

uint32_t GetChannelInstanceUserDataTag()
{
    static const uint32_t tag = TagOf(kChannelInstanceTypeName);
    return tag;
}

void* SoundUserDataObject(void* userData, uint32_t tag)
{
    const SoundUserData* record = static_cast<const SoundUserData*>(userData);
    return record != nullptr && record->tag == tag ? record->object : nullptr;
}

SoundHandle::SoundHandle(Instance* instance)
    : m_Instance(instance != nullptr ? instance->m_Weak : nullptr)
{
}

SoundHandle::~SoundHandle()
{
    Release();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    Instance* previous = m_Instance.Get();
    m_Instance = other.m_Instance;
    if (previous != nullptr && previous != m_Instance.Get())
        previous->ReleaseIfNotReferenced();
    return *this;
}

void SoundHandle::Release()
{
    Instance* previous = m_Instance.Get();
    m_Instance = WeakPtr<Instance>();
    if (previous != nullptr)
        previous->ReleaseIfNotReferenced();
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    CHECK_AUDIO_MAINTHREAD;
    Instance* instance = m_Instance.Get();
    if (instance == nullptr || instance->m_LoadState == SoundHandleShared::kFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

SoundHandle::Instance::Instance()
    : m_Node(this)
    , m_SubSoundIndex(-1)
    , m_FSB(nullptr)
    , m_Sound(nullptr)
    , m_LoadState(SoundHandleShared::kNone)
    , m_Mode(0)
    , m_Clip(nullptr)
    , m_Flags(0)
    , m_RingPrevious(this)
    , m_RingNext(this)
    , m_LoadingFrames(0)
    , m_Disposed(false)
{
    m_UserData.tag = GetSoundInstanceUserDataTag();
    m_UserData.object = this;
    m_UserData.typeName = kSoundInstanceTypeName;
    m_Weak = WeakPtr<Instance>::CreateSharedData(this, kMemAudio);
}

SoundHandle::Instance::~Instance()
{
    WeakPtr<Instance>::Clear(m_Weak);
    LeaveRing();
    m_Node.RemoveFromList();
}

float SoundHandle::Instance::GetFrequency() const
{
    float frequency = 0.0f;
    if (m_LoadState == SoundHandleShared::kLoaded && m_Sound != nullptr)
        FMOD_ASSERT(m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr));
    return frequency;
}

int SoundHandle::Instance::GetBitsPerSample() const
{
    int bits = 0;
    if (m_LoadState == SoundHandleShared::kLoaded && m_Sound != nullptr)
        FMOD_ASSERT(m_Sound->getFormat(nullptr, nullptr, nullptr, &bits));
    return bits;
}

int SoundHandle::Instance::GetNumChannels() const
{
    int channels = 0;
    if (m_LoadState == SoundHandleShared::kLoaded && m_Sound != nullptr)
        FMOD_ASSERT(m_Sound->getFormat(nullptr, nullptr, &channels, nullptr));
    return channels;
}

float SoundHandle::Instance::GetLengthMS() const
{
    unsigned int length = 0;
    if (m_LoadState == SoundHandleShared::kLoaded && m_Sound != nullptr)
        FMOD_ASSERT(m_Sound->getLength(&length, FMOD_TIMEUNIT_MS));
    return float(length);
}

unsigned int SoundHandle::Instance::GetLengthPCM() const
{
    unsigned int length = 0;
    if (m_LoadState == SoundHandleShared::kLoaded && m_Sound != nullptr)
        FMOD_ASSERT(m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    return length;
}

int SoundHandle::Instance::GetMusicChannelCount() const
{
    int channels = 0;
    if (m_Sound != nullptr && m_Sound->getMusicNumChannels(&channels) != FMOD_OK)
        return 0;
    return channels;
}

unsigned int SoundHandle::Instance::GetMemoryInfo(bool wholeRing) const
{
    unsigned int total = 0;
    const Instance* instance = this;
    do
    {
        unsigned int used = 0;
        FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
        if (instance->m_LoadState == SoundHandleShared::kLoaded && sound != nullptr)
            sound->getMemoryInfo(FMOD_MEMORY_ALL, 0, &used, nullptr);
        total += used + static_cast<unsigned int>(sizeof(Instance));
        instance = instance->m_RingNext;
    } while (wholeRing && instance != this);
    return total;
}

bool SoundHandle::Instance::GetData(float* out, unsigned int samples, unsigned int offset) const
{
    CHECK_AUDIO_MAINTHREAD;
    if (m_Sound == nullptr || out == nullptr)
        return false;
    if ((m_Mode & FMOD_CREATESTREAM) != 0)
    {
        DebugStringToFile(kStreamGetError, 0, __FILE__, __LINE__, kLogModeScriptingError, ClipInstanceID(m_Clip));
        return false;
    }
    int channels = 0, bits = 0;
    if (!ReadSampleLayout(m_Sound, kCompressedGetError, channels, bits))
        return false;
    unsigned int length = 0;
    FMOD_ASSERT(m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    if (samples > length)
    {
        WarningStringMsg("Data longer than the AudioClip: %s. %i sample(s) copied",
            m_Clip != nullptr ? m_Clip->GetName() : "", static_cast<int>(length));
        samples = length;
    }
    if (samples == 0)
        return true;
    LockedSamples locked;
    if (!LockSamples(m_Sound, channels, bits, offset, samples, locked))
        return false;
    unsigned int wanted = samples * locked.bytesPerFrame;
    bool fits = locked.firstBytes + locked.secondBytes <= wanted;
    if (!fits)
        WarningStringMsg("Array can not hold the number of samples (%d)",
            static_cast<int>((locked.firstBytes + locked.secondBytes - wanted) / locked.bytesPerSample));
    else
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(locked.first);
        for (unsigned int i = 0; i < locked.firstBytes / locked.bytesPerSample; ++i)
            out[i] = ReadSample(bytes + i * locked.bytesPerSample, bits);
        float* rest = out + locked.firstBytes / locked.bytesPerSample;
        bytes = static_cast<const unsigned char*>(locked.second);
        for (unsigned int i = 0; bytes != nullptr && i < locked.secondBytes / locked.bytesPerSample; ++i)
            rest[i] = ReadSample(bytes + i * locked.bytesPerSample, bits);
    }
    FMOD_ASSERT(m_Sound->unlock(locked.first, locked.second, locked.firstBytes, locked.secondBytes));
    // An array too small for what the sound handed over got nothing: that is a failure.
    return fits;
}

bool SoundHandle::Instance::SetData(const float* in, unsigned int samples, unsigned int offset)
{
    CHECK_AUDIO_MAINTHREAD;
    if (m_Sound == nullptr || in == nullptr)
        return false;
    if ((m_Mode & FMOD_CREATESTREAM) != 0)
    {
        DebugStringToFile(kStreamSetError, 0, __FILE__, __LINE__, kLogModeScriptingError, ClipInstanceID(m_Clip));
        return false;
    }
    if ((m_Flags & kSoundInstanceShared) != 0)
    {
        ErrorString("Cannot set data on shared sample");
        return false;
    }
    int channels = 0, bits = 0;
    if (!ReadSampleLayout(m_Sound, kCompressedSetError, channels, bits))
        return false;
    unsigned int length = 0;
    FMOD_ASSERT(m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    if (samples > length)
    {
        WarningStringMsg("Data too long to fit the audioclip: %s. %i sample(s) discarded",
            m_Clip != nullptr ? m_Clip->GetName() : "", static_cast<int>(samples - length));
        samples = length;
    }
    if (samples == 0)
        return true;
    LockedSamples locked;
    if (!LockSamples(m_Sound, channels, bits, offset, samples, locked))
        return false;
    unsigned int given = samples * static_cast<unsigned int>(channels);
    unsigned int firstCount = std::min(locked.firstBytes / locked.bytesPerSample, given);
    unsigned char* bytes = static_cast<unsigned char*>(locked.first);
    for (unsigned int i = 0; i < firstCount; ++i)
        WriteSample(bytes + i * locked.bytesPerSample, bits, in[i]);
    bytes = static_cast<unsigned char*>(locked.second);
    unsigned int secondCount = std::min(locked.secondBytes / locked.bytesPerSample, given - firstCount);
    for (unsigned int i = 0; bytes != nullptr && i < secondCount; ++i)
        WriteSample(bytes + i * locked.bytesPerSample, bits, in[firstCount + i]);
    FMOD_ASSERT(m_Sound->unlock(locked.first, locked.second, locked.firstBytes, locked.secondBytes));
    return true;
}

void SoundHandle::Instance::ExtractSubSound()
{
    int count = 0;
    if (m_FSB != nullptr && m_FSB->getNumSubSounds(&count) == FMOD_OK && count > 0)
    {
        FMOD::Sound* sub = nullptr;
        if (m_FSB->getSubSound(m_SubSoundIndex < 0 ? 0 : m_SubSoundIndex, &sub) != FMOD_OK)
            sub = nullptr;
        m_Sound = sub;
        return;
    }
    m_Sound = m_FSB;
    m_FSB = nullptr;
}

void SoundHandle::Instance::UpdateLoadState()
{
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    if (m_LoadState == SoundHandleShared::kLoadingBase)
    {
        if (m_FSB == nullptr || m_FSB->getOpenState(&state, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = SoundHandleShared::kFailed;
        else if (state == FMOD_OPENSTATE_READY)
        {
            ExtractSubSound();
            m_LoadState = m_FSB != nullptr ? SoundHandleShared::kLoadingSubSound : SoundHandleShared::kLoaded;
            if (m_LoadState == SoundHandleShared::kLoaded && m_Sound != nullptr)
                m_Sound->setUserData(&m_UserData);
        }
    }
    else if (m_LoadState == SoundHandleShared::kLoadingSubSound)
    {
        if (m_Sound == nullptr)
        {
            m_LoadState = SoundHandleShared::kFailed;
            return;
        }
        if (m_Sound->getOpenState(&state, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = SoundHandleShared::kFailed;
        else if (state == FMOD_OPENSTATE_READY)
        {
            m_Sound->setUserData(&m_UserData);
            m_LoadState = SoundHandleShared::kLoaded;
        }
    }
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Weak != nullptr && m_Weak->references.load() == 1 && IsLoadedOrFailed())
        if (SoundManager* manager = GetSoundManagerPtr())
            manager->DisposeSound(this);
}

void SoundHandle::Instance::StopChannels()
{
    for (auto it = m_Channels.begin(); it != m_Channels.end();)
    {
        SoundChannelInstance* channel = (it++)->GetData();
        channel->Stop();
    }
}

void SoundHandle::Instance::Dispose()
{
    StopChannels();
    WeakPtr<Instance>::Clear(m_Weak);
    LeaveRing();
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::LinkIntoRing(Instance& after)
{
    LeaveRing();
    m_RingPrevious = &after;
    m_RingNext = after.m_RingNext;
    after.m_RingNext->m_RingPrevious = this;
    after.m_RingNext = this;
}

void SoundHandle::Instance::LeaveRing()
{
    m_RingPrevious->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrevious = m_RingPrevious;
    m_RingPrevious = m_RingNext = this;
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (m_LoadState == SoundHandleShared::kFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManagerPtr();
    if (manager == nullptr)
        return SoundChannel();

    if ((m_Flags & kSoundInstanceUniqueStream) != 0 && !m_Channels.empty())
    {
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* other = fresh.GetInstance();
        if (other == nullptr)
            return SoundChannel();
        other->LinkIntoRing(*this);
        if (other->m_LoadState == SoundHandleShared::kFailed)
        {
            other->Dispose();
            return SoundChannel();
        }
        handle = fresh;
        if (other->m_LoadState == SoundHandleShared::kLoaded)
            return other->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(fresh, paused);
        other->m_PendingChannels.push_back(channel->m_PendingNode);
        other->m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }

    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (m_LoadState == SoundHandleShared::kLoaded)
    {
        FMOD_RESULT result = manager->StartPendingChannel(*this, *channel.Get());
        if (result == FMOD_ERR_NOTREADY)
            m_PendingChannels.push_back(channel->m_PendingNode);
        else if (result != FMOD_OK)
        {
            SoundChannelInstance* failed = channel.Get();
            VELTO_DELETE(failed, kMemAudio);
            return SoundChannel();
        }
    }
    else
        m_PendingChannels.push_back(channel->m_PendingNode);
    m_Channels.push_back(channel->m_SoundNode);
    return channel;
}
