#include "Modules/ParticleSystem/Modules/CollisionModule.h"

#include "Modules/ParticleSystem/Modules/ParticleLaneLoops.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kNothingToHit = std::numeric_limits<float>::max();
const float kParallelLimit = 1.0f / 8388608.0f; // 2^-23

// The plane a particle may hit this step, and who owns it.
struct ColliderInfo
{
    Vector3f normal;
    float distance; // kNothingToHit: no plane
    bool exact; // found for this very step: no direction or range checks
    int colliderInstanceID;
    int rigidbodyInstanceID;

    void Reset(bool exactHit)
    {
        normal = Vector3f(0, 0, 0);
        distance = kNothingToHit;
        exact = exactHit;
        colliderInstanceID = -1;
        rigidbodyInstanceID = -1;
    }
};

struct CollisionParameters
{
    const MinMaxCurve* bounce;
    const MinMaxCurve* energyLoss;
    const MinMaxCurve* dampen;
    float minKillSpeedSquared;
    float radiusScale;
    PlaneColliderCache_dense_hashmap* cache;
    IRaycast* raycast;
    IPhysics2D* physics2D;
    int budget;
    std::size_t firstToTrace;
    float voxelSize;
};

struct CollisionInfo
{
    std::size_t traced = 0;
    std::size_t fromCache = 0;
    std::size_t planeHits = 0;
    dynamic_array<ColliderInfo> records = dynamic_array<ColliderInfo>(kMemTempAlloc);
};

float RadiusOf(const ParticleSystemParticles& particles, std::size_t i, float radiusScale)
{
    return particles.size[i] * 0.5f * radiusScale;
}

Vector3f TotalVelocity(const ParticleSystemParticles& particles, std::size_t i)
{
    return particles.velocity[i] + particles.animatedVelocity[i];
}

// The first plane, in plane order, the particle at position with this radius touches or is behind;
// planeCount when none.
std::size_t TouchedPlane(const Plane* planes, std::size_t planeCount, const Vector3f& position, float radius)
{
    std::size_t p = 0;
    // Not "> radius": a particle whose position is not a number touches nothing.
    while (p < planeCount && !(Dot(planes[p].normal, position) + planes[p].distance <= radius))
        ++p;
    return p;
}

void PlaneCollision(const ParticleSystemState& state, const ParticleSystemParticles& particles, std::size_t from,
    const CollisionParameters& parameters, CollisionInfo& info)
{
    const std::size_t count = particles.array_size();
    const Plane* planes = state.collisionPlanes.data();
    const std::size_t planeCount = state.collisionPlanes.size();
    const Vector3f* position = particles.position.data();
    const float* size = particles.size.data();
    const float radiusScale = parameters.radiusScale;
    // The records come uninitialised and are read only after a hit: most steps hit nothing, so the
    // particles before the first hit are tested without writing theirs, plane by plane, so that each
    // search for the first particle touching any plane is one tight loop.
    std::size_t first = count;
    for (std::size_t p = 0; p < planeCount; ++p)
    {
        const Vector3f normal = planes[p].normal;
        const float distance = planes[p].distance;
        std::size_t i = from;
        // Four at a time while none of the four touches.
        namespace lanes = math::lanes;
        const lanes::Register nx = lanes::splat(normal.x), ny = lanes::splat(normal.y), nz = lanes::splat(normal.z);
        const lanes::Register d = lanes::splat(distance), half = lanes::splat(0.5f), scale = lanes::splat(radiusScale);
        for (; i + 4 <= first; i += 4)
        {
            lanes::Register x, y, z;
            LoadComponents(position + i, x, y, z);
            const lanes::Register side
                = lanes::add(lanes::add(lanes::add(lanes::mul(ny, y), lanes::mul(nx, x)), lanes::mul(nz, z)), d);
            const lanes::Register radius = lanes::mul(lanes::mul(lanes::load(size + i), half), scale);
            // Apart: beyond the radius, or not comparable.
            const lanes::Register touching = lanes::bitAnd(
                lanes::bitAndNot(lanes::greater(side, radius), lanes::equal(side, side)), lanes::equal(radius, radius));
            if (!lanes::allSet(lanes::bitXor(touching, lanes::fromBits(~0u, ~0u, ~0u, ~0u))))
                break;
        }
        while (i < first && !(Dot(normal, position[i]) + distance <= size[i] * 0.5f * radiusScale))
            ++i;
        first = i;
    }
    if (first == count)
        return;
    for (std::size_t i = from; i < first; ++i)
        info.records[i - from].Reset(false);
    for (std::size_t i = first; i < count; ++i)
    {
        ColliderInfo& record = info.records[i - from];
        record.Reset(false);
        const std::size_t p = TouchedPlane(planes, planeCount, position[i], size[i] * 0.5f * radiusScale);
        if (p == planeCount)
            continue;
        record.normal = planes[p].normal;
        record.distance = planes[p].distance;
        record.colliderInstanceID = record.rigidbodyInstanceID = 0;
        ++info.planeHits;
    }
}

