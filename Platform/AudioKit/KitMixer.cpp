#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// The mixer's block: gains, the choice of real voices, the unit graph from the sound card down,
// recording, and the clock. Also the loader thread of non-blocking sounds.
namespace
{
std::mutex s_RecordInputLock;
std::vector<float> s_RecordInput;
// Ended channels kept answering "invalid handle" before their memory is reused.
const size_t kEndedKept = 4096;
} // namespace

namespace audiokit
{
SystemImpl::SystemImpl() = default;

SystemImpl::~SystemImpl()
{
    StopLoader();
}

int SystemImpl::OutputChannels() const
{
    return m_OutputChannels > 0 ? m_OutputChannels : SpeakerChannels(m_SpeakerMode);
}

ChannelImpl* SystemImpl::NewChannel()
{
    int live = 0;
    for (ChannelImpl* channel : m_Channels)
        live += channel->m_Live ? 1 : 0;
    if (live >= m_MaxChannels)
        return nullptr;
    ChannelImpl* channel = audiokit::New<ChannelImpl>(this);
    if (channel == nullptr)
        return nullptr;
    channel->m_Node = audiokit::New<DSPImpl>(this, DSPImpl::Kind::kChannel, "Channel");
    if (channel->m_Node == nullptr)
    {
        audiokit::Delete(channel);
        return nullptr;
    }
    channel->m_Node->m_Channel = channel;
    m_Channels.push_back(channel);
    return channel;
}

void SystemImpl::FreeChannel(ChannelImpl* channel)
{
    m_Channels.erase(std::remove(m_Channels.begin(), m_Channels.end(), channel), m_Channels.end());
    if (channel->m_Node != nullptr)
        channel->m_Node->DisconnectAll(true, true);
    m_Ended.push_back(channel);
    while (m_Ended.size() > kEndedKept)
    {
        audiokit::Delete(m_Ended.front());
        m_Ended.pop_front();
    }
}

bool SystemImpl::Owns(const SoundImpl* sound) const
{
    return std::find(m_Sounds.begin(), m_Sounds.end(), sound) != m_Sounds.end();
}

// Past the real voice count, playbacks go virtual: lower priority numbers first, then the more
// audible.
void SystemImpl::SelectVoices()
{
    std::vector<ChannelImpl*> audible;
    for (ChannelImpl* channel : m_Channels)
    {
        channel->m_Virtual = false;
        if (channel->m_Live && !channel->EffectivelyPaused())
            audible.push_back(channel);
    }
    if (static_cast<int>(audible.size()) <= m_SoftwareChannels)
        return;
    std::stable_sort(audible.begin(), audible.end(),
        [](const ChannelImpl* a, const ChannelImpl* b)
        {
            if (a->m_Priority != b->m_Priority)
                return a->m_Priority < b->m_Priority;
            return a->m_Audibility > b->m_Audibility;
        });
    for (size_t i = static_cast<size_t>(m_SoftwareChannels); i < audible.size(); ++i)
        audible[i]->m_Virtual = true;
}

void SystemImpl::RecordBlock()
{
    SoundImpl* sound = m_RecordSound;
    if (sound == nullptr || !Owns(sound))
        return;
    std::lock_guard<std::mutex> lock(s_RecordInputLock);
    unsigned int frameBytes = sound->BytesPerFrame();
    unsigned int sampleBytes = static_cast<unsigned int>(sound->m_Bits / 8);
    unsigned char* data = static_cast<unsigned char*>(sound->m_Samples.Data());
    for (unsigned int i = 0; i < m_BufferLength; ++i)
    {
        if (m_RecordPosition >= sound->m_Length)
        {
            if (!m_RecordLoop)
            {
                m_RecordSound = nullptr;
                return;
            }
            m_RecordPosition = 0;
        }
        float value = s_RecordInput.empty() ? 0.0f : s_RecordInput[(m_Clock.load() + i) % s_RecordInput.size()];
        for (int c = 0; c < sound->m_Channels; ++c)
            WriteSample(data + m_RecordPosition * frameBytes + static_cast<unsigned int>(c) * sampleBytes,
                sound->m_Format, value);
        ++m_RecordPosition;
    }
}

void SystemImpl::MixBlock(float* out)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    unsigned int frames = m_BufferLength;
    int channels = OutputChannels();
    size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (!m_Initialised || m_SoundCard == nullptr)
    {
        std::memset(out, 0, count * sizeof(float));
        return;
    }
    auto began = std::chrono::steady_clock::now();
    for (ChannelImpl* channel : m_Channels)
        if (channel->m_Live)
            channel->ComputeGains(channel->m_Sound != nullptr ? channel->m_Sound->m_Channels : channels, channels);
    SelectVoices();
    BeginReverbSend(count);
    const float* mixed = m_SoundCard->Process(frames, channels, ++m_Block);
    if (mixed != nullptr)
        std::memcpy(out, mixed, count * sizeof(float));
    else
        std::memset(out, 0, count * sizeof(float));
    FinishReverb(out, frames, channels);
    RecordBlock();
    m_Clock += frames;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    m_CpuPercent = static_cast<float>(100.0 * seconds * m_Rate / frames);
}

void SystemImpl::QueueLoad(SoundImpl* sound)
{
    std::lock_guard<std::mutex> lock(m_LoaderLock);
    if (!m_Loader.joinable())
    {
        m_LoaderStop = false;
        m_Loader = std::thread(&SystemImpl::LoaderMain, this);
    }
    m_LoadQueue.push_back(sound);
    m_LoaderWake.notify_all();
}

