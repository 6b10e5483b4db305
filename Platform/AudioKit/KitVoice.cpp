#include "Platform/AudioKit/KitInternal.h"

#include "Platform/AudioKit/KitBlockMix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One playback's mixing: its position, loops and delays, and the gains of its laws. A centred mono
// sound keeps gain 1 on both stereo channels (pan is a balance); the 2D and 3D parts blend by the
// 3D pan level; the 3D part takes the rolloff callback's attenuation (the kit's inverse law when
// none is installed); Doppler follows the velocities along the source-listener line.
namespace audiokit
{
namespace
{
const float kSpeedOfSound = 340.0f;
const int kWindowFrames = 1024;

Vector3 Sub(const Vector3& a, const Vector3& b)
{
    return Vector3 { a.x - b.x, a.y - b.y, a.z - b.z };
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3 { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float Length(const Vector3& a)
{
    return std::sqrt(Dot(a, a));
}

float Clamp(float value, float low, float high)
{
    return value < low ? low : value > high ? high : value;
}

// Left and right of a balance pan in [-1, 1]: the centre keeps both at 1.
void Balance(float pan, float* left, float* right)
{
    pan = Clamp(pan, -1.0f, 1.0f);
    *left = std::min(1.0f, 1.0f - pan);
    *right = std::min(1.0f, 1.0f + pan);
}
} // namespace

float InverseRolloff(float distance, float minDistance, float maxDistance, float rolloffScale)
{
    float d = Clamp(distance, minDistance, std::max(minDistance, maxDistance));
    if (d <= minDistance || minDistance <= 0.0f)
        return minDistance <= 0.0f && d > 0.0f ? 0.0f : 1.0f;
    return minDistance / (minDistance + rolloffScale * (d - minDistance));
}

ChannelImpl::ChannelImpl(SystemImpl* system)
    : m_System(system)
{
}

ChannelImpl::~ChannelImpl()
{
    if (m_Node != nullptr)
    {
        m_Node->DisconnectAll(true, true);
        audiokit::Delete(m_Node);
    }
}

void ChannelImpl::Start(SoundImpl* sound, DSPImpl* dsp, bool paused)
{
    m_Live = true;
    m_Sound = sound;
    m_PlayedDSP = dsp;
    m_Mode = sound != nullptr ? sound->m_Mode : (FMOD_SOFTWARE | FMOD_2D);
    if ((m_Mode & (FMOD_2D | FMOD_3D)) == 0)
        m_Mode |= FMOD_2D;
    if ((m_Mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) == 0)
        m_Mode |= FMOD_LOOP_OFF;
    m_Paused = paused;
    m_Frequency = sound != nullptr ? sound->m_Frequency : static_cast<float>(m_System->m_Rate);
    m_Volume = sound != nullptr ? sound->m_DefaultVolume : 1.0f;
    m_Pan = sound != nullptr ? sound->m_DefaultPan : 0.0f;
    m_Priority = sound != nullptr ? sound->m_DefaultPriority : 128;
    m_Decoder.reset();
    if (sound != nullptr && sound->IsCompressed())
        m_Decoder = sound->OpenEncoded();
    if (sound != nullptr && sound->IsStream() && sound->m_Stream != nullptr)
        sound->m_Stream->Seek(0);
    m_WindowStart = 0;
    m_WindowFrames = 0;
    m_DecoderEnded = false;
    m_Attenuation = -1.0f;
}

void ChannelImpl::End()
{
    if (!m_Live)
        return;
    m_Live = false;
    if (m_Group != nullptr)
    {
        auto& channels = m_Group->m_Channels;
        channels.erase(std::remove(channels.begin(), channels.end(), this), channels.end());
        m_Group = nullptr;
    }
    // The node leaves the graph when the channel is freed: an end inside the mix must not change
    // the connections the mix is walking.
    if (m_Sound != nullptr && m_Sound->m_StreamChannel == this)
        m_Sound->m_StreamChannel = nullptr;
    m_Decoder.reset();
    m_System->m_PendingEnds.push_back(this);
}

bool ChannelImpl::EffectivelyPaused() const
{
    return m_Paused || (m_Group != nullptr && m_Group->EffectivelyPaused());
}

uint64_t ChannelImpl::LoopStart() const
{
    return m_Sound != nullptr ? m_Sound->m_LoopStart : 0;
}

uint64_t ChannelImpl::LoopEnd() const
{
    return m_Sound != nullptr ? m_Sound->m_LoopEnd : 0;
}

Decoder* ChannelImpl::Source() const
{
    if (m_Decoder != nullptr)
        return m_Decoder.get();
    if (m_Sound != nullptr && m_Sound->IsStream())
        return m_Sound->m_Stream.get();
    return nullptr;
}

void ChannelImpl::Seek(uint64_t frame)
{
    Decoder* source = Source();
    if (source != nullptr)
    {
        source->Seek(frame);
        m_WindowStart = frame;
        m_WindowFrames = 0;
        m_DecoderEnded = false;
    }
    m_Position = static_cast<double>(frame);
}

// A frame of the sound by index. Decoded sounds read forward through a window that keeps the
// frame before it, so interpolation across windows never seeks back.
bool ChannelImpl::Fetch(uint64_t index, float* frame, bool* starving)
{
    int channels = m_Sound->m_Channels;
    Decoder* source = Source();
    if (source == nullptr)
    {
        if (index >= m_Sound->m_Length)
            return false;
        const unsigned char* data = static_cast<const unsigned char*>(m_Sound->m_Samples.Data());
        unsigned int sampleBytes = static_cast<unsigned int>(m_Sound->m_Bits / 8);
        const unsigned char* at = data + index * m_Sound->BytesPerFrame();
        for (int c = 0; c < channels; ++c)
            frame[c] = ReadSample(at + c * sampleBytes, m_Sound->m_Format);
        return true;
    }
    if (index < m_WindowStart)
        Seek(index);
    while (index >= m_WindowStart + static_cast<uint64_t>(m_WindowFrames))
    {
        if (m_DecoderEnded)
            return false;
        size_t frameFloats = static_cast<size_t>(channels);
        m_Window.resize((kWindowFrames + 1) * frameFloats);
        int kept = 0;
        if (m_WindowFrames > 0)
        {
            std::memmove(
                m_Window.data(), m_Window.data() + (m_WindowFrames - 1) * frameFloats, frameFloats * sizeof(float));
            m_WindowStart += static_cast<uint64_t>(m_WindowFrames - 1);
            kept = 1;
        }
        int got = source->Read(m_Window.data() + kept * frameFloats, kWindowFrames);
        if (got < 0)
        {
            m_WindowFrames = kept;
            *starving = true;
            return false;
        }
        if (got == 0)
            m_DecoderEnded = true;
        m_WindowFrames = kept + got;
    }
    std::memcpy(frame, m_Window.data() + (index - m_WindowStart) * static_cast<size_t>(channels),
        static_cast<size_t>(channels) * sizeof(float));
    return true;
}

float ChannelImpl::Attenuation() const
{
    float distance = Length(Sub(m_Position3D, m_System->m_ListenerPosition));
    if (m_System->m_Rolloff != nullptr && m_Attenuation >= 0.0f)
        return m_Attenuation;
    return InverseRolloff(distance, m_MinDistance, m_MaxDistance, m_System->m_RolloffScale);
}

void ChannelImpl::ComputeGains(int sourceChannels, int outputChannels)
{
    m_Gains.assign(static_cast<size_t>(sourceChannels * outputChannels), 0.0f);
    bool muted = m_Mute || (m_Group != nullptr && m_Group->EffectivelyMuted());
    float volume = muted ? 0.0f : m_Volume;
    bool threeD = (m_Mode & FMOD_3D) != 0;
    float level = threeD ? Clamp(m_PanLevel, 0.0f, 1.0f) : 0.0f;

    float left2D, right2D;
    Balance(m_Pan, &left2D, &right2D);
    float attenuation = 1.0f;
    float left3D = 1.0f, right3D = 1.0f;
    m_Doppler = 1.0f;
    if (threeD)
    {
        Vector3 relative = Sub(m_Position3D, m_System->m_ListenerPosition);
        float distance = Length(relative);
        attenuation = Attenuation();
        float pan = 0.0f;
        if (distance > 1e-6f)
        {
            Vector3 direction { relative.x / distance, relative.y / distance, relative.z / distance };
            Vector3 right = Cross(m_System->m_ListenerUp, m_System->m_ListenerForward);
            float rightLength = Length(right);
            if (rightLength > 1e-6f)
                pan = Dot(direction, right) / rightLength;
            if (m_ConeInside < 360.0f || m_ConeOutside < 360.0f)
            {
                float orientationLength = Length(m_ConeOrientation);
                if (orientationLength > 1e-6f)
                {
                    float cosine = -Dot(direction, m_ConeOrientation) / orientationLength;
                    float angle = 2.0f * std::acos(Clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
                    float inside = m_ConeInside, outside = std::max(m_ConeInside, m_ConeOutside);
                    float cone = angle <= inside ? 1.0f
                        : angle >= outside
                        ? m_ConeOutsideVolume
                        : 1.0f + (m_ConeOutsideVolume - 1.0f) * (angle - inside) / (outside - inside);
                    attenuation *= cone;
                }
            }
            float scale = m_System->m_DopplerScale * m_DopplerLevel;
            if (scale > 0.0f)
            {
                float sound = kSpeedOfSound * m_System->m_DistanceFactor;
                float towardsListener = -Dot(m_Velocity3D, direction) * scale;
                float towardsSource = Dot(m_System->m_ListenerVelocity, direction) * scale;
                float shift = (sound + towardsSource) / std::max(sound - towardsListener, sound * 0.1f);
                m_Doppler = 1.0f + (Clamp(shift, 0.1f, 10.0f) - 1.0f) * level;
            }
        }
        pan *= 1.0f - Clamp(m_Spread, 0.0f, 360.0f) / 180.0f;
        Balance(pan, &left3D, &right3D);
    }
    float flat = (1.0f - level) + level * attenuation;
    float left = volume * ((1.0f - level) * left2D + level * attenuation * left3D);
    float right = volume * ((1.0f - level) * right2D + level * attenuation * right3D);
    m_Audibility = volume * flat * (m_Group != nullptr ? m_Group->EffectiveVolume() : 1.0f);

    auto gain = [&](int s, int o) -> float& { return m_Gains[static_cast<size_t>(s * outputChannels + o)]; };
    if (outputChannels == 1)
    {
        for (int s = 0; s < sourceChannels; ++s)
            gain(s, 0) = volume * flat / static_cast<float>(sourceChannels);
        return;
    }
    if (sourceChannels == 1)
    {
        gain(0, 0) = left;
        gain(0, 1) = right;
        return;
    }
    gain(0, 0) = left;
    gain(1, 1) = right;
    for (int s = 2; s < sourceChannels && s < outputChannels; ++s)
        gain(s, s) = volume * flat;
}

void ChannelImpl::Render(float* out, const float* input, unsigned int frames, int channels, uint64_t clock, bool silent)
{
    unsigned int begin = 0;
    if (m_DelayStart > clock)
    {
        if (m_DelayStart - clock >= frames)
            return;
        begin = static_cast<unsigned int>(m_DelayStart - clock);
    }
    unsigned int end = frames;
    bool endsHere = false;
    if (m_DelayEnd != 0 && m_DelayEnd < clock + frames)
    {
        end = m_DelayEnd > clock + begin ? static_cast<unsigned int>(m_DelayEnd - clock) : begin;
        endsHere = true;
    }
    bool pausesHere = false;
    if (m_DelayPause != 0 && m_DelayPause < clock + frames)
    {
        unsigned int at = m_DelayPause > clock + begin ? static_cast<unsigned int>(m_DelayPause - clock) : begin;
        if (at < end)
            end = at;
        pausesHere = true;
    }

    if (m_PlayedDSP != nullptr)
    {
        float gain = m_Gains.empty() ? 0.0f : m_Gains[0];
        if (!silent)
            for (unsigned int i = begin * static_cast<unsigned int>(channels);
                 i < end * static_cast<unsigned int>(channels); ++i)
                out[i] += input[i] * gain;
    }
    else if (m_Sound != nullptr)
    {
        int sourceChannels = m_Sound->m_Channels;
        float pitch = m_Group != nullptr ? m_Group->EffectivePitch() : 1.0f;
        double step = static_cast<double>(m_Frequency) * pitch * m_Doppler / m_System->m_Rate;
        float first[16], second[16];
        bool looping = Looping();
        bool direct = step == 1.0 && Source() == nullptr;
        for (unsigned int i = begin; i < end; ++i)
        {
            if (direct)
            {
                unsigned int run = DirectRun(end - i);
                if (run > 0)
                {
                    if (!silent)
                        MixDirectRun(out + static_cast<size_t>(i) * static_cast<size_t>(channels), channels, run);
                    m_Position += run;
                    i += run;
                    if (i >= end)
                        break;
                }
            }
            uint64_t index = static_cast<uint64_t>(m_Position);
            bool starving = false;
            if (!Fetch(index, first, &starving))
            {
                if (starving)
                    break;
                if (looping && LoopEnd() > LoopStart())
                {
                    Seek(LoopStart());
                    if (m_LoopCount > 0)
                        --m_LoopCount;
                    if (!Fetch(static_cast<uint64_t>(m_Position), first, &starving))
                    {
                        endsHere = true;
                        break;
                    }
                    index = static_cast<uint64_t>(m_Position);
                }
                else
                {
                    endsHere = true;
                    break;
                }
            }
            double fraction = m_Position - static_cast<double>(index);
            if (fraction > 0.0)
            {
                uint64_t next = looping && index >= LoopEnd() ? LoopStart() : index + 1;
                bool ignored = false;
                if (next != index + 1 || !Fetch(next, second, &ignored))
                    std::memcpy(second, first, sizeof(float) * static_cast<size_t>(sourceChannels));
                for (int s = 0; s < sourceChannels; ++s)
                    first[s] += static_cast<float>((second[s] - first[s]) * fraction);
            }
            if (!silent)
                for (int s = 0; s < sourceChannels; ++s)
                    for (int o = 0; o < channels; ++o)
                        out[i * static_cast<unsigned int>(channels) + static_cast<unsigned int>(o)]
                            += first[s] * m_Gains[static_cast<size_t>(s * channels + o)];
            m_Position += step;
            if (looping && m_Position >= static_cast<double>(LoopEnd()) + 1.0 && LoopEnd() >= LoopStart()
                && (m_Sound->m_LengthKnown || Source() == nullptr))
            {
                double span = static_cast<double>(LoopEnd() - LoopStart() + 1);
                while (m_Position >= static_cast<double>(LoopEnd()) + 1.0)
                    m_Position -= span;
                if (m_LoopCount > 0)
                    --m_LoopCount;
            }
            else if (!looping && m_Sound->m_LengthKnown && m_Position >= static_cast<double>(m_Sound->m_Length))
            {
                endsHere = true;
                break;
            }
        }
    }
    if (pausesHere)
    {
        m_Paused = true;
        m_DelayPause = 0;
    }
    if (endsHere)
        End();
}

// Frames of stored PCM played at its own rate from a whole position, up to the frame before the
// sound's end or loop end, whose frame by frame road then handles the wrap or the end: no frame of
// the run interpolates, wraps or ends.
unsigned int ChannelImpl::DirectRun(unsigned int frames) const
{
    if (m_Position != std::floor(m_Position) || m_Position < 0.0 || m_Sound->m_Samples.Data() == nullptr
        || m_Sound->m_Bits != BitsOfFormat(m_Sound->m_Format))
        return 0;
    uint64_t limit = m_Sound->m_Length;
    if (Looping() && LoopEnd() >= LoopStart())
        limit = std::min(limit, LoopEnd() + 1);
    uint64_t index = static_cast<uint64_t>(m_Position);
    if (index + 1 >= limit)
        return 0;
    return static_cast<unsigned int>(std::min<uint64_t>(frames, limit - 1 - index));
}

void ChannelImpl::MixDirectRun(float* out, int channels, unsigned int frames)
{
    const int sourceChannels = m_Sound->m_Channels;
    const unsigned char* data = static_cast<const unsigned char*>(m_Sound->m_Samples.Data());
    const size_t frameBytes = m_Sound->BytesPerFrame();
    uint64_t index = static_cast<uint64_t>(m_Position);
    const unsigned int kChunk = 256;
    m_Converted.resize(static_cast<size_t>(kChunk) * static_cast<size_t>(sourceChannels));
    for (unsigned int done = 0; done < frames;)
    {
        unsigned int chunk = std::min(kChunk, frames - done);
        ConvertSamples(data + (index + done) * frameBytes, m_Sound->m_Format,
            static_cast<size_t>(chunk) * static_cast<size_t>(sourceChannels), m_Converted.data());
        MixFrames(out + static_cast<size_t>(done) * static_cast<size_t>(channels), channels, m_Converted.data(),
            sourceChannels, m_Gains.data(), chunk);
        done += chunk;
    }
}

// Clock-driven delays still apply while no frames are mixed (paused channels do not advance).
void ChannelImpl::Advance(unsigned int frames, uint64_t clock)
{
    if (m_DelayEnd != 0 && m_DelayEnd < clock + frames)
        End();
}
} // namespace audiokit
