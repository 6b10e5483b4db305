#include "Platform/AudioKit/KitInternal.h"
#include "Platform/AudioKit/KitLimits.h"

#include <algorithm>
#include <cstring>

// Sounds: opening them (decoded into a sample, kept encoded as a compressed sample, or streamed),
// script sounds fed by a read callback, and the sound's own calls.
namespace audiokit
{
bool ReadStoredPcm(Decoder& decoder, unsigned char* out);

namespace
{
// A sample of decoded formats holds at most this many bytes.
const size_t kMaxSampleBytes = size_t(1) << 30;

// A script sound's frames from its read callback, converted from the sound's format.
class UserDecoder : public Decoder
{
public:
    UserDecoder(SoundImpl* sound, const FMOD_CREATESOUNDEXINFO& info)
        : m_Sound(sound)
        , m_Info(info)
    {
        type = FMOD_SOUND_TYPE_USER;
        format = info.format;
        bits = BitsOfFormat(info.format);
        channels = info.numchannels;
        rate = info.defaultfrequency;
        m_FrameBytes = static_cast<unsigned int>(channels * bits / 8);
        length = info.length / m_FrameBytes;
    }

    int Read(float* out, int frames) override
    {
        uint64_t left = length - m_Frame;
        unsigned int count = static_cast<unsigned int>(static_cast<uint64_t>(frames) < left ? frames : left);
        if (count == 0)
            return 0;
        m_Bytes.assign(static_cast<size_t>(count) * m_FrameBytes, 0);
        if (m_Info.pcmreadcallback != nullptr)
            m_Info.pcmreadcallback(reinterpret_cast<FMOD_SOUND*>(static_cast<FMOD::Sound*>(m_Sound)), m_Bytes.data(),
                static_cast<unsigned int>(m_Bytes.size()));
        unsigned int sampleBytes = static_cast<unsigned int>(bits / 8);
        for (unsigned int i = 0; i < count * static_cast<unsigned int>(channels); ++i)
            out[i] = ReadSample(m_Bytes.data() + i * sampleBytes, format);
        m_Frame += count;
        return static_cast<int>(count);
    }

