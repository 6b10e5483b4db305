#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cmath>

// A playback's calls. Once a playback ended its channel answers "invalid handle", except for its
// user data, which the end callback still reads and clears.
using namespace audiokit;

namespace
{
ChannelImpl* ChannelOf(FMOD::Channel* channel)
{
    return static_cast<ChannelImpl*>(channel);
}

bool ChannelFinite(const FMOD_VECTOR* vector)
{
    return vector == nullptr || (std::isfinite(vector->x) && std::isfinite(vector->y) && std::isfinite(vector->z));
}
} // namespace

#define CHANNEL_ENTER()                                                                                                \
    ChannelImpl* self = ChannelOf(this);                                                                               \
    std::lock_guard<std::recursive_mutex> channelLock(self->m_System->m_Lock);                                         \
    if (!self->m_Live)                                                                                                 \
    return FMOD_ERR_INVALID_HANDLE

#define CHANNEL_OUT(pointer)                                                                                           \
    if ((pointer) == nullptr)                                                                                          \
    return FMOD_ERR_INVALID_PARAM

namespace FMOD
{
FMOD_RESULT Channel::getSystemObject(System** system)
{
    AUDIOKIT_GATE("Channel::getSystemObject");
    CHANNEL_OUT(system);
    *system = ChannelOf(this)->m_System;
    return FMOD_OK;
}

FMOD_RESULT Channel::stop()
{
    AUDIOKIT_GATE("Channel::stop", "%p", static_cast<void*>(this));
    CHANNEL_ENTER();
    self->End();
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    AUDIOKIT_GATE("Channel::setPaused", "%p, %d", static_cast<void*>(this), paused);
    CHANNEL_ENTER();
    self->m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    AUDIOKIT_GATE("Channel::getPaused");
    CHANNEL_OUT(paused);
    CHANNEL_ENTER();
    *paused = self->m_Paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    AUDIOKIT_GATE("Channel::setVolume", "%p, %g", static_cast<void*>(this), volume);
    CHANNEL_ENTER();
    self->m_Volume = std::isfinite(volume) ? std::max(0.0f, std::min(volume, 1.0f)) : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    AUDIOKIT_GATE("Channel::getVolume");
    CHANNEL_OUT(volume);
    CHANNEL_ENTER();
    *volume = self->m_Volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    AUDIOKIT_GATE("Channel::setFrequency", "%p, %g", static_cast<void*>(this), frequency);
    if (!std::isfinite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    // Negative frequencies would play backwards; the kit plays forwards only and keeps them at 0.
    self->m_Frequency = std::max(0.0f, std::min(frequency, 1e6f));
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    AUDIOKIT_GATE("Channel::getFrequency");
    CHANNEL_OUT(frequency);
    CHANNEL_ENTER();
    *frequency = self->m_Frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    AUDIOKIT_GATE("Channel::setPan", "%p, %g", static_cast<void*>(this), pan);
    CHANNEL_ENTER();
    self->m_Pan = std::isfinite(pan) ? std::max(-1.0f, std::min(pan, 1.0f)) : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan)
{
    AUDIOKIT_GATE("Channel::getPan");
    CHANNEL_OUT(pan);
    CHANNEL_ENTER();
    *pan = self->m_Pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    AUDIOKIT_GATE("Channel::setMute", "%p, %d", static_cast<void*>(this), mute);
    CHANNEL_ENTER();
    self->m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    AUDIOKIT_GATE("Channel::getMute");
    CHANNEL_OUT(mute);
    CHANNEL_ENTER();
    *mute = self->m_Mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    AUDIOKIT_GATE("Channel::setPriority", "%p, %d", static_cast<void*>(this), priority);
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_Priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    AUDIOKIT_GATE("Channel::getPriority");
    CHANNEL_OUT(priority);
    CHANNEL_ENTER();
    *priority = self->m_Priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    AUDIOKIT_GATE("Channel::setMode", "%p, %u", static_cast<void*>(this), mode);
    CHANNEL_ENTER();
    const FMOD_MODE kLoops = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    const FMOD_MODE kSpaces = FMOD_2D | FMOD_3D;
    if ((mode & kLoops) != 0)
        self->m_Mode = (self->m_Mode & ~kLoops) | (mode & kLoops);
    if ((mode & kSpaces) != 0)
        self->m_Mode = (self->m_Mode & ~kSpaces) | (mode & kSpaces);
    if ((mode & FMOD_SOFTWARE) != 0)
        self->m_Mode = (self->m_Mode & ~FMOD_HARDWARE) | FMOD_SOFTWARE;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    AUDIOKIT_GATE("Channel::getMode");
    CHANNEL_OUT(mode);
    CHANNEL_ENTER();
    *mode = self->m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setLoopCount(int loopcount)
{
    AUDIOKIT_GATE("Channel::setLoopCount", "%d", loopcount);
    if (loopcount < -1)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_LoopCount = loopcount;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    AUDIOKIT_GATE("Channel::setPosition", "%p, %u, %u", static_cast<void*>(this), position, postype);
    CHANNEL_ENTER();
    if (self->m_Sound == nullptr)
        return position == 0 ? FMOD_OK : FMOD_ERR_INVALID_POSITION;
    uint64_t frame = 0;
    if (postype == FMOD_TIMEUNIT_PCM)
        frame = position;
    else if (postype == FMOD_TIMEUNIT_MS)
        frame = static_cast<uint64_t>(position * static_cast<double>(self->m_Sound->m_Frequency) / 1000.0);
    else if (postype == FMOD_TIMEUNIT_PCMBYTES && self->m_Sound->BytesPerFrame() != 0)
        frame = position / self->m_Sound->BytesPerFrame();
    else
        return FMOD_ERR_INVALID_PARAM;
    if (self->m_Sound->m_LengthKnown && frame >= self->m_Sound->m_Length && frame != 0)
        return FMOD_ERR_INVALID_POSITION;
    self->Seek(frame);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    AUDIOKIT_GATE("Channel::getPosition", "%u", postype);
    CHANNEL_OUT(position);
    CHANNEL_ENTER();
    double frame = self->m_Position;
    if (postype == FMOD_TIMEUNIT_PCM)
        *position = static_cast<unsigned int>(frame);
    else if (postype == FMOD_TIMEUNIT_MS)
        *position = self->m_Sound != nullptr && self->m_Sound->m_Frequency > 0.0f
            ? static_cast<unsigned int>(frame * 1000.0 / self->m_Sound->m_Frequency)
            : 0;
    else if (postype == FMOD_TIMEUNIT_PCMBYTES)
        *position = self->m_Sound != nullptr ? static_cast<unsigned int>(frame) * self->m_Sound->BytesPerFrame() : 0;
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    AUDIOKIT_GATE("Channel::setDelay", "%p, %d, %u, %u", static_cast<void*>(this), delaytype, delayhi, delaylo);
    CHANNEL_ENTER();
    uint64_t clock = (static_cast<uint64_t>(delayhi) << 32) | delaylo;
    switch (delaytype)
    {
    case FMOD_DELAYTYPE_DSPCLOCK_START:
        self->m_DelayStart = clock;
        return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_END:
        self->m_DelayEnd = clock;
        return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_PAUSE:
        self->m_DelayPause = clock;
        return FMOD_OK;
    default:
        return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    AUDIOKIT_GATE("Channel::getDelay", "%d", delaytype);
    CHANNEL_OUT(delayhi);
    CHANNEL_OUT(delaylo);
    CHANNEL_ENTER();
    uint64_t clock = 0;
    switch (delaytype)
    {
    case FMOD_DELAYTYPE_DSPCLOCK_START:
        clock = self->m_DelayStart;
        break;
    case FMOD_DELAYTYPE_DSPCLOCK_END:
        clock = self->m_DelayEnd;
        break;
    case FMOD_DELAYTYPE_DSPCLOCK_PAUSE:
        clock = self->m_DelayPause;
        break;
    default:
        return FMOD_ERR_INVALID_PARAM;
    }
    *delayhi = static_cast<unsigned int>(clock >> 32);
    *delaylo = static_cast<unsigned int>(clock & 0xffffffffu);
    return FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    AUDIOKIT_GATE("Channel::setCallback");
    CHANNEL_ENTER();
    self->m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata)
{
    AUDIOKIT_GATE("Channel::setUserData");
    ChannelImpl* self = ChannelOf(this);
    std::lock_guard<std::recursive_mutex> lock(self->m_System->m_Lock);
    self->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    AUDIOKIT_GATE("Channel::getUserData");
    CHANNEL_OUT(userdata);
    ChannelImpl* self = ChannelOf(this);
    std::lock_guard<std::recursive_mutex> lock(self->m_System->m_Lock);
    *userdata = self->m_UserData;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    AUDIOKIT_GATE("Channel::setChannelGroup", "%p, %s", static_cast<void*>(this),
        channelgroup != nullptr ? static_cast<ChannelGroupImpl*>(channelgroup)->m_Name.c_str() : "null");
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    ChannelGroupImpl* group = static_cast<ChannelGroupImpl*>(channelgroup);
    if (self->m_Group == group)
        return FMOD_OK;
    if (self->m_Group != nullptr)
    {
        auto& channels = self->m_Group->m_Channels;
        channels.erase(std::remove(channels.begin(), channels.end(), self), channels.end());
    }
    while (!self->m_Node->m_Outputs.empty())
        self->m_Node->Disconnect(self->m_Node->m_Outputs.back());
    self->m_Group = group;
    group->m_Channels.push_back(self);
    group->m_Unit->Connect(self->m_Node);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    AUDIOKIT_GATE("Channel::getChannelGroup");
    CHANNEL_OUT(channelgroup);
    CHANNEL_ENTER();
    *channelgroup = self->m_Group;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    AUDIOKIT_GATE("Channel::set3DAttributes", "%p, %g %g %g, %g %g %g", static_cast<void*>(this),
        pos != nullptr ? pos->x : 0.0f, pos != nullptr ? pos->y : 0.0f, pos != nullptr ? pos->z : 0.0f,
        vel != nullptr ? vel->x : 0.0f, vel != nullptr ? vel->y : 0.0f, vel != nullptr ? vel->z : 0.0f);
    if (!ChannelFinite(pos) || !ChannelFinite(vel))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    if ((self->m_Mode & FMOD_3D) == 0)
        return FMOD_ERR_NEEDS3D;
    if (pos != nullptr)
        self->m_Position3D = Vector3 { pos->x, pos->y, pos->z };
    if (vel != nullptr)
        self->m_Velocity3D = Vector3 { vel->x, vel->y, vel->z };
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    AUDIOKIT_GATE("Channel::get3DAttributes");
    CHANNEL_ENTER();
    if (pos != nullptr)
        *pos = FMOD_VECTOR { self->m_Position3D.x, self->m_Position3D.y, self->m_Position3D.z };
    if (vel != nullptr)
        *vel = FMOD_VECTOR { self->m_Velocity3D.x, self->m_Velocity3D.y, self->m_Velocity3D.z };
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    AUDIOKIT_GATE("Channel::set3DMinMaxDistance", "%p, %g, %g", static_cast<void*>(this), mindistance, maxdistance);
    if (!std::isfinite(mindistance) || !std::isfinite(maxdistance) || mindistance < 0.0f || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_MinDistance = mindistance;
    self->m_MaxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    AUDIOKIT_GATE("Channel::get3DMinMaxDistance");
    CHANNEL_ENTER();
    if (mindistance != nullptr)
        *mindistance = self->m_MinDistance;
    if (maxdistance != nullptr)
        *maxdistance = self->m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    AUDIOKIT_GATE("Channel::set3DConeSettings", "%g, %g, %g", insideconeangle, outsideconeangle, outsidevolume);
    if (!(insideconeangle >= 0.0f && insideconeangle <= 360.0f) || !(outsideconeangle >= insideconeangle)
        || !(outsideconeangle <= 360.0f) || !(outsidevolume >= 0.0f && outsidevolume <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_ConeInside = insideconeangle;
    self->m_ConeOutside = outsideconeangle;
    self->m_ConeOutsideVolume = outsidevolume;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DConeSettings(float* insideconeangle, float* outsideconeangle, float* outsidevolume)
{
    AUDIOKIT_GATE("Channel::get3DConeSettings");
    CHANNEL_ENTER();
    if (insideconeangle != nullptr)
        *insideconeangle = self->m_ConeInside;
    if (outsideconeangle != nullptr)
        *outsideconeangle = self->m_ConeOutside;
    if (outsidevolume != nullptr)
        *outsidevolume = self->m_ConeOutsideVolume;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    AUDIOKIT_GATE("Channel::set3DConeOrientation");
    if (orientation == nullptr || !ChannelFinite(orientation))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_ConeOrientation = Vector3 { orientation->x, orientation->y, orientation->z };
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DConeOrientation(FMOD_VECTOR* orientation)
{
    AUDIOKIT_GATE("Channel::get3DConeOrientation");
    CHANNEL_OUT(orientation);
    CHANNEL_ENTER();
    *orientation = FMOD_VECTOR { self->m_ConeOrientation.x, self->m_ConeOrientation.y, self->m_ConeOrientation.z };
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    AUDIOKIT_GATE("Channel::set3DSpread", "%p, %g", static_cast<void*>(this), angle);
    if (!(angle >= 0.0f && angle <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_Spread = angle;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DSpread(float* angle)
{
    AUDIOKIT_GATE("Channel::get3DSpread");
    CHANNEL_OUT(angle);
    CHANNEL_ENTER();
    *angle = self->m_Spread;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    AUDIOKIT_GATE("Channel::set3DPanLevel", "%p, %g", static_cast<void*>(this), level);
    if (!(level >= 0.0f && level <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_PanLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DPanLevel(float* level)
{
    AUDIOKIT_GATE("Channel::get3DPanLevel");
    CHANNEL_OUT(level);
    CHANNEL_ENTER();
    *level = self->m_PanLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    AUDIOKIT_GATE("Channel::set3DDopplerLevel", "%p, %g", static_cast<void*>(this), level);
    if (!(level >= 0.0f && level <= 5.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_DopplerLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DDopplerLevel(float* level)
{
    AUDIOKIT_GATE("Channel::get3DDopplerLevel");
    CHANNEL_OUT(level);
    CHANNEL_ENTER();
    *level = self->m_DopplerLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    AUDIOKIT_GATE("Channel::setReverbProperties");
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_ENTER();
    self->m_Reverb = *prop;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    AUDIOKIT_GATE("Channel::getReverbProperties");
    CHANNEL_OUT(prop);
    CHANNEL_ENTER();
    *prop = self->m_Reverb;
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    AUDIOKIT_GATE("Channel::isPlaying");
    CHANNEL_OUT(isplaying);
    *isplaying = false;
    CHANNEL_ENTER();
    *isplaying = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::isVirtual(bool* isvirtual)
{
    AUDIOKIT_GATE("Channel::isVirtual");
    CHANNEL_OUT(isvirtual);
    CHANNEL_ENTER();
    *isvirtual = self->m_Virtual;
    return FMOD_OK;
}

FMOD_RESULT Channel::getAudibility(float* audibility)
{
    AUDIOKIT_GATE("Channel::getAudibility");
    CHANNEL_OUT(audibility);
    CHANNEL_ENTER();
    self->ComputeGains(self->m_Sound != nullptr ? self->m_Sound->m_Channels : 1, self->m_System->OutputChannels());
    *audibility = self->m_Audibility;
    return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    AUDIOKIT_GATE("Channel::getCurrentSound");
    CHANNEL_OUT(sound);
    *sound = nullptr;
    CHANNEL_ENTER();
    *sound = self->m_Sound;
    return FMOD_OK;
}
} // namespace FMOD
