// The collision module against planes and against doubles of the physics services that answer
// batched queries from planes the test places, and the plane cache's keys.
#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Modules/ParticleSystem/StoredVersion1ParticleSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Answers batched queries from one plane y = height facing +y, as the physics module does: the
// count written, none for fewer than one shape or a zero-length ray, one result per hit ray with
// the ray's index. Remembers the indices it was asked about.
class PlaneRaycastDouble : public IRaycast
{
public:
    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& rays, dynamic_array<BatchedRaycastResult, 4>& results,
        unsigned, bool, int maxShapes, QueryTriggerInteraction, bool) override
    {
        std::vector<int> indices;
        int written = 0;
        for (const BatchedRaycast& ray : rays)
        {
            indices.push_back(ray.index);
            if (maxShapes < 1 || SqrMagnitude(ray.to - ray.from) == 0.0f)
                continue;
            const float a = ray.from.y - ray.radius - height, b = ray.to.y - ray.radius - height;
            if (a < 0.0f || b > 0.0f)
                continue;
            const float t = a / (a - b);
            BatchedRaycastResult result;
            result.index = ray.index;
            result.point = ray.from + (ray.to - ray.from) * t;
            result.point.y = height;
            result.normal = Vector3f(0, 1, 0);
            result.colliderInstanceID = 1234;
            result.bodyInstanceID = 5678;
            if (static_cast<std::size_t>(written) < results.size())
                results[written] = result;
            else
                results.push_back(result);
            ++written;
        }
        calls.push_back(indices);
        return written;
    }
    bool Raycast(const Ray&, float, int, QueryTriggerInteraction, RaycastHit&) override { return false; }
    int RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit, alignof(void*)>&) override
    {
        return 0;
    }
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) override { return nullptr; }

    float height = 0.0f;
    std::vector<std::vector<int>> calls;
};

// The 2D service answering from the same plane, at most limit + 1 results.
class PlanePhysics2DDouble : public IPhysics2D
{
public:
    void FixedUpdate() override { }
    void DynamicUpdate() override { }
    ScriptingObject* ConvertCollision2DToScripting(Collision2D*) override { return nullptr; }
    bool Raycast(const Ray&, float, int, RaycastHit2D&) override { return false; }
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D&) override { return nullptr; }
    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& rays, dynamic_array<BatchedRaycastResult, 4>& results,
        unsigned layerMask, int limit) override
    {
        const int written = plane.BatchIntersect(rays, results, layerMask, true, 1, QueryTriggerInteraction(0), true);
        return std::min(written, limit + 1);
    }

    PlaneRaycastDouble plane;
};

template<class Service>
class ServiceScope
{
public:
    ServiceScope(Service* value, Service* (*get)(), void (*set)(Service*))
        : m_Saved(get())
        , m_Set(set)
    {
        set(value);
    }
    ~ServiceScope() { m_Set(m_Saved); }

private:
    Service* m_Saved;
    void (*m_Set)(Service*);
};

class CollisionModuleTest : public testing::Test
{
protected:
    // count particles of size 1 above y = 0 at x = i, falling at 5 units a second, aged agePercent.
    void MakeFalling(int count, float height = 0.2f, float agePercent = 0.0f)
    {
        m_Particles.array_resize(count);
        for (int i = 0; i < count; ++i)
        {
            m_Particles.position[i] = Vector3f(static_cast<float>(i), height, 0.0f);
            m_Particles.velocity[i] = Vector3f(0, -5, 0);
            m_Particles.animatedVelocity[i] = Vector3f(0, 0, 0);
            m_Particles.size[i] = 1.0f;
            m_Particles.agePercent[i] = agePercent;
            m_Particles.invStartLifetime[i] = 1.0f;
            m_Particles.randomSeed[i] = static_cast<std::uint32_t>(i);
        }
    }
    void FloorPlane() { m_State.collisionPlanes.push_back(Plane(Vector3f(0, 1, 0), 0.0f)); }

    ParticleSystemReadOnlyState m_ReadOnly;
    ParticleSystemState m_State;
    ParticleSystemParticles m_Particles;
    CollisionModule m_Module;
};
} // namespace

