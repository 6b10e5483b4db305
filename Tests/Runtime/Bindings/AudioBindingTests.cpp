// The audio classes' internal calls, called from C# on an audio manager over the offline output.
#include "AudioBindings.gen.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tests/Runtime/Audio/StandardMixerTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

void ExportAudioMixerBindings();
void ExportAudioMixerSnapshotBindings();
void ExportAudioMixerGroupBindings();

namespace
{
std::vector<std::string> s_AudioBoundNames;
void RecordAudioName(const char* name)
{
    s_AudioBoundNames.push_back(name);
}

// Sources, filters, clips and mixers for script calls, on an audio manager the test starts.
class AudioBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Audio = new AudioManagerTestScope();
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        delete m_Audio;
    }

    template<class T>
    T& Attach(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        gameObject->AddComponentInternal(component);
        component->Reset();
        component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *component;
    }
    AudioClip& Clip(int samples, int channels)
    {
        AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clip);
        m_Objects.push_back(clip);
        EXPECT_TRUE(clip->CreateUserSound("clip", samples, static_cast<short>(channels), 48000, false));
        std::vector<float> values(static_cast<size_t>(samples) * channels, 0.5f);
        EXPECT_TRUE(clip->SetData(values.data(), samples, 0));
        return *clip;
    }
    AudioMixer& Mixer(const char* name) { return MakeStandardMixerForTest(name, m_Objects); }
    static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }
    static MonoString* Text(const char* text) { return mono_string_new(mono_domain_get(), text); }

    AudioManagerTestScope* m_Audio = nullptr;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST(AudioBindingRegistrars, TheFourTablesBindTheirCallsClassByClass)
{
    s_AudioBoundNames.clear();
    SetBoundNameObserver(&RecordAudioName);
    ExportAudioBindings();
    const std::vector<std::string> audio = s_AudioBoundNames;
    s_AudioBoundNames.clear();
    ExportAudioMixerBindings();
    const std::vector<std::string> mixer = s_AudioBoundNames;
    s_AudioBoundNames.clear();
    ExportAudioMixerSnapshotBindings();
    const std::vector<std::string> snapshot = s_AudioBoundNames;
    s_AudioBoundNames.clear();
    ExportAudioMixerGroupBindings();
    const std::vector<std::string> group = s_AudioBoundNames;
    SetBoundNameObserver(nullptr);

    EXPECT_EQ(207u, audio.size());
    EXPECT_EQ(8u, mixer.size());
    EXPECT_EQ(2u, snapshot.size());
    EXPECT_EQ(1u, group.size());
    EXPECT_NE(std::find(mixer.begin(), mixer.end(), "VeltoEngine.Audio.AudioMixer::SetFloat"), mixer.end());
    EXPECT_EQ("VeltoEngine.Audio.AudioMixerGroup::get_audioMixer", group[0]);

    // The first table runs class by class in this order, each class's calls together.
    const struct
    {
        const char* name;
        size_t calls;
    } classes[] = { { "AudioSettings", 10 }, { "AudioClip", 15 }, { "AudioListener", 8 }, { "AudioSource", 72 },
        { "AudioReverbZone", 34 }, { "AudioLowPassFilter", 6 }, { "AudioHighPassFilter", 4 },
        { "AudioDistortionFilter", 2 }, { "AudioEchoFilter", 8 }, { "AudioChorusFilter", 16 },
        { "AudioReverbFilter", 32 } };
    size_t at = 0;
    for (const auto& entry : classes)
    {
        const std::string prefix = std::string("VeltoEngine.") + entry.name + "::";
        for (size_t i = 0; i < entry.calls; ++i, ++at)
        {
            ASSERT_LT(at, audio.size());
            EXPECT_EQ(0u, audio[at].find(prefix)) << audio[at] << " in " << entry.name;
        }
    }
    EXPECT_EQ(audio.size(), at);
}

