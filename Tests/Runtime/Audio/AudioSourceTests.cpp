#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
class AudioSourceTest : public AudioSceneFixture
{
};
} // namespace

TEST_F(AudioSourceTest, DistanceAttenuationFollowsTheRolloffModeAndScale)
{
    struct Case
    {
        int mode;
        float minDistance;
        float maxDistance;
        float rolloffScale;
        float distance;
        float attenuation;
    };
    const Case cases[] = { { 0, 1.0f, 500.0f, 1.0f, 4.0f, 0.25f }, { 0, 1.0f, 500.0f, 2.0f, 4.0f, 1.0f / 7.0f },
        { 0, 1.0f, 500.0f, 2.0f, 0.5f, 1.0f }, { 1, 10.0f, 10.0f, 1.0f, 4.0f, 1.0f },
        { 1, 10.0f, 10.0f, 1.0f, 40.0f, 1.0f }, { 1, 0.0f, 10.0f, 1.0f, 4.0f, 0.6f },
        { 2, 1.0f, 10.0f, 1.0f, 5.0f, 0.5f }, { 7, 1.0f, 10.0f, 1.0f, 5.0f, 1.0f } };
    StartWithListener();
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 4.0f), ConstantClip(0.5f));
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mode * 1000 + row.distance);
        m_Manager->SetRolloffScale(row.rolloffScale);
        source.SetRolloffMode(row.mode);
        source.SetMinDistance(row.minDistance);
        source.SetMaxDistance(row.maxDistance);
        EXPECT_NEAR(row.attenuation, source.EvaluateAttenuationCurve(row.distance), 1e-6f);
    }
}

TEST_F(AudioSourceTest, AFullyThreeDSourceAheadIsHeardAttenuatedInBothChannels)
{
    struct Case
    {
        float rolloffScale;
        int mode;
        float minDistance;
        float maxDistance;
        float heard;
    };
    const Case cases[] = { { 1.0f, 0, 1.0f, 500.0f, 0.125f }, { 2.0f, 0, 1.0f, 500.0f, 0.5f / 7.0f },
        { 1.0f, 1, 10.0f, 10.0f, 0.5f } };
    StartWithListener();
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.heard);
        m_Manager->SetRolloffScale(row.rolloffScale);
        AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 4.0f), ConstantClip(0.5f));
        source.SetSpatialBlendMix(1.0f);
        source.SetRolloffMode(row.mode);
        source.SetMinDistance(row.minDistance);
        source.SetMaxDistance(row.maxDistance);
        source.Play(0.0);
        Frame();
        std::vector<float> mix = Frame();
        ASSERT_FALSE(mix.empty());
        EXPECT_NEAR(row.heard, mix[mix.size() - 2], 1e-5f);
        EXPECT_NEAR(row.heard, mix[mix.size() - 1], 1e-5f);
        source.Stop(true);
        m_Manager->Update();
    }
}

TEST_F(AudioSourceTest, ATwoDSourceTakesItsPanAndLevelsClampToTheirRanges)
{
    StartWithListener();
    AudioSource& source = SourceAt(Vector3f(3.0f, 0.0f, 4.0f), ConstantClip(0.5f));
    source.SetSpatialBlendMix(0.0f);
    source.SetStereoPan(-0.5f);
    source.SetPriority(300);
    source.SetDopplerLevel(7.0f);
    source.SetReverbZoneMix(0.5f);
    source.Play(0.0);
    Frame();
    FMOD::Channel* channel = source.GetMainChannel()->GetFMODChannel();
    ASSERT_NE(nullptr, channel);
    float level = -1.0f, pan = 0.0f, doppler = 0.0f;
    int priority = 0;
    channel->get3DPanLevel(&level);
    channel->getPan(&pan);
    channel->getPriority(&priority);
    channel->get3DDopplerLevel(&doppler);
    EXPECT_EQ(0.0f, level);
    EXPECT_EQ(-0.5f, pan);
    EXPECT_EQ(256, priority);
    EXPECT_EQ(5.0f, doppler);
    FMOD_REVERB_CHANNELPROPERTIES reverb = {};
    channel->getReverbProperties(&reverb);
    EXPECT_EQ(-602, reverb.Room);
    source.SetReverbZoneMix(1.1f);
    Frame();
    channel->getReverbProperties(&reverb);
    EXPECT_EQ(1000, reverb.Room);
}

