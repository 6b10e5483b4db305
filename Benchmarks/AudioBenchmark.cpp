// The audio kit beside hand-written references measured in the same run: 64 voices mixed into
// 1,024-frame stereo blocks on the offline output against a loop summing the same PCM with the same
// gains (bound 2), and a Vorbis clip decoded through the kit against vorbisfile's ov_read_float
// alone (bound 1.2). The mixer's values: one frame's evaluation of a 32-group, 64-effect mixer in
// the middle of a transition against a plain interpolation loop over its values and against the
// floor of the update's design (bound 1.5): interpolation to exact ends, the changed flags and the
// applied copy written plainly. The fast decibel conversion against powf (bound 0.5). The fader and
// duck units over one stereo block against a plain gain loop per unit over the same block, and
// against the floor of the duck's design (bound 1.5): the held gain and the same envelope follower
// and gain curve written plainly in the units' own form, the per-sample logarithm and power the
// plain loop leaves out. Ratios above 1 mean the kit is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Audio/Mixer/AudioMixerValues.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/Core/Math/Simd/LanesLog2Exp2.h"
#include "Tests/Runtime/Audio/Mixer/AudioMixerUnitTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"
#include "Tools/DataWriter/AudioMixerFixtures.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kVoices = 64;
const int kFrames = 1024;
const int kSoundFrames = 48000;

float VoicePan(int voice)
{
    return static_cast<float>(voice % 9 - 4) / 4.0f;
}

float VoiceVolume(int voice)
{
    return 0.25f + static_cast<float>(voice % 4) * 0.125f;
}

const std::vector<std::vector<float>>& VoiceSamples()
{
    static const std::vector<std::vector<float>> s_Samples = []
    {
        std::vector<std::vector<float>> samples;
        for (int voice = 0; voice < kVoices; ++voice)
            samples.push_back(
                audioclips::Sine(110.0f + 10.0f * static_cast<float>(voice), 48000, kSoundFrames, 1, 0.1f));
        return samples;
    }();
    return s_Samples;
}

void BM_Mix64Voices_Kit(benchmark::State& state)
{
    AudioKitTest::SetOfflineOutput(true);
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setSoftwareChannels(kVoices);
    if (system->init(kVoices, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
    {
        state.SkipWithError("the kit did not start");
        return;
    }
    for (int voice = 0; voice < kVoices; ++voice)
    {
        const std::vector<float>& samples = VoiceSamples()[static_cast<size_t>(voice)];
        FMOD_CREATESOUNDEXINFO info = {};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
        info.numchannels = 1;
        info.defaultfrequency = 48000;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(samples.data()),
            FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL, &info, &sound);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->setPan(VoicePan(voice));
        channel->setVolume(VoiceVolume(voice));
        channel->setPaused(false);
    }
    for (auto _ : state)
    {
        AudioKitTest::MixBlocks(system, 1);
        AudioKitTest::ClearMixBuffer(system);
    }
    system->release();
    AudioKitTest::Reset();
}

// The same voices: balance gains, the resampler's step of exactly one frame, the sum.
void BM_Mix64Voices_Reference(benchmark::State& state)
{
    std::vector<float> out(static_cast<size_t>(kFrames) * 2);
    float left[kVoices], right[kVoices];
    for (int voice = 0; voice < kVoices; ++voice)
    {
        float pan = VoicePan(voice);
        left[voice] = VoiceVolume(voice) * std::min(1.0f, 1.0f - pan);
        right[voice] = VoiceVolume(voice) * std::min(1.0f, 1.0f + pan);
    }
    size_t position = 0;
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int voice = 0; voice < kVoices; ++voice)
        {
            const std::vector<float>& samples = VoiceSamples()[static_cast<size_t>(voice)];
            for (int frame = 0; frame < kFrames; ++frame)
            {
                float sample = samples[(position + static_cast<size_t>(frame)) % samples.size()];
                out[static_cast<size_t>(frame) * 2] += sample * left[voice];
                out[static_cast<size_t>(frame) * 2 + 1] += sample * right[voice];
            }
        }
        position += kFrames;
        benchmark::DoNotOptimize(out.data());
    }
}

