#include "Platform/AudioKit/KitInternal.h"

#include "Platform/AudioKit/KitBlockMix.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// The unit graph: each unit sums its inputs and processes the sum. Channels feed their group's
// unit, a group's effect units sit above it in the order they were added, the group's head feeds
// the parent group, and the master group's head feeds the sound card. A block is processed once
// per unit, so a unit with two outputs is not processed twice.
namespace audiokit
{
DSPImpl::DSPImpl(SystemImpl* system, Kind kind, const char* name)
    : m_System(system)
    , m_Kind(kind)
{
    std::strncpy(m_Name, name, sizeof(m_Name) - 1);
    m_State.instance = this;
}

DSPImpl::~DSPImpl()
{
    DisconnectAll(true, true);
}

ConnectionImpl* DSPImpl::Connect(DSPImpl* input)
{
    ConnectionImpl* connection = audiokit::New<ConnectionImpl>();
    if (connection == nullptr)
        return nullptr;
    connection->input = input;
    connection->output = this;
    m_Inputs.push_back(connection);
    input->m_Outputs.push_back(connection);
    return connection;
}

void DSPImpl::Disconnect(ConnectionImpl* connection)
{
    auto& inputs = connection->output->m_Inputs;
    inputs.erase(std::remove(inputs.begin(), inputs.end(), connection), inputs.end());
    auto& outputs = connection->input->m_Outputs;
    outputs.erase(std::remove(outputs.begin(), outputs.end(), connection), outputs.end());
    audiokit::Delete(connection);
}

void DSPImpl::DisconnectAll(bool inputs, bool outputs)
{
    while (inputs && !m_Inputs.empty())
        Disconnect(m_Inputs.back());
    while (outputs && !m_Outputs.empty())
        Disconnect(m_Outputs.back());
}

float* DSPImpl::Process(unsigned int frames, int channels, uint64_t block)
{
    size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (m_Buffer.Size() != count * sizeof(float))
    {
        m_Buffer.Resize(count * sizeof(float));
        m_Scratch.Resize(count * sizeof(float));
    }
    float* out = m_Buffer.Floats();
    if (m_Stamp == block || out == nullptr)
        return out;
    m_Stamp = block;
    std::memset(out, 0, count * sizeof(float));
    if (m_Kind == Kind::kEffect && !m_Active)
        return out;

    bool transforms
        = m_Kind == Kind::kChannel || (m_Kind == Kind::kEffect && !m_Bypass && m_Description.read != nullptr);
    float* sum = transforms ? m_Scratch.Floats() : out;
    // A channel playing a sound reads no input: its sum stays unread.
    bool unread
        = m_Kind == Kind::kChannel && m_Inputs.empty() && m_Channel != nullptr && m_Channel->m_PlayedDSP == nullptr;
    if (transforms && !unread)
        std::memset(sum, 0, count * sizeof(float));
    for (size_t i = 0; i < m_Inputs.size(); ++i)
    {
        ConnectionImpl* connection = m_Inputs[i];
        const float* input = connection->input->Process(frames, channels, block);
        if (input == nullptr)
            continue;
        AddScaled(sum, input, connection->mix, count);
    }

    switch (m_Kind)
    {
    case Kind::kChannel:
        if (m_Channel != nullptr && m_Channel->m_Live && !m_Channel->EffectivelyPaused())
        {
            m_Channel->Render(out, sum, frames, channels, m_System->m_Clock.load(), m_Channel->m_Virtual);
            if (m_System->m_ReverbSending && !m_Channel->m_Virtual)
                m_System->SendToReverb(*m_Channel, out, count);
        }
        break;
    case Kind::kGroup:
    {
        float gain = m_Group->m_Mute ? 0.0f : m_Group->m_Volume;
        if (gain != 1.0f)
            for (size_t k = 0; k < count; ++k)
                out[k] *= gain;
        m_Group->Record(out, frames, channels);
        break;
    }
    case Kind::kEffect:
        if (transforms)
        {
            auto began = std::chrono::steady_clock::now();
            m_LastRead = m_Description.read(&m_State, sum, out, frames, channels, channels);
            if (m_LastRead != FMOD_OK)
                std::memset(out, 0, count * sizeof(float));
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            m_CpuPercent = frames != 0 ? static_cast<float>(100.0 * seconds * m_System->m_Rate / frames) : 0.0f;
        }
        break;
    case Kind::kSoundCard:
        break;
    }
    return out;
}

ChannelGroupImpl::ChannelGroupImpl(SystemImpl* system, const char* name)
    : m_System(system)
    , m_Name(name)
{
    KeepHistory(kKeptHistoryFrames);
}

ChannelGroupImpl::~ChannelGroupImpl()
{
    if (m_Unit != nullptr)
        audiokit::Delete(m_Unit);
}

DSPImpl* ChannelGroupImpl::Head() const
{
    DSPImpl* head = m_Unit;
    while (!head->m_Outputs.empty() && head->m_Outputs[0]->output->m_Kind == DSPImpl::Kind::kEffect)
        head = head->m_Outputs[0]->output;
    return head;
}

void ChannelGroupImpl::AttachTo(ChannelGroupImpl* parent)
{
    if (m_Parent != nullptr)
    {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    DSPImpl* head = Head();
    while (!head->m_Outputs.empty())
        head->Disconnect(head->m_Outputs.back());
    m_Parent = parent;
    if (parent != nullptr)
    {
        parent->m_Children.push_back(this);
        parent->m_Unit->Connect(head);
    }
}

bool ChannelGroupImpl::EffectivelyPaused() const
{
    for (const ChannelGroupImpl* group = this; group != nullptr; group = group->m_Parent)
        if (group->m_Paused)
            return true;
    return false;
}

bool ChannelGroupImpl::EffectivelyMuted() const
{
    for (const ChannelGroupImpl* group = this; group != nullptr; group = group->m_Parent)
        if (group->m_Mute)
            return true;
    return false;
}

float ChannelGroupImpl::EffectiveVolume() const
{
    float volume = 1.0f;
    for (const ChannelGroupImpl* group = this; group != nullptr; group = group->m_Parent)
        volume *= group->m_Volume;
    return volume;
}

float ChannelGroupImpl::EffectivePitch() const
{
    float pitch = 1.0f;
    for (const ChannelGroupImpl* group = this; group != nullptr; group = group->m_Parent)
        pitch *= group->m_Pitch;
    return pitch;
}

void ChannelGroupImpl::Record(const float* block, unsigned int frames, int channels)
{
    size_t capacity = m_History.size();
    if (capacity == 0 || capacity % static_cast<size_t>(channels) != 0)
        return;
    size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    // A block longer than the ring leaves only its end.
    if (count > capacity)
    {
        block += count - capacity;
        count = capacity;
    }
    size_t first = std::min(count, capacity - m_HistoryWrite);
    std::memcpy(m_History.data() + m_HistoryWrite, block, first * sizeof(float));
    std::memcpy(m_History.data(), block + first, (count - first) * sizeof(float));
    m_HistoryWrite = (m_HistoryWrite + count) % capacity;
}

void ChannelGroupImpl::KeepHistory(size_t frames)
{
    size_t wanted = frames * static_cast<size_t>(m_System->OutputChannels());
    size_t capacity = m_History.size();
    if (wanted <= capacity)
        return;
    // Oldest first at the end of the larger ring, so the write position starts again at 0.
    std::vector<float> grown(wanted, 0.0f);
    size_t start = wanted - capacity;
    std::copy(m_History.begin() + static_cast<std::ptrdiff_t>(m_HistoryWrite), m_History.end(),
        grown.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy(m_History.begin(), m_History.begin() + static_cast<std::ptrdiff_t>(m_HistoryWrite),
        grown.begin() + static_cast<std::ptrdiff_t>(start + capacity - m_HistoryWrite));
    m_History.swap(grown);
    m_HistoryWrite = 0;
}

} // namespace audiokit