TEST_F(AudioBindingTest, EveryDeclaredAudioCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* nameSpace;
        const char* className;
        int calls;
    } classes[] = { { "VeltoEngine", "AudioSettings", 10 }, { "VeltoEngine", "AudioClip", 15 },
        { "VeltoEngine", "AudioListener", 8 }, { "VeltoEngine", "AudioSource", 72 },
        { "VeltoEngine", "AudioReverbZone", 34 }, { "VeltoEngine", "AudioLowPassFilter", 6 },
        { "VeltoEngine", "AudioHighPassFilter", 4 }, { "VeltoEngine", "AudioDistortionFilter", 2 },
        { "VeltoEngine", "AudioEchoFilter", 8 }, { "VeltoEngine", "AudioChorusFilter", 16 },
        { "VeltoEngine", "AudioReverbFilter", 32 }, { "VeltoEngine.Audio", "AudioMixer", 8 },
        { "VeltoEngine.Audio", "AudioMixerSnapshot", 2 }, { "VeltoEngine.Audio", "AudioMixerGroup", 1 } };
    for (const auto& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), entry.nameSpace, entry.className);
        ASSERT_NE(nullptr, klass) << entry.className;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_TRUE(count.unbound.empty()) << entry.className << ": " << JoinNames(count.unbound);
        EXPECT_EQ(entry.calls, count.declared) << entry.className;
    }
}

TEST_F(AudioBindingTest, PlayWithTheOldDelayWarnsAndStartsThatManySamplesOfASecondLater)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    ASSERT_EQ(48000, m_Audio->Manager()->GetOutputSampleRate());
    Attach<AudioListener>("ears");
    AudioSource& source = Attach<AudioSource>("speaker");
    source.SetAudioClip(&Clip(48000 * 2, 1));
    m_Audio->Mix(3);

    const struct
    {
        int delay;
        long firstFrame;
        bool warns;
    } rows[] = { { 44100, 48000, true }, { 0, 0, false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.delay);
        AudioKitTest::ClearMixBuffer(m_Audio->Kit());
        int delay = row.delay;
        void* arguments[] = { Wrap(&source), &delay };
        ConsoleCapture console;
        CallTestScript("AudioBindings", "PlayWithOldDelay", arguments);
        EXPECT_EQ(row.warns ? 1 : 0,
            console.Count(
                "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"));
        m_Audio->Manager()->Update();
        m_Audio->Mix(static_cast<int>(row.firstFrame / 1024) + 2);
        const std::vector<float> mix = AudioKitTest::MixBuffer(m_Audio->Kit());
        EXPECT_EQ(row.firstFrame, FirstNonZeroFrame(mix, AudioKitTest::MixChannels(m_Audio->Kit()), 0));
        source.Stop(true);
    }
}

TEST_F(AudioBindingTest, ClipDataChecksItsOffsetBeforeItsArrayAndReadsWholeFrames)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioClip& mono = Clip(1000, 1);
    const struct
    {
        int offset;
        int length;
        const char* result;
    } rows[] = {
        { 1000, 10, "ArgumentException: AudioClip.SetData failed; invalid offsetSamples" },
        { -1, 10, "ArgumentException: AudioClip.SetData failed; invalid offsetSamples" },
        { 999, 0, "ArgumentException: AudioClip.SetData failed; invalid data" },
        { 999, 1, "True" },
    };
    for (const auto& row : rows)
    {
        int offset = row.offset, length = row.length;
        void* arguments[] = { Wrap(&mono), &offset, &length };
        EXPECT_EQ(row.result, CallTestScriptForString("AudioBindings", "SetData", arguments)) << row.offset;
    }

    AudioClip& stereo = Clip(100, 2);
    int length = 11;
    void* arguments[] = { Wrap(&stereo), &length };
    EXPECT_EQ("True,10", CallTestScriptForString("AudioBindings", "GetData", arguments))
        << "11 floats of a stereo clip hold 5 whole frames";
}

TEST_F(AudioBindingTest, WithAudioDisabledTheSettingsAnswerNothingAndSaySo)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Manager()->SetDisableAudio(true);
    m_Audio->Start();
    ASSERT_EQ(nullptr, m_Audio->Kit());
    ConsoleCapture console;
    EXPECT_EQ("0", CallTestScriptForString("AudioBindings", "OutputSampleRate"));
    EXPECT_EQ("-1,-1", CallTestScriptForString("AudioBindings", "DSPBufferSize")) << "the outputs stay unwritten";
    EXPECT_TRUE(console.Contains("Audio system is disabled, so AudioSettings.outputSampleRate cannot be queried. "
                                 "Please check the audio project settings."));
    EXPECT_TRUE(console.Contains("Audio system is disabled, so AudioSettings.GetDSPBufferSize cannot be called. "
                                 "Please check the audio project settings."));
}

