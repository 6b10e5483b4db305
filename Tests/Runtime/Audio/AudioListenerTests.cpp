#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <vector>

namespace
{
class AudioListenerTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        InitializeSceneTestEnvironment();
        m_Nodes = new SceneNodeFactory();
        m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kTimeManager, m_Time);
        m_Time->SetDeltaTimeHack(0.02f);
        Start();
    }
    void TearDown() override
    {
        for (AudioListener* listener : m_Listeners)
            DestroySingleObject(listener);
        for (Object* component : m_Components)
            DestroySingleObject(component);
        delete m_Nodes;
        SetManagerPtrInContext(kTimeManager, m_PreviousTime);
        DestroySingleObject(m_Time);
        AudioManagerFixture::TearDown();
    }

    // The class table stands in for the listener class here, so the real one is attached by hand.
    AudioListener& AddListener(TestSceneNode& node)
    {
        AudioListener* listener = VELTO_NEW(AudioListener, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(listener);
        m_Listeners.push_back(listener);
        node.gameObject->AddComponentInternal(listener);
        listener->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *listener;
    }

    FMOD_VECTOR KitListenerVelocity()
    {
        FMOD_VECTOR position = {}, velocity = {}, forward = {}, up = {};
        Kit()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
        return velocity;
    }

    SceneNodeFactory* m_Nodes = nullptr;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    std::vector<AudioListener*> m_Listeners;
    std::vector<Object*> m_Components;
};
} // namespace

TEST_F(AudioListenerTest, AListenerMovingOneUnitInAFrameOfTwentyMillisecondsReportsFifty)
{
    TestSceneNode node = m_Nodes->Make("ears");
    node.gameObject->Activate();
    AudioListener& listener = AddListener(node);
    EXPECT_EQ(&listener, m_Manager->GetAudioListener());
    node.transform->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    m_Manager->Update();
    FMOD_VECTOR velocity = KitListenerVelocity();
    EXPECT_FLOAT_EQ(50.0f, velocity.x);
    EXPECT_FLOAT_EQ(0.0f, velocity.y);
    EXPECT_FLOAT_EQ(0.0f, velocity.z);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), listener.GetLastPosition());
    EXPECT_EQ(2, listener.GetUpdateKind());
    listener.RemoveFromManager();
    EXPECT_EQ(nullptr, m_Manager->GetAudioListener());
}

TEST_F(AudioListenerTest, AListenerUnderARigidBodyUpdatesOnlyInTheFixedStep)
{
    TestSceneNode body = m_Nodes->Make("body");
    body.gameObject->Activate();
    TestComponent* rigidbody
        = VELTO_NEW(TestComponent, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault, kClassIDRigidbody);
    Object::AllocateAndAssignInstanceID(rigidbody);
    m_Components.push_back(rigidbody);
    body.gameObject->AddComponentInternal(rigidbody);
    TestSceneNode ears = m_Nodes->Make("ears", body.transform);
    ears.gameObject->Activate();
    AudioListener& listener = AddListener(ears);
    body.transform->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    m_Manager->Update();
    EXPECT_EQ(1, listener.GetUpdateKind());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), listener.GetLastPosition());
    m_Manager->FixedUpdate();
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), listener.GetLastPosition());
    EXPECT_FLOAT_EQ(50.0f, KitListenerVelocity().x);
    listener.RemoveFromManager();
}