    bool Seek(uint64_t frame) override
    {
        if (frame > length)
            return false;
        m_Frame = frame;
        if (m_Info.pcmsetposcallback != nullptr)
            m_Info.pcmsetposcallback(reinterpret_cast<FMOD_SOUND*>(static_cast<FMOD::Sound*>(m_Sound)), 0,
                static_cast<unsigned int>(frame), FMOD_TIMEUNIT_PCM);
        return true;
    }

private:
    SoundImpl* m_Sound;
    FMOD_CREATESOUNDEXINFO m_Info;
    unsigned int m_FrameBytes;
    uint64_t m_Frame = 0;
    std::vector<unsigned char> m_Bytes;
};

bool IsPcm(FMOD_SOUND_FORMAT format)
{
    return BitsOfFormat(format) != 0;
}
} // namespace

SoundImpl::SoundImpl(SystemImpl* system)
    : m_System(system)
{
}

SoundImpl::~SoundImpl() = default;

std::unique_ptr<Decoder> SoundImpl::OpenEncoded() const
{
    std::unique_ptr<Decoder> decoder;
    DecoderRequest request;
    request.suggested = m_Type;
    if (OpenDecoder(OpenMemoryFile(m_Encoded.Data(), static_cast<unsigned int>(m_Encoded.Size())), request, &decoder)
        != FMOD_OK)
        return nullptr;
    return decoder;
}

FMOD_RESULT SoundImpl::OpenUser()
{
    const FMOD_CREATESOUNDEXINFO& info = m_Info;
    if (!m_HasInfo || info.numchannels <= 0 || info.numchannels > kKitMaxSoundChannels || info.defaultfrequency <= 0
        || !IsPcm(info.format) || info.length == 0)
        return FMOD_ERR_INVALID_PARAM;
    m_Type = FMOD_SOUND_TYPE_USER;
    m_Format = info.format;
    m_Bits = BitsOfFormat(info.format);
    m_Channels = info.numchannels;
    m_Frequency = static_cast<float>(info.defaultfrequency);
    m_Length = info.length / BytesPerFrame();
    if (m_Length == 0)
        return FMOD_ERR_INVALID_PARAM;
    if (IsStream())
    {
        m_Stream.reset(new UserDecoder(this, info));
        return FMOD_OK;
    }
    size_t bytes = static_cast<size_t>(m_Length) * BytesPerFrame();
    if (bytes > kMaxSampleBytes || !m_Samples.Resize(bytes))
        return FMOD_ERR_MEMORY;
    if (info.pcmreadcallback != nullptr)
    {
        unsigned int chunk = info.decodebuffersize != 0 ? info.decodebuffersize * BytesPerFrame() : 16384;
        unsigned char* data = static_cast<unsigned char*>(m_Samples.Data());
        for (size_t done = 0; done < bytes; done += chunk)
        {
            size_t count = bytes - done < chunk ? bytes - done : chunk;
            info.pcmreadcallback(reinterpret_cast<FMOD_SOUND*>(static_cast<FMOD::Sound*>(this)), data + done,
                static_cast<unsigned int>(count));
        }
    }
    return FMOD_OK;
}

// A decoded sample: PCM formats keep their bytes, the others become 16-bit PCM.
FMOD_RESULT SoundImpl::FillFromDecoder(Decoder& decoder)
{
    if (IsPcm(decoder.format) && decoder.length != 0)
    {
        m_Format = decoder.format;
        m_Bits = decoder.bits;
        size_t bytes = static_cast<size_t>(decoder.length) * BytesPerFrame();
        if (bytes > kMaxSampleBytes || !m_Samples.Resize(bytes))
            return FMOD_ERR_MEMORY;
        if (!ReadStoredPcm(decoder, static_cast<unsigned char*>(m_Samples.Data())))
            return FMOD_ERR_FILE_BAD;
        m_Length = decoder.length;
        return FMOD_OK;
    }
    m_Format = FMOD_SOUND_FORMAT_PCM16;
    m_Bits = 16;
    // The decoder's length sizes the sample once and the blocks are decoded straight into it; only
    // a stream longer than its header said makes it grow, its surplus read into a spill block first
    // so that the end of a stream of the told length costs no copy.
    const size_t frameBytes = BytesPerFrame();
    const int kBlockFrames = 4096;
    const size_t expected = static_cast<size_t>(decoder.length) * frameBytes;
    if (expected != 0 && expected <= kMaxSampleBytes && !m_Samples.ResizeToOverwrite(expected))
        return FMOD_ERR_MEMORY;
    std::vector<float> scratch(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(m_Channels));
    std::vector<unsigned char> spill;
    size_t used = 0;
    uint64_t frames = 0;
    for (;;)
    {
        const size_t room = (m_Samples.Size() - used) / frameBytes;
        int got = 0;
        if (room != 0)
        {
            got = decoder.ReadPcm16(static_cast<unsigned char*>(m_Samples.Data()) + used,
                static_cast<int>(std::min<size_t>(room, kBlockFrames)), scratch.data());
            if (got <= 0)
                break;
        }
        else
        {
            spill.resize(static_cast<size_t>(kBlockFrames) * frameBytes);
            got = decoder.ReadPcm16(spill.data(), kBlockFrames, scratch.data());
            if (got <= 0)
                break;
            const size_t end = used + static_cast<size_t>(got) * frameBytes;
            if (end > kMaxSampleBytes
                || !m_Samples.ResizeToOverwrite(std::min(kMaxSampleBytes, std::max(end, m_Samples.Size() * 2))))
                return FMOD_ERR_MEMORY;
            std::memcpy(static_cast<unsigned char*>(m_Samples.Data()) + used, spill.data(), end - used);
        }
        used += static_cast<size_t>(got) * frameBytes;
        frames += static_cast<uint64_t>(got);
    }
    if (frames == 0)
        return FMOD_ERR_FORMAT;
    if (!m_Samples.Resize(used))
        return FMOD_ERR_MEMORY;
    m_Length = frames;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::Open(const char* nameOrData)
{
    FMOD_RESULT result = FMOD_OK;
    if ((m_Mode & FMOD_OPENUSER) != 0)
        result = OpenUser();
    else
    {
        std::unique_ptr<KitFile> file;
        if ((m_Mode & FMOD_OPENMEMORY) != 0)
            file = OpenMemoryFile(m_MemoryCopy.data(), static_cast<unsigned int>(m_MemoryCopy.size()));
        else
        {
            FileCallbacks callbacks = m_System->m_Files;
            void* userData = nullptr;
            if (m_HasInfo && m_Info.useropen != nullptr)
            {
                callbacks = FileCallbacks { m_Info.useropen, m_Info.userclose, m_Info.userread, m_Info.userseek };
                userData = m_Info.userdata;
            }
            else if (m_HasInfo && m_Info.ignoresetfilesystem != 0)
                callbacks = FileCallbacks();
            result = OpenNamedFile(nameOrData, callbacks, userData, m_HasInfo ? m_Info.fileoffset : 0,
                m_HasInfo ? m_Info.length : 0, &file);
            if (result != FMOD_OK)
                return result;
        }
        // A compressed sample keeps the encoded bytes and decodes them per playback.
        if ((m_Mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && (m_Mode & FMOD_CREATESTREAM) == 0)
        {
            if (!m_Encoded.Resize(file->Size()))
                return FMOD_ERR_MEMORY;
            unsigned int got = 0;
            file->Read(m_Encoded.Data(), file->Size(), &got);
            if (got != file->Size())
                return FMOD_ERR_FILE_BAD;
            file = OpenMemoryFile(m_Encoded.Data(), got);
        }
        DecoderRequest request;
        request.raw = (m_Mode & FMOD_OPENRAW) != 0;
        if (m_HasInfo)
        {
            request.suggested = m_Info.suggestedsoundtype;
            request.channels = m_Info.numchannels;
            request.rate = m_Info.defaultfrequency;
            request.format = m_Info.format;
        }
        std::unique_ptr<Decoder> decoder;
        result = OpenDecoder(std::move(file), request, &decoder);
        if (result != FMOD_OK)
            return result;
        m_Type = decoder->type;
        m_Channels = decoder->channels;
        m_Frequency = static_cast<float>(decoder->rate);
        m_MusicChannels = decoder->musicChannels;
        m_Format = decoder->format;
        m_Bits = decoder->bits;
        m_Length = decoder->length;
        if (IsStream())
        {
            m_LengthKnown = decoder->length != 0;
            m_Stream = std::move(decoder);
        }
        else if (IsCompressed() && !IsPcm(decoder->format))
        {
            m_LengthKnown = decoder->length != 0;
        }
        else
        {
            // PCM data is never kept encoded: it is decoded, then its encoded copy goes.
            result = FillFromDecoder(*decoder);
            decoder.reset();
            m_Encoded.Resize(0);
        }
    }
    if (result != FMOD_OK)
        return result;
    m_LoopStart = 0;
    m_LoopEnd = m_Length > 0 ? static_cast<unsigned int>(m_Length - 1) : 0;
    return FMOD_OK;
}
} // namespace audiokit

using namespace audiokit;

namespace FMOD
{
namespace
{
SoundImpl* SoundOf(Sound* sound)
{
    return static_cast<SoundImpl*>(sound);
}

// A sound still opening answers these calls with "not ready".
bool SoundReady(SoundImpl* sound)
{
    return sound->m_OpenState.load() == FMOD_OPENSTATE_READY;
}
} // namespace

FMOD_RESULT Sound::release()
{
    AUDIOKIT_GATE("Sound::release", "%p", static_cast<void*>(this));
    SoundImpl* sound = SoundOf(this);
    SystemImpl* system = sound->m_System;
    system->AwaitLoad(sound);
    std::lock_guard<std::recursive_mutex> lock(system->m_Lock);
    for (ChannelImpl* channel : system->m_Channels)
        if (channel->m_Live && channel->m_Sound == sound)
            channel->End();
    if (system->m_RecordSound == sound)
        system->m_RecordSound = nullptr;
    auto& sounds = system->m_Sounds;
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
    audiokit::Delete(sound);
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    AUDIOKIT_GATE("Sound::getSystemObject");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = SoundOf(this)->m_System;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    AUDIOKIT_GATE("Sound::getLength", "%u", lengthtype);
    SoundImpl* sound = SoundOf(this);
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!SoundReady(sound))
        return FMOD_ERR_NOTREADY;
    uint64_t frames = sound->m_LengthKnown ? sound->m_Length : 0xffffffffu;
    switch (lengthtype)
    {
    case FMOD_TIMEUNIT_PCM:
        *length = static_cast<unsigned int>(frames);
        return FMOD_OK;
    case FMOD_TIMEUNIT_MS:
        *length = sound->m_LengthKnown && sound->m_Frequency > 0.0f
            ? static_cast<unsigned int>(frames * 1000.0 / sound->m_Frequency)
            : 0xffffffffu;
        return FMOD_OK;
    case FMOD_TIMEUNIT_PCMBYTES:
        *length = static_cast<unsigned int>(frames * static_cast<uint64_t>(sound->m_Channels * (sound->m_Bits / 8)));
        return FMOD_OK;
    default:
        return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    AUDIOKIT_GATE("Sound::getFormat");
    SoundImpl* sound = SoundOf(this);
    if (!SoundReady(sound))
        return FMOD_ERR_NOTREADY;
    if (type != nullptr)
        *type = sound->m_Type;
    if (format != nullptr)
        *format = sound->m_Format;
    if (channels != nullptr)
        *channels = sound->m_Channels;
    if (bits != nullptr)
        *bits = sound->m_Bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    AUDIOKIT_GATE("Sound::getDefaults");
    SoundImpl* sound = SoundOf(this);
    if (frequency != nullptr)
        *frequency = sound->m_Frequency;
    if (volume != nullptr)
        *volume = sound->m_DefaultVolume;
    if (pan != nullptr)
        *pan = sound->m_DefaultPan;
    if (priority != nullptr)
        *priority = sound->m_DefaultPriority;
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    AUDIOKIT_GATE("Sound::setDefaults", "%g, %g, %g, %d", frequency, volume, pan, priority);
    if (!(frequency > 0.0f) || priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    SoundImpl* sound = SoundOf(this);
    sound->m_Frequency = frequency;
    sound->m_DefaultVolume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    sound->m_DefaultPan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    sound->m_DefaultPriority = priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    AUDIOKIT_GATE("Sound::getMode");
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = SoundOf(this)->m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    AUDIOKIT_GATE("Sound::setUserData");
    SoundOf(this)->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    AUDIOKIT_GATE("Sound::getUserData");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = SoundOf(this)->m_UserData;
    return FMOD_OK;
}

FMOD_RESULT Sound::lock(
    unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2)
{
    AUDIOKIT_GATE("Sound::lock", "%u, %u", offset, length);
    SoundImpl* sound = SoundOf(this);
    if (ptr1 == nullptr || ptr2 == nullptr || len1 == nullptr || len2 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!SoundReady(sound))
        return FMOD_ERR_NOTREADY;
    size_t size = sound->m_Samples.Size();
    if (sound->IsStream() || size == 0)
        return FMOD_ERR_UNSUPPORTED;
    if (offset >= size || length == 0)
        return FMOD_ERR_INVALID_PARAM;
    if (length > size)
        length = static_cast<unsigned int>(size);
    unsigned char* data = static_cast<unsigned char*>(sound->m_Samples.Data());
    unsigned int first
        = static_cast<unsigned int>(size - offset) < length ? static_cast<unsigned int>(size - offset) : length;
    *ptr1 = data + offset;
    *len1 = first;
    *ptr2 = first < length ? data : nullptr;
    *len2 = length - first;
    return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void* ptr1, void*, unsigned int, unsigned int)
{
    AUDIOKIT_GATE("Sound::unlock");
    return ptr1 != nullptr ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving)
{
    AUDIOKIT_GATE("Sound::getOpenState");
    SoundImpl* sound = SoundOf(this);
    int state = sound->m_OpenState.load();
    if (openstate != nullptr)
        *openstate = state;
    if (percentbuffered != nullptr)
        *percentbuffered = state == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* numsubsounds)
{
    AUDIOKIT_GATE("Sound::getNumSubSounds");
    if (numsubsounds == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numsubsounds = 0;
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int, Sound** subsound)
{
    AUDIOKIT_GATE("Sound::getSubSound");
    if (subsound != nullptr)
        *subsound = nullptr;
    return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Sound::setLoopPoints(
    unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend, FMOD_TIMEUNIT loopendtype)
{
    AUDIOKIT_GATE("Sound::setLoopPoints", "%u, %u, %u, %u", loopstart, loopstarttype, loopend, loopendtype);
    SoundImpl* sound = SoundOf(this);
    if (!SoundReady(sound))
        return FMOD_ERR_NOTREADY;
    auto toFrames = [sound](unsigned int value, FMOD_TIMEUNIT unit, uint64_t* frames)
    {
        if (unit == FMOD_TIMEUNIT_PCM)
            *frames = value;
        else if (unit == FMOD_TIMEUNIT_MS)
            *frames = static_cast<uint64_t>(value * static_cast<double>(sound->m_Frequency) / 1000.0);
        else if (unit == FMOD_TIMEUNIT_PCMBYTES && sound->BytesPerFrame() != 0)
            *frames = value / sound->BytesPerFrame();
        else
            return false;
        return true;
    };
    uint64_t start = 0, end = 0;
    if (!toFrames(loopstart, loopstarttype, &start) || !toFrames(loopend, loopendtype, &end) || start > end)
        return FMOD_ERR_INVALID_PARAM;
    if (sound->m_LengthKnown && end >= sound->m_Length)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(sound->m_System->m_Lock);
    sound->m_LoopStart = static_cast<unsigned int>(start);
    sound->m_LoopEnd = static_cast<unsigned int>(end);
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(
    unsigned int* loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int* loopend, FMOD_TIMEUNIT loopendtype)
{
    AUDIOKIT_GATE("Sound::getLoopPoints");
    SoundImpl* sound = SoundOf(this);
    if (loopstarttype != FMOD_TIMEUNIT_PCM || loopendtype != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (loopstart != nullptr)
        *loopstart = sound->m_LoopStart;
    if (loopend != nullptr)
        *loopend = sound->m_LoopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMusicNumChannels(int* numchannels)
{
    AUDIOKIT_GATE("Sound::getMusicNumChannels");
    if (numchannels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numchannels = SoundOf(this)->m_MusicChannels;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMemoryInfo(unsigned int, unsigned int, unsigned int* memoryused, void*)
{
    AUDIOKIT_GATE("Sound::getMemoryInfo");
    if (memoryused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SoundImpl* sound = SoundOf(this);
    *memoryused = static_cast<unsigned int>(sizeof(SoundImpl) + sound->m_Samples.Size() + sound->m_Encoded.Size());
    return FMOD_OK;
}
} // namespace FMOD