const std::vector<unsigned char>& VorbisClip()
{
    static const std::vector<unsigned char> s_Clip
        = audioclips::WriteOggVorbis(audioclips::Sine(440.0f, 48000, 48000 * 5, 2, 0.5f), 2, 48000);
    return s_Clip;
}

void BM_VorbisClip_Kit(benchmark::State& state)
{
    AudioKitTest::SetOfflineOutput(true);
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    if (system->init(8, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
    {
        state.SkipWithError("the kit did not start");
        return;
    }
    const std::vector<unsigned char>& clip = VorbisClip();
    for (auto _ : state)
    {
        FMOD_CREATESOUNDEXINFO info = {};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(clip.size());
        FMOD::Sound* sound = nullptr;
        system->createSound(
            reinterpret_cast<const char*>(clip.data()), FMOD_OPENMEMORY | FMOD_CREATESAMPLE, &info, &sound);
        benchmark::DoNotOptimize(sound);
        sound->release();
    }
    system->release();
    AudioKitTest::Reset();
}

struct VorbisMemory
{
    const std::vector<unsigned char>* bytes;
    size_t position;
};

size_t VorbisMemoryRead(void* buffer, size_t size, size_t count, void* source)
{
    VorbisMemory* memory = static_cast<VorbisMemory*>(source);
    size_t bytes = std::min(size * count, memory->bytes->size() - memory->position);
    std::memcpy(buffer, memory->bytes->data() + memory->position, bytes);
    memory->position += bytes;
    return size != 0 ? bytes / size : 0;
}

void BM_VorbisClip_OvReadFloat(benchmark::State& state)
{
    const std::vector<unsigned char>& clip = VorbisClip();
    for (auto _ : state)
    {
        VorbisMemory memory { &clip, 0 };
        OggVorbis_File file;
        ov_callbacks callbacks = { &VorbisMemoryRead, nullptr, nullptr, nullptr };
        if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        {
            state.SkipWithError("vorbisfile refused the clip");
            return;
        }
        float** pcm = nullptr;
        int section = 0;
        long frames = 0;
        while ((frames = ov_read_float(&file, &pcm, 4096, &section)) > 0)
            benchmark::DoNotOptimize(pcm[0][frames - 1]);
        ov_clear(&file);
    }
}

// 32 groups in a two-level tree, two effects with four parameters each per group, two snapshots.
AudioMixerFixtures::MixerDescription LargeMixer()
{
    AudioMixerFixtures::MixerDescription mixer;
    mixer.groups.push_back({ "Master", -1 });
    static std::vector<std::string> s_Names;
    s_Names.clear();
    for (int i = 1; i < 32; ++i)
        s_Names.push_back("Group" + std::to_string(i));
    for (int i = 1; i < 32; ++i)
        mixer.groups.push_back({ s_Names[size_t(i - 1)].c_str(), i < 8 ? 0 : i % 7 + 1 });
    for (uint32_t i = 0; i < 32; ++i)
    {
        mixer.effects.push_back({ audio::mixer::kEffectFader, i, 0 });
        mixer.effects.push_back({ 3, i, 4, audio::mixer::kNoIndex, true });
    }
    mixer.snapshots = { "Snapshot", "Other" };
    return mixer;
}

// The large mixer whose second snapshot lowers every value by 1 to 5.
audio::mixer::AudioMixerConstant* TwoSnapshotMixer(kelvora::memory::Allocator& allocator)
{
    audio::mixer::AudioMixerConstant* constant = AudioMixerFixtures::BuildMixerConstant(LargeMixer(), allocator);
    audio::mixer::SnapshotConstant& other = constant->snapshots[1];
    for (uint32_t j = 0; j < other.valueCount; ++j)
        other.values[j] -= 1.0f + float(j % 5);
    return constant;
}

void BM_MixerValues_Update(benchmark::State& state)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAudio);
    audio::mixer::AudioMixerConstant* constant = TwoSnapshotMixer(allocator);
    audio::mixer::AudioMixerMemory* memory = audio::mixer::CreateAudioMixerMemory(*constant, allocator, 0);
    audio::mixer::TransitionToSnapshot(*memory, 1, 1e9f);
    for (auto _ : state)
    {
        audio::mixer::EvaluateAudioMixerValues(*memory, 1e-3f);
        audio::mixer::CommitAudioMixerValues(*memory);
        benchmark::DoNotOptimize(memory->liveValues[0]);
    }
    audio::mixer::DestroyAudioMixerMemory(memory, allocator);
    audio::mixer::DestroyAudioMixerConstant(constant, allocator);
}

