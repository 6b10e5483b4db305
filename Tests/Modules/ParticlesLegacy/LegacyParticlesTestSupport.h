#pragma once

#include "Modules/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Ray.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class TimeManager;

// Counts the "OnParticleCollision" messages its game object receives and may run a step inside
// one. It claims the class id of the occlusion area, a component no test produces.
class ParticleCollisionRecorder : public Velto::Component
{
public:
    enum
    {
        kRecorderClassID = 192
    };
    ParticleCollisionRecorder(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kRecorderClassID; }

    // The game objects named by the messages, in arrival order.
    std::vector<Velto::GameObject*> m_Others;
    std::function<void()> m_OnMessage;

    static void RegisterHandlers();
};

// A raycast service whose world is a few planes: the closest hit in front of the ray within its
// distance, naming the plane's game object. It counts the rays it was asked.
class PlaneRaycast : public IRaycast
{
public:
    struct Plane
    {
        Vector3f point;
        Vector3f normal;
        Velto::GameObject* gameObject;
        int layer;
    };
    std::vector<Plane> m_Planes;
    int m_Rays = 0;

    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>&, dynamic_array<BatchedRaycastResult, 4>&, unsigned, bool,
        int, QueryTriggerInteraction, bool) override
    {
        return 0;
    }
    bool Raycast(
        const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers, RaycastHit& hit) override;
    int RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit, alignof(void*)>&) override
    {
        return 0;
    }
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) override;

private:
    std::vector<const Plane*> m_HitPlanes;
};

// Legacy particle components on game objects of the test's own, in a playing world with a time
// manager of the test's own; the emitter list is emptied before and after.
class LegacyParticlesTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestSceneNode& MakeNode(const char* name = "particles");
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        return static_cast<T&>(
            AttachComponent(node, VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault)));
    }
    Velto::Component& AttachComponent(TestSceneNode& node, Velto::Component* component);
    // A component destroyed before the test ends (as a script would destroy it).
    void DestroyComponent(Velto::Component& component);

    // One pass of the player loop's legacy particle slot with this delta time.
    void RunFrame(float deltaTime);
    void SetDeltaTime(float deltaTime);

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<std::unique_ptr<TestSceneNode>> m_TestNodes;
    std::vector<Velto::Component*> m_Components;
    TimeManager* m_Time = nullptr;

private:
    Object* m_PreviousTime = nullptr;
    bool m_WasPlaying = false;
};

// A particle at rest with the given place and life, white.
Particle MakeParticle(const Vector3f& position, float energy, float size = 1.0f);