void ReadCache(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    const ParticleSystemParticles& particles, std::size_t i, std::size_t from, float dt,
    const CollisionParameters& parameters, CollisionInfo& info)
{
    ColliderInfo& record = info.records[i - from];
    record.Reset(false);
    Vector3f position = particles.position[i];
    Vector3f start = position - TotalVelocity(particles, i) * dt;
    if (readOnly.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        start = state.localToWorld.MultiplyPoint3(start);
    }
    Plane plane;
    int collider = 0, rigidbody = 0;
    if (!parameters.cache->Find(start, position - start, plane, collider, rigidbody, parameters.voxelSize))
        return;
    record.normal = plane.normal;
    record.distance = plane.distance;
    record.colliderInstanceID = collider;
    record.rigidbodyInstanceID = rigidbody;
    ++info.fromCache;
}

void WorldCollision(const CollisionModule& module, const ParticleSystemReadOnlyState& readOnly,
    const ParticleSystemState& state, const ParticleSystemParticles& particles, std::size_t from, float dt,
    const CollisionParameters& parameters, CollisionInfo& info)
{
    const std::size_t count = particles.array_size();
    const bool cached = parameters.cache != nullptr;
    std::size_t first = from, last = count;
    if (cached)
    {
        first = parameters.firstToTrace;
        last = std::min(count, first + static_cast<std::size_t>(std::max(parameters.budget, 0)));
    }
    const bool local = readOnly.moveWithTransform;

    dynamic_array<BatchedRaycast, 4> rays(kMemTempAlloc);
    rays.reserve(last > first ? last - first : 0);
    for (std::size_t i = first; i < last; ++i)
    {
        const Vector3f position = particles.position[i];
        const Vector3f start = position - TotalVelocity(particles, i) * dt;
        Vector3f end = position;
        if (cached)
            end = start + NormalizeSafe(position - start, Vector3f(0, 0, 0)) * (4.0f * parameters.voxelSize);
        info.records[i - from].Reset(!cached);
        BatchedRaycast ray(static_cast<int>(i), start, end, RadiusOf(particles, i, parameters.radiusScale));
        if (local)
        {
            ray.from = state.localToWorld.MultiplyPoint3(ray.from);
            ray.to = state.localToWorld.MultiplyPoint3(ray.to);
        }
        rays.push_back(ray);
    }
    info.traced = rays.size();

    dynamic_array<BatchedRaycastResult, 4> results(kMemTempAlloc);
    // The 2D service writes only into slots that exist: one per ray.
    results.resize_initialized(rays.size(), BatchedRaycastResult());
    int hits = 0;
    if (!rays.empty())
    {
        if (parameters.raycast != nullptr)
            hits = parameters.raycast->BatchIntersect(rays, results, module.collidesWith.m_Bits,
                module.collidesWithDynamic, module.maxCollisionShapes, QueryTriggerInteraction(0),
                module.interiorCollisions);
        else if (parameters.physics2D != nullptr)
            hits = parameters.physics2D->BatchIntersect(
                rays, results, module.collidesWith.m_Bits, module.maxCollisionShapes);
    }
    // A service answering more than it was given, or with rays it was not given, is not trusted further.
    hits = std::min(std::max(hits, 0), static_cast<int>(results.size()));
    for (int h = 0; h < hits; ++h)
    {
        BatchedRaycastResult result = results[h];
        if (result.index < static_cast<int>(first) || result.index >= static_cast<int>(last))
            continue;
        if (local)
        {
            result.point = state.worldToLocal.MultiplyPoint3(result.point);
            result.normal = state.worldToLocal.MultiplyVector3(result.normal);
        }
        ColliderInfo& record = info.records[static_cast<std::size_t>(result.index) - from];
        record.normal = result.normal;
        record.distance = -Dot(result.point, result.normal);
        record.colliderInstanceID = result.colliderInstanceID;
        record.rigidbodyInstanceID = result.bodyInstanceID;
        if (cached)
        {
            const BatchedRaycast& ray = rays[static_cast<std::size_t>(result.index) - first];
            parameters.cache->Replace(ray.from, ray.to - ray.from, Plane(record.normal, record.distance),
                record.colliderInstanceID, record.rigidbodyInstanceID, parameters.voxelSize);
        }
    }
    if (!cached)
        return;
    for (std::size_t i = from; i < first; ++i)
        ReadCache(readOnly, state, particles, i, from, dt, parameters, info);
    for (std::size_t i = last; i < count; ++i)
        ReadCache(readOnly, state, particles, i, from, dt, parameters, info);
}