void BM_MixerValues_Reference(benchmark::State& state)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAudio);
    audio::mixer::AudioMixerConstant* constant = AudioMixerFixtures::BuildMixerConstant(LargeMixer(), allocator);
    const uint32_t count = constant->snapshots[0].valueCount;
    std::vector<float> from(constant->snapshots[0].values.Get(), constant->snapshots[0].values.Get() + count);
    std::vector<float> to(from), live(count);
    for (uint32_t j = 0; j < count; ++j)
        to[j] -= 1.0f + float(j % 5);
    float t = 0.0f;
    for (auto _ : state)
    {
        t = std::min(t + 1e-12f, 1.0f);
        for (uint32_t j = 0; j < count; ++j)
            live[j] = from[j] + (to[j] - from[j]) * t;
        benchmark::DoNotOptimize(live[0]);
    }
    audio::mixer::DestroyAudioMixerConstant(constant, allocator);
}

// The least the design's update does for this mixer: each value interpolated between the two
// snapshots (a value whose ends are equal is its end at once), compared with the value applied last
// frame (the effects and groups read which values changed), and kept as the applied one. Checked
// against the engine's values and flags first.
struct MixerFloorValues
{
    std::vector<float> from, to, live, applied;
    std::unique_ptr<bool[]> changed;

    void Update(float t)
    {
        // One pass, sixteen values at a time in four lanes: each value is interpolated, compared
        // and kept while it is in a register, and sixteen flags make one store.
        namespace lanes = math::lanes;
        const lanes::Register factor = lanes::splat(t);
        const size_t count = from.size();
        size_t j = 0;
        for (; j + 16 <= count; j += 16)
        {
            lanes::Register differs[4];
            for (size_t quarter = 0; quarter < 4; ++quarter)
            {
                const size_t k = j + 4 * quarter;
                const lanes::Register a = lanes::load(&from[k]), b = lanes::load(&to[k]);
                const lanes::Register settled = lanes::equal(a, b);
                const lanes::Register moved = lanes::add(a, lanes::mul(lanes::sub(b, a), factor));
                const lanes::Register value = lanes::bitOr(lanes::bitAnd(settled, b), lanes::bitAndNot(settled, moved));
                lanes::store(&live[k], value);
                differs[quarter] = lanes::notEqual(value, lanes::load(&applied[k]));
                lanes::store(&applied[k], value);
            }
            lanes::storeBools(&changed[j], differs[0], differs[1], differs[2], differs[3]);
        }
        for (; j < count; ++j)
        {
            const float a = from[j], b = to[j];
            const float value = a == b ? b : a + (b - a) * t;
            live[j] = value;
            changed[j] = value != applied[j];
            applied[j] = value;
        }
    }
};

