// The effector base: contact dispatch from the listener, the collider mask of the contact filter,
// the recorded contacts and the shared force helpers.
#include "Modules/Physics2D/Effector2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "box2d/b2_body.h"
#include "box2d/b2_contact.h"
#include "box2d/b2_fixture.h"

#include <algorithm>

namespace
{
Collider2D* ColliderOfEffectorFixture(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The effector a collider serves: its game object's effector when the collider is used by one.
Effector2D* ServedEffector(const Collider2D* collider)
{
    return collider != nullptr && collider->GetUsedByEffector() ? Effector2D::EffectorOf(collider) : nullptr;
}

Effector2D::EffectorContact MakeEffectorContact(b2Contact* contact, bool effectorIsA)
{
    b2Fixture* own = effectorIsA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* other = effectorIsA ? contact->GetFixtureB() : contact->GetFixtureA();
    Effector2D::EffectorContact record;
    record.m_EffectorBody = own->GetBody();
    record.m_EffectorCollider = ColliderOfEffectorFixture(own);
    record.m_EffectorFixture = own;
    record.m_EffectorChildIndex = effectorIsA ? contact->GetChildIndexA() : contact->GetChildIndexB();
    record.m_OtherBody = other->GetBody();
    record.m_OtherCollider = ColliderOfEffectorFixture(other);
    record.m_OtherFixture = other;
    record.m_OtherChildIndex = effectorIsA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    record.m_Contact = contact;
    record.m_EffectorIsFixtureA = effectorIsA;
    return record;
}

bool PassesEffectorMask(const Collider2D* collider, const Collider2D* other)
{
    if (!collider->GetUsedByEffector())
        return true;
    const Effector2D* effector = Effector2D::EffectorOf(collider);
    if (effector == nullptr || effector->IgnoreContacts())
        return false;
    const int layer = Layer2DOf(*other);
    if (layer < 0 || layer >= 32 || (static_cast<uint32_t>(effector->GetColliderMask()) & (1u << layer)) == 0)
        return false;
    const b2Body* body = other->GetAttachedBody();
    return body != nullptr && body->GetType() != b2_staticBody;
}
} // namespace

IMPLEMENT_OBJECT_CLASS(Effector2D)
IMPLEMENT_OBJECT_SERIALIZE(Effector2D)

void RegisterClass_Effector2D()
{
    Object::RegisterInitializeClassCallback(kClassIDEffector2D, &Effector2D::RegisterClass,
        &Effector2D::InitializeClass, nullptr, &Effector2D::CleanupClass);
}

Effector2D::Effector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_UseColliderMask(true)
    , m_UpdateNode(this)
    , m_Random(0)
{
}

Effector2D::~Effector2D()
{
    m_UpdateNode.RemoveFromList();
}

void Effector2D::MainThreadCleanup()
{
    m_UpdateNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

void Effector2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad || (mode & (kInstantiateOrCreateFromCodeAwakeFromLoad | 0x10)) != 0)
        RecalculateContacts();
}

void Effector2D::AddToManager()
{
    if (!UseContactUpdate())
        return;
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->AddEffectorUpdates(this);
}

void Effector2D::RemoveFromManager()
{
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->RemoveEffectorUpdates(this);
    else
        m_UpdateNode.RemoveFromList();
}

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RecalculateContacts();
}

void Effector2D::SetColliderMask(int mask)
{
    m_ColliderMask.m_Bits = static_cast<uint32_t>(mask);
    RecalculateContacts();
}

Effector2D* Effector2D::EffectorOf(const Collider2D* collider)
{
    const Velto::GameObject* gameObject = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr
        ? static_cast<Effector2D*>(gameObject->QueryComponentImplementation(kClassIDEffector2D))
        : nullptr;
}

void Effector2D::BeginContact(b2Contact* contact)
{
    for (int side = 0; side < 2; ++side)
    {
        Effector2D* effector
            = ServedEffector(ColliderOfEffectorFixture(side == 0 ? contact->GetFixtureA() : contact->GetFixtureB()));
        if (effector == nullptr)
            continue;
        EffectorContact record = MakeEffectorContact(contact, side == 0);
        // Recorded while disabled too, so the forces resume for contacts still touching.
        if (effector->UseContactUpdate())
            effector->m_Contacts.push_back(record);
        if (effector->GetEnabled())
            effector->BeginContactCallback(record);
    }
}

