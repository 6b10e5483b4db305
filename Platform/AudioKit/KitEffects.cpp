#include "Platform/AudioKit/KitEffects.h"

#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// The kit's built-in effect units, each a unit description of ours with the parameter indices the
// audio layer sends: two-pole resonant low- and high-pass filters, an echo whose every trip scales
// by the decay ratio, a waveshaping distortion, a chorus of three modulated taps, a reverb of comb
// and all-pass filters, and a plain mix. Their state lives in the unit's plug-in data and runs on
// the mixer thread; parameter changes come under the kit's lock, between blocks.
namespace audiokit
{
namespace
{
const float kPi = 3.14159265358979f;
const int kMaxEffectParameters = 16;
const int kMaxEffectChannels = 16;

float MilliBelsToGain(float millibels)
{
    return millibels <= -10000.0f ? 0.0f : std::pow(10.0f, millibels / 2000.0f);
}

// One biquad section per channel (transposed direct form II).
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1[kMaxEffectChannels] = {};
    float z2[kMaxEffectChannels] = {};

    // Two poles at the cutoff with the resonance as a multiple of the flat (Butterworth) Q.
    void Design(bool highPass, float cutoff, float resonance, float rate)
    {
        float frequency = std::clamp(cutoff, 1.0f, rate * 0.49f);
        float omega = 2.0f * kPi * frequency / rate;
        float alpha = std::sin(omega) / (2.0f * 0.70710678f * std::max(resonance, 0.01f));
        float cosine = std::cos(omega);
        float a0 = 1.0f + alpha;
        if (highPass)
        {
            b0 = (1.0f + cosine) / 2.0f / a0;
            b1 = -(1.0f + cosine) / a0;
        }
        else
        {
            b0 = (1.0f - cosine) / 2.0f / a0;
            b1 = (1.0f - cosine) / a0;
        }
        b2 = b0;
        a1 = -2.0f * cosine / a0;
        a2 = (1.0f - alpha) / a0;
    }

    float Step(int channel, float x)
    {
        float y = b0 * x + z1[channel];
        z1[channel] = b1 * x - a1 * y + z2[channel];
        z2[channel] = b2 * x - a2 * y;
        return y;
    }
};

// A ring of frames, interleaved.
struct DelayLine
{
    std::vector<float> samples;
    size_t frames = 0;
    size_t write = 0;

