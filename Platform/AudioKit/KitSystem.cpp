#include "Platform/AudioKit/KitInternal.h"

#include "Platform/AudioKit/KitEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The system: its set-up before init (driver, output, speaker mode, buffers, software format),
// init and close, the per-frame update that delivers callbacks on the caller's thread, and the
// objects it makes.
using namespace audiokit;

namespace
{
unsigned int s_DebugLevel = 0;
const char* const kMasterGroupName = "FMOD master group";

SystemImpl* SystemOf(FMOD::System* system)
{
    return static_cast<SystemImpl*>(system);
}

bool SystemFinite(const FMOD_VECTOR* vector)
{
    return vector == nullptr || (std::isfinite(vector->x) && std::isfinite(vector->y) && std::isfinite(vector->z));
}

void StoreVector(Vector3* target, const FMOD_VECTOR* source)
{
    if (source != nullptr)
        *target = Vector3 { source->x, source->y, source->z };
}

void LoadVector(FMOD_VECTOR* target, const Vector3& source)
{
    if (target != nullptr)
        *target = FMOD_VECTOR { source.x, source.y, source.z };
}
} // namespace

namespace audiokit
{
SystemImpl* AsImpl(FMOD::System* system)
{
    return SystemOf(system);
}
} // namespace audiokit

namespace FMOD
{
#define SYSTEM_LOCK() std::lock_guard<std::recursive_mutex> systemLock(SystemOf(this)->m_Lock)
#define SYSTEM_BEFORE_INIT()                                                                                           \
    if (SystemOf(this)->m_Initialised)                                                                                 \
    return FMOD_ERR_UNSUPPORTED
#define SYSTEM_AFTER_INIT()                                                                                            \
    if (!SystemOf(this)->m_Initialised)                                                                                \
    return FMOD_ERR_UNINITIALIZED

FMOD_RESULT System_Create(System** system)
{
    AUDIOKIT_GATE("System_Create");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = audiokit::New<SystemImpl>();
    return *system != nullptr ? FMOD_OK : FMOD_ERR_MEMORY;
}

FMOD_RESULT Debug_SetLevel(unsigned int level)
{
    AUDIOKIT_GATE("Debug_SetLevel", "%u", level);
    s_DebugLevel = level;
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    AUDIOKIT_GATE("System::release");
    close();
    SystemImpl* system = SystemOf(this);
    system->ReleaseObjects();
    audiokit::Delete(system);
    return FMOD_OK;
}

FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS flags, void*)
{
    AUDIOKIT_GATE("System::init", "%d, %u", maxchannels, flags);
    SystemImpl* system = SystemOf(this);
    {
        SYSTEM_LOCK();
        SYSTEM_BEFORE_INIT();
        if (maxchannels < 1 || maxchannels > 4095)
            return FMOD_ERR_INVALID_PARAM;
        system->m_MaxChannels = maxchannels;
        system->m_SoundCard = audiokit::New<DSPImpl>(system, DSPImpl::Kind::kSoundCard, "Sound Card Unit");
        system->m_Master = audiokit::New<ChannelGroupImpl>(system, kMasterGroupName);
        if (system->m_SoundCard == nullptr || system->m_Master == nullptr)
            return FMOD_ERR_MEMORY;
        system->m_Master->m_Unit = audiokit::New<DSPImpl>(system, DSPImpl::Kind::kGroup, "ChannelGroup");
        system->m_Master->m_Unit->m_Group = system->m_Master;
        system->m_SoundCard->Connect(system->m_Master->m_Unit);
        system->m_Clock = 0;
        bool offline = AudioKitTest::IsOfflineOutput();
        if (system->m_OutputType == FMOD_OUTPUTTYPE_NOSOUND)
            system->m_Output = offline ? CreateOfflineOutput(system, false) : CreateTimerOutput(system);
        else
            system->m_Output = offline ? CreateOfflineOutput(system, true) : CreateSdlOutput(system);
        system->m_Initialised = true;
    }
    // The output's thread mixes under the system lock, so it starts outside it.
    if (system->m_Output == nullptr || system->m_Output->Start() != FMOD_OK)
    {
        close();
        return FMOD_ERR_OUTPUT_INIT;
    }
    return FMOD_OK;
}

