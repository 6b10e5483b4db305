#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"

#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

void AudioSceneFixture::SetUp()
{
    AudioManagerFixture::SetUp();
    InitializeSceneTestEnvironment();
    m_Nodes = new SceneNodeFactory();
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, m_Time);
    m_Time->SetDeltaTimeHack(0.02f);
}

void AudioSceneFixture::TearDown()
{
    // As destruction does in the engine, each component leaves its game object before it goes, so
    // no later clean-up walks a component already freed.
    for (Object* object : m_Objects)
    {
        Velto::Component* component = dynamic_cast<Velto::Component*>(object);
        if (component != nullptr && component->GetGameObjectPtr() != nullptr)
            RemoveComponentFromGameObjectInternal(*component);
        DestroySingleObject(object);
    }
    delete m_Nodes;
    SetManagerPtrInContext(kTimeManager, m_PreviousTime);
    DestroySingleObject(m_Time);
    AudioManagerFixture::TearDown();
}

void AudioSceneFixture::StartWithListener()
{
    Start();
    ASSERT_NE(nullptr, Kit());
    TestSceneNode ears = m_Nodes->Make("ears");
    ears.gameObject->Activate();
    Attach<AudioListener>(ears).AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

AudioClip& AudioSceneFixture::SamplesClip(const std::vector<float>& samples, int channels, int rate, const char* name)
{
    AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(clip);
    m_Objects.push_back(clip);
    int frames = static_cast<int>(samples.size()) / channels;
    EXPECT_TRUE(clip->CreateUserSound(name, frames, channels, rate, false));
    EXPECT_TRUE(clip->SetData(samples.data(), frames, 0));
    return *clip;
}

AudioClip& AudioSceneFixture::ConstantClip(float value, int rate)
{
    return SamplesClip(std::vector<float>(4096, value), 1, rate, "constant");
}

TestSceneNode AudioSceneFixture::MakeNode(const char* name, const Vector3f& position)
{
    TestSceneNode node = m_Nodes->Make(name);
    node.transform->SetPosition(position);
    node.gameObject->Activate();
    return node;
}

AudioSource& AudioSceneFixture::SourceAt(const Vector3f& position, AudioClip& clip)
{
    TestSceneNode node = MakeNode("speaker", position);
    AudioSource& source = Attach<AudioSource>(node);
    // As adding the component does: the defaults of a new source.
    source.Reset();
    source.SetPlayOnAwake(false);
    source.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    source.SetAudioClip(&clip);
    source.SetLoop(true);
    return source;
}

std::vector<float> AudioSceneFixture::Frame()
{
    AudioKitTest::ClearMixBuffer(Kit());
    m_Manager->Update();
    Mix(1);
    return AudioKitTest::MixBuffer(Kit());
}

std::vector<float> AudioSceneFixture::Frames(int count)
{
    std::vector<float> all;
    for (int i = 0; i < count; ++i)
    {
        std::vector<float> block = Frame();
        all.insert(all.end(), block.begin(), block.end());
    }
    return all;
}