void SystemImpl::LoaderMain()
{
    std::unique_lock<std::mutex> lock(m_LoaderLock);
    for (;;)
    {
        m_LoaderWake.wait_for(lock, std::chrono::milliseconds(5),
            [this] { return m_LoaderStop || (!m_LoadQueue.empty() && !LoadsHeld()); });
        if (m_LoaderStop)
            return;
        if (m_LoadQueue.empty() || LoadsHeld())
            continue;
        SoundImpl* sound = m_LoadQueue.front();
        m_LoadQueue.pop_front();
        m_Loading = sound;
        lock.unlock();
        FMOD_RESULT result = sound->Open(sound->OpenName());
        sound->m_OpenResult = result;
        sound->m_OpenState = result == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
        if (sound->m_HasInfo && sound->m_Info.nonblockcallback != nullptr)
            sound->m_Info.nonblockcallback(reinterpret_cast<FMOD_SOUND*>(static_cast<FMOD::Sound*>(sound)), result);
        lock.lock();
        m_Loading = nullptr;
        m_LoaderDone.notify_all();
    }
}

// A sound released while it opens waits for the open, or leaves the queue before it starts.
void SystemImpl::AwaitLoad(SoundImpl* sound)
{
    std::unique_lock<std::mutex> lock(m_LoaderLock);
    auto queued = std::find(m_LoadQueue.begin(), m_LoadQueue.end(), sound);
    if (queued != m_LoadQueue.end())
    {
        m_LoadQueue.erase(queued);
        sound->m_OpenResult = FMOD_ERR_FILE_UNWANTED;
        sound->m_OpenState = FMOD_OPENSTATE_ERROR;
        return;
    }
    m_LoaderDone.wait(lock, [this, sound] { return m_Loading != sound; });
}

void SystemImpl::FinishLoads()
{
    std::unique_lock<std::mutex> lock(m_LoaderLock);
    m_LoaderDone.wait_for(
        lock, std::chrono::seconds(10), [this] { return m_Loading == nullptr && m_LoadQueue.empty(); });
}

void SystemImpl::StopLoader()
{
    {
        std::lock_guard<std::mutex> lock(m_LoaderLock);
        m_LoaderStop = true;
        for (SoundImpl* sound : m_LoadQueue)
        {
            sound->m_OpenResult = FMOD_ERR_FILE_UNWANTED;
            sound->m_OpenState = FMOD_OPENSTATE_ERROR;
        }
        m_LoadQueue.clear();
        m_LoaderWake.notify_all();
    }
    if (m_Loader.joinable())
        m_Loader.join();
}

void SystemImpl::ReleaseObjects()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (SoundImpl* sound : m_Sounds)
        audiokit::Delete(sound);
    m_Sounds.clear();
    for (DSPImpl* unit : m_Units)
    {
        unit->DisconnectAll(true, true);
        if (unit->m_Created && unit->m_Description.release != nullptr)
            unit->m_Description.release(&unit->m_State);
        audiokit::Delete(unit);
    }
    m_Units.clear();
    for (ChannelGroupImpl* group : m_Groups)
        group->m_Unit->DisconnectAll(true, true);
    for (ChannelGroupImpl* group : m_Groups)
        audiokit::Delete(group);
    m_Groups.clear();
    for (ReverbImpl* reverb : m_Reverbs)
        audiokit::Delete(reverb);
    m_Reverbs.clear();
    if (m_ReverbUnit != nullptr)
    {
        if (m_ReverbUnit->m_Created && m_ReverbUnit->m_Description.release != nullptr)
            m_ReverbUnit->m_Description.release(&m_ReverbUnit->m_State);
        audiokit::Delete(m_ReverbUnit);
    }
    m_ReverbUnit = nullptr;
    m_ReverbSending = false;
}
} // namespace audiokit

namespace AudioKitTest
{
FMOD_RESULT MixBlocks(FMOD::System* system, int count)
{
    audiokit::SystemImpl* impl = audiokit::AsImpl(system);
    if (impl->m_Output == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    return impl->m_Output->MixBlocks(count);
}

std::vector<float> MixBuffer(FMOD::System* system)
{
    audiokit::SystemImpl* impl = audiokit::AsImpl(system);
    std::lock_guard<std::recursive_mutex> lock(impl->m_Lock);
    return impl->m_MixBuffer;
}

void ClearMixBuffer(FMOD::System* system)
{
    audiokit::SystemImpl* impl = audiokit::AsImpl(system);
    std::lock_guard<std::recursive_mutex> lock(impl->m_Lock);
    impl->m_MixBuffer.clear();
}

int MixChannels(FMOD::System* system)
{
    return audiokit::AsImpl(system)->OutputChannels();
}

void FinishNonBlockingLoads(FMOD::System* system)
{
    audiokit::AsImpl(system)->FinishLoads();
}

FMOD_RESULT LastReadResult(FMOD::DSP* dsp)
{
    audiokit::DSPImpl* unit = static_cast<audiokit::DSPImpl*>(dsp);
    std::lock_guard<std::recursive_mutex> lock(unit->m_System->m_Lock);
    return unit->m_LastRead;
}

void SetRecordInput(const std::vector<float>& samples)
{
    std::lock_guard<std::mutex> lock(s_RecordInputLock);
    s_RecordInput = samples;
}
} // namespace AudioKitTest
