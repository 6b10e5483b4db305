#include "Modules/Physics/PhysicsReports.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <algorithm>

using namespace physx;

namespace
{
const int kTriggerStayMessageBit = 0x200;
const int kStatusTouchFound = PxPairFlag::eNOTIFY_TOUCH_FOUND;
const int kStatusTouchPersists = PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
const int kStatusTouchLost = PxPairFlag::eNOTIFY_TOUCH_LOST;
const PxU16 kDeletedActors = PxContactPairHeaderFlag::eDELETED_ACTOR_0 | PxContactPairHeaderFlag::eDELETED_ACTOR_1;
const PxU16 kDeletedShapes = PxContactPairFlag::eDELETED_SHAPE_0 | PxContactPairFlag::eDELETED_SHAPE_1;
const PxU8 kDeletedTriggerShapes = PxTriggerPairFlag::eDELETED_SHAPE_TRIGGER | PxTriggerPairFlag::eDELETED_SHAPE_OTHER;

Collider* ColliderOf(const PxShape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Vector3f LinearVelocityOf(PxRigidActor* actor)
{
    PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
    return dynamic != nullptr ? ToVector3f(dynamic->getLinearVelocity()) : Vector3f::zero;
}

// A touch found carries the velocities at impact, before the solver stopped the bodies: impact
// sounds and damage scale with them. Other reports take the velocities the step ended with.
Vector3f RelativeVelocityOf(const PxContactPairHeader& header)
{
    if ((header.flags & PxContactPairHeaderFlag::ePRE_SOLVER_VELOCITY) != 0)
        return ToVector3f(header.preSolverVelocities[0]) - ToVector3f(header.preSolverVelocities[1]);
    return LinearVelocityOf(header.actors[0]) - LinearVelocityOf(header.actors[1]);
}

int SupportedMessagesOf(const Velto::Component* component)
{
    const Velto::GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? static_cast<int>(gameObject->GetSupportedMessages()) : 0;
}

void SendToGameObjectOf(Velto::Component& component, const MessageIdentifier& message, MessageData& data)
{
    if (Velto::GameObject* gameObject = component.GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}

void SendCollider(Velto::Component& receiver, const MessageIdentifier& message, Collider& payload)
{
    MessageData data;
    data.SetData(static_cast<Object*>(&payload), kClassIDCollider);
    SendToGameObjectOf(receiver, message, data);
}

// The pair's colliders still own exactly the shapes of its key.
bool PairStillHoldsItsShapes(const ShapePair& key, const TriggerStayState& state)
{
    return state.trigger != nullptr && state.other != nullptr && key.trigger != nullptr && key.other != nullptr
        && state.trigger->GetShape() == key.trigger && state.other->GetShape() == key.other;
}

// Erases, deferred, the live entries for which match says so.
template<class Match>
void EraseDeferredWhere(TriggerStayStates& states, Match match)
{
    std::vector<ShapePair> keys;
    states.ForEachLive(
        [&](const ShapePair& key, TriggerStayState& state)
        {
            if (match(state))
                keys.push_back(key);
        });
    for (const ShapePair& key : keys)
        states.EraseDeferred(key);
}
} // namespace

// ---- trigger state maps ----

TriggerStayState* TriggerStayStates::Find(const ShapePair& pair)
{
    Map::iterator found = m_Map.find(pair);
    return found != m_Map.end() && !found->second.erasePending ? &found->second : nullptr;
}

void TriggerStayStates::Set(const ShapePair& pair, Collider* trigger, Collider* other)
{
    TriggerStayState& state = m_Map[pair];
    state.erasePending = false;
    state.trigger = trigger;
    state.other = other;
}

bool TriggerStayStates::EraseDeferred(const ShapePair& pair)
{
    TriggerStayState* state = Find(pair);
    if (state == nullptr)
        return false;
    state->erasePending = true;
    m_DeferredErase.push_back(pair);
    return true;
}

void TriggerStayStates::ExecuteDeferredErase()
{
    for (const ShapePair& pair : m_DeferredErase)
    {
        Map::iterator found = m_Map.find(pair);
        if (found != m_Map.end() && found->second.erasePending)
            m_Map.erase(found);
    }
    m_DeferredErase.clear();
}

void TriggerStayStates::Clear()
{
    m_Map.clear();
    m_DeferredErase.clear();
}

size_t TriggerStayStates::LiveCount() const
{
    size_t count = 0;
    for (Map::const_iterator it = m_Map.begin(); it != m_Map.end(); ++it)
        count += it->second.erasePending ? 0 : 1;
    return count;
}

// ---- the kit's reports, recorded during the fetch ----

void PhysicsManager::onTrigger(PxTriggerPair* pairs, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxTriggerPair& pair = pairs[i];
        RecordedTrigger record;
        record.status = pair.status;
        if ((pair.flags & kDeletedTriggerShapes) != 0)
        {
            // A removed shape's collider may be gone: the colliders come from the maps only.
            const ShapePair key { pair.triggerShape, pair.otherShape };
            bool known = false;
            if (TriggerStayState* state = m_TriggerStayStates.Find(key))
            {
                record.trigger = state->trigger;
                record.other = state->other;
                m_TriggerStayStates.EraseDeferred(key);
                known = true;
            }
            if (TriggerStayState* state = m_TriggerEnterCache.Find(key))
            {
                record.trigger = state->trigger;
                record.other = state->other;
                m_TriggerEnterCache.EraseDeferred(key);
                known = true;
            }
            if (!known)
                continue;
        }
        else
        {
            record.trigger = ColliderOf(pair.triggerShape);
            record.other = ColliderOf(pair.otherShape);
        }
        m_RecordedTriggers.push_back(record);
    }
}

void PhysicsManager::onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count)
{
    if ((header.flags & kDeletedActors) != 0)
        return;
    PxRigidActor* actor0 = header.actors[0];
    PxRigidActor* actor1 = header.actors[1];
    // The parties' bodies and velocities are the header's: the same for each of its pairs.
    Rigidbody* body0 = actor0 != nullptr ? static_cast<Rigidbody*>(actor0->userData) : nullptr;
    Rigidbody* body1 = actor1 != nullptr ? static_cast<Rigidbody*>(actor1->userData) : nullptr;
    const Vector3f relativeVelocity = RelativeVelocityOf(header);
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxContactPair& pair = pairs[i];
        if ((pair.flags & kDeletedShapes) != 0)
            continue;
        // Records of earlier steps are reused with their point storage: a step of many contacts
        // allocates nothing once the store has grown to it.
        if (m_RecordedContactCount == m_RecordedContacts.size())
            m_RecordedContacts.emplace_back();
        Collision& collision = m_RecordedContacts[m_RecordedContactCount++];
        collision.contacts.clear();
        collision.impulse = Vector3f::zero;
        collision.secondVector = Vector3f::zero;
        collision.status = pair.events;
        collision.reversed = 0;
        collision.body0 = body0;
        collision.body1 = body1;
        collision.collider0 = ColliderOf(pair.shapes[0]);
        collision.collider1 = ColliderOf(pair.shapes[1]);
        if (pair.contactCount > 0)
        {
            // The kit holds a pair's points in the pair: they are read there rather than copied
            // into a buffer for the most a pair can hold, whose zeroing cost more than the record.
            const PxContactPairPoint* points = pair.points;
            const PxU32 extracted = std::min<PxU32>(pair.contactCount, kPxMaxContactPairPoints);
            const bool hasImpulses = (pair.flags & PxContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0;
            collision.contacts.reserve(extracted);
            for (PxU32 p = 0; p < extracted; ++p)
            {
                ContactPoint point;
                point.thisCollider = collision.collider0;
                point.otherCollider = collision.collider1;
                point.point = ToVector3f(points[p].position);
                point.normal = ToVector3f(points[p].normal);
                collision.contacts.push_back(point);
                if (hasImpulses)
                    collision.impulse += ToVector3f(points[p].impulse);
            }
        }
        collision.relativeVelocity = relativeVelocity;
    }
}

