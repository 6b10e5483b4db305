#include "Runtime/Audio/AudioClip.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioFormats.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Web/WWW.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

IMPLEMENT_OBJECT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace
{
const unsigned int kDownloadDecodeBuffer = 16384;
const FMOD_MODE kDownloadMode = FMOD_IGNORETAGS | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
const FMOD_MODE kDownloadMpegMode = FMOD_MPEGSEARCH | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
const FMOD_MODE kScriptSoundMode = FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;

// The lower-cased extension of a URL's path: after the last '.' of the part before any query.
std::string UrlExtension(const char* url)
{
    std::string path = url != nullptr ? url : "";
    path = path.substr(0, path.find_first_of("?#"));
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsTrackerType(FMOD_SOUND_TYPE type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M
        || type == FMOD_SOUND_TYPE_XM;
}
} // namespace

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : SampleClip(label, mode)
    , m_Prepared(nullptr)
    , m_Legacy(nullptr)
    , m_ReadAccess(true)
{
}

AudioClip::~AudioClip()
{
    VELTO_DELETE(m_Legacy, kMemAudio);
    VELTO_DELETE(m_Prepared, kMemAudio);
}

AudioClip::LegacyData& AudioClip::EnsureLegacyData()
{
    if (m_Legacy == nullptr)
        m_Legacy = VELTO_NEW(LegacyData, kMemAudio)();
    return *m_Legacy;
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    AudioManager* manager = GetAudioManagerPtr();
    if ((manager != nullptr && IsAudioDisabled()) || !m_PreloadAudioData || m_Resource.m_Source.empty())
        return;
    LoadFMODSound(&m_Prepared, m_Resource.m_Source.c_str(), CalculateFMODMode(), this,
        static_cast<unsigned int>(m_Resource.m_Size), static_cast<unsigned int>(m_Resource.m_Offset));
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadThreaded) == 0)
    {
        LoadSound();
        return;
    }
    if (m_Prepared != nullptr)
    {
        SoundManager* manager = GetSoundManagerPtr();
        if (manager != nullptr)
            m_Sound = manager->IntegrateFMODSound(
                m_Prepared, m_Resource, CalculateFlags(), m_SubsoundIndex, SoundHandleShared::kLoadingBase);
        else
            VELTO_DELETE(m_Prepared, kMemAudio);
        m_Prepared = nullptr;
    }
}

bool AudioClip::LoadSound()
{
    if (IsAudioDisabled())
        return false;
    m_Sound.Release();
    m_Sound = CreateSound();
    if (m_Sound.IsNull())
        return false;
    if (m_Legacy != nullptr)
        m_Legacy->state = 0;
    return true;
}

SoundHandle AudioClip::CreateSound()
{
    if (IsAudioDisabled())
        return SoundHandle();
    SoundManager* manager = GetSoundManagerPtr();
    if (m_Legacy == nullptr || (!m_Legacy->external && !m_Legacy->userGenerated) || manager == nullptr)
    {
        LoadBaseSound();
        return m_Sound;
    }
    if (m_Legacy->external)
    {
        if (m_Legacy->download == nullptr)
            return m_Sound;
        if (!m_Legacy->downloadStream && m_Legacy->download->GetProgress() < 1.0f)
            return SoundHandle();
        FMOD::Sound* sound = CreateSoundFromDownload();
        if (sound == nullptr)
            return SoundHandle();
        void* userData = nullptr;
        sound->getUserData(&userData);
        SoundHandle::Instance* instance
            = static_cast<SoundHandle::Instance*>(SoundUserDataObject(userData, GetSoundInstanceUserDataTag()));
        return manager->GetHandleFromFMODSound(instance, 0, this);
    }

    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    info.suggestedsoundtype = m_Legacy->soundType;
    info.format = m_Legacy->sampleFormat;
    info.defaultfrequency = m_Frequency;
    info.numchannels = m_Channels;
    info.length = static_cast<unsigned int>(m_Channels) * m_Legacy->lengthSamples * 4;
    info.pcmreadcallback = &AudioClip::PCMReadCallback;
    info.pcmsetposcallback = &AudioClip::PCMSetPositionCallback;
    FMOD_MODE mode = (m_Legacy->stream ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE) | kScriptSoundMode;
    FMOD_ASSERT(manager->CreateSoundInternal(GetName(), mode, &info, m_Sound, 0, this));
    return m_Sound;
}

