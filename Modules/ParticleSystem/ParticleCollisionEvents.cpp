#include "Modules/ParticleSystem/ParticleCollisionEvents.h"

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

namespace
{
// The game object of the live component an event's receiver id names, or null.
Velto::GameObject* ResolveReceiverGameObject(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(kClassIDComponent))
        return nullptr;
    return static_cast<Velto::Component*>(object)->GetGameObjectPtr();
}

void SendParticleCollision(Velto::GameObject& to, Velto::GameObject& argument)
{
    MessageData data;
    data.SetData(static_cast<Object*>(&argument), kClassIDGameObject);
    to.SendMessageAny(kParticleCollisionEvent, data);
}
} // namespace

CollisionEvents::CollisionEvents()
    : m_Current(0)
{
}

void CollisionEvents::SwapCollisionEventArrays()
{
    m_Current = 1 - m_Current;
    dynamic_array<ParticleCollisionEvent> released;
    GetCollisionEventThreadArray().swap(released);
}

void CollisionEvents::Clear()
{
    for (dynamic_array<ParticleCollisionEvent>& events : m_Arrays)
    {
        dynamic_array<ParticleCollisionEvent> released;
        events.swap(released);
    }
}

int CollisionEvents::GetCollisionEvents(int gameObjectInstanceID, MonoParticleCollisionEvent* out, int size) const
{
    int written = 0;
    for (const ParticleCollisionEvent& event : GetCollisionEventScriptArray())
    {
        if (written >= size)
            break;
        Velto::GameObject* gameObject = ResolveReceiverGameObject(event.receiverInstanceID);
        if (gameObject == nullptr || gameObject->GetInstanceID() != gameObjectInstanceID)
            continue;
        MonoParticleCollisionEvent& record = out[written++];
        record.intersection = event.intersection;
        record.normal = event.normal;
        record.velocity = event.velocity;
        record.colliderInstanceID = event.colliderInstanceID;
    }
    return written;
}

void CollisionEvents::SendCollisionEvents(Velto::Component& system) const
{
    Velto::GameObject* systemObject = system.GetGameObjectPtr();
    if (systemObject == nullptr)
        return;
    bool delivered = false;
    int lastDelivered = 0;
    for (const ParticleCollisionEvent& event : GetCollisionEventScriptArray())
    {
        if (delivered && event.receiverInstanceID == lastDelivered)
            continue;
        Velto::GameObject* receiver = ResolveReceiverGameObject(event.receiverInstanceID);
        if (receiver == nullptr)
            continue;
        SendParticleCollision(*systemObject, *receiver);
        SendParticleCollision(*receiver, *systemObject);
        delivered = true;
        lastDelivered = event.receiverInstanceID;
    }
}

void CollisionEvents::SortCollisionEventThreadArray()
{
    dynamic_array<ParticleCollisionEvent>& events = GetCollisionEventThreadArray();
    if (!events.empty())
        std::sort(events.begin(), events.end(), &SortCollisionEventsByGameObject);
}

bool SortCollisionEventsByGameObject(const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
{
    return a.receiverInstanceID < b.receiverInstanceID;
}