TEST_F(AudioBindingTest, ARunningKitAnswersItsRateBufferAndOutputChannels)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    ASSERT_NE(nullptr, m_Audio->Kit());
    EXPECT_EQ("48000", CallTestScriptForString("AudioBindings", "OutputSampleRate"));
    unsigned int length = 0;
    int count = 0;
    ASSERT_EQ(FMOD_OK, m_Audio->Kit()->getDSPBufferSize(&length, &count));
    EXPECT_EQ(std::to_string(length) + "," + std::to_string(count),
        CallTestScriptForString("AudioBindings", "DSPBufferSize"));
    for (int channel : { 0, 1 })
        EXPECT_EQ("ok", CallTestScriptForString("AudioBindings", "Spectrum", std::vector<void*> { &channel }.data()));
    for (int channel : { 2, -1 })
        EXPECT_EQ("ArgumentException: AudioListener.GetSpectrumDataHelper failed; invalid channel",
            CallTestScriptForString("AudioBindings", "Spectrum", std::vector<void*> { &channel }.data()))
            << channel;
}

TEST_F(AudioBindingTest, TransitionToSnapshotsNamesAForeignSnapshotBeforeCountingWeights)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioMixer& mixer = Mixer("Main");
    AudioMixer& other = Mixer("Other");
    AudioMixerSnapshot* own = mixer.FindSnapshotFromName("Quiet");
    AudioMixerSnapshot* foreign = other.FindSnapshotFromName("Quiet");
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, foreign);
    foreign->SetName("Elsewhere");

    const struct
    {
        AudioMixerSnapshot* second;
        int weights;
        const char* result;
    } rows[] = {
        { foreign, 3,
            "ArgumentException: Snapshot 'Elsewhere' passed to AudioMixer.TransitionToSnapshots is not a "
            "snapshot from AudioMixer 'Main'" },
        { nullptr, 3,
            "ArgumentException: null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer "
            "'Main'" },
        { own, 3, "ArgumentException: Number of items in name and weight lists don't match!" },
        { own, 2, "ok" },
    };
    for (const auto& row : rows)
    {
        int weights = row.weights;
        void* arguments[] = { Wrap(&mixer), Wrap(mixer.FindSnapshotFromName("Snapshot")), Wrap(row.second), &weights };
        EXPECT_EQ(row.result, CallTestScriptForString("AudioBindings", "TransitionToSnapshots", arguments));
    }
}

TEST_F(AudioBindingTest, MatchingGroupsComeInTreeOrderAndNoMatchIsAnEmptyArray)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioMixer& mixer = Mixer("Main");
    const struct
    {
        const char* subPath;
        const char* result;
    } rows[] = { { "Mas", "4|Master|Music|Drums|SFX" }, { "Nowhere", "0" } };
    for (const auto& row : rows)
    {
        void* arguments[] = { Wrap(&mixer), Text(row.subPath) };
        EXPECT_EQ(row.result, CallTestScriptForString("AudioBindings", "MatchingGroups", arguments)) << row.subPath;
    }
}

TEST_F(AudioBindingTest, CallsThatDoNotFetchTheirObjectNeverRaiseForADestroyedOne)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioSource& source = Attach<AudioSource>("speaker");
    AudioChorusFilter& chorus = Attach<AudioChorusFilter>("chorus");
    MonoObject* sourceWrapper = Wrap(&source);
    MonoObject* chorusWrapper = Wrap(&chorus);
    void* live[] = { chorusWrapper };
    EXPECT_EQ("0", CallTestScriptForString("AudioBindings", "ChorusFeedback", live));

    Velto::DestroyObjectHighLevel(&source);
    Velto::DestroyObjectHighLevel(&chorus);
    void* oneShot[] = { sourceWrapper, nullptr };
    EXPECT_EQ("ok", CallTestScriptForString("AudioBindings", "PlayOneShot", oneShot));
    void* gone[] = { chorusWrapper };
    EXPECT_EQ("0", CallTestScriptForString("AudioBindings", "ChorusFeedback", gone));
    AudioClip& clip = Clip(100, 1);
    void* withClip[] = { sourceWrapper, Wrap(&clip) };
    EXPECT_EQ(0u, CallTestScriptForString("AudioBindings", "PlayOneShot", withClip).find("NullReferenceException"))
        << "with a clip the source is fetched";
}

