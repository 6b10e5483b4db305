#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Collision2D.h"

#include "box2d/b2_world_callbacks.h"

#include <unordered_map>
#include <vector>

// Decides which pairs of colliders may collide: trigger or dynamic, both enabled, layers that
// collide (or the effector's collider mask), and not an ignored pair.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// Turns the library's contact callbacks into one record per touching pair of colliders and, after
// each fixed step, sends the six collision and trigger messages to the objects involved.
class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void ReportCollisions();
    void SetColliderCollisions(Collider2D* collider, int mode);
    void DestroyColliderCollisions(Collider2D* collider);
    void DestroyRigidbodyCollisions(Rigidbody2D* rigidbody);
    bool IsTouching(Collider2D* a, Collider2D* b) const;
    bool IsTouchingLayers(Collider2D* collider, int layerMask) const;
    // True when a collider change stops the record's remaining callbacks.
    static bool ShouldIgnoreContact(int mode);

    typedef std::unordered_map<ColliderPair2D, Collision2D, ColliderPairHashFunctor> CollisionMap;
    const CollisionMap& GetCollisions() const { return m_Collisions; }

private:
    void InvalidateColliderCollisions(Collider2D* collider);
    void SendReports(Collision2D& record);

    CollisionMap m_Collisions;
    std::vector<Collision2D> m_ReportList;
};