TEST_F(AudioSourceTest, ADelayedPlayStartsItsFramesAfterTheClockReadAtTheScheduledPass)
{
    struct Case
    {
        int rate;
        double delay;
        long frames;
    };
    for (const Case& row : { Case { 48000, -1.5, 72000 }, Case { 44100, -0.5, 22050 } })
    {
        SCOPED_TRACE(row.rate);
        m_Manager->SetSampleRate(row.rate);
        StartWithListener();
        ASSERT_EQ(row.rate, m_Manager->GetOutputSampleRate());
        AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), ConstantClip(0.5f, row.rate));
        Mix(3);
        AudioKitTest::ClearMixBuffer(Kit());
        source.Play(row.delay);
        m_Manager->Update();
        EXPECT_TRUE(source.HasScheduledStart());
        Mix(static_cast<int>(row.frames / 1024) + 2);
        long first = FirstNonZeroFrame(AudioKitTest::MixBuffer(Kit()), AudioKitTest::MixChannels(Kit()), 0);
        // The buffer starts at the clock the pass read.
        EXPECT_EQ(row.frames, first);
        source.Stop(true);
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        m_Manager->MainThreadCleanup();
        SetManagerPtrInContext(kAudioManager, m_Manager);
    }
}

TEST_F(AudioSourceTest, OneShotsKeepTheSourceListedAndAPausedSourceResumes)
{
    StartWithListener();
    AudioClip& clip = ConstantClip(0.25f);
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), clip);
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(1u, source.GetOneShotCount());
    source.Stop(false);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(1, m_Manager->GetPlayingSourceCount());
    source.Stop(true);
    m_Manager->Update();
    EXPECT_EQ(0u, source.GetOneShotCount());

    source.Play(0.0);
    Frame();
    Frame();
    SoundChannelInstance* playing = source.GetMainChannel().Get();
    ASSERT_NE(nullptr, playing);
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    unsigned int position = source.GetSamplePosition();
    Frame();
    EXPECT_EQ(position, source.GetSamplePosition());
    source.Play(0.0);
    EXPECT_EQ(playing, source.GetMainChannel().Get());
    EXPECT_FALSE(source.IsPaused());
    Frame();
    EXPECT_EQ((position + 1024) % 4096, source.GetSamplePosition());
}

// A one-shot ends inside a mixed block; its end is reported only at the kit's next update, after
// the source's own update has steered every channel. The ended channel is dropped then, not set,
// and the looping main channel plays on.
TEST_F(AudioSourceTest, AFinishedOneShotIsDroppedAndTheLoopingSourcePlaysOn)
{
    StartWithListener();
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), ConstantClip(0.5f));
    source.SetSpatialBlendMix(1.0f);
    source.Play(0.0);
    Frame();
    // Half a block long: it ends inside the next block mixed.
    AudioClip& shot = SamplesClip(std::vector<float>(512, 0.25f), 1, 48000, "shot");
    ConsoleCapture console;
    source.PlayOneShot(shot, 1.0f);
    ASSERT_EQ(1u, source.GetOneShotCount());
    std::vector<float> mix;
    for (int frame = 0; frame < 4; ++frame)
        mix = Frame();
    EXPECT_FALSE(console.Contains("Error executing")) << console.Get();
    EXPECT_EQ(0u, source.GetOneShotCount());
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_FALSE(mix.empty());
    EXPECT_GT(mix.back(), 0.1f) << "the looping clip is still heard";
}

namespace
{
int TestSpatializerCreate(VeltoAudioEffectState*)
{
    return 0;
}

VeltoAudioEffectDefinition s_TestSpatializer;
VeltoAudioEffectDefinition* s_TestSpatializerList[] = { &s_TestSpatializer };

int TestSpatializerPluginCount()
{
    return 1;
}

int TestSpatializerDefinitions(int, VeltoAudioEffectDefinition*** definitions)
{
    *definitions = s_TestSpatializerList;
    return 1;
}

const AudioEffectPluginSource kTestSpatializerSource = { &TestSpatializerPluginCount, &TestSpatializerDefinitions };
} // namespace