// The first time a script asks, the listener's and the source's readings already hear the clip
// that has been playing: a constant 0.5 mono clip, 2D, heard at full level on the left channel.
TEST_F(AudioBindingTest, FirstOutputAndSpectrumReadingsHearWhatPlays)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    Attach<AudioListener>("ears");
    AudioSource& source = Attach<AudioSource>("speaker");
    source.SetAudioClip(&Clip(48000, 1));
    source.Play(0.0);
    m_Audio->Manager()->Update();
    m_Audio->Mix(2);
    void* arguments[] = { Wrap(&source) };
    const std::string readings = CallTestScriptForString("AudioBindings", "FirstReadings", arguments);
    float listener = 0.0f, speaker = 0.0f, bin = 0.0f;
    ASSERT_EQ(3, std::sscanf(readings.c_str(), "%f %f %f", &listener, &speaker, &bin)) << readings;
    EXPECT_NEAR(0.5f, listener, 1e-4f) << readings;
    EXPECT_NEAR(0.5f, speaker, 1e-4f) << readings;
    EXPECT_GT(bin, 0.1f) << readings;
    source.Stop(true);
}

TEST_F(AudioBindingTest, PitchRefusesInfiniteAndNaNWithTheirOwnWarnings)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioSource& source = Attach<AudioSource>("speaker");
    source.SetPitch(1.5f);
    ReadOnlyScriptingObjectOfType<AudioSource> self(Wrap(&source));
    const struct
    {
        float value;
        const char* warning;
    } rows[] = { { std::numeric_limits<float>::infinity(),
                     "Attempt to set pitch to infinite value from script ignored!" },
        { -std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!" },
        { std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!" } };
    for (const auto& row : rows)
    {
        ConsoleCapture console;
        AudioSource_Set_Custom_PropPitch(self, row.value);
        EXPECT_EQ(1, console.Count(row.warning)) << row.value;
        EXPECT_EQ(1.5f, AudioSource_Get_Custom_PropPitch(self));
    }
    AudioSource_Set_Custom_PropPitch(self, 0.5f);
    EXPECT_EQ(0.5f, source.GetPitch());
}

TEST_F(AudioBindingTest, CustomCurvesNeedKeysAndAKnownType)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioSource& source = Attach<AudioSource>("speaker");
    ReadOnlyScriptingObjectOfType<AudioSource> self(Wrap(&source));
    AnimationCurve keyed;
    keyed.Assign(AnimationCurve::Keyframe(0.0f, 1.0f));
    keyed.AddKey(AnimationCurve::Keyframe(4.0f, 0.0f));
    AnimationCurve empty;
    MonoObject* managedKeyed = scripting_object_new(GetCoreScriptingClasses().animationCurve);
    MonoObject* managedEmpty = scripting_object_new(GetCoreScriptingClasses().animationCurve);
    ScriptingObjectWithIntPtrField<AnimationCurve>(managedKeyed).SetPtr(&keyed);
    ScriptingObjectWithIntPtrField<AnimationCurve>(managedEmpty).SetPtr(&empty);

    const struct
    {
        int type;
        MonoObject* curve;
        const char* error;
    } rows[] = {
        { 4, managedKeyed, "Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve." },
        { 0, nullptr, "AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element." },
        { 1, managedEmpty, "AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element." },
    };
    for (const auto& row : rows)
    {
        ConsoleCapture console;
        AudioSource_CUSTOM_SetCustomCurve(self, row.type, ScriptingObjectWithIntPtrField<AnimationCurve>(row.curve));
        EXPECT_TRUE(console.Contains(row.error)) << row.type;
    }

    AudioSource_CUSTOM_SetCustomCurve(self, 3, ScriptingObjectWithIntPtrField<AnimationCurve>(managedKeyed));
    ASSERT_EQ(2, source.GetCustomSpreadCurve().GetKeyCount());
    EXPECT_EQ(1.0f, source.GetCustomSpreadCurve().GetKey(1).time) << "the curve ends at 1";
    MonoObject* copy = AudioSource_CUSTOM_GetCustomCurve(self, 3);
    ASSERT_NE(nullptr, copy);
    AnimationCurve* held = ScriptingObjectWithIntPtrField<AnimationCurve>(copy).GetPtr();
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(2, held->GetKeyCount());
    ScriptingObjectWithIntPtrField<AnimationCurve>(copy).SetPtr(nullptr);
    VELTO_DELETE(held, kMemMono);
    ScriptingObjectWithIntPtrField<AnimationCurve>(managedKeyed).SetPtr(nullptr);
    ScriptingObjectWithIntPtrField<AnimationCurve>(managedEmpty).SetPtr(nullptr);
}

TEST_F(AudioBindingTest, FilterAndZoneSettersStoreWhatTheirComponentsKeep)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    AudioEchoFilter& echo = Attach<AudioEchoFilter>("echo");
    ReadOnlyScriptingObjectOfType<AudioEchoFilter> echoSelf(Wrap(&echo));
    const struct
    {
        float set;
        unsigned int stored;
    } delays[] = { { -10.0f, 0 }, { 499.9f, 499 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& row : delays)
    {
        AudioEchoFilter_Set_Custom_PropDelay(echoSelf, row.set);
        EXPECT_EQ(row.stored, echo.GetDelay()) << row.set;
        EXPECT_EQ(static_cast<float>(row.stored), AudioEchoFilter_Get_Custom_PropDelay(echoSelf));
    }

    AudioReverbZone& zone = Attach<AudioReverbZone>("zone");
    ReadOnlyScriptingObjectOfType<AudioReverbZone> zoneSelf(Wrap(&zone));
    AudioReverbZone_Set_Custom_PropReflectionsDelay(zoneSelf, 0.2f);
    EXPECT_FLOAT_EQ(0.2f, AudioReverbZone_Get_Custom_PropReflectionsDelay(zoneSelf));
    AudioReverbZone_Set_Custom_PropReflectionsDelay(zoneSelf, 5.0f);
    EXPECT_FLOAT_EQ(0.3f, AudioReverbZone_Get_Custom_PropReflectionsDelay(zoneSelf));
    AudioReverbZone_Set_Custom_PropRoom(zoneSelf, 500);
    EXPECT_EQ(0, AudioReverbZone_Get_Custom_PropRoom(zoneSelf)) << "rooms are at most 0";
}

TEST_F(AudioBindingTest, AStreamedScriptClipPlaysWhatItsReaderWrites)
{
    ASSERT_TRUE(MonoStarted());
    m_Audio->Start();
    Attach<AudioListener>("ears");
    float value = 0.25f;
    void* arguments[] = { &value };
    MonoObject* wrapper = CallTestScript("AudioBindings", "StreamedConstant", arguments);
    ASSERT_NE(nullptr, wrapper);
    AudioClip* clip
        = static_cast<AudioClip*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)));
    ASSERT_NE(nullptr, clip);
    m_Objects.push_back(clip);
    EXPECT_EQ(1, clip->GetChannelCount());

    AudioSource& source = Attach<AudioSource>("speaker");
    source.SetAudioClip(clip);
    source.Play(0.0);
    m_Audio->Manager()->Update();
    AudioKitTest::ClearMixBuffer(m_Audio->Kit());
    m_Audio->Mix(4);
    const std::vector<float> mix = AudioKitTest::MixBuffer(m_Audio->Kit());
    ASSERT_FALSE(mix.empty());
    EXPECT_GT(*std::max_element(mix.begin(), mix.end()), 0.0f) << "the reader's samples reach the mix";
    MonoObject* reads = CallTestScript("AudioBindings", "Reads");
    ASSERT_NE(nullptr, reads);
    EXPECT_GT(*static_cast<int*>(mono_object_unbox(reads)), 0);
    source.Stop(true);
}
