#pragma once

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <vector>

class TimeManager;

// An audio manager over the offline output with a scene: a listener at the origin facing +z,
// sources placed by the test, clips made by script. Components made here go with the fixture.
class AudioSceneFixture : public AudioManagerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    template<class T>
    T& Attach(Velto::GameObject& gameObject)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Objects.insert(m_Objects.begin(), component);
        gameObject.AddComponentInternal(component);
        return *component;
    }
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        return Attach<T>(*node.gameObject);
    }

    // A component on a game object of its own, never awakened.
    template<class T>
    T& LooseComponent()
    {
        TestSceneNode node = MakeNode("loose", Vector3f(0.0f, 0.0f, 0.0f));
        return Attach<T>(node);
    }
    // A component as adding it makes it: defaults, the consistency check, the awakening.
    template<class T>
    T& AddAwakeComponent(Velto::GameObject& gameObject)
    {
        T& component = Attach<T>(gameObject);
        component.Reset();
        component.CheckConsistency();
        component.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return component;
    }

    void StartWithListener();
    // A looping mono clip of constant samples.
    AudioClip& ConstantClip(float value, int rate = 48000);
    // A clip of the given interleaved samples.
    AudioClip& SamplesClip(
        const std::vector<float>& samples, int channels, int rate = 48000, const char* name = "samples");
    AudioSource& SourceAt(const Vector3f& position, AudioClip& clip);
    TestSceneNode MakeNode(const char* name, const Vector3f& position);
    // One frame: the manager's update (scheduled starts, placement, the kit's update), then a block.
    std::vector<float> Frame();
    // The frames of several such frames, one after the other.
    std::vector<float> Frames(int count);

    SceneNodeFactory* m_Nodes = nullptr;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    std::vector<Object*> m_Objects;
};