FMOD_RESULT System::close()
{
    AUDIOKIT_GATE("System::close");
    SystemImpl* system = SystemOf(this);
    if (system->m_Output != nullptr)
        system->m_Output->Stop();
    system->StopLoader();
    SYSTEM_LOCK();
    system->m_Output.reset();
    if (!system->m_Initialised)
        return FMOD_OK;
    for (ChannelImpl* channel : system->m_Channels)
        channel->End();
    for (ChannelImpl* channel : system->m_Channels)
        audiokit::Delete(channel);
    for (ChannelImpl* channel : system->m_Ended)
        audiokit::Delete(channel);
    system->m_Channels.clear();
    system->m_Ended.clear();
    system->m_PendingEnds.clear();
    for (ChannelGroupImpl* group : system->m_Groups)
        if (group->m_Parent == system->m_Master)
            group->AttachTo(nullptr);
    audiokit::Delete(system->m_Master);
    audiokit::Delete(system->m_SoundCard);
    system->m_Master = nullptr;
    system->m_SoundCard = nullptr;
    system->m_RecordSound = nullptr;
    system->m_Initialised = false;
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    AUDIOKIT_GATE("System::update");
    SystemImpl* system = SystemOf(this);
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    if (system->m_Rolloff != nullptr)
        for (ChannelImpl* channel : system->m_Channels)
            if (channel->m_Live && (channel->m_Mode & FMOD_3D) != 0)
            {
                const Vector3& listener = system->m_ListenerPosition;
                float dx = channel->m_Position3D.x - listener.x, dy = channel->m_Position3D.y - listener.y,
                      dz = channel->m_Position3D.z - listener.z;
                float attenuation = system->m_Rolloff(reinterpret_cast<FMOD_CHANNEL*>(static_cast<Channel*>(channel)),
                    std::sqrt(dx * dx + dy * dy + dz * dz));
                channel->m_Attenuation = std::isfinite(attenuation) ? std::max(0.0f, attenuation) : 0.0f;
            }
    std::vector<ChannelImpl*> ended;
    ended.swap(system->m_PendingEnds);
    for (ChannelImpl* channel : ended)
    {
        if (channel->m_Callback != nullptr)
            channel->m_Callback(reinterpret_cast<FMOD_CHANNEL*>(static_cast<Channel*>(channel)),
                FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        system->FreeChannel(channel);
    }
    if (system->m_DevicesChanged)
    {
        system->m_DevicesChanged = false;
        if (system->m_Callback != nullptr)
            system->m_Callback(reinterpret_cast<FMOD_SYSTEM*>(static_cast<System*>(system)),
                FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    }
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    AUDIOKIT_GATE("System::getNumDrivers");
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numdrivers = static_cast<int>(Drivers().size());
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid)
{
    AUDIOKIT_GATE("System::getDriverInfo", "%d", id);
    const auto& drivers = Drivers();
    if (id < 0 || static_cast<size_t>(id) >= drivers.size())
        return FMOD_ERR_INVALID_PARAM;
    const AudioKitTest::Driver& driver = drivers[static_cast<size_t>(id)];
    if (name != nullptr && namelen > 0)
    {
        std::strncpy(name, driver.name.c_str(), static_cast<size_t>(namelen - 1));
        name[namelen - 1] = '\0';
    }
    if (guid != nullptr)
        *guid = driver.guid;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(
    int id, FMOD_CAPS* caps, int* controlpaneloutputrate, FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    AUDIOKIT_GATE("System::getDriverCaps", "%d", id);
    const auto& drivers = Drivers();
    if (id < 0 || static_cast<size_t>(id) >= drivers.size())
        return FMOD_ERR_INVALID_PARAM;
    const AudioKitTest::Driver& driver = drivers[static_cast<size_t>(id)];
    if (caps != nullptr)
        *caps = driver.caps;
    if (controlpaneloutputrate != nullptr)
        *controlpaneloutputrate = driver.outputRate;
    if (controlpanelspeakermode != nullptr)
        *controlpanelspeakermode = driver.speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    AUDIOKIT_GATE("System::setDriver", "%d", driver);
    if (driver < 0 || static_cast<size_t>(driver) >= Drivers().size())
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemOf(this)->m_Driver = driver;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    AUDIOKIT_GATE("System::getDriver");
    if (driver == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    *driver = SystemOf(this)->m_Driver;
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    AUDIOKIT_GATE("System::setOutput", "%d", output);
    SYSTEM_LOCK();
    SYSTEM_BEFORE_INIT();
    if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_NOSOUND)
        return FMOD_ERR_INVALID_PARAM;
    SystemOf(this)->m_OutputType = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    AUDIOKIT_GATE("System::getOutput");
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    FMOD_OUTPUTTYPE type = SystemOf(this)->m_OutputType;
    *output = type == FMOD_OUTPUTTYPE_AUTODETECT ? FMOD_OUTPUTTYPE_SDL : type;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode)
{
    AUDIOKIT_GATE("System::setSpeakerMode", "%d", speakermode);
    SYSTEM_LOCK();
    SYSTEM_BEFORE_INIT();
    if (speakermode < FMOD_SPEAKERMODE_RAW || speakermode >= FMOD_SPEAKERMODE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    SystemOf(this)->m_SpeakerMode = speakermode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakermode)
{
    AUDIOKIT_GATE("System::getSpeakerMode");
    if (speakermode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    *speakermode = SystemOf(this)->m_SpeakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    AUDIOKIT_GATE("System::setDSPBufferSize", "%u, %d", bufferlength, numbuffers);
    SYSTEM_LOCK();
    SYSTEM_BEFORE_INIT();
    if (bufferlength < 64 || bufferlength > 8192 || numbuffers < 2 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    SystemOf(this)->m_BufferLength = bufferlength;
    SystemOf(this)->m_BufferCount = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    AUDIOKIT_GATE("System::getDSPBufferSize");
    SYSTEM_LOCK();
    if (bufferlength != nullptr)
        *bufferlength = SystemOf(this)->m_BufferLength;
    if (numbuffers != nullptr)
        *numbuffers = SystemOf(this)->m_BufferCount;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels,
    int maxinputchannels, FMOD_DSP_RESAMPLER resamplemethod)
{
    AUDIOKIT_GATE("System::setSoftwareFormat", "%d, %d, %d, %d, %d", samplerate, format, numoutputchannels,
        maxinputchannels, resamplemethod);
    SYSTEM_LOCK();
    SYSTEM_BEFORE_INIT();
    if (samplerate < 8000 || samplerate > 192000 || numoutputchannels < 0 || numoutputchannels > 8
        || maxinputchannels < 1 || maxinputchannels > 16 || BitsOfFormat(format) == 0)
        return FMOD_ERR_INVALID_PARAM;
    SystemImpl* system = SystemOf(this);
    system->m_Rate = samplerate;
    system->m_Format = format;
    system->m_OutputChannels = numoutputchannels;
    system->m_MaxInputChannels = maxinputchannels;
    system->m_Resampler = resamplemethod;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
    int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    AUDIOKIT_GATE("System::getSoftwareFormat");
    SYSTEM_LOCK();
    SystemImpl* system = SystemOf(this);
    if (samplerate != nullptr)
        *samplerate = system->m_Rate;
    if (format != nullptr)
        *format = system->m_Format;
    if (numoutputchannels != nullptr)
        *numoutputchannels = system->m_OutputChannels;
    if (maxinputchannels != nullptr)
        *maxinputchannels = system->m_MaxInputChannels;
    if (resamplemethod != nullptr)
        *resamplemethod = system->m_Resampler;
    if (bits != nullptr)
        *bits = BitsOfFormat(system->m_Format);
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int numsoftwarechannels)
{
    AUDIOKIT_GATE("System::setSoftwareChannels", "%d", numsoftwarechannels);
    SYSTEM_LOCK();
    SYSTEM_BEFORE_INIT();
    if (numsoftwarechannels < 0 || numsoftwarechannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    SystemOf(this)->m_SoftwareChannels = numsoftwarechannels;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* numsoftwarechannels)
{
    AUDIOKIT_GATE("System::getSoftwareChannels");
    if (numsoftwarechannels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    *numsoftwarechannels = SystemOf(this)->m_SoftwareChannels;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
    FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek, FMOD_FILE_ASYNCREADCALLBACK,
    FMOD_FILE_ASYNCCANCELCALLBACK, int)
{
    AUDIOKIT_GATE("System::setFileSystem");
    if (useropen != nullptr && (userread == nullptr || userseek == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemOf(this)->m_Files = FileCallbacks { useropen, userclose, userread, userseek };
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype)
{
    AUDIOKIT_GATE("System::setStreamBufferSize", "%u, %u", filebuffersize, filebuffersizetype);
    if (filebuffersize == 0)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemOf(this)->m_StreamBufferSize = filebuffersize;
    SystemOf(this)->m_StreamBufferUnit = filebuffersizetype;
    return FMOD_OK;
}

FMOD_RESULT System::getStreamBufferSize(unsigned int* filebuffersize, FMOD_TIMEUNIT* filebuffersizetype)
{
    AUDIOKIT_GATE("System::getStreamBufferSize");
    SYSTEM_LOCK();
    if (filebuffersize != nullptr)
        *filebuffersize = SystemOf(this)->m_StreamBufferSize;
    if (filebuffersizetype != nullptr)
        *filebuffersizetype = SystemOf(this)->m_StreamBufferUnit;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    AUDIOKIT_GATE("System::setCallback");
    SYSTEM_LOCK();
    SystemOf(this)->m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    AUDIOKIT_GATE("System::set3DRolloffCallback");
    SYSTEM_LOCK();
    SystemOf(this)->m_Rolloff = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    AUDIOKIT_GATE("System::set3DSettings", "%g, %g, %g", dopplerscale, distancefactor, rolloffscale);
    if (!(dopplerscale >= 0.0f) || !(distancefactor > 0.0f) || !(rolloffscale >= 0.0f) || !std::isfinite(dopplerscale)
        || !std::isfinite(distancefactor) || !std::isfinite(rolloffscale))
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemOf(this)->m_DopplerScale = dopplerscale;
    SystemOf(this)->m_DistanceFactor = distancefactor;
    SystemOf(this)->m_RolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    AUDIOKIT_GATE("System::get3DSettings");
    SYSTEM_LOCK();
    if (dopplerscale != nullptr)
        *dopplerscale = SystemOf(this)->m_DopplerScale;
    if (distancefactor != nullptr)
        *distancefactor = SystemOf(this)->m_DistanceFactor;
    if (rolloffscale != nullptr)
        *rolloffscale = SystemOf(this)->m_RolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(
    int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    AUDIOKIT_GATE("System::set3DListenerAttributes", "%d, %g %g %g, %g %g %g", listener, pos != nullptr ? pos->x : 0.0f,
        pos != nullptr ? pos->y : 0.0f, pos != nullptr ? pos->z : 0.0f, vel != nullptr ? vel->x : 0.0f,
        vel != nullptr ? vel->y : 0.0f, vel != nullptr ? vel->z : 0.0f);
    if (listener != 0 || !SystemFinite(pos) || !SystemFinite(vel) || !SystemFinite(forward) || !SystemFinite(up))
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemImpl* system = SystemOf(this);
    StoreVector(&system->m_ListenerPosition, pos);
    StoreVector(&system->m_ListenerVelocity, vel);
    StoreVector(&system->m_ListenerForward, forward);
    StoreVector(&system->m_ListenerUp, up);
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(
    int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    AUDIOKIT_GATE("System::get3DListenerAttributes", "%d", listener);
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemImpl* system = SystemOf(this);
    LoadVector(pos, system->m_ListenerPosition);
    LoadVector(vel, system->m_ListenerVelocity);
    LoadVector(forward, system->m_ListenerForward);
    LoadVector(up, system->m_ListenerUp);
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    AUDIOKIT_GATE("System::getMasterChannelGroup");
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    *channelgroup = SystemOf(this)->m_Master;
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    AUDIOKIT_GATE("System::createChannelGroup", "%s", name != nullptr ? name : "null");
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    SystemImpl* system = SystemOf(this);
    ChannelGroupImpl* group = audiokit::New<ChannelGroupImpl>(system, name != nullptr ? name : "");
    if (group == nullptr)
        return FMOD_ERR_MEMORY;
    group->m_Unit = audiokit::New<DSPImpl>(system, DSPImpl::Kind::kGroup, "ChannelGroup");
    if (group->m_Unit == nullptr)
    {
        audiokit::Delete(group);
        return FMOD_ERR_MEMORY;
    }
    group->m_Unit->m_Group = group;
    group->AttachTo(system->m_Master);
    system->m_Groups.push_back(group);
    *channelgroup = group;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    AUDIOKIT_GATE("System::createSound", "%u", mode);
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (exinfo != nullptr && exinfo->cbsize != static_cast<int>(sizeof(FMOD_CREATESOUNDEXINFO)))
        return FMOD_ERR_INVALID_PARAM;
    bool memory = (mode & FMOD_OPENMEMORY) != 0;
    if ((mode & FMOD_OPENUSER) == 0 && name_or_data == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (memory && (exinfo == nullptr || exinfo->length == 0))
        return FMOD_ERR_INVALID_PARAM;
    SystemImpl* system = SystemOf(this);
    {
        SYSTEM_LOCK();
        SYSTEM_AFTER_INIT();
    }
    SoundImpl* made = audiokit::New<SoundImpl>(system);
    if (made == nullptr)
        return FMOD_ERR_MEMORY;
    made->m_Mode = mode;
    if ((made->m_Mode & (FMOD_2D | FMOD_3D)) == 0)
        made->m_Mode |= FMOD_2D;
    if (exinfo != nullptr)
    {
        made->m_Info = *exinfo;
        made->m_HasInfo = true;
        made->m_UserData = exinfo->userdata;
    }
    if (memory)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name_or_data);
        made->m_MemoryCopy.assign(bytes, bytes + exinfo->length);
    }
    else if (name_or_data != nullptr && exinfo != nullptr && exinfo->useropen != nullptr)
        made->m_NamePointer = name_or_data;
    else if (name_or_data != nullptr)
        made->m_Name = name_or_data;

    if ((mode & FMOD_NONBLOCKING) != 0)
    {
        made->m_OpenState = FMOD_OPENSTATE_LOADING;
        {
            SYSTEM_LOCK();
            system->m_Sounds.push_back(made);
        }
        system->QueueLoad(made);
        *sound = made;
        return FMOD_OK;
    }
    FMOD_RESULT result = made->Open(made->OpenName());
    if (result != FMOD_OK)
    {
        audiokit::Delete(made);
        return result;
    }
    SYSTEM_LOCK();
    system->m_Sounds.push_back(made);
    *sound = made;
    return FMOD_OK;
}

FMOD_RESULT System::createStream(
    const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

namespace
{
// A unit of the description, of the built-in type it describes (unknown for outside descriptions).
FMOD_RESULT CreateUnit(SystemImpl* system, const FMOD_DSP_DESCRIPTION& description, FMOD_DSP_TYPE type, DSP** dsp)
{
    char name[33] = {};
    std::memcpy(name, description.name, sizeof(description.name));
    DSPImpl* unit = audiokit::New<DSPImpl>(system, DSPImpl::Kind::kEffect, name);
    if (unit == nullptr)
        return FMOD_ERR_MEMORY;
    unit->m_Description = description;
    unit->m_Parameters.assign(description.paramdesc, description.paramdesc + description.numparameters);
    unit->m_UserData = description.userdata;
    unit->m_BuiltinType = type;
    if (description.create != nullptr)
    {
        FMOD_RESULT result = description.create(&unit->m_State);
        if (result != FMOD_OK)
        {
            audiokit::Delete(unit);
            return result;
        }
    }
    unit->m_Created = true;
    system->m_Units.push_back(unit);
    *dsp = unit;
    return FMOD_OK;
}
} // namespace

FMOD_RESULT System::createDSP(FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    AUDIOKIT_GATE("System::createDSP", "%s", description != nullptr ? description->name : "null");
    if (description == nullptr || dsp == nullptr || description->numparameters < 0
        || (description->numparameters > 0 && description->paramdesc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    SystemImpl* system = SystemOf(this);
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    return CreateUnit(system, *description, FMOD_DSP_TYPE_UNKNOWN, dsp);
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    AUDIOKIT_GATE("System::createDSPByType", "%d", type);
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    SystemImpl* system = SystemOf(this);
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    FMOD_DSP_DESCRIPTION description;
    if (!DescribeBuiltinEffect(type, &description))
        return FMOD_ERR_UNSUPPORTED;
    return CreateUnit(system, description, type, dsp);
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    AUDIOKIT_GATE("System::createReverb");
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    ReverbImpl* made = audiokit::New<ReverbImpl>(SystemOf(this));
    if (made == nullptr)
        return FMOD_ERR_MEMORY;
    SystemOf(this)->m_Reverbs.push_back(made);
    SystemOf(this)->EnsureReverbUnit();
    *reverb = made;
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    AUDIOKIT_GATE("System::playSound", "%d, %p, %d", channelid, static_cast<void*>(sound), paused);
    if (sound == nullptr || channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *channel = nullptr;
    SystemImpl* system = SystemOf(this);
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    SoundImpl* played = static_cast<SoundImpl*>(sound);
    if (played->m_OpenState.load() == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (played->m_OpenState.load() == FMOD_OPENSTATE_ERROR)
        return played->m_OpenResult != FMOD_OK ? played->m_OpenResult : FMOD_ERR_FORMAT;
    if (played->IsStream() && played->m_StreamChannel != nullptr)
        played->m_StreamChannel->End();
    ChannelImpl* made = system->NewChannel();
    if (made == nullptr)
        return FMOD_ERR_CHANNEL_ALLOC;
    made->Start(played, nullptr, paused);
    static_cast<Channel*>(made)->setChannelGroup(system->m_Master);
    if (played->IsStream())
        played->m_StreamChannel = made;
    *channel = made;
    return FMOD_OK;
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    AUDIOKIT_GATE("System::playDSP", "%d, %d", channelid, paused);
    if (dsp == nullptr || channel == nullptr || static_cast<DSPImpl*>(dsp)->m_Kind != DSPImpl::Kind::kEffect)
        return FMOD_ERR_INVALID_PARAM;
    *channel = nullptr;
    SystemImpl* system = SystemOf(this);
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    ChannelImpl* made = system->NewChannel();
    if (made == nullptr)
        return FMOD_ERR_CHANNEL_ALLOC;
    made->Start(nullptr, static_cast<DSPImpl*>(dsp), paused);
    made->m_Node->Connect(static_cast<DSPImpl*>(dsp));
    static_cast<Channel*>(made)->setChannelGroup(system->m_Master);
    *channel = made;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    AUDIOKIT_GATE("System::getDSPClock");
    if (hi == nullptr || lo == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    uint64_t clock = SystemOf(this)->m_Clock.load();
    *hi = static_cast<unsigned int>(clock >> 32);
    *lo = static_cast<unsigned int>(clock & 0xffffffffu);
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    AUDIOKIT_GATE("System::getChannelsPlaying");
    if (channels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    int count = 0;
    for (ChannelImpl* channel : SystemOf(this)->m_Channels)
        count += channel->m_Live ? 1 : 0;
    *channels = count;
    return FMOD_OK;
}

FMOD_RESULT System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total)
{
    AUDIOKIT_GATE("System::getCPUUsage");
    float used = SystemOf(this)->m_CpuPercent.load();
    if (dsp != nullptr)
        *dsp = used;
    if (stream != nullptr)
        *stream = 0.0f;
    if (geometry != nullptr)
        *geometry = 0.0f;
    if (update != nullptr)
        *update = 0.0f;
    if (total != nullptr)
        *total = used;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordNumDrivers(int* numdrivers)
{
    AUDIOKIT_GATE("System::getRecordNumDrivers");
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numdrivers = 1;
    return FMOD_OK;
}

FMOD_RESULT System::recordStart(int id, Sound* sound, bool loop)
{
    AUDIOKIT_GATE("System::recordStart", "%d, %d", id, loop);
    if (id != 0 || sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SYSTEM_AFTER_INIT();
    SoundImpl* target = static_cast<SoundImpl*>(sound);
    if (target->IsStream() || target->m_Samples.Size() == 0 || BitsOfFormat(target->m_Format) == 0)
        return FMOD_ERR_RECORD;
    SystemOf(this)->m_RecordSound = target;
    SystemOf(this)->m_RecordLoop = loop;
    SystemOf(this)->m_RecordPosition = 0;
    return FMOD_OK;
}

FMOD_RESULT System::recordStop(int id)
{
    AUDIOKIT_GATE("System::recordStop", "%d", id);
    if (id != 0)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    SystemOf(this)->m_RecordSound = nullptr;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordPosition(int id, unsigned int* position)
{
    AUDIOKIT_GATE("System::getRecordPosition", "%d", id);
    if (id != 0 || position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    *position = SystemOf(this)->m_RecordPosition;
    return FMOD_OK;
}

FMOD_RESULT System::isRecording(int id, bool* recording)
{
    AUDIOKIT_GATE("System::isRecording", "%d", id);
    if (id != 0 || recording == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    *recording = SystemOf(this)->m_RecordSound != nullptr;
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userdata)
{
    AUDIOKIT_GATE("System::setUserData");
    SYSTEM_LOCK();
    SystemOf(this)->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userdata)
{
    AUDIOKIT_GATE("System::getUserData");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SYSTEM_LOCK();
    *userdata = SystemOf(this)->m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
