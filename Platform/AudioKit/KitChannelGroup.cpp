#include "Platform/AudioKit/KitInternal.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Channel groups: a tree under the master group, each with its unit, volume, pitch, mute and
// pause, and the recent output its wave data and spectrum are read from.
using namespace audiokit;

namespace
{
const size_t kHistoryFrames = 16384;

ChannelGroupImpl* GroupOf(FMOD::ChannelGroup* group)
{
    return static_cast<ChannelGroupImpl*>(group);
}

// The last count samples of one output channel, oldest first.
void ReadHistory(const ChannelGroupImpl* group, int channel, size_t count, float* out)
{
    size_t channels = static_cast<size_t>(group->m_System->OutputChannels());
    size_t capacity = group->m_History.size();
    size_t frames = capacity / channels;
    size_t newest = (group->m_HistoryWrite + capacity - channels) % capacity / channels;
    for (size_t i = 0; i < count; ++i)
    {
        size_t frame = (newest + frames - (count - 1 - i)) % frames;
        out[i] = group->m_History[frame * channels + static_cast<size_t>(channel)];
    }
}
} // namespace

namespace FMOD
{
#define GROUP_LOCK() std::lock_guard<std::recursive_mutex> groupLock(GroupOf(this)->m_System->m_Lock)

FMOD_RESULT ChannelGroup::release()
{
    AUDIOKIT_GATE("ChannelGroup::release", "%s", GroupOf(this)->m_Name.c_str());
    ChannelGroupImpl* group = GroupOf(this);
    SystemImpl* system = group->m_System;
    GROUP_LOCK();
    if (group == system->m_Master)
        return FMOD_ERR_INVALID_PARAM;
    // What hung below the group goes to the master group; its effect units leave the graph.
    ChannelGroupImpl* master = system->m_Master;
    while (!group->m_Children.empty())
        group->m_Children.back()->AttachTo(master);
    for (ChannelImpl* channel : std::vector<ChannelImpl*>(group->m_Channels))
        static_cast<Channel*>(channel)->setChannelGroup(master);
    DSPImpl* unit = group->m_Unit;
    std::vector<DSPImpl*> chain;
    for (DSPImpl* at = unit; at != nullptr;)
    {
        DSPImpl* next = !at->m_Outputs.empty() && at->m_Outputs[0]->output->m_Kind == DSPImpl::Kind::kEffect
            ? at->m_Outputs[0]->output
            : nullptr;
        chain.push_back(at);
        at = next;
    }
    for (DSPImpl* link : chain)
        link->DisconnectAll(link == unit, true);
    group->AttachTo(nullptr);
    auto& groups = system->m_Groups;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    audiokit::Delete(group);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSystemObject(System** system)
{
    AUDIOKIT_GATE("ChannelGroup::getSystemObject");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = GroupOf(this)->m_System;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    AUDIOKIT_GATE("ChannelGroup::addGroup", "%s, %s", GroupOf(this)->m_Name.c_str(),
        group != nullptr ? GroupOf(group)->m_Name.c_str() : "null");
    if (group == nullptr || group == this)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    for (ChannelGroupImpl* at = GroupOf(this); at != nullptr; at = at->m_Parent)
        if (at == GroupOf(group))
            return FMOD_ERR_INVALID_PARAM;
    GroupOf(group)->AttachTo(GroupOf(this));
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* numgroups)
{
    AUDIOKIT_GATE("ChannelGroup::getNumGroups");
    if (numgroups == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *numgroups = static_cast<int>(GroupOf(this)->m_Children.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    AUDIOKIT_GATE("ChannelGroup::getGroup", "%d", index);
    GROUP_LOCK();
    auto& children = GroupOf(this)->m_Children;
    if (group == nullptr || index < 0 || static_cast<size_t>(index) >= children.size())
        return FMOD_ERR_INVALID_PARAM;
    *group = children[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    AUDIOKIT_GATE("ChannelGroup::getParentGroup");
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *group = GroupOf(this)->m_Parent;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    AUDIOKIT_GATE("ChannelGroup::addDSP", "%s", GroupOf(this)->m_Name.c_str());
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    DSPImpl* unit = static_cast<DSPImpl*>(dsp);
    if (unit->m_Kind != DSPImpl::Kind::kEffect)
        return FMOD_ERR_INVALID_PARAM;
    DSPImpl* head = GroupOf(this)->Head();
    if (head == unit)
        return FMOD_ERR_INVALID_PARAM;
    std::vector<std::pair<DSPImpl*, float>> targets;
    for (ConnectionImpl* out : head->m_Outputs)
        targets.emplace_back(out->output, out->mix);
    while (!head->m_Outputs.empty())
        head->Disconnect(head->m_Outputs.back());
    for (auto& target : targets)
    {
        ConnectionImpl* made = target.first->Connect(unit);
        if (made != nullptr)
            made->mix = target.second;
    }
    ConnectionImpl* made = unit->Connect(head);
    if (connection != nullptr)
        *connection = made;
    return made != nullptr ? FMOD_OK : FMOD_ERR_MEMORY;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    AUDIOKIT_GATE("ChannelGroup::getDSPHead");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *dsp = GroupOf(this)->Head();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    AUDIOKIT_GATE("ChannelGroup::setVolume", "%s, %g", GroupOf(this)->m_Name.c_str(), volume);
    GROUP_LOCK();
    GroupOf(this)->m_Volume = std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::overrideVolume(float volume)
{
    return setVolume(volume);
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    AUDIOKIT_GATE("ChannelGroup::getVolume");
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *volume = GroupOf(this)->m_Volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    AUDIOKIT_GATE("ChannelGroup::setPitch", "%g", pitch);
    if (!std::isfinite(pitch) || pitch < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    GroupOf(this)->m_Pitch = pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    AUDIOKIT_GATE("ChannelGroup::getPitch");
    if (pitch == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *pitch = GroupOf(this)->m_Pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    AUDIOKIT_GATE("ChannelGroup::setMute", "%d", mute);
    GROUP_LOCK();
    GroupOf(this)->m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    AUDIOKIT_GATE("ChannelGroup::getMute");
    if (mute == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *mute = GroupOf(this)->m_Mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    AUDIOKIT_GATE("ChannelGroup::setPaused", "%d", paused);
    GROUP_LOCK();
    GroupOf(this)->m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    AUDIOKIT_GATE("ChannelGroup::getPaused");
    if (paused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *paused = GroupOf(this)->m_Paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    AUDIOKIT_GATE("ChannelGroup::getName");
    if (name == nullptr || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    std::strncpy(name, GroupOf(this)->m_Name.c_str(), static_cast<size_t>(namelen - 1));
    name[namelen - 1] = '\0';
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* numchannels)
{
    AUDIOKIT_GATE("ChannelGroup::getNumChannels");
    if (numchannels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *numchannels = static_cast<int>(GroupOf(this)->m_Channels.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    AUDIOKIT_GATE("ChannelGroup::getChannel", "%d", index);
    GROUP_LOCK();
    auto& channels = GroupOf(this)->m_Channels;
    if (channel == nullptr || index < 0 || static_cast<size_t>(index) >= channels.size())
        return FMOD_ERR_INVALID_PARAM;
    *channel = channels[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getWaveData(float* wavearray, int numvalues, int channeloffset)
{
    AUDIOKIT_GATE("ChannelGroup::getWaveData", "%d, %d", numvalues, channeloffset);
    GROUP_LOCK();
    ChannelGroupImpl* group = GroupOf(this);
    if (wavearray == nullptr || numvalues <= 0 || static_cast<size_t>(numvalues) > kHistoryFrames || channeloffset < 0
        || channeloffset >= group->m_System->OutputChannels())
        return FMOD_ERR_INVALID_PARAM;
    group->KeepHistory(static_cast<size_t>(numvalues));
    ReadHistory(group, channeloffset, static_cast<size_t>(numvalues), wavearray);
    return FMOD_OK;
}

// Magnitudes of the last 2 × numvalues samples, windowed (0 rectangular, otherwise Hann).
FMOD_RESULT ChannelGroup::getSpectrum(float* spectrumarray, int numvalues, int channeloffset, int windowtype)
{
    AUDIOKIT_GATE("ChannelGroup::getSpectrum", "%d, %d, %d", numvalues, channeloffset, windowtype);
    GROUP_LOCK();
    ChannelGroupImpl* group = GroupOf(this);
    bool powerOfTwo = numvalues >= 64 && numvalues <= 8192 && (numvalues & (numvalues - 1)) == 0;
    if (spectrumarray == nullptr || !powerOfTwo || channeloffset < 0
        || channeloffset >= group->m_System->OutputChannels())
        return FMOD_ERR_INVALID_PARAM;
    int size = numvalues * 2;
    group->KeepHistory(static_cast<size_t>(size));
    std::vector<float> samples(static_cast<size_t>(size));
    ReadHistory(group, channeloffset, samples.size(), samples.data());
    if (windowtype != 0)
        for (int i = 0; i < size; ++i)
            samples[static_cast<size_t>(i)] *= 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(i) / (size - 1));
    kiss_fftr_cfg config = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    if (config == nullptr)
        return FMOD_ERR_MEMORY;
    std::vector<kiss_fft_cpx> bins(static_cast<size_t>(numvalues + 1));
    kiss_fftr(config, samples.data(), bins.data());
    kiss_fftr_free(config);
    for (int i = 0; i < numvalues; ++i)
    {
        const kiss_fft_cpx& bin = bins[static_cast<size_t>(i)];
        spectrumarray[i] = 2.0f * std::sqrt(bin.r * bin.r + bin.i * bin.i) / static_cast<float>(size);
    }
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setUserData(void* userdata)
{
    AUDIOKIT_GATE("ChannelGroup::setUserData");
    GROUP_LOCK();
    GroupOf(this)->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** userdata)
{
    AUDIOKIT_GATE("ChannelGroup::getUserData");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GROUP_LOCK();
    *userdata = GroupOf(this)->m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