void CalculateCollisionResponse(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t i, const Vector3f& hitPoint, const Vector3f& v,
    const ColliderInfo& record, const CollisionParameters& parameters, Rand& rand)
{
    const float bounce = Evaluate(*parameters.bounce, 0.0f, rand.GetFloat());
    const float energyLoss = Evaluate(*parameters.energyLoss, 0.0f, rand.GetFloat());
    const float dampen = Evaluate(*parameters.dampen, 0.0f, rand.GetFloat());
    const Vector3f& n = record.normal;

    Vector3f offset = CollisionModule::ReflectVector(particles.position[i] - hitPoint, n) * (1.0f - dampen);
    offset -= n * (Dot(offset, n) * (1.0f - bounce));
    Vector3f velocity = CollisionModule::ReflectVector(v, n) * (1.0f - dampen);
    velocity -= n * (Dot(velocity, n) * (1.0f - bounce));
    particles.position[i] = hitPoint + offset;
    particles.velocity[i] = velocity - particles.animatedVelocity[i];

    FireCollisionSubEmitters(readOnly, state, particles, i);
    particles.agePercent[i] += energyLoss * 100.0f;

    if (!particles.GetUsesCollisionEvents() || record.colliderInstanceID == 0)
        return;
    ParticleCollisionEvent event;
    event.intersection = hitPoint;
    event.normal = n;
    event.velocity = v;
    if (readOnly.moveWithTransform)
    {
        event.intersection = state.localToWorld.MultiplyPoint3(hitPoint);
        event.normal = state.localToWorld.MultiplyVector3(n);
        event.velocity = state.localToWorld.MultiplyVector3(v);
    }
    event.colliderInstanceID = record.colliderInstanceID;
    event.receiverInstanceID = record.rigidbodyInstanceID;
    particles.collisionEvents.AddEvent(event);
}

void PerformPlaneCollisions(bool worldMode, const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, float dt, const CollisionParameters& parameters,
    CollisionInfo& info, Rand& rand)
{
    std::size_t count = particles.array_size();
    for (std::size_t i = from; i < count;)
    {
        const ColliderInfo& record = info.records[i - from];
        if (record.distance == kNothingToHit)
        {
            ++i;
            continue;
        }
        const Vector3f& n = record.normal;
        const Vector3f v = TotalVelocity(particles, i);
        const Vector3f move = v * dt;
        const Vector3f position = particles.position[i];
        Vector3f hitPoint;
        if (worldMode)
        {
            const Vector3f start = position - move;
            const float s = Dot(n, move);
            if (std::fabs(s) < kParallelLimit || (!record.exact && s >= 0.0f))
            {
                ++i;
                continue;
            }
            const float t = -(Dot(start, n) + record.distance) / s;
            if (!record.exact && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            hitPoint = start + move * t + n * 0.00001f;
        }
        else
        {
            const float radius = RadiusOf(particles, i, parameters.radiusScale);
            const float side = Dot(n, position) + record.distance;
            const float k = Dot(n, v);
            if (side > radius || std::fabs(k) < kParallelLimit)
            {
                ++i;
                continue;
            }
            hitPoint = position + v * ((radius - side) / k);
        }
        CalculateCollisionResponse(readOnly, state, particles, i, hitPoint, v, record, parameters, rand);
        if (particles.agePercent[i] > 100.0f
            || SqrMagnitude(TotalVelocity(particles, i)) < parameters.minKillSpeedSquared)
        {
            info.records[i - from] = info.records[count - 1 - from];
            KillParticle(readOnly, state, particles, i, count);
            continue;
        }
        ++i;
    }
    particles.array_resize(count);
}
} // namespace

