#include "Platform/AudioKit/KitBlockMix.h"
#include "Platform/AudioKit/KitEffects.h"
#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The 3D reverb. Every audible playback sends its rendered block into one bus, scaled by its
// channel's room level; one reverb unit, whose settings blend the active reverbs by the listener's
// place (weight 1 inside a reverb's minimum distance, falling linearly to 0 at its maximum), turns
// the bus into the wet signal added to the mix. With no reverb weighing in, nothing is sent.
namespace audiokit
{
namespace
{
float RoomGain(int millibels)
{
    return millibels <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(millibels) / 2000.0f);
}

float ListenerWeight(const ReverbImpl& reverb, const Vector3& listener)
{
    float dx = listener.x - reverb.m_Position.x, dy = listener.y - reverb.m_Position.y,
          dz = listener.z - reverb.m_Position.z;
    float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= reverb.m_MinDistance)
        return 1.0f;
    if (distance >= reverb.m_MaxDistance || reverb.m_MaxDistance <= reverb.m_MinDistance)
        return 0.0f;
    return (reverb.m_MaxDistance - distance) / (reverb.m_MaxDistance - reverb.m_MinDistance);
}

// The unit's fourteen settings: dry level, room, room HF, decay time, decay HF ratio, reflections,
// reflections delay, reverb, reverb delay, diffusion, density, HF reference, room LF, LF reference.
const int kReverbSettings = 14;

void AddWeighted(float* settings, const FMOD_REVERB_PROPERTIES& p, float weight)
{
    const float values[kReverbSettings]
        = { -10000.0f, static_cast<float>(p.Room), static_cast<float>(p.RoomHF), p.DecayTime, p.DecayHFRatio,
              static_cast<float>(p.Reflections), p.ReflectionsDelay, static_cast<float>(p.Reverb), p.ReverbDelay,
              p.Diffusion, p.Density, p.HFReference, static_cast<float>(p.RoomLF), p.LFReference };
    for (int i = 0; i < kReverbSettings; ++i)
        settings[i] += values[i] * weight;
}
} // namespace

void SystemImpl::EnsureReverbUnit()
{
    if (m_ReverbUnit != nullptr)
        return;
    FMOD_DSP_DESCRIPTION description;
    if (!DescribeBuiltinEffect(FMOD_DSP_TYPE_SFXREVERB, &description))
        return;
    DSPImpl* unit = audiokit::New<DSPImpl>(this, DSPImpl::Kind::kEffect, "3D Reverb");
    if (unit == nullptr)
        return;
    unit->m_Description = description;
    unit->m_BuiltinType = FMOD_DSP_TYPE_SFXREVERB;
    if (description.create != nullptr && description.create(&unit->m_State) != FMOD_OK)
    {
        audiokit::Delete(unit);
        return;
    }
    unit->m_Created = true;
    m_ReverbUnit = unit;
}

void SystemImpl::BeginReverbSend(size_t count)
{
    m_ReverbSending = false;
    if (m_ReverbUnit == nullptr || m_ReverbUnit->m_Description.setparameter == nullptr)
        return;
    float settings[kReverbSettings] = {};
    float total = 0.0f;
    for (const ReverbImpl* reverb : m_Reverbs)
    {
        if (!reverb->m_Active)
            continue;
        float weight = ListenerWeight(*reverb, m_ListenerPosition);
        if (weight <= 0.0f)
            continue;
        AddWeighted(settings, reverb->m_Properties, weight);
        total += weight;
    }
    m_ReverbWeight = std::min(total, 1.0f);
    if (total <= 0.0f)
        return;
    for (int i = 0; i < kReverbSettings; ++i)
        m_ReverbUnit->m_Description.setparameter(&m_ReverbUnit->m_State, i, settings[i] / total);
    // Sized once for the block; later blocks of the same size reuse the memory.
    if (m_ReverbSend.size() != count)
    {
        m_ReverbSend.resize(count);
        m_ReverbWet.resize(count);
    }
    std::fill(m_ReverbSend.begin(), m_ReverbSend.end(), 0.0f);
    m_ReverbSending = true;
}

void SystemImpl::SendToReverb(const ChannelImpl& channel, const float* rendered, size_t count)
{
    float gain = RoomGain(channel.m_Reverb.Room);
    if (gain > 0.0f && count == m_ReverbSend.size())
        AddScaled(m_ReverbSend.data(), rendered, gain, count);
}

void SystemImpl::FinishReverb(float* out, unsigned int frames, int channels)
{
    if (!m_ReverbSending)
        return;
    m_ReverbSending = false;
    size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (count != m_ReverbSend.size() || m_ReverbUnit->m_Description.read == nullptr)
        return;
    if (m_ReverbUnit->m_Description.read(
            &m_ReverbUnit->m_State, m_ReverbSend.data(), m_ReverbWet.data(), frames, channels, channels)
        != FMOD_OK)
        return;
    AddScaled(out, m_ReverbWet.data(), m_ReverbWeight, count);
}
} // namespace audiokit
