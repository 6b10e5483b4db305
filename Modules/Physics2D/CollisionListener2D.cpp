#include "Modules/Physics2D/CollisionListener2D.h"

#include "Modules/Physics2D/Effector2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include "box2d/b2_body.h"
#include "box2d/b2_contact.h"
#include "box2d/b2_fixture.h"

namespace
{
Collider2D* ColliderOfFixture(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool IsUsable(const Collider2D* collider)
{
    return collider != nullptr && collider->IsActive() && collider->GetEnabled();
}

b2Body* BodyOfSide(Rigidbody2D* rigidbody)
{
    b2Body* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
    return body != nullptr ? body : GetPhysicsGroundBody2D();
}

b2Vec2 VelocityAtPoint(const b2Body* body, const b2Vec2& point)
{
    return body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), point - body->GetWorldCenter());
}

bool IsAwakeRigidbody(const Rigidbody2D* rigidbody)
{
    return rigidbody != nullptr && rigidbody->GetBody() != nullptr && rigidbody->GetBody()->IsAwake();
}

bool IsOnLayers(const Collider2D* collider, int layerMask)
{
    return collider != nullptr && (layerMask & (1 << Layer2DOf(*collider))) != 0;
}

void SendTo(Velto::Component* receiver, const MessageIdentifier& message, MessageData& data)
{
    if (receiver != nullptr)
        receiver->SendMessageAny(message, data);
}
} // namespace

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const bool sensor = fixtureA->IsSensor() || fixtureB->IsSensor();
    if (!sensor && fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody)
        return false;
    Collider2D* a = ColliderOfFixture(fixtureA);
    Collider2D* b = ColliderOfFixture(fixtureB);
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // An effector with a collider mask decides for its colliders instead of the layer matrix.
    if (Effector2D::UsesEffectorColliderMask(a, b))
    {
        if (!Effector2D::CheckEffectorColliderMask(a, b))
            return false;
    }
    else
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (settings != nullptr && settings->GetIgnoreLayerCollision(Layer2DOf(*a), Layer2DOf(*b)))
            return false;
    }
    const Physics2DManager* manager = GetPhysicsManager2D();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    // Effectors see the contact first: they may have it ignored.
    Effector2D::BeginContact(contact);
    const bool enabled = contact->IsEnabled();
    Collider2D* colliderA = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* colliderB = ColliderOfFixture(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    const ColliderPair2D key(colliderA, colliderB);
    bool rebegin = false;
    CollisionMap::iterator found = m_Collisions.find(key);
    if (found != m_Collisions.end())
    {
        Collision2D& existing = found->second;
        existing.enabled = enabled;
        if (existing.mode == Collision2D::kBegan || existing.mode == Collision2D::kTouching)
        {
            ++existing.touchingCount;
            return;
        }
        rebegin = existing.mode == Collision2D::kRebuilt;
    }
    else
        found = m_Collisions.emplace(key, Collision2D()).first;
    Collision2D& record = found->second;
    if (!rebegin)
        record.reported = false;
    record.touchingCount = 1;
    record.rigidbodyA = colliderA->GetAttachedRigidbody(false);
    record.rigidbodyB = colliderB->GetAttachedRigidbody(false);
    record.flipped = false;
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    record.enabled = enabled;
    record.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.mode = rebegin ? Collision2D::kTouching : Collision2D::kBegan;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Effector2D::EndContact(contact);
    contact->SetIgnored(false);
    Collider2D* colliderA = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* colliderB = ColliderOfFixture(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    CollisionMap::iterator found = m_Collisions.find(ColliderPair2D(colliderA, colliderB));
    if (found == m_Collisions.end())
        return;
    Collision2D& record = found->second;
    if (--record.touchingCount > 0)
        return;
    if (IsUsable(colliderA) && IsUsable(colliderB))
    {
        if (record.mode != Collision2D::kRemoved && record.mode != Collision2D::kRebuilt)
            record.mode = record.reported ? Collision2D::kEnded : Collision2D::kBeganAndEnded;
    }
    else
        record.mode = Collision2D::kRemoved;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Collider2D* colliderA = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* colliderB = ColliderOfFixture(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    CollisionMap::iterator found = m_Collisions.find(ColliderPair2D(colliderA, colliderB));
    if (contact->IsIgnored())
        contact->SetEnabled(false);
    else
        Effector2D::PreSolveContact(contact);
    if (found == m_Collisions.end())
        return;
    Collision2D& record = found->second;
    record.enabled = contact->IsEnabled();
    if (record.mode != Collision2D::kBegan && record.mode != Collision2D::kTouching
        && record.mode != Collision2D::kRebuilt)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    record.pointCount = manifold->pointCount;
    contact->GetWorldManifold(&record.worldManifold);
    const b2Body* bodyA = BodyOfSide(record.rigidbodyA);
    const b2Body* bodyB = BodyOfSide(record.rigidbodyB);
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    const b2Vec2& point = record.worldManifold.points[0];
    const b2Vec2 relative = VelocityAtPoint(bodyB, point) - VelocityAtPoint(bodyA, point);
    record.relativeVelocity = Vector2f(relative.x, relative.y);
}

void CollisionListener2D::ReportCollisions()
{
    for (CollisionMap::iterator it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        Collision2D& record = it->second;
        if (record.mode == Collision2D::kRebuilt)
            record.mode = Collision2D::kEnded;
        switch (record.mode)
        {
        case Collision2D::kEnded:
            m_ReportList.push_back(record);
            it = m_Collisions.erase(it);
            continue;
        case Collision2D::kBeganAndEnded:
            record.mode = Collision2D::kBegan;
            m_ReportList.push_back(record);
            record.mode = Collision2D::kEnded;
            m_ReportList.push_back(record);
            it = m_Collisions.erase(it);
            continue;
        case Collision2D::kRemoved:
            it = m_Collisions.erase(it);
            continue;
        case Collision2D::kBegan:
            record.reported = true;
            m_ReportList.push_back(record);
            record.mode = Collision2D::kTouching;
            break;
        default:
            record.reported = true;
            if (IsAwakeRigidbody(record.rigidbodyA) || IsAwakeRigidbody(record.rigidbodyB))
                m_ReportList.push_back(record);
            record.mode = Collision2D::kTouching;
            break;
        }
        ++it;
    }
    // Scripts may change colliders while the messages go out; the list is indexed, not iterated.
    for (size_t index = 0; index < m_ReportList.size(); ++index)
        SendReports(m_ReportList[index]);
    m_ReportList.clear();
}

void CollisionListener2D::SendReports(Collision2D& record)
{
    const MessageIdentifier* message;
    if (record.trigger)
        message = record.mode == Collision2D::kBegan ? &kTriggerEnter2D
            : record.mode == Collision2D::kEnded     ? &kTriggerExit2D
                                                     : &kTriggerStay2D;
    else
        message = record.mode == Collision2D::kBegan ? &kCollisionEnter2D
            : record.mode == Collision2D::kEnded     ? &kCollisionExit2D
                                                     : &kCollisionStay2D;
    const auto sameObject = [](const Rigidbody2D* rigidbody, const Collider2D* collider)
    {
        return rigidbody != nullptr && collider != nullptr
            && rigidbody->GetGameObjectPtr() == collider->GetGameObjectPtr();
    };
    Velto::Component* receivers[4]
        = { record.rigidbodyA, sameObject(record.rigidbodyA, record.colliderA) ? nullptr : record.colliderA,
              record.rigidbodyB, sameObject(record.rigidbodyB, record.colliderB) ? nullptr : record.colliderB };
    for (int index = 0; index < 4; ++index)
    {
        const bool sideA = index < 2;
        MessageData data;
        if (record.trigger)
            data.SetData(static_cast<Object*>(sideA ? record.colliderB : record.colliderA), kClassIDCollider2D);
        else
        {
            record.flipped = sideA;
            data.SetData(&record, MessageIdentifier::kCollision2DParameter);
        }
        SendTo(receivers[index], *message, data);
        if (index < 3 && ShouldIgnoreContact(record.mode))
            return;
    }
}

void CollisionListener2D::InvalidateColliderCollisions(Collider2D* collider)
{
    for (Collision2D& record : m_ReportList)
        if (record.colliderA == collider || record.colliderB == collider)
            record.mode = Collision2D::kRemoved;
}

void CollisionListener2D::SetColliderCollisions(Collider2D* collider, int mode)
{
    for (CollisionMap::value_type& entry : m_Collisions)
    {
        Collision2D& record = entry.second;
        if (record.mode != Collision2D::kRemoved && (record.colliderA == collider || record.colliderB == collider))
            record.mode = mode;
    }
    InvalidateColliderCollisions(collider);
}

void CollisionListener2D::DestroyColliderCollisions(Collider2D* collider)
{
    for (CollisionMap::iterator it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        if (it->first.first == collider || it->first.second == collider)
            it = m_Collisions.erase(it);
        else
            ++it;
    }
    InvalidateColliderCollisions(collider);
}

void CollisionListener2D::DestroyRigidbodyCollisions(Rigidbody2D* rigidbody)
{
    for (CollisionMap::iterator it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        if (it->second.rigidbodyA == rigidbody || it->second.rigidbodyB == rigidbody)
            it = m_Collisions.erase(it);
        else
            ++it;
    }
    for (Collision2D& record : m_ReportList)
        if (record.rigidbodyA == rigidbody || record.rigidbodyB == rigidbody)
            record.mode = Collision2D::kRemoved;
}

bool CollisionListener2D::IsTouching(Collider2D* a, Collider2D* b) const
{
    if (a == b)
        return false;
    CollisionMap::const_iterator found = m_Collisions.find(ColliderPair2D(a, b));
    return found != m_Collisions.end() && found->second.enabled
        && (found->second.mode == Collision2D::kBegan || found->second.mode == Collision2D::kTouching);
}

bool CollisionListener2D::IsTouchingLayers(Collider2D* collider, int layerMask) const
{
    for (const CollisionMap::value_type& entry : m_Collisions)
    {
        const Collision2D& record = entry.second;
        if (!record.enabled || (record.mode != Collision2D::kBegan && record.mode != Collision2D::kTouching))
            continue;
        if ((record.colliderA == collider && IsOnLayers(record.colliderB, layerMask))
            || (record.colliderB == collider && IsOnLayers(record.colliderA, layerMask)))
            return true;
    }
    return false;
}

bool CollisionListener2D::ShouldIgnoreContact(int mode)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetChangeStopsCallbacks()
        && (mode == Collision2D::kRemoved || mode == Collision2D::kRebuilt);
}
