#include "Modules/Audio/AudioModule.h"
#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Script filters on sources of an audio manager over the offline output, with the audio module
// published so behaviours reach it.
class AudioScriptFilterTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Audio = new AudioManagerTestScope();
        m_Module = VELTO_NEW(AudioModule, kMemAudio)();
        m_PreviousModule = GetIAudio();
        SetIAudio(m_Module);
        m_Audio->Start();
        ASSERT_NE(nullptr, m_Audio->Kit());
        Velto::GameObject* ears = MakeGameObject("ears");
        AddTransform(*ears);
        Attach<AudioListener>(*ears);
    }
    // The game objects go with their components first (script filters before their sources), the
    // clips after them, the manager last.
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        for (Object* clip : m_Clips)
            DestroySingleObject(clip);
        m_Clips.clear();
        delete m_Audio;
        SetIAudio(m_PreviousModule);
        VELTO_DELETE(m_Module, kMemAudio);
    }

    template<class T>
    T& Attach(Velto::GameObject& gameObject)
    {
        return AttachComponentMadeInPlace<T>(gameObject);
    }

    AudioClip& ConstantClip(float value, int channels)
    {
        AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clip);
        m_Clips.push_back(clip);
        EXPECT_TRUE(clip->CreateUserSound("constant", 4096, static_cast<short>(channels), 48000, false));
        std::vector<float> samples(4096 * static_cast<size_t>(channels), value);
        EXPECT_TRUE(clip->SetData(samples.data(), 4096, 0));
        return *clip;
    }

    // A 2D source on a game object of its own, with a script class beside it when given one.
    AudioSource& Source(AudioClip* clip, MonoClass* script, MonoBehaviour** behaviour = nullptr)
    {
        Velto::GameObject* gameObject = MakeGameObject("speaker");
        AddTransform(*gameObject);
        AudioSource& source = Attach<AudioSource>(*gameObject);
        source.SetPlayOnAwake(false);
        source.SetAudioClip(clip);
        source.SetLoop(true);
        if (script != nullptr)
        {
            MonoBehaviour* added = AddScript(*gameObject, script);
            if (behaviour != nullptr)
                *behaviour = added;
        }
        return source;
    }

    // Frames of blocks played one per frame of the audio manager.
    std::vector<float> Play(AudioSource& source, int blocks)
    {
        source.Play(0.0);
        std::vector<float> mix;
        for (int i = 0; i < blocks; ++i)
        {
            AudioKitTest::ClearMixBuffer(m_Audio->Kit());
            m_Audio->Manager()->Update();
            m_Audio->Mix(1);
            std::vector<float> block = AudioKitTest::MixBuffer(m_Audio->Kit());
            mix.insert(mix.end(), block.begin(), block.end());
        }
        return mix;
    }

    static MonoClass* Script(const char* name) { return TestScriptClassIn("TestScripts.Audio", name); }

    AudioManagerTestScope* m_Audio = nullptr;
    AudioModule* m_Module = nullptr;
    IAudio* m_PreviousModule = nullptr;
    std::vector<Object*> m_Clips;
};

std::string HalvingShape()
{
    return MonoStringToCppChecked(
        CallStaticMonoMethod(TestScriptClassIn("TestScripts.Audio", "HalvingFilter"), "Shape"));
}
} // namespace

TEST_F(AudioScriptFilterTest, AStereoSourceHandsItsScriptWholeStereoBlocksAndHearsTheResult)
{
    ASSERT_NE(nullptr, Script("HalvingFilter"));
    AudioClip& clip = ConstantClip(0.5f, 2);
    AudioSource& plain = Source(&clip, nullptr);
    std::vector<float> reference = Play(plain, 4);
    plain.Stop(true);
    HalvingShape();

    AudioSource& filtered = Source(&clip, Script("HalvingFilter"));
    std::vector<float> mix = Play(filtered, 4);
    filtered.Stop(true);
    EXPECT_EQ("2048,2,4", HalvingShape());
    ASSERT_EQ(reference.size(), mix.size());
    // The last block is whole on both.
    for (size_t i = mix.size() - 2048; i < mix.size(); ++i)
        ASSERT_FLOAT_EQ(reference[i] * 0.5f, mix[i]) << i;
}

TEST_F(AudioScriptFilterTest, AThrowingScriptLogsOnceABlockAndItsBlocksPassThrough)
{
    ASSERT_NE(nullptr, Script("ThrowingFilter"));
    AudioClip& clip = ConstantClip(0.5f, 1);
    AudioSource& plain = Source(&clip, nullptr);
    std::vector<float> reference = Play(plain, 3);
    plain.Stop(true);

    AudioSource& filtered = Source(&clip, Script("ThrowingFilter"));
    ConsoleCapture capture;
    std::vector<float> mix = Play(filtered, 3);
    filtered.Stop(true);
    EXPECT_EQ(3, capture.Count("filter failed"));
    ASSERT_EQ(reference.size(), mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        ASSERT_EQ(reference[i], mix[i]) << i;
}

TEST_F(AudioScriptFilterTest, DestroyingTheBehaviourAClipLessSourcePlaysStopsTheSource)
{
    ASSERT_NE(nullptr, Script("ConstantGenerator"));
    MonoBehaviour* behaviour = nullptr;
    AudioSource& source = Source(nullptr, Script("ConstantGenerator"), &behaviour);
    ASSERT_NE(nullptr, behaviour);
    std::vector<float> mix = Play(source, 2);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NE(0.0f, mix.back());

    behaviour->GetGameObject().RemoveComponentAtIndex(behaviour->GetGameObject().GetComponentCount() - 1);
    DestroySingleObject(behaviour);
    EXPECT_FALSE(source.IsPlaying());
    AudioKitTest::ClearMixBuffer(m_Audio->Kit());
    m_Audio->Manager()->Update();
    m_Audio->Mix(1);
    for (float sample : AudioKitTest::MixBuffer(m_Audio->Kit()))
        ASSERT_EQ(0.0f, sample);
}

TEST_F(AudioScriptFilterTest, WithoutAClipOrAFilterPlayingWarnsAndPlaysNothing)
{
    AudioSource& source = Source(nullptr, nullptr);
    ConsoleCapture capture;
    source.Play(0.0);
    EXPECT_TRUE(capture.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to "
                                 "the audiosource (speaker)."));
    EXPECT_FALSE(source.IsPlaying());
}