FMOD::Sound* AudioClip::CreateSoundFromDownload()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr || m_Legacy == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    info.decodebuffersize = kDownloadDecodeBuffer;
    info.suggestedsoundtype = m_Legacy->soundType;
    info.format = m_Legacy->sampleFormat;
    info.defaultfrequency = m_Frequency;
    info.numchannels = m_Channels;
    info.userdata = m_Legacy->download;
    info.useropen = &AudioClipDownloadOpen;
    info.userclose = &AudioClipDownloadClose;
    info.userread = &AudioClipDownloadRead;
    info.userseek = &AudioClipDownloadSeek;
    FMOD_MODE mode = m_Legacy->soundType == FMOD_SOUND_TYPE_MPEG ? kDownloadMpegMode : kDownloadMode;
    if (m_Legacy->downloadStream)
        mode |= FMOD_CREATESTREAM;
    else
        mode |= m_Legacy->downloadCompressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
    if (m_Legacy->soundType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result
        = LoadFMODSound(&instance, reinterpret_cast<const char*>(m_Legacy->download), mode, this, 0, 0, &info);
    if (result != FMOD_OK || instance == nullptr)
        return nullptr;
    // The instance record is the sound's user data; the handle adopts the instance from there.
    return instance->m_FSB;
}

void AudioClip::Cleanup()
{
    if (!IsAudioDisabled())
        m_Sound.Release();
}

void AudioClip::Reload()
{
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->UnregisterModifiedClip(*this);
    if (m_Legacy != nullptr)
        LoadSound();
    else if (PersistentManager* persistent = GetPersistentManagerPtr(); persistent != nullptr && IsPersistent())
        persistent->ReloadFromDisk(*this);
    else
        LoadBaseSound();
}

void AudioClip::MainThreadCleanup()
{
    Cleanup();
    if (m_Legacy != nullptr && m_Legacy->download != nullptr)
    {
        m_Legacy->download->SetAudioClip(nullptr);
        m_Legacy->download->Release();
        m_Legacy->download = nullptr;
    }
    m_ModifiedNode.RemoveFromList();
    Super::MainThreadCleanup();
}

bool AudioClip::ReadyToPlay()
{
    if (IsAudioDisabled())
        return false;
    if (m_Legacy == nullptr)
        return m_Sound.IsValid() && m_Sound->GetLoadState() == SoundHandleShared::kLoaded;
    if (m_Legacy->download == nullptr || m_Legacy->userGenerated || m_Legacy->state == 0)
        return true;
    if (LoadSound())
    {
        m_Legacy->state = 0;
        return true;
    }
    m_Legacy->state = 3;
    return false;
}

int AudioClip::GetFrequency() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return m_Frequency;
    return static_cast<int>(m_Sound->GetFrequency());
}

int AudioClip::GetChannelCount() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return m_Channels;
    return m_Sound->GetNumChannels();
}

int AudioClip::GetBitsPerSample() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return m_BitsPerSample;
    return m_Sound->GetBitsPerSample();
}

int AudioClip::GetBitRate() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return m_Frequency * m_BitsPerSample;
    return m_Sound->GetNumChannels() * m_Sound->GetBitsPerSample() * static_cast<int>(m_Sound->GetFrequency());
}

unsigned int AudioClip::GetSampleCount() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return static_cast<unsigned int>(float(m_Frequency) * m_Length);
    return m_Sound->GetLengthPCM();
}

unsigned int AudioClip::GetLength() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return static_cast<unsigned int>(m_Length * 1000.0f);
    return static_cast<unsigned int>(m_Sound->GetLengthMS());
}

float AudioClip::GetLengthSec() const
{
    if (IsAudioDisabled() || m_Legacy == nullptr || m_Sound.IsNull())
        return m_Length;
    return m_Sound->GetLengthMS() * 0.001f;
}