TEST_F(AudioSourceTest, ASpatializedSourceLeavesPlacementToThePlugin)
{
    std::memset(&s_TestSpatializer, 0, sizeof(s_TestSpatializer));
    s_TestSpatializer.structsize = sizeof(s_TestSpatializer);
    s_TestSpatializer.flags = VeltoAudioEffectDefinitionFlags_IsSpatializer;
    std::snprintf(s_TestSpatializer.name, sizeof(s_TestSpatializer.name), "TestSpatializer");
    s_TestSpatializer.create = &TestSpatializerCreate;
    SetAudioEffectPluginSource(&kTestSpatializerSource);
    StartWithListener();
    m_Manager->SetSpatializerPlugin("TestSpatializer");
    AudioSource& source = SourceAt(Vector3f(2.0f, 0.0f, 4.0f), ConstantClip(0.5f));
    source.SetSpatialBlendMix(1.0f);
    source.SetSpread(90.0f);
    source.SetStereoPan(0.7f);
    source.SetSpatialize(true);
    source.Play(0.0);
    Frame();
    FMOD::Channel* channel = source.GetMainChannel()->GetFMODChannel();
    ASSERT_NE(nullptr, channel);
    float level = -1.0f, spread = 0.0f, pan = 1.0f;
    channel->get3DPanLevel(&level);
    channel->get3DSpread(&spread);
    channel->getPan(&pan);
    EXPECT_EQ(0.0f, level);
    EXPECT_EQ(180.0f, spread);
    EXPECT_EQ(0.0f, pan);
    source.Cleanup();
    SetAudioEffectPluginSource(nullptr);
}

TEST_F(AudioSourceTest, TheProfilerCaptureShowsTheListenerGroupAndThePlayingChannels)
{
    StartWithListener();
    dynamic_array<AudioProfilerInfo> infos;
    dynamic_array<char> names;
    AudioProfiler::CaptureFrame(infos, names);
    const char start[] = { 0, 'U', 'N', 'K', 'N', 'O', 'W', 'N', 0 };
    ASSERT_GE(names.size(), sizeof(start));
    EXPECT_EQ(0, std::memcmp(names.data(), start, sizeof(start)));
    EXPECT_EQ(0u, names.size() % 4);
    ASSERT_EQ(1u, infos.size());
    EXPECT_STREQ("Audio Listener", names.data() + infos[0].objectNameOffset);
    EXPECT_EQ(64, infos[0].flags);
    EXPECT_EQ(0u, infos[0].parentId);
    EXPECT_EQ(1u, infos[0].uniqueId & 15u);

    AudioClip& clip = ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 4.0f), clip);
    source.SetSpatialBlendMix(1.0f);
    source.Play(0.0);
    Frame();
    AudioProfiler::CaptureFrame(infos, names);
    ASSERT_EQ(2u, infos.size());
    const AudioProfilerInfo& channel = infos[1];
    EXPECT_EQ(infos[0].uniqueId, channel.parentId);
    EXPECT_EQ(2u, channel.uniqueId & 15u);
    EXPECT_EQ(clip.GetInstanceID(), channel.assetInstanceId);
    EXPECT_STREQ("constant", names.data() + channel.assetNameOffset);
    EXPECT_EQ(source.GetGameObject().GetInstanceID(), channel.objectInstanceId);
    EXPECT_STREQ("speaker", names.data() + channel.objectNameOffset);
    EXPECT_EQ(1, channel.playCount);
    EXPECT_NEAR(4.0f, channel.distanceToListener, 1e-5f);
    EXPECT_EQ(1, channel.flags & 1);
    EXPECT_EQ(4096, channel.flags & 4096);
}

TEST_F(AudioSourceTest, ASoundLayerCallOffTheMainThreadIsReported)
{
    Start();
    ASSERT_NE(nullptr, m_Manager->GetSoundManager());
    ConsoleCapture console;
    std::thread([this] { m_Manager->GetSoundManager()->Update(); }).join();
    EXPECT_TRUE(console.Contains("Function Update may only be called from main thread!")) << console.Get();
}

namespace
{
// What the first stored version of a source held: a rolloff of three values, beside the fields of
// the current list a file of that version may carry with their curves over absolute distances.
struct AudioSourceVersion1Data
{
    DECLARE_SERIALIZE(AudioSource)
    bool m_PlayOnAwake = false;
    float m_Volume = 0.8f;
    float m_Pitch = 1.0f;
    float m_MinVolume = 0.1f;
    float m_MaxVolume = 0.9f;
    float m_RolloffFactor = 1.0f;
    bool Loop = true;
    float MaxDistance = 500.0f;
    AnimationCurve panLevelCustomCurve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(m_MinVolume, "m_MinVolume");
        transfer.Transfer(m_MaxVolume, "m_MaxVolume");
        transfer.Transfer(m_RolloffFactor, "m_RolloffFactor");
        transfer.Transfer(Loop, "Loop");
        transfer.Align();
        transfer.Transfer(MaxDistance, "MaxDistance");
        transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
    }
};
} // namespace