void BM_MixerValues_Floor(benchmark::State& state)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAudio);
    audio::mixer::AudioMixerConstant* constant = TwoSnapshotMixer(allocator);
    const uint32_t count = constant->snapshots[0].valueCount;
    MixerFloorValues floor;
    floor.from.assign(constant->snapshots[0].values.Get(), constant->snapshots[0].values.Get() + count);
    floor.to.assign(constant->snapshots[1].values.Get(), constant->snapshots[1].values.Get() + count);
    floor.live.resize(count);
    floor.applied.assign(floor.from.begin(), floor.from.end());
    floor.changed.reset(new bool[count]);
    audio::mixer::AudioMixerMemory* memory = audio::mixer::CreateAudioMixerMemory(*constant, allocator, 0);
    audio::mixer::CommitAudioMixerValues(*memory);
    audio::mixer::TransitionToSnapshot(*memory, 1, 1.0f);
    audio::mixer::EvaluateAudioMixerValues(*memory, 0.25f);
    floor.Update(0.25f);
    bool same = true;
    for (uint32_t j = 0; j < count; ++j)
        same = same && floor.live[j] == memory->liveValues[j] && floor.changed[j] == memory->changed[j];
    audio::mixer::DestroyAudioMixerMemory(memory, allocator);
    if (!same)
        state.SkipWithError("the floor's values differ from the engine's");
    float t = 0.0f;
    for (auto _ : state)
    {
        t = std::min(t + 1e-12f, 1.0f);
        floor.Update(t);
        benchmark::DoNotOptimize(floor.live[0]);
    }
    audio::mixer::DestroyAudioMixerConstant(constant, allocator);
}

const std::vector<float>& DecibelInputs()
{
    static const std::vector<float> s_Inputs = []
    {
        std::vector<float> inputs(4096);
        for (size_t i = 0; i < inputs.size(); ++i)
            inputs[i] = -79.0f + 99.0f * float(i) / float(inputs.size());
        return inputs;
    }();
    return s_Inputs;
}

void BM_Decibels_Fast(benchmark::State& state)
{
    const std::vector<float>& inputs = DecibelInputs();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float decibels : inputs)
            sum += audio::mixer::FastDecibelsToGain(decibels);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Decibels_Powf(benchmark::State& state)
{
    const std::vector<float>& inputs = DecibelInputs();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float decibels : inputs)
            sum += powf(10.0f, decibels * 0.05f);
        benchmark::DoNotOptimize(sum);
    }
}

// One stereo kit block through the fader at a held gain of 0.5, then through a duck whose side
// chain is loud enough to duck: the two units a group's chain always runs.
const unsigned int kUnitBlockFrames = 1024;

std::vector<float> UnitBlock()
{
    std::vector<float> block(kUnitBlockFrames * 2);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.7f;
    return block;
}

// The fader at a held gain of one half, then the duck at its defaults over a loud side chain, as
// a mixer's group runs them on one stereo block.
struct FaderAndDuckUnits
{
    audio::mixer::ChannelGroupData fader;
    VeltoAudioEffectState faderState;
    std::vector<float> sideChain;
    VeltoAudioEffectState duckState;
    std::vector<float> middle;

    FaderAndDuckUnits()
        : sideChain(kUnitBlockFrames * 2, 0.9f)
        , middle(kUnitBlockFrames * 2)
    {
        fader.Initialize(48000);
        fader.flags = audio::mixer::ChannelGroupData::kApplyGain;
        fader.currentGain = 0.5f;
        fader.targetGain = 0.5f;
        faderState = MixerUnitState(&fader, nullptr, kUnitBlockFrames);
        duckState = MixerUnitState(nullptr, sideChain.data(), kUnitBlockFrames);
        audio::mixer::AudioMixerDuckingCreateCallback(&duckState);
    }
    ~FaderAndDuckUnits() { audio::mixer::AudioMixerDuckingDestroyCallback(&duckState); }

    void Block(float* in, float* out)
    {
        audio::mixer::AudioMixerFaderProcessCallback(&faderState, in, middle.data(), kUnitBlockFrames, 2, 2);
        audio::mixer::AudioMixerDuckingProcessCallback(&duckState, middle.data(), out, kUnitBlockFrames, 2, 2);
    }
};

