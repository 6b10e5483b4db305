#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

namespace Velto
{
class Component;
}

// One particle hitting a collider, in world space.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
    // The component whose game object receives the message; events are grouped by it.
    int receiverInstanceID;
};

// What scripts read of an event.
struct MonoParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
};

// Double buffer: the update collects into the thread array while scripts read the events of the
// previous update from the other one.
class CollisionEvents
{
public:
    CollisionEvents();

    dynamic_array<ParticleCollisionEvent>& GetCollisionEventThreadArray() { return m_Arrays[m_Current]; }
    dynamic_array<ParticleCollisionEvent>& GetCollisionEventScriptArray() { return m_Arrays[1 - m_Current]; }
    const dynamic_array<ParticleCollisionEvent>& GetCollisionEventScriptArray() const
    {
        return m_Arrays[1 - m_Current];
    }

    void AddEvent(const ParticleCollisionEvent& event) { GetCollisionEventThreadArray().push_back(event); }
    void SwapCollisionEventArrays();
    void Clear();
    int GetCollisionEventCount() const { return static_cast<int>(GetCollisionEventScriptArray().size()); }
    // The script array's events of one game object, in order, at most size of them.
    int GetCollisionEvents(int gameObjectInstanceID, MonoParticleCollisionEvent* out, int size) const;
    // One message pair per receiver group: to the system's game object, then to the receiver's.
    void SendCollisionEvents(Velto::Component& system) const;
    void SortCollisionEventThreadArray();

private:
    dynamic_array<ParticleCollisionEvent> m_Arrays[2];
    int m_Current;
};

bool SortCollisionEventsByGameObject(const ParticleCollisionEvent& a, const ParticleCollisionEvent& b);