TEST_F(AudioSourceTest, FirstVersionDataBuildsItsRolloffCurveOverTheNormalisedDistance)
{
    StartWithListener();
    AudioSourceVersion1Data stored;
    AnimationCurve::Keyframe blend[2]
        = { AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(250.0f, 0.0f) };
    stored.panLevelCustomCurve.Assign(blend, blend + 2);
    TestSceneNode node = m_Nodes->Make("old speaker");
    AudioSource& source = Attach<AudioSource>(node);
    ReadThroughTypeTree(stored, source);
    source.CheckConsistency();

    EXPECT_EQ(AudioSource::kRolloffCustom, source.GetRolloffMode());
    EXPECT_NEAR(0.8f, source.GetVolume(), 1e-6f);
    // Keys at 0, at 0.1 doubling while below 500 (thirteen), and at 500, all over distance / 500.
    const AnimationCurve& rolloff = source.GetCustomRolloffCurve();
    ASSERT_EQ(15, rolloff.GetKeyCount());
    EXPECT_EQ(1.0f, rolloff.GetKey(14).time);
    EXPECT_NEAR(0.1f / 500.0f, rolloff.GetKey(1).time, 1e-9f);
    // Evaluated as the source hears it: the gain of the old law at a key's distance, within the
    // stored volumes (the law's 0.8 / 0 close by is taken as the plain volume).
    struct Case
    {
        float distance;
        float gain;
    };
    for (const Case& row : { Case { 0.0f, 0.8f }, Case { 0.1f * 32.0f, 0.8f / 3.2f }, Case { 0.1f * 4.0f, 0.8f / 0.4f },
             Case { 0.1f * 4096.0f, 0.1f }, Case { 500.0f, 0.1f } })
    {
        SCOPED_TRACE(row.distance);
        EXPECT_NEAR(std::clamp(row.gain, 0.1f, 0.9f), source.EvaluateAttenuationCurve(row.distance), 1e-4f);
    }
    EXPECT_EQ(0.0f, rolloff.GetKey(0).outSlope);
    EXPECT_EQ(0.0f, rolloff.GetKey(14).inSlope);
    // The other distance curves of data below version 2 move onto the same axis.
    const AnimationCurve& spatialBlend = source.GetCustomSpatialBlendCurve();
    ASSERT_EQ(2, spatialBlend.GetKeyCount());
    EXPECT_NEAR(0.5f, spatialBlend.GetKey(1).time, 1e-6f);
}

TEST_F(AudioSourceTest, OutputAndSpectrumDataComeFromTheDryGroupAndAreZerosWithoutIt)
{
    StartWithListener();
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), ConstantClip(0.5f));
    std::vector<float> wave(256, 1.0f);
    source.GetOutputData(wave.data(), 256, 0);
    EXPECT_EQ(std::vector<float>(256, 0.0f), wave);
    std::vector<float> spectrum(256, 1.0f);
    source.GetSpectrumData(spectrum.data(), 256, 0, 0);
    EXPECT_EQ(std::vector<float>(256, 0.0f), spectrum);

    source.SetSpatialBlendMix(0.0f);
    source.Play(0.0);
    Frame();
    Frame();
    // Two blocks after the start the dry group's output is the clip's.
    source.GetOutputData(wave.data(), 256, 1);
    for (float value : wave)
        ASSERT_NEAR(0.5f, value, 1e-5f);
    // A constant signal keeps all its energy in the first bin.
    source.GetSpectrumData(spectrum.data(), 256, 0, 0);
    EXPECT_EQ(0, std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
    EXPECT_GT(spectrum[0], 0.1f);
    EXPECT_NEAR(0.0f, spectrum[10], 1e-3f);
    ConsoleCapture console;
    source.GetOutputData(wave.data(), 256, 5);
    EXPECT_TRUE(console.Contains("Error executing")) << console.Get();
    source.Stop(true);
}