unsigned int AudioClip::GetSoundSize() const
{
    if (IsAudioDisabled() || m_Sound.IsNull())
        return 0;
    return m_Sound->GetMemoryInfo(true);
}

bool AudioClip::GetData(float* data, unsigned int samples, unsigned int offset) const
{
    if (IsAudioDisabled() || m_Sound.IsNull())
        return false;
    return m_Sound->GetData(data, samples, offset);
}

bool AudioClip::SetData(const float* data, unsigned int samples, unsigned int offset)
{
    if (IsAudioDisabled() || m_Sound.IsNull())
        return false;
    if (!m_Sound->SetData(data, samples, offset))
        return false;
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->RegisterModifiedClip(*this);
    return true;
}

bool AudioClip::CreateUserSound(
    const char* name, unsigned int lengthSamples, short channels, int frequency, bool stream)
{
    if (IsAudioDisabled())
        return false;
    LegacyData& legacy = EnsureLegacyData();
    Reset();
    m_Sound.Release();
    m_Channels = channels;
    m_Frequency = frequency;
    m_BitsPerSample = 32;
    legacy.userGenerated = true;
    legacy.lengthSamples = lengthSamples;
    legacy.stream = stream;
    legacy.sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    SetName(name);
    CreateScriptCallback();
    m_Sound = CreateSound();
    return true;
}

void AudioClip::CreateScriptCallback()
{
    if (IsAudioDisabled())
        return;
    LegacyData& legacy = EnsureLegacyData();
    legacy.domain = nullptr;
    legacy.pcmReader = ScriptingMethodMono();
    legacy.pcmSetPosition = ScriptingMethodMono();
    // Without a running scripting runtime there is no script to ask, and a read hands the kit
    // silence.
    if (!IsMonoRunning() || Scripting::ScriptingWrapperFor(this) == nullptr)
        return;
    legacy.domain = mono_domain_get();
    const AudioScriptingClasses& methods = GetAudioScriptingClasses();
    legacy.pcmReader = methods.invokePCMReaderCallback;
    legacy.pcmSetPosition = methods.invokePCMSetPositionCallback;
}

bool AudioClip::InitStream(WWW* download, bool stream, bool compressed, FMOD_SOUND_TYPE type)
{
    LegacyData& legacy = EnsureLegacyData();
    if (download != nullptr)
    {
        std::string extension = UrlExtension(download->GetUrl());
        if (type == FMOD_SOUND_TYPE_UNKNOWN)
            type = GetAudioFormatFromExtension(extension.c_str());
        if (type == FMOD_SOUND_TYPE_UNKNOWN)
        {
            ErrorStringMsg(
                "Unable to determine the audio type from the URL (%s) . Please specify the type.", download->GetUrl());
            return false;
        }
        if (stream && IsTrackerType(type))
        {
            ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                        "before they can play.");
            return false;
        }
        if (type == FMOD_SOUND_TYPE_OGGVORBIS)
        {
            ErrorStringMsg("Streaming of '%s' on this platform is not supported", extension.c_str());
            return false;
        }
        legacy.soundType = type;
        legacy.download = download;
        download->SetAudioClip(this);
        download->Retain();
        legacy.external = true;
        legacy.downloadStream = stream;
        legacy.downloadCompressed = compressed;
        LoadSound();
    }
    return true;
}

FMOD_SOUND_TYPE AudioClip::GetFormatFromExtension(const char* extension)
{
    return GetAudioFormatFromExtension(extension);
}

bool AudioClip::IsFormatSupportedByPlatform(const char* extension)
{
    return IsAudioFormatSupportedByPlatform(extension);
}

AudioClip* CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, FMOD_SOUND_TYPE type)
{
    AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(clip);
    clip->SetReadAccess(download.GetSecurityPolicy() == 1);
    clip->Reset();
    if (!clip->InitStream(&download, stream, compressed, type))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

void RegisterClass_AudioClip()
{
    Object::RegisterInitializeClassCallback(kClassIDAudioClip, &AudioClip::RegisterClass, nullptr, nullptr, nullptr);
}