TEST_F(CollisionModuleTest, FullBounceReflectsAndNoBounceStopsAndKills)
{
    FloorPlane();
    MakeFalling(1);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(1u, m_Particles.array_size());
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 5, 0), m_Particles.velocity[0], 1e-5f));

    m_Module.bounce.SetScalar(0.0f);
    MakeFalling(1);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(1u, m_Particles.array_size());
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), m_Particles.velocity[0], 1e-5f));

    m_Module.minKillSpeed = 0.1f;
    MakeFalling(1);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    EXPECT_EQ(0u, m_Particles.array_size());
}

TEST_F(CollisionModuleTest, RestingParticlesAndParticlesAboveTheirRadiusAreSkipped)
{
    FloorPlane();
    MakeFalling(2);
    m_Particles.velocity[0] = Vector3f(0, 0, 0);
    m_Particles.position[1].y = 3.0f;
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), m_Particles.velocity[0]));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -5, 0), m_Particles.velocity[1]));
}

// Misses before and after hits, a particle reaching only the second plane, and one whose position
// is not a number: each bounces off the first plane it touches, in plane order, or is left alone.
TEST_F(CollisionModuleTest, EachParticleBouncesOffTheFirstPlaneItTouches)
{
    FloorPlane();
    // A wall x = 10 facing -x, second in plane order.
    m_State.collisionPlanes.push_back(Plane(Vector3f(-1, 0, 0), 10.0f));
    MakeFalling(6, 3.0f);
    m_Particles.position[2] = Vector3f(9.8f, 3.0f, 0.0f);
    m_Particles.velocity[2] = Vector3f(5, 0, 0);
    m_Particles.position[3].y = 0.2f;
    m_Particles.position[4] = Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.0f);
    // Touches both: the floor comes first.
    m_Particles.position[5] = Vector3f(9.8f, 0.2f, 0.0f);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(6u, m_Particles.array_size());
    const Vector3f expected[6] = { Vector3f(0, -5, 0), Vector3f(0, -5, 0), Vector3f(-5, 0, 0), Vector3f(0, 5, 0),
        Vector3f(0, -5, 0), Vector3f(0, 5, 0) };
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(CompareApproximately(expected[i], m_Particles.velocity[i], 1e-5f)) << i;
}

// Eleven particles well above the floor but one, at each place in a group of four or after the
// groups, with one not a number before it: only that one bounces.
TEST_F(CollisionModuleTest, TheOneLowParticleAmongManyBounces)
{
    FloorPlane();
    for (int low : { 0, 5, 7, 10 })
    {
        MakeFalling(11, 3.0f);
        m_Particles.position[low].y = 0.2f;
        if (low > 0)
            m_Particles.position[low - 1].y = std::numeric_limits<float>::quiet_NaN();
        m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
        ASSERT_EQ(11u, m_Particles.array_size());
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(i == low ? 5.0f : -5.0f, m_Particles.velocity[i].y) << low << " " << i;
    }
}

TEST_F(CollisionModuleTest, HalfTheLifeLostPerCollisionKillsOnTheSecond)
{
    FloorPlane();
    m_Module.energyLossOnCollision.SetScalar(0.5f);
    MakeFalling(1, 0.2f, 10.0f);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(1u, m_Particles.array_size());
    EXPECT_NEAR(60.0f, m_Particles.agePercent[0], 1e-4f);
    m_Particles.position[0].y = 0.2f;
    m_Particles.velocity[0] = Vector3f(0, -5, 0);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    EXPECT_EQ(0u, m_Particles.array_size());
}

TEST_F(CollisionModuleTest, PlanesNeverRecordEvents)
{
    FloorPlane();
    m_Module.collisionMessages = true;
    MakeFalling(3);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    EXPECT_TRUE(m_Particles.GetUsesCollisionEvents());
    EXPECT_TRUE(m_Particles.collisionEvents.GetCollisionEventThreadArray().empty());
    EXPECT_GT(m_Particles.velocity[0].y, 0.0f);
}