void BM_FaderAndDuck_Callbacks(benchmark::State& state)
{
    FaderAndDuckUnits units;
    std::vector<float> in = UnitBlock();
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        units.Block(in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_FaderAndDuck_PlainGain(benchmark::State& state)
{
    const std::vector<float> input = UnitBlock();
    std::vector<float> middle(input.size()), out(input.size());
    float duckGain = 0.6f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < input.size(); ++i)
            middle[i] = input[i] * 0.5f;
        benchmark::DoNotOptimize(duckGain);
        for (size_t i = 0; i < middle.size(); ++i)
            out[i] = middle[i] * duckGain;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The duck's work written plainly in its own form, at its default parameters (threshold -10 dB,
// ratio 2, knee 10 dB, no make-up, the side chain fully mixed in), where the loud side chain keeps
// the level inside the knee: after the held gain, runs of 64 samples whose detector the envelope
// follows sample by sample (a recurrence, so serially), then the gain curve, a base-2 logarithm and
// power, four levels at a time through the math layer's lanes. Its levels are finite, so no lane
// takes the one-level form. It gives the units' output to the bit (checked before it is timed).
struct FaderAndDuckFloor
{
    const float rate = 48000.0f * 2.0f;
    const float attack = 1.0f - std::pow(0.0099999905f, 1.0f / (rate * 0.1f));
    const float release = 1.0f - std::pow(0.0099999905f, 1.0f / (rate * 0.3f));
    const float scale = std::pow(10.0f, 10.0f / 10.0f);
    const float mix = 1.0f;
    const float knee = 10.0f;
    const float exponent = (1.0f / 2.0f - 1.0f) / 2.0f;
    const float makeup = std::pow(10.0f, 0.0f / 20.0f);
    const float below = std::pow(10.0f, -knee / 10.0f);
    const float above = std::pow(10.0f, knee / 10.0f);
    const float kneeOctaves = exponent * 0.025f / knee * 3.32192809488736f;
    float envelope = 0.0f;

    void Block(const float* input, const float* sideChain, float* middle, float* out, size_t count)
    {
        namespace lanes = math::lanes;
        for (size_t i = 0; i < count; ++i)
            middle[i] = input[i] * 0.5f;
        const size_t kRun = 64;
        float levels[kRun];
        for (size_t start = 0; start < count; start += kRun)
        {
            for (size_t r = 0; r < kRun; ++r)
            {
                const float x = middle[start + r];
                const float d = x + (sideChain[start + r] - x) * mix;
                const float p = 1e-11f + d * d;
                envelope += 1e-16f + (p - envelope) * (p > envelope ? attack : release);
                levels[r] = envelope * scale;
            }
            for (size_t r = 0; r < kRun; r += 4)
            {
                const lanes::Register level = lanes::load(levels + r);
                const lanes::Register octaves = math::LanesLog2(level);
                const lanes::Register x
                    = lanes::add(lanes::mul(lanes::splat(3.01029995663981f), octaves), lanes::splat(knee));
                const lanes::Register insideKnee = lanes::mul(lanes::mul(lanes::splat(kneeOctaves), x), x);
                const lanes::Register aboveKnee = lanes::mul(lanes::splat(exponent), octaves);
                const lanes::Register isAbove = lanes::greater(level, lanes::splat(above));
                const lanes::Register isAtAbove = lanes::equal(level, lanes::splat(above));
                const lanes::Register useAbove = lanes::bitOr(isAbove, isAtAbove);
                const lanes::Register power
                    = lanes::bitOr(lanes::bitAnd(useAbove, aboveKnee), lanes::bitAndNot(useAbove, insideKnee));
                const lanes::Register curved = lanes::mul(lanes::splat(makeup), math::LanesExp2(power));
                const lanes::Register isBelow = lanes::greater(lanes::splat(below), level);
                const lanes::Register gain
                    = lanes::bitOr(lanes::bitAnd(isBelow, lanes::splat(makeup)), lanes::bitAndNot(isBelow, curved));
                lanes::store(out + start + r, lanes::mul(lanes::load(middle + start + r), gain));
            }
        }
    }
};

// True when the floor gives the fader and duck units' output to the bit over a few blocks.
bool FaderAndDuckFloorMatches()
{
    FaderAndDuckUnits units;
    std::vector<float> input = UnitBlock();
    std::vector<float> out(input.size()), floorMiddle(input.size()), floorOut(input.size());
    FaderAndDuckFloor floor;
    bool same = true;
    for (int block = 0; block < 8 && same; ++block)
    {
        units.Block(input.data(), out.data());
        floor.Block(input.data(), units.sideChain.data(), floorMiddle.data(), floorOut.data(), input.size());
        same = std::memcmp(out.data(), floorOut.data(), out.size() * sizeof(float)) == 0;
    }
    return same;
}

void BM_FaderAndDuck_CurveFloor(benchmark::State& state)
{
    static const bool s_Matches = FaderAndDuckFloorMatches();
    if (!s_Matches)
    {
        state.SkipWithError("the fader and duck floor does not give the units' output");
        return;
    }
    const std::vector<float> input = UnitBlock();
    const std::vector<float> sideChain(input.size(), 0.9f);
    std::vector<float> middle(input.size()), out(input.size());
    FaderAndDuckFloor floor;
    for (auto _ : state)
    {
        floor.Block(input.data(), sideChain.data(), middle.data(), out.data(), input.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Mix64Voices_Kit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix64Voices_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VorbisClip_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisClip_OvReadFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerValues_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerValues_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerValues_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decibels_Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decibels_Powf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaderAndDuck_Callbacks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaderAndDuck_CurveFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaderAndDuck_PlainGain)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nkit time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Mix64Voices_Kit", "BM_Mix64Voices_Reference", ratio))
        printf("  %-15s %s  (bound 2)\n", "64 voices", ratio.Text().c_str());
    if (reporter.Ratio("BM_VorbisClip_Kit", "BM_VorbisClip_OvReadFloat", ratio))
        printf("  %-15s %s  (bound 1.2)\n", "Vorbis clip", ratio.Text().c_str());
    // The groups and effects read which values changed since they were applied, and a value whose
    // ends are equal must be its end exactly: the plain interpolation leaves out both, about half of
    // the work, so the bound is on the floor, which does them.
    if (reporter.Ratio("BM_MixerValues_Update", "BM_MixerValues_Reference", ratio))
        printf("  %-15s %s  (no bound: see the floor)%s\n", "mixer values", ratio.Text().c_str(),
            ReferenceDiffers("interpolates the values only: no exact ends, changed flags or applied values").c_str());
    if (reporter.Ratio("BM_MixerValues_Update", "BM_MixerValues_Floor", ratio))
        printf("  %-15s %s  (bound 1.5)%s\n", "mixer values", ratio.Text().c_str(),
            ReferenceDiffers("floor: interpolation to exact ends, changed flags against the applied values, their copy")
                .c_str());
    if (reporter.Ratio("BM_Decibels_Fast", "BM_Decibels_Powf", ratio))
        printf("  %-15s %s  (bound 0.5)%s\n", "fast decibels", ratio.Text().c_str(),
            ReferenceDiffers("the exact powf: the fast form approximates it").c_str());
    // The duck must follow its side chain and work out its gain curve at every sample, a logarithm
    // and a power that the plain gain leaves out: the bound is on the floor, which does that work.
    if (reporter.Ratio("BM_FaderAndDuck_Callbacks", "BM_FaderAndDuck_PlainGain", ratio))
        printf("  %-15s %s  (no bound: see the floor)%s\n", "fader and duck", ratio.Text().c_str(),
            ReferenceDiffers("a fixed gain per unit: the duck's gain curve, a logarithm and a power a sample, is not "
                             "computed")
                .c_str());
    if (reporter.Ratio("BM_FaderAndDuck_Callbacks", "BM_FaderAndDuck_CurveFloor", ratio))
        printf("  %-15s %s  (bound 1.5)%s\n", "fader and duck", ratio.Text().c_str(),
            ReferenceDiffers("floor: the held gain, then the envelope sample by sample and the gain curve four "
                             "levels at a time, in runs")
                .c_str());
}
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
