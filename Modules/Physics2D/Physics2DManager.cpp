#include "Modules/Physics2D/Physics2DManager.h"

#include "Modules/Physics2D/CollisionListener2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include "box2d/b2_body.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_world.h"

#include <algorithm>

namespace
{
void SetTransformMessageOfClass2D(int classID, bool enabled)
{
    if (Velto::GameObject::HasMessageHandler() && kTransformChanged.messageID >= 0)
        Velto::GameObject::GetMessageHandler().SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
}
} // namespace

Physics2DManager::Physics2DManager()
    : m_TransformMessageEnabled(true)
    , m_RebuildInterpolationList(true)
{
    dynamic_array<ClassIDType> colliderClasses(kMemPhysics2D);
    if (Object::ClassIDToRTTI(kClassIDCollider2D) != nullptr)
        Object::FindAllDerivedClasses(kClassIDCollider2D, colliderClasses, false);
    m_ColliderClassIDs.assign(colliderClasses.begin(), colliderClasses.end());
}

Physics2DManager::~Physics2DManager()
{
    // The nodes belong to the rigid bodies: they are only unlinked.
    while (!m_InterpolationList.empty())
        m_InterpolationList.begin()->RemoveFromList();
    for (DepthList& list : m_DepthLists)
        while (!list.empty())
            list.begin()->RemoveFromList();
}

void Physics2DManager::AddRigidbodyUpdates(Rigidbody2D* rigidbody)
{
    const int depth = std::min(TransformDepth2D(Transform2DOf(*rigidbody)), kDepthListCount - 1);
    ListNode<Rigidbody2D>& node = rigidbody->GetDepthNode();
    node.RemoveFromList();
    m_DepthLists[depth].push_back(node);
    m_RebuildInterpolationList = true;
}

void Physics2DManager::RemoveRigidbodyUpdates(Rigidbody2D* rigidbody)
{
    rigidbody->GetDepthNode().RemoveFromList();
    rigidbody->GetMovementState().node.RemoveFromList();
    m_RebuildInterpolationList = true;
}

void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    for (int classID : m_ColliderClassIDs)
        SetTransformMessageOfClass2D(classID, enabled);
    m_TransformMessageEnabled = enabled;
}

void Physics2DManager::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr)
        return;
    settings->IgnoreLayerCollision(layerA, layerB, ignore);
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (body->GetType() == b2_staticBody || rigidbody == nullptr)
            continue;
        const int layer = Layer2DOf(*rigidbody);
        if (layer != layerA && layer != layerB)
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->Refilter();
    }
}

bool Physics2DManager::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const ColliderPair2D pair(a, b);
    if (ignore)
        m_IgnoreCollisionPairs[pair] = true;
    else if (m_IgnoreCollisionPairs.erase(pair) == 0)
        return;
    a->RecalculateContacts();
    b->RecalculateContacts();
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoreCollisionPairs.find(ColliderPair2D(a, b)) != m_IgnoreCollisionPairs.end();
}

void Physics2DManager::DestroyColliderIgnoreCollisions(Collider2D* collider)
{
    for (auto it = m_IgnoreCollisionPairs.begin(); it != m_IgnoreCollisionPairs.end();)
    {
        if (it->first.first == collider || it->first.second == collider)
            it = m_IgnoreCollisionPairs.erase(it);
        else
            ++it;
    }
}

bool Physics2DManager::IsTouching(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    const CollisionListener2D* listener = GetCollisionListener2D();
    return listener != nullptr && listener->IsTouching(a, b);
}

bool Physics2DManager::IsTouchingLayers(Collider2D* collider, int layerMask) const
{
    if (collider == nullptr)
        return false;
    const CollisionListener2D* listener = GetCollisionListener2D();
    return listener != nullptr && listener->IsTouchingLayers(collider, layerMask);
}

void Physics2DManager::SetColliderCollisions(Collider2D* collider, int mode)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->SetColliderCollisions(collider, mode);
}

void Physics2DManager::DestroyColliderCollisions(Collider2D* collider)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DestroyColliderCollisions(collider);
}

void Physics2DManager::DestroyRigidbodyCollisions(Rigidbody2D* rigidbody)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DestroyRigidbodyCollisions(rigidbody);
}

Velto::GameObject* Physics2DManager::GetGameObjectForRaycastHit(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* rigidbody = hit.collider->GetAttachedRigidbody(false))
        return rigidbody->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}