void CollisionModule::CheckConsistency()
{
    dampen.SetScalar(std::min(std::max(dampen.GetScalar(), 0.0f), 1.0f));
    bounce.SetScalar(std::min(std::max(bounce.GetScalar(), 0.0f), 2.0f));
    energyLossOnCollision.SetScalar(std::min(std::max(energyLossOnCollision.GetScalar(), 0.0f), 1.0f));
    radiusScale = radiusScale >= 0.01f ? radiusScale : 0.01f;
    // Stored modes outside their enumerations load as the defaults; the shape count sizes each
    // world query's buffers, so one past the cap loads as the default too.
    type = StoredInRangeOr(
        type, int(kCollisionPlanes), int(kCollisionWorld), int(kCollisionPlanes), "Particle collision type");
    collisionMode = StoredInRangeOr(collisionMode, 0, 1, 0, "Particle collision mode");
    quality = StoredInRangeOr(quality, 0, 2, 0, "Particle collision quality");
    maxCollisionShapes
        = StoredInRangeOr(maxCollisionShapes, 0, int(kMaxStoredCollisionShapes), 256, "Particle collision shape count");
}

void CollisionModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state) const
{
    state.collisionPlanes.clear();
    if (type != kCollisionPlanes)
        return;
    for (const PPtr<Velto::Transform>& reference : planes)
    {
        const Velto::Transform* transform = reference;
        if (transform == nullptr)
            continue;
        Plane plane;
        plane.normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 1, 0));
        plane.distance = -Dot(plane.normal, transform->GetPosition());
        plane.NormalizeRobust();
        state.collisionPlanes.push_back(plane);
    }
}

void CollisionModule::Cache(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const
{
    if (type != kCollisionPlanes || !readOnly.moveWithTransform)
        return;
    for (Plane& plane : state.collisionPlanes)
    {
        const Vector3f point = state.worldToLocal.MultiplyPoint3(plane.normal * -plane.distance);
        plane.normal = state.worldToLocal.MultiplyVector3(plane.normal);
        plane.distance = -Dot(plane.normal, point);
        plane.NormalizeRobust();
    }
}

void CollisionModule::FreeCache(ParticleSystemState& state)
{
    state.collisionPlanes.clear();
}

void CollisionModule::Update(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, float dt)
{
    particles.SetUsesCollisionEvents(collisionMessages);
    const std::size_t count = particles.array_size();
    if (from >= count)
        return;

    CollisionParameters parameters;
    parameters.bounce = &bounce;
    parameters.energyLoss = &energyLossOnCollision;
    parameters.dampen = &dampen;
    parameters.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    parameters.radiusScale = radiusScale;
    parameters.cache = quality >= 1 ? &m_PlaneCache : nullptr;
    parameters.raycast = nullptr;
    parameters.physics2D = nullptr;
    if (type == kCollisionWorld)
    {
        if (collisionMode == 0)
            parameters.raycast = GetRaycastInterface();
        else
            parameters.physics2D = GetIPhysics2D();
    }
    parameters.budget = state.rayBudget;
    const std::size_t next = static_cast<std::size_t>(std::max(state.nextParticleToTrace, 0));
    parameters.firstToTrace = next > from && next < count ? next : from;
    parameters.voxelSize = voxelSize;

    CollisionInfo info;
    info.records.resize_uninitialized(count - from);
    const bool worldMode = type == kCollisionWorld;
    // The plane pass resets every record itself.
    if (worldMode)
        for (ColliderInfo& record : info.records)
            record.Reset(false);
    if (!worldMode)
        PlaneCollision(state, particles, from, parameters, info);
    else if (parameters.raycast != nullptr || parameters.physics2D != nullptr)
        WorldCollision(*this, readOnly, state, particles, from, dt, parameters, info);

    const long long nextTrace = static_cast<long long>(parameters.firstToTrace) + parameters.budget;
    state.nextParticleToTrace = static_cast<int>(std::min<long long>(nextTrace, 0x7FFFFFFF));
    state.rayBudget = std::max(0, parameters.budget - static_cast<int>(info.traced));

    if (info.traced != 0 || info.fromCache != 0 || info.planeHits != 0)
    {
        PerformPlaneCollisions(worldMode, readOnly, state, particles, from, dt, parameters, info, random);
        if (particles.GetUsesCollisionEvents())
            particles.collisionEvents.SortCollisionEventThreadArray();
    }
}