TEST_F(CollisionModuleTest, WorldHitsBounceAndRecordEventsWithBothIds)
{
    PlaneRaycastDouble raycast;
    ServiceScope<IRaycast> scope(&raycast, &GetRaycastInterface, &SetRaycastInterface);
    m_Module.type = kCollisionWorld;
    m_Module.collisionMessages = true;
    // Just past the floor after a step of 0.02 s from y = 0.55.
    MakeFalling(2, 0.49f);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(1u, raycast.calls.size());
    EXPECT_EQ((std::vector<int> { 0, 1 }), raycast.calls[0]);
    EXPECT_GT(m_Particles.velocity[0].y, 0.0f);
    const dynamic_array<ParticleCollisionEvent>& events = m_Particles.collisionEvents.GetCollisionEventThreadArray();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(1234, events[0].colliderInstanceID);
    EXPECT_EQ(5678, events[0].receiverInstanceID);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -5, 0), events[0].velocity));
}

TEST_F(CollisionModuleTest, TheCacheTracesARotatingWindowOfTheBudget)
{
    PlaneRaycastDouble raycast;
    raycast.height = -100.0f;
    ServiceScope<IRaycast> scope(&raycast, &GetRaycastInterface, &SetRaycastInterface);
    m_Module.type = kCollisionWorld;
    m_Module.quality = 1;
    MakeFalling(25, 50.0f);
    std::vector<std::pair<int, int>> windows;
    for (int step = 0; step < 4; ++step)
    {
        m_State.rayBudget = 10;
        m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
        const std::vector<int>& traced = raycast.calls.back();
        ASSERT_FALSE(traced.empty());
        windows.emplace_back(traced.front(), traced.back());
        EXPECT_EQ(static_cast<std::size_t>(traced.back() - traced.front() + 1), traced.size());
    }
    const std::vector<std::pair<int, int>> expected = { { 0, 9 }, { 10, 19 }, { 20, 24 }, { 0, 9 } };
    EXPECT_EQ(expected, windows);
}

TEST_F(CollisionModuleTest, QualityZeroIgnoresTheBudget)
{
    PlaneRaycastDouble raycast;
    raycast.height = -100.0f;
    ServiceScope<IRaycast> scope(&raycast, &GetRaycastInterface, &SetRaycastInterface);
    m_Module.type = kCollisionWorld;
    MakeFalling(25, 50.0f);
    m_State.rayBudget = 3;
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(1u, raycast.calls.size());
    EXPECT_EQ(25u, raycast.calls[0].size());
}

TEST_F(CollisionModuleTest, CachedPlanesServeParticlesOutsideTheWindow)
{
    PlaneRaycastDouble raycast;
    ServiceScope<IRaycast> scope(&raycast, &GetRaycastInterface, &SetRaycastInterface);
    m_Module.type = kCollisionWorld;
    m_Module.quality = 1;
    m_Module.voxelSize = 100.0f;
    m_Module.radiusScale = 0.01f;
    // All particles in one cell, just through the floor in this step.
    MakeFalling(4, -0.05f);
    for (int i = 0; i < 4; ++i)
        m_Particles.position[i].x = 0.1f * i;
    m_State.rayBudget = 1;
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    EXPECT_EQ(1u, m_Module.GetPlaneCache().size());
    // The first particle traced; the others read the plane it found and bounce too.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(m_Particles.velocity[i].y, 0.0f) << i;
}

TEST_F(CollisionModuleTest, TwoDimensionalWorldAnswersThroughItsOwnService)
{
    PlanePhysics2DDouble physics2D;
    ServiceScope<IPhysics2D> scope(&physics2D, &GetIPhysics2D, &SetIPhysics2D);
    ServiceScope<IRaycast> noRaycast(nullptr, &GetRaycastInterface, &SetRaycastInterface);
    m_Module.type = kCollisionWorld;
    m_Module.collisionMode = 1;
    MakeFalling(1, 0.49f);
    m_Module.Update(m_ReadOnly, m_State, m_Particles, 0, 0.02f);
    ASSERT_EQ(1u, physics2D.plane.calls.size());
    EXPECT_GT(m_Particles.velocity[0].y, 0.0f);
}

