#include "Modules/Physics2D/Physics2DState.h"

#include "Modules/Physics2D/CollisionListener2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include "box2d/b2_body.h"
#include "box2d/b2_world.h"

namespace
{
// The library's own blocks (contact and shape pools, the broad phase, chain vertices) live under the
// module's label like the rest of its memory.
void* AllocateBox2DBlock(int32 size)
{
    return malloc_internal(
        size_t(size > 0 ? size : 1), kDefaultMemoryAlignment, kMemPhysics2D, kAllocateOptionNone, __FILE__, __LINE__);
}

void FreeBox2DBlock(void* block)
{
    free_alloc_internal(block, kMemPhysics2D);
}

// Installed while the program starts, before any library object can exist, and kept for the life of
// the process: a block has to go back to the allocator it came from, and a world made by a test or a
// tool before the module starts would otherwise straddle the change.
struct Box2DAllocatorInstallation
{
    Box2DAllocatorInstallation() { b2SetAllocator(&AllocateBox2DBlock, &FreeBox2DBlock); }
};
const Box2DAllocatorInstallation s_Box2DAllocatorInstallation;

// Mass resets of dynamic bodies reach their rigid bodies' settings through this hook; every
// non-static body's user data is its rigid body.
class RigidbodyMassHook2D : public b2BodyMassHook
{
public:
    bool GetMassSettings(b2Body* body, b2BodyMassSettings* settings) override
    {
        const Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (rigidbody == nullptr)
            return false;
        settings->useAutoMass = rigidbody->GetUseAutoMass();
        settings->mass = rigidbody->GetMass();
        settings->hasInertiaOverride = rigidbody->HasInertiaOverride();
        settings->inertia = rigidbody->GetInertiaOverride();
        settings->hasCenterOfMassOverride = rigidbody->HasCenterOfMassOverride();
        settings->centerOfMass = b2Vec2(rigidbody->GetCenterOfMassOverride().x, rigidbody->GetCenterOfMassOverride().y);
        return true;
    }
    void SetAutoMass(b2Body* body, float mass) override
    {
        reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)->StoreAutoMass(mass);
    }
    void MassDataReset(b2Body* body) override
    {
        reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)->UpdateConstraints(false);
    }
};

struct Physics2DState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;
    RigidbodyMassHook2D massHook;

    void CreateWorld(const Vector2f& gravity)
    {
        world = VELTO_NEW(b2World, kMemPhysics2D)(b2Vec2(gravity.x, gravity.y));
        world->SetContactListener(&listener);
        world->SetContactFilter(&filter);
        world->SetBodyMassHook(&massHook);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(0.0f, 0.0f);
        def.angle = 0.0f;
        groundBody = world->CreateBody(&def);
    }

    void DestroyWorld()
    {
        if (world == nullptr)
            return;
        world->DestroyBody(groundBody);
        groundBody = nullptr;
        VELTO_DELETE(world, kMemPhysics2D);
        world = nullptr;
    }
};

Physics2DState* s_Physics2DState = nullptr;

void Physics2DFixedUpdateHook()
{
    if (s_Physics2DState != nullptr && s_Physics2DState->manager != nullptr)
        s_Physics2DState->manager->FixedUpdate();
}

void Physics2DDynamicUpdateHook()
{
    if (s_Physics2DState != nullptr && s_Physics2DState->manager != nullptr)
        s_Physics2DState->manager->DynamicUpdate();
}
} // namespace

void InitializePhysicsManager2D()
{
    if (s_Physics2DState != nullptr)
        return;
    s_Physics2DState = VELTO_NEW(Physics2DState, kMemPhysics2D)();
    s_Physics2DState->manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    s_Physics2DState->CreateWorld(Vector2f(0.0f, -9.81f));
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysics2DUpdate] = &Physics2DDynamicUpdateHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysics2DFixedUpdate] = &Physics2DFixedUpdateHook;
}

void CleanupPhysicsManager2D()
{
    if (s_Physics2DState == nullptr)
        return;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysics2DUpdate] = nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysics2DFixedUpdate] = nullptr;
    s_Physics2DState->DestroyWorld();
    s_Physics2DState->manager = nullptr;
    VELTO_DELETE(s_Physics2DState, kMemPhysics2D);
    s_Physics2DState = nullptr;
}

void RecreatePhysicsWorld2D()
{
    Physics2DState* state = s_Physics2DState;
    if (state == nullptr || state->world == nullptr)
        return;
    if (state->world->GetBodyCount() > 1 || state->world->GetJointCount() != 0
        || state->groundBody->GetFixtureList() != nullptr || state->groundBody->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    state->DestroyWorld();
    state->CreateWorld(gravity);
}

Physics2DManager* GetPhysicsManager2D()
{
    return s_Physics2DState != nullptr ? s_Physics2DState->manager : nullptr;
}

b2World* GetPhysicsWorld2D()
{
    return s_Physics2DState != nullptr ? s_Physics2DState->world : nullptr;
}

b2Body* GetPhysicsGroundBody2D()
{
    return s_Physics2DState != nullptr ? s_Physics2DState->groundBody : nullptr;
}

CollisionListener2D* GetCollisionListener2D()
{
    return s_Physics2DState != nullptr ? &s_Physics2DState->listener : nullptr;
}
