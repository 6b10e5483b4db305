#include "Runtime/Audio/SampleClip.h"

#include "Runtime/Audio/AudioClipLimits.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(SampleClip)
IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

namespace
{
// Encoder formats the kit decodes in hardware on the TV.
bool IsHardwareFormat(int compressionFormat)
{
    return compressionFormat == 4 || compressionFormat == 5 || compressionFormat == 8;
}

} // namespace

void SampleClip::KeepRepresentableDescription()
{
    m_Frequency = StoredInRangeOr(m_Frequency, 0, kMaxClipFrequency, 0, "Audio clip frequency", GetInstanceID());
    m_BitsPerSample
        = StoredInRangeOr(m_BitsPerSample, 0, kMaxClipBitsPerSample, 0, "Audio clip bits per sample", GetInstanceID());
    // The length converts to milliseconds and to samples at the frequency, both unsigned 32-bit and
    // both through float products: the bound stays a float's rounding below 2^32.
    const double longest = 4.29e9 / std::max(1000.0, static_cast<double>(m_Frequency));
    const double length = m_Length;
    if (length >= 0.0 && length <= longest)
        return;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
        "Audio clip length %g is out of range (0 to %g seconds)", length, longest);
    m_Length = 0.0f;
}

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ModifiedNode(this)
    , m_LoadType(kDecompressOnLoad)
    , m_Channels(0)
    , m_Frequency(0)
    , m_BitsPerSample(0)
    , m_Length(0.0f)
    , m_IsTrackerFormat(false)
    , m_SubsoundIndex(0)
    , m_PreloadAudioData(true)
    , m_LoadInBackground(false)
    , m_Legacy3D(false)
    , m_CompressionFormat(0)
    , m_PlayCount(0)
    , m_AudioDataLoaded(false)
{
}

SampleClip::~SampleClip()
{
    m_ModifiedNode.RemoveFromList();
}

void SampleClip::SetDescription(int loadType, int channels, int frequency, int bitsPerSample, float length,
    bool isTrackerFormat, int compressionFormat)
{
    m_LoadType = loadType;
    m_Channels = channels;
    m_Frequency = frequency;
    m_BitsPerSample = bitsPerSample;
    m_Length = length;
    m_IsTrackerFormat = isTrackerFormat;
    m_CompressionFormat = compressionFormat;
}

int SampleClip::GetLoadState() const
{
    if (IsAudioDisabled())
        return 0;
    const SoundHandle::Instance* instance = m_Sound.GetInstance();
    return instance != nullptr ? instance->GetLoadState() : 0;
}

FMOD_MODE SampleClip::CalculateFMODMode() const
{
    FMOD_MODE mode = IsHardwareFormat(m_CompressionFormat) ? FMOD_HARDWARE : FMOD_SOFTWARE;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME | FMOD_3D | FMOD_LOOP_NORMAL;
        if (m_LoadInBackground)
            DebugStringToFile("At present background loading of tracked music files is not supported and will "
                              "therefore block the system. Consider changing the load type of the AudioClip such that "
                              "it is loaded when the scene is initialized.",
                0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
    }
    else
    {
        mode |= FMOD_3D | FMOD_LOOP_NORMAL;
        if (m_LoadInBackground)
            mode |= FMOD_NONBLOCKING;
    }
    int loadType = m_LoadType;
    if (m_Channels > 2 && m_CompressionFormat != 0 && loadType == kCompressedInMemory)
        loadType = kStreaming;
    if ((m_Channels <= 2 && m_Length < 0.5f && m_LoadType == kStreaming) || loadType == kCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kStreaming)
        mode |= FMOD_CREATESTREAM;
    else
        mode |= FMOD_CREATESAMPLE;
    return mode;
}

unsigned int SampleClip::CalculateFlags() const
{
    if ((CalculateFMODMode() & FMOD_CREATESTREAM) != 0)
        return kSoundInstanceUniqueStream;
    return m_IsTrackerFormat && m_LoadType == kCompressedInMemory ? kSoundInstanceUniqueStream : 0;
}

void SampleClip::LoadBaseSound()
{
    if (IsAudioDisabled() || (!m_PreloadAudioData && !m_AudioDataLoaded) || m_Resource.m_Source.empty())
        return;
    if (SoundManager* manager = GetSoundManagerPtr())
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(), CalculateFlags(), this, false);
}

bool SampleClip::LoadAudioData()
{
    if (IsAudioDisabled())
        return true;
    if (m_AudioDataLoaded || m_PreloadAudioData)
        return false;
    m_AudioDataLoaded = true;
    LoadBaseSound();
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->RegisterModifiedClip(*this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (IsAudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        DebugStringToFile("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", 0,
            __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return false;
    }
    if (!m_AudioDataLoaded)
        return false;
    const SoundHandle::Instance* instance = m_Sound.GetInstance();
    if (instance != nullptr && !instance->IsLoadedOrFailed())
        DebugStringToFile("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a "
                          "lot, some scripts may be doing too many dynamic load/unload operations which will "
                          "negatively affect performance.",
            0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    m_AudioDataLoaded = false;
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->UnloadDynamicClip(*this);
    m_Sound.Release();
    return true;
}

SoundChannel SampleClip::AllocateChannel(bool paused, uint64_t startClock)
{
    if (IsAudioDisabled())
        return SoundChannel();
    if (m_Sound.IsNull())
        LoadBaseSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (channel.IsValid() && startClock != 0)
        FMOD_ASSERT(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(startClock >> 32),
            static_cast<unsigned int>(startClock & 0xffffffffu)));
    return channel;
}

void RegisterClass_SampleClip()
{
    Object::RegisterInitializeClassCallback(kClassIDSampleClip, &SampleClip::RegisterClass, nullptr, nullptr, nullptr);
}