void Effector2D::PreSolveContact(b2Contact* contact)
{
    for (int side = 0; side < 2; ++side)
    {
        Effector2D* effector
            = ServedEffector(ColliderOfEffectorFixture(side == 0 ? contact->GetFixtureA() : contact->GetFixtureB()));
        if (effector == nullptr || !effector->GetEnabled())
            continue;
        EffectorContact record = MakeEffectorContact(contact, side == 0);
        effector->PreSolveContactCallback(record);
    }
}

void Effector2D::EndContact(b2Contact* contact)
{
    for (int side = 0; side < 2; ++side)
        if (Effector2D* effector
            = EffectorOf(ColliderOfEffectorFixture(side == 0 ? contact->GetFixtureA() : contact->GetFixtureB())))
            effector->RemoveContact(contact);
}

bool Effector2D::UsesEffectorColliderMask(const Collider2D* a, const Collider2D* b)
{
    const Effector2D* effectorA = ServedEffector(a);
    const Effector2D* effectorB = ServedEffector(b);
    return (effectorA != nullptr && effectorA->m_UseColliderMask)
        || (effectorB != nullptr && effectorB->m_UseColliderMask);
}

bool Effector2D::CheckEffectorColliderMask(Collider2D* a, Collider2D* b)
{
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    return PassesEffectorMask(a, b) && PassesEffectorMask(b, a);
}

void Effector2D::RemoveContact(b2Contact* contact)
{
    const auto found = std::find_if(m_Contacts.begin(), m_Contacts.end(),
        [contact](const EffectorContact& record) { return record.m_Contact == contact; });
    if (found != m_Contacts.end())
        m_Contacts.erase(found);
}

void Effector2D::WakeAllContacts()
{
    for (const EffectorContact& record : m_Contacts)
        if (record.m_OtherBody != nullptr)
            record.m_OtherBody->SetAwake(true);
}

void Effector2D::RecalculateContacts()
{
    if (!GetEnabled())
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    bool found = false;
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        Velto::Component* component = gameObject->GetComponentPtrAtIndex(index);
        if (component == nullptr || !Object::IsDerivedFromClassID(component->GetClassID(), kClassIDCollider2D))
            continue;
        Collider2D* collider = static_cast<Collider2D*>(component);
        if (!collider->GetEnabled() || !collider->GetUsedByEffector() || collider->GetFixtures().empty())
            continue;
        collider->RecalculateContacts();
        found = true;
    }
    if (found)
        WakeAllContacts();
}

void Effector2D::ApplyForceWaking(b2Body* body, const b2Vec2& force, const b2Vec2& point)
{
    if (body != nullptr && body->GetType() == b2_dynamicBody)
        body->ApplyForce(force, point, true);
}

void Effector2D::ApplyForceToCenterWaking(b2Body* body, const b2Vec2& force)
{
    if (body != nullptr && body->GetType() == b2_dynamicBody)
        body->ApplyForceToCenter(force, true);
}

void Effector2D::ApplyDrag(b2Body* body, float timeStep, float drag, float angularDrag)
{
    if (body == nullptr || body->GetType() == b2_staticBody)
        return;
    if (drag > 0.0f)
    {
        const b2Vec2 velocity = (1.0f / (1.0f + timeStep * drag)) * body->GetLinearVelocity();
        body->SetLinearVelocity(velocity);
    }
    if (angularDrag > 0.0f && !body->IsFixedRotation())
        body->SetAngularVelocity(body->GetAngularVelocity() * (1.0f / (1.0f + timeStep * angularDrag)));
}

b2Vec2 Effector2D::ChildBoundsCenter(const b2Fixture* fixture, int childIndex)
{
    b2AABB bounds;
    fixture->GetShape()->ComputeAABB(&bounds, fixture->GetBody()->GetTransform(), childIndex);
    return bounds.GetCenter();
}