void PhysicsManager::onConstraintBreak(PxConstraintInfo* constraints, PxU32 count)
{
    // The external reference is the kit joint; its user data is the joint component.
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxJoint* kitJoint = static_cast<const PxJoint*>(constraints[i].externalReference);
        if (kitJoint != nullptr && kitJoint->userData != nullptr)
            m_BrokenJoints.push_back(static_cast<Velto::Joint*>(kitJoint->userData)->GetInstanceID());
    }
}

// ---- delivery ----

void PhysicsManager::ProcessRecordedReports()
{
    const bool wasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    ProcessTriggerEnterExits();
    ProcessTriggerStays();
    ProcessContacts();
    ProcessJointBreaks();
    SetDisableImmediateDestruction(wasDisabled);
}

void PhysicsManager::SendTriggerMessages(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    SendCollider(trigger, message, other);
    Velto::Component* otherAttached = AttachedRigidbodyOrCollider(other);
    SendCollider(*otherAttached, message, trigger);
    Rigidbody* otherBody = other.GetRigidbody();
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendCollider(other, message, trigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendCollider(*triggerBody, message, other);
}

void PhysicsManager::ProcessTriggerEnterExits()
{
    // Messages may record nothing new, but a handler may destroy colliders: walk a copy.
    std::vector<RecordedTrigger> records;
    records.swap(m_RecordedTriggers);
    for (const RecordedTrigger& record : records)
    {
        if (record.trigger == nullptr || record.other == nullptr)
            continue;
        const ShapePair key { record.trigger->GetShape(), record.other->GetShape() };
        if (key.trigger == nullptr || key.other == nullptr)
            continue;
        const MessageIdentifier* message = nullptr;
        if (record.status == kStatusTouchFound)
        {
            const int mask = SupportedMessagesOf(record.trigger) | SupportedMessagesOf(record.other)
                | SupportedMessagesOf(AttachedRigidbodyOrCollider(*record.other))
                | SupportedMessagesOf(AttachedRigidbodyOrCollider(*record.trigger));
            TriggerStayStates& states
                = (mask & kTriggerStayMessageBit) != 0 ? m_TriggerStayStates : m_TriggerEnterCache;
            states.Set(key, record.trigger, record.other);
            message = &kEnterTrigger;
        }
        else if (record.status == kStatusTouchLost)
        {
            m_TriggerStayStates.EraseDeferred(key);
            m_TriggerEnterCache.EraseDeferred(key);
            message = &kExitTrigger;
        }
        if (message != nullptr)
            SendTriggerMessages(*record.trigger, *record.other, *message);
    }
    m_RecordedTriggers.clear();
}

void PhysicsManager::ProcessTriggerStays()
{
    std::vector<ShapePair> stale;
    std::vector<std::pair<Collider*, Collider*>> live;
    m_TriggerStayStates.ForEachLive(
        [&](const ShapePair& key, TriggerStayState& state)
        {
            if (PairStillHoldsItsShapes(key, state))
                live.emplace_back(state.trigger, state.other);
            else
                stale.push_back(key);
        });
    for (const ShapePair& key : stale)
        m_TriggerStayStates.EraseDeferred(key);
    for (const std::pair<Collider*, Collider*>& pair : live)
    {
        // An earlier message of this walk may have disabled either collider.
        const ShapePair key { pair.first->GetShape(), pair.second->GetShape() };
        if (m_TriggerStayStates.Find(key) != nullptr)
            SendTriggerMessages(*pair.first, *pair.second, kStayTrigger);
    }
}

void PhysicsManager::ProcessContacts()
{
    const MessageIdentifier* const messages[] = { &kEnterContact, &kExitContact, &kStayContact };
    const int statuses[] = { kStatusTouchFound, kStatusTouchLost, kStatusTouchPersists };
    // Nothing records contacts while they are delivered: the kit reports only inside the fetch.
    for (size_t index = 0; index < m_RecordedContactCount; ++index)
    {
        Collision& collision = m_RecordedContacts[index];
        Velto::Component* first
            = collision.body0 != nullptr ? static_cast<Velto::Component*>(collision.body0) : collision.collider0;
        Velto::Component* second
            = collision.body1 != nullptr ? static_cast<Velto::Component*>(collision.body1) : collision.collider1;
        for (int i = 0; i < 3; ++i)
        {
            if ((collision.status & statuses[i]) == 0)
                continue;
            MessageData data;
            data.SetData(&collision, MessageIdentifier::kCollisionParameter);
            collision.reversed = 0;
            if (first != nullptr)
                SendToGameObjectOf(*first, *messages[i], data);
            collision.reversed = 1;
            if (second != nullptr)
                SendToGameObjectOf(*second, *messages[i], data);
        }
    }
    m_RecordedContactCount = 0;
}

void PhysicsManager::ProcessJointBreaks()
{
    std::vector<int> broken;
    broken.swap(m_BrokenJoints);
    for (int instanceID : broken)
    {
        Velto::Joint* joint = dynamic_pptr_cast<Velto::Joint>(InstanceIDToObject(instanceID));
        if (joint == nullptr)
            continue;
        if (joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            Vector3f force, torque;
            joint->GetCurrentForces(force, torque);
            MessageData data;
            data.SetData(Magnitude(force), MessageIdentifier::kFloatParameter);
            joint->GetGameObject().SendMessageAny(kJointBreak, data);
        }
        if (joint->GetGameObjectPtr() != nullptr)
        {
            SetDisableImmediateDestruction(false);
            DestroyObjectHighLevel(joint, true);
            SetDisableImmediateDestruction(true);
        }
    }
}

void PhysicsManager::ExecuteDeferredTriggerErase()
{
    m_TriggerStayStates.ExecuteDeferredErase();
    m_TriggerEnterCache.ExecuteDeferredErase();
}

void PhysicsManager::AddToTriggerStayStatesIfRequired(const Collider* collider)
{
    std::vector<std::pair<ShapePair, TriggerStayState>> moved;
    m_TriggerEnterCache.ForEachLive(
        [&](const ShapePair&, TriggerStayState& state)
        {
            if (state.trigger != nullptr && state.other != nullptr
                && (state.trigger == collider || state.other == collider))
                moved.emplace_back(ShapePair { state.trigger->GetShape(), state.other->GetShape() }, state);
        });
    for (const auto& entry : moved)
        m_TriggerStayStates.Set(entry.first, entry.second.trigger, entry.second.other);
}

void PhysicsManager::AddToTriggerStayStatesIfRequired(const Rigidbody* body)
{
    std::vector<std::pair<ShapePair, TriggerStayState>> moved;
    m_TriggerEnterCache.ForEachLive(
        [&](const ShapePair&, TriggerStayState& state)
        {
            if (state.trigger != nullptr && state.other != nullptr
                && (state.trigger->GetRigidbody() == body || state.other->GetRigidbody() == body))
                moved.emplace_back(ShapePair { state.trigger->GetShape(), state.other->GetShape() }, state);
        });
    for (const auto& entry : moved)
        m_TriggerStayStates.Set(entry.first, entry.second.trigger, entry.second.other);
}

void PhysicsManager::RemoveFromTriggerEnterCacheIfRequired(const Collider* collider)
{
    if (collider == nullptr)
        return;
    auto names
        = [collider](const TriggerStayState& state) { return state.trigger == collider || state.other == collider; };
    EraseDeferredWhere(m_TriggerEnterCache, names);
    EraseDeferredWhere(m_TriggerStayStates, names);
}

void PhysicsManager::RemoveFromTriggerEnterCacheIfRequired(const Rigidbody* body)
{
    if (body == nullptr)
        return;
    auto names = [body](const TriggerStayState& state)
    {
        return (state.trigger != nullptr && state.trigger->GetRigidbody() == body)
            || (state.other != nullptr && state.other->GetRigidbody() == body);
    };
    EraseDeferredWhere(m_TriggerEnterCache, names);
    EraseDeferredWhere(m_TriggerStayStates, names);
}

// ---- pair rules ----

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (a.ShouldIgnoreCollision(&b) == ignore)
        return;
    Collider* both[] = { &a, &b };
    for (Collider* collider : both)
    {
        PxShape* shape = collider->GetShape();
        PxRigidActor* actor = shape != nullptr ? shape->getActor() : nullptr;
        if (actor != nullptr && actor->getScene() != nullptr)
            actor->getScene()->resetFiltering(*actor);
    }
    a.IgnoreCollision(&b, ignore);
    b.IgnoreCollision(&a, ignore);
}

bool PhysicsManager::GetIgnoreCollision(const PxFilterData* data0, const PxFilterData* data1)
{
    if (data0 == nullptr || data1 == nullptr)
        return false;
    const Collider* first = Collider::WordsToPointer(data0->word1, data0->word3);
    const Collider* second = Collider::WordsToPointer(data1->word1, data1->word3);
    return first != nullptr && second != nullptr && first->ShouldIgnoreCollision(second);
}