TEST(CollisionModule, ConsistencyClampsTheResponses)
{
    CollisionModule module;
    module.dampen.SetScalar(2.0f);
    module.bounce.SetScalar(3.0f);
    module.energyLossOnCollision.SetScalar(-1.0f);
    module.radiusScale = 0.0f;
    module.CheckConsistency();
    EXPECT_EQ(1.0f, module.dampen.GetScalar());
    EXPECT_EQ(2.0f, module.bounce.GetScalar());
    EXPECT_EQ(0.0f, module.energyLossOnCollision.GetScalar());
    EXPECT_EQ(0.01f, module.radiusScale);
}

TEST(CollisionModule, VersionOneResponsesBecomeConstantCurves)
{
    StoredVersion1CollisionModule stored;
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Base", &tree, 0);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(stored, &bytes, 0));
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    CollisionModule module;
    reader.Transfer(module, "Base");
    reader.GetCachedReader().End();
    EXPECT_TRUE(module.GetEnabled());
    EXPECT_EQ(kMMCScalar, module.bounce.GetMode());
    EXPECT_FLOAT_EQ(0.3f, module.bounce.GetScalar());
    EXPECT_FLOAT_EQ(0.25f, module.dampen.GetScalar());
    EXPECT_FLOAT_EQ(0.5f, module.energyLossOnCollision.GetScalar());
}

TEST(PlaneColliderCache, KeysQuantiseThePositionAndTheDominantDirection)
{
    typedef PlaneColliderCache_dense_hashmap Cache;
    const Vector3f p(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(0x463564B6713E957Bull, Cache::ComputeHash(p, Vector3f(1, 0, 0), 1.0f));
    EXPECT_EQ(0x463564B6713E957Aull, Cache::ComputeHash(p, Vector3f(-1, 0, 0), 1.0f));
    // (0, 0, 0) counts as -x; (1, 1, 0) as +x.
    EXPECT_EQ(Cache::ComputeHash(p, Vector3f(-1, 0, 0), 1.0f), Cache::ComputeHash(p, Vector3f(0, 0, 0), 1.0f));
    EXPECT_EQ(Cache::ComputeHash(p, Vector3f(1, 0, 0), 1.0f), Cache::ComputeHash(p, Vector3f(1, 1, 0), 1.0f));
    // Cells: 0.5 and 0.9 share x and z cells; on y 0.5 and 3.9 share one (four times taller).
    EXPECT_EQ(Cache::ComputeHash(p, Vector3f(0, 1, 0), 1.0f),
        Cache::ComputeHash(Vector3f(0.9f, 3.9f, 0.9f), Vector3f(0, 1, 0), 1.0f));
    // Negative coordinates floor downwards: -0.1 is in cell -1, not 0.
    EXPECT_NE(Cache::ComputeHash(Vector3f(-0.1f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f),
        Cache::ComputeHash(Vector3f(0.1f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f));
    EXPECT_EQ(Cache::ComputeHash(Vector3f(-0.1f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f),
        Cache::ComputeHash(Vector3f(-0.9f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f));
}

TEST(PlaneColliderCache, ReplaceOverwritesAndFindReturnsTheNewPlane)
{
    PlaneColliderCache_dense_hashmap cache;
    Plane plane;
    int a = 7, b = 8;
    EXPECT_FALSE(cache.Find(Vector3f(1, 1, 1), Vector3f(0, -1, 0), plane, a, b, 1.0f));
    EXPECT_EQ(7, a);
    EXPECT_TRUE(cache.Replace(Vector3f(1, 1, 1), Vector3f(0, -1, 0), Plane(Vector3f(0, 1, 0), 2.0f), 1, 2, 1.0f));
    EXPECT_TRUE(cache.Replace(Vector3f(1.5f, 1, 1), Vector3f(0, -1, 0), Plane(Vector3f(0, 1, 0), 3.0f), 4, 5, 1.0f));
    EXPECT_EQ(1u, cache.size());
    ASSERT_TRUE(cache.Find(Vector3f(1.2f, 1, 1), Vector3f(0, -2, 0), plane, a, b, 1.0f));
    EXPECT_EQ(3.0f, plane.distance);
    EXPECT_EQ(4, a);
    EXPECT_EQ(5, b);
    // A position that quantises onto the reserved empty key is refused, not stored.
    const Vector3f huge(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    EXPECT_FALSE(cache.Replace(huge, huge, Plane(Vector3f(0, 1, 0), 0.0f), 0, 0, 1.0f));
}