    void Resize(size_t length, int channels)
    {
        frames = std::max<size_t>(length, 1);
        samples.assign(frames * static_cast<size_t>(channels), 0.0f);
        write = 0;
    }
    // The sample written delay frames ago on a channel (delay below the length).
    float Read(size_t delay, int channel, int channels) const
    {
        size_t at = (write + frames - delay % frames) % frames;
        return samples[at * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    }
    float ReadFraction(float delay, int channel, int channels) const
    {
        float clamped = std::clamp(delay, 1.0f, static_cast<float>(frames - 1));
        size_t whole = static_cast<size_t>(clamped);
        float fraction = clamped - static_cast<float>(whole);
        float a = Read(whole, channel, channels), b = Read(whole + 1, channel, channels);
        return a + (b - a) * fraction;
    }
    void Write(int channel, int channels, float value)
    {
        samples[write * static_cast<size_t>(channels) + static_cast<size_t>(channel)] = value;
    }
    void Advance() { write = (write + 1) % frames; }
};

struct EffectState
{
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    float parameters[kMaxEffectParameters] = {};
    float rate = 48000.0f;
    int channels = 0;
    bool dirty = true;
    Biquad filter;
    DelayLine delay;
    float phase = 0.0f;
    // Reverb: four combs and two all-passes per channel, with the comb's damping state.
    DelayLine combs[4];
    DelayLine allpasses[2];
    float damping[4][kMaxEffectChannels] = {};
};

const FMOD_DSP_PARAMETERDESC kLowPassParameters[] = {
    { 10.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz", "Lowpass cutoff frequency in hz." },
    { 1.0f, 10.0f, 1.0f, "Resonance", "", "Lowpass resonance Q value." },
};
const FMOD_DSP_PARAMETERDESC kHighPassParameters[] = {
    { 10.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz", "Highpass cutoff frequency in hz." },
    { 1.0f, 10.0f, 1.0f, "Resonance", "", "Highpass resonance Q value." },
};
const FMOD_DSP_PARAMETERDESC kEchoParameters[] = {
    { 10.0f, 5000.0f, 500.0f, "Delay", "ms", "Echo delay in ms." },
    { 0.0f, 1.0f, 0.5f, "Decay", "%", "Echo decay per delay." },
    { 0.0f, 16.0f, 0.0f, "Max channels", "channels", "Maximum channels supported." },
    { 0.0f, 1.0f, 1.0f, "Drymix", "", "Volume of original signal to pass to output." },
    { 0.0f, 1.0f, 1.0f, "Wetmix", "", "Volume of echo signal to pass to output." },
};
const FMOD_DSP_PARAMETERDESC kDistortionParameters[] = {
    { 0.0f, 1.0f, 0.5f, "Level", "", "Distortion value." },
};
const FMOD_DSP_PARAMETERDESC kChorusParameters[] = {
    { 0.0f, 1.0f, 0.5f, "Dry mix", "", "Volume of original signal to pass to output." },
    { 0.0f, 1.0f, 0.5f, "Wet mix tap 1", "", "Volume of 1st chorus tap." },
    { 0.0f, 1.0f, 0.5f, "Wet mix tap 2", "", "Volume of 2nd chorus tap." },
    { 0.0f, 1.0f, 0.5f, "Wet mix tap 3", "", "Volume of 3rd chorus tap." },
    { 0.1f, 100.0f, 40.0f, "Delay", "ms", "Chorus delay in ms." },
    { 0.0f, 20.0f, 0.8f, "Rate", "hz", "Chorus modulation rate in hz." },
    { 0.0f, 1.0f, 0.03f, "Depth", "", "Chorus modulation depth." },
};
const FMOD_DSP_PARAMETERDESC kReverbParameters[] = {
    { -10000.0f, 0.0f, 0.0f, "Dry Level", "mB", "Dry level." },
    { -10000.0f, 0.0f, -10000.0f, "Room", "mB", "Room effect level at mid frequencies." },
    { -10000.0f, 0.0f, 0.0f, "Room HF", "mB", "Relative room effect level at high frequencies." },
    { 0.1f, 20.0f, 1.0f, "Decay Time", "s", "Reverberation decay time at mid frequencies." },
    { 0.1f, 2.0f, 0.5f, "Decay HF Ratio", "", "High-frequency to mid-frequency decay time ratio." },
    { -10000.0f, 1000.0f, -10000.0f, "Reflections", "mB", "Early reflections level relative to room effect." },
    { 0.0f, 0.3f, 0.02f, "Reflect Delay", "s", "Delay time of first reflection." },
    { -10000.0f, 2000.0f, 0.0f, "Reverb", "mB", "Late reverberation level relative to room effect." },
    { 0.0f, 0.1f, 0.04f, "Reverb Delay", "s", "Late reverberation delay time relative to first reflection." },
    { 0.0f, 100.0f, 100.0f, "Diffusion", "%", "Reverberation diffusion (echo density)." },
    { 0.0f, 100.0f, 100.0f, "Density", "%", "Reverberation density (modal density)." },
    { 20.0f, 20000.0f, 5000.0f, "HF Reference", "Hz", "Reference high frequency." },
    { -10000.0f, 0.0f, 0.0f, "Room LF", "mB", "Relative room effect level at low frequencies." },
    { 20.0f, 1000.0f, 250.0f, "LF Reference", "Hz", "Reference low frequency." },
};

struct BuiltinEffect
{
    FMOD_DSP_TYPE type;
    const char* name;
    const FMOD_DSP_PARAMETERDESC* parameters;
    int count;
};

const BuiltinEffect kBuiltinEffects[] = {
    { FMOD_DSP_TYPE_MIXER, "FMOD Mixer", nullptr, 0 },
    { FMOD_DSP_TYPE_LOWPASS, "FMOD Lowpass", kLowPassParameters, 2 },
    { FMOD_DSP_TYPE_HIGHPASS, "FMOD Highpass", kHighPassParameters, 2 },
    { FMOD_DSP_TYPE_ECHO, "FMOD Echo", kEchoParameters, 5 },
    { FMOD_DSP_TYPE_DISTORTION, "FMOD Distortion", kDistortionParameters, 1 },
    { FMOD_DSP_TYPE_CHORUS, "FMOD Chorus", kChorusParameters, 7 },
    { FMOD_DSP_TYPE_SFXREVERB, "FMOD SFX Reverb", kReverbParameters, 14 },
};

const BuiltinEffect* FindBuiltinEffect(FMOD_DSP_TYPE type)
{
    for (const BuiltinEffect& effect : kBuiltinEffects)
        if (effect.type == type)
            return &effect;
    return nullptr;
}

EffectState* StateOf(FMOD_DSP_STATE* state)
{
    return static_cast<EffectState*>(state->plugindata);
}

FMOD_RESULT ReleaseEffect(FMOD_DSP_STATE* state)
{
    audiokit::Delete(StateOf(state));
    state->plugindata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT SetEffectParameter(FMOD_DSP_STATE* state, int index, float value)
{
    EffectState* effect = StateOf(state);
    if (effect == nullptr || index < 0 || index >= kMaxEffectParameters)
        return FMOD_ERR_INVALID_PARAM;
    effect->parameters[index] = value;
    effect->dirty = true;
    return FMOD_OK;
}

FMOD_RESULT GetEffectParameter(FMOD_DSP_STATE* state, int index, float* value, char* text)
{
    EffectState* effect = StateOf(state);
    if (effect == nullptr || index < 0 || index >= kMaxEffectParameters)
        return FMOD_ERR_INVALID_PARAM;
    if (value != nullptr)
        *value = effect->parameters[index];
    if (text != nullptr)
        std::snprintf(text, 16, "%.2f", effect->parameters[index]);
    return FMOD_OK;
}

// Sizes the memory of the effect for the block's channels and the current parameters.
void Prepare(EffectState& effect, int channels)
{
    bool resized = channels != effect.channels;
    effect.channels = channels;
    if (!effect.dirty && !resized)
        return;
    effect.dirty = false;
    const float* p = effect.parameters;
    switch (effect.type)
    {
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
        effect.filter.Design(effect.type == FMOD_DSP_TYPE_HIGHPASS, p[0], p[1], effect.rate);
        break;
    case FMOD_DSP_TYPE_ECHO:
    {
        size_t length = static_cast<size_t>(std::lround(p[0] * effect.rate / 1000.0f));
        if (resized || effect.delay.frames != length)
            effect.delay.Resize(length, channels);
        break;
    }
    case FMOD_DSP_TYPE_CHORUS:
        if (resized || effect.delay.frames == 1)
            effect.delay.Resize(static_cast<size_t>(effect.rate * 0.25f), channels);
        break;
    case FMOD_DSP_TYPE_SFXREVERB:
        if (resized)
        {
            // Mutually prime lengths around 30-45 ms for the combs, 5 and 1.7 ms for the all-passes.
            const float combSeconds[4] = { 0.0297f, 0.0371f, 0.0411f, 0.0437f };
            const float allpassSeconds[2] = { 0.005f, 0.0017f };
            for (int i = 0; i < 4; ++i)
                effect.combs[i].Resize(static_cast<size_t>(combSeconds[i] * effect.rate), channels);
            for (int i = 0; i < 2; ++i)
                effect.allpasses[i].Resize(static_cast<size_t>(allpassSeconds[i] * effect.rate), channels);
            std::memset(effect.damping, 0, sizeof(effect.damping));
        }
        break;
    default:
        break;
    }
}

void ProcessFilter(EffectState& effect, const float* in, float* out, unsigned int frames, int channels)
{
    for (unsigned int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            size_t k = static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c);
            out[k] = effect.filter.Step(c, in[k]);
        }
}

// Each trip around the line scales by the decay ratio: the first echo of an impulse has the
// decay's height, the next its square.
void ProcessEcho(EffectState& effect, const float* in, float* out, unsigned int frames, int channels)
{
    const float decay = effect.parameters[1], dry = effect.parameters[3], wet = effect.parameters[4];
    DelayLine& line = effect.delay;
    for (unsigned int f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            size_t k = static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c);
            float delayed = line.Read(line.frames, c, channels);
            out[k] = in[k] * dry + delayed * wet;
            line.Write(c, channels, (in[k] + delayed) * decay);
        }
        line.Advance();
    }
}

void ProcessDistortion(EffectState& effect, const float* in, float* out, size_t count)
{
    float level = std::clamp(effect.parameters[0], 0.0f, 0.999f);
    float k = 2.0f * level / (1.0f - level);
    for (size_t i = 0; i < count; ++i)
        out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
}

void ProcessChorus(EffectState& effect, const float* in, float* out, unsigned int frames, int channels)
{
    const float* p = effect.parameters;
    const float base = p[4] * effect.rate / 1000.0f;
    const float step = 2.0f * kPi * p[5] / effect.rate;
    DelayLine& line = effect.delay;
    for (unsigned int f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
            line.Write(
                c, channels, in[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
        for (int c = 0; c < channels; ++c)
        {
            size_t k = static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c);
            float sum = in[k] * p[0];
            for (int tap = 0; tap < 3; ++tap)
            {
                float modulation = std::sin(effect.phase + static_cast<float>(tap) * 2.0f * kPi / 3.0f);
                sum += p[1 + tap] * line.ReadFraction(base * (1.0f + p[6] * modulation), c, channels);
            }
            out[k] = sum;
        }
        line.Advance();
        effect.phase = std::fmod(effect.phase + step, 2.0f * kPi);
    }
}

void ProcessReverb(EffectState& effect, const float* in, float* out, unsigned int frames, int channels)
{
    const float* p = effect.parameters;
    const float dry = MilliBelsToGain(p[0]);
    const float wet = MilliBelsToGain(p[1]) * MilliBelsToGain(std::min(p[7], 2000.0f)) * 0.25f;
    const float highDamping = 1.0f - MilliBelsToGain(p[2]) * 0.5f;
    float feedback[4];
    for (int i = 0; i < 4; ++i)
    {
        // The comb's gain that decays 60 dB over the decay time.
        float seconds = static_cast<float>(effect.combs[i].frames) / effect.rate;
        feedback[i] = std::pow(10.0f, -3.0f * seconds / std::max(p[3], 0.1f));
    }
    const float diffusion = 0.5f * std::clamp(p[9], 0.0f, 100.0f) / 100.0f + 0.2f;
    for (unsigned int f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            size_t k = static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c);
            float x = in[k], late = 0.0f;
            for (int i = 0; i < 4; ++i)
            {
                DelayLine& comb = effect.combs[i];
                float delayed = comb.Read(comb.frames, c, channels);
                float& state = effect.damping[i][c];
                state = delayed + (state - delayed) * (highDamping - 0.5f);
                comb.Write(c, channels, x + state * feedback[i]);
                late += delayed;
            }
            for (DelayLine& allpass : effect.allpasses)
            {
                float delayed = allpass.Read(allpass.frames, c, channels);
                float value = late + delayed * diffusion;
                allpass.Write(c, channels, value);
                late = delayed - value * diffusion;
            }
            out[k] = x * dry + late * wet;
        }
        for (DelayLine& comb : effect.combs)
            comb.Advance();
        for (DelayLine& allpass : effect.allpasses)
            allpass.Advance();
    }
}

FMOD_RESULT ReadEffect(
    FMOD_DSP_STATE* state, float* in, float* out, unsigned int frames, int inChannels, int outChannels)
{
    EffectState* effect = StateOf(state);
    if (effect == nullptr || inChannels != outChannels || inChannels <= 0 || inChannels > kMaxEffectChannels)
    {
        // Channel layouts the unit cannot take pass through as they are.
        std::memcpy(
            out, in, static_cast<size_t>(frames) * static_cast<size_t>(std::max(outChannels, 0)) * sizeof(float));
        return FMOD_OK;
    }
    const int channels = inChannels;
    Prepare(*effect, channels);
    switch (effect->type)
    {
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
        ProcessFilter(*effect, in, out, frames, channels);
        break;
    case FMOD_DSP_TYPE_ECHO:
        ProcessEcho(*effect, in, out, frames, channels);
        break;
    case FMOD_DSP_TYPE_DISTORTION:
        ProcessDistortion(*effect, in, out, static_cast<size_t>(frames) * static_cast<size_t>(channels));
        break;
    case FMOD_DSP_TYPE_CHORUS:
        ProcessChorus(*effect, in, out, frames, channels);
        break;
    case FMOD_DSP_TYPE_SFXREVERB:
        ProcessReverb(*effect, in, out, frames, channels);
        break;
    default:
        std::memcpy(out, in, static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(float));
        break;
    }
    return FMOD_OK;
}

FMOD_RESULT CreateEffect(FMOD_DSP_STATE* state)
{
    DSPImpl* unit = static_cast<DSPImpl*>(state->instance);
    EffectState* effect = audiokit::New<EffectState>();
    if (effect == nullptr)
        return FMOD_ERR_MEMORY;
    effect->type = unit->m_BuiltinType;
    effect->rate = static_cast<float>(unit->m_System->m_Rate);
    const BuiltinEffect* builtin = FindBuiltinEffect(effect->type);
    for (int i = 0; builtin != nullptr && i < builtin->count; ++i)
        effect->parameters[i] = builtin->parameters[i].defaultval;
    state->plugindata = effect;
    return FMOD_OK;
}
} // namespace

bool DescribeBuiltinEffect(FMOD_DSP_TYPE type, FMOD_DSP_DESCRIPTION* description)
{
    const BuiltinEffect* builtin = FindBuiltinEffect(type);
    if (builtin == nullptr)
        return false;
    *description = FMOD_DSP_DESCRIPTION {};
    std::strncpy(description->name, builtin->name, sizeof(description->name) - 1);
    description->version = 0x00010000;
    description->numparameters = builtin->count;
    description->paramdesc = const_cast<FMOD_DSP_PARAMETERDESC*>(builtin->parameters);
    // The plain mix only sums its inputs, which every unit does before its read.
    if (type != FMOD_DSP_TYPE_MIXER)
    {
        description->create = &CreateEffect;
        description->release = &ReleaseEffect;
        description->read = &ReadEffect;
        description->setparameter = &SetEffectParameter;
        description->getparameter = &GetEffectParameter;
    }
    return true;
}
} // namespace audiokit
