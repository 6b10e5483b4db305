#include "Modules/Terrain/WindZone.h"

#include "Modules/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

namespace
{
RuntimeStatic<WindManager> s_WindManager(kMemTerrain, RuntimeStatic<WindManager>::kInitializeOnFirstUse);

void ListParticleWindZones(dynamic_array<ParticleWindZoneSource>& out)
{
    dynamic_array<WindZoneState> zones(kMemTempAlloc);
    WindManager::GetInstance().GatherZones(zones);
    for (const WindZoneState& zone : zones)
    {
        ParticleWindZoneSource source;
        source.position = zone.position;
        source.direction = zone.forward;
        source.mode = zone.mode;
        source.radius = zone.radius;
        source.windMain = zone.windMain;
        source.windPulseMagnitude = zone.windPulseMagnitude;
        source.windPulseFrequency = zone.windPulseFrequency;
        out.push_back(source);
    }
}
} // namespace

void RegisterClass_WindZone()
{
    Object::RegisterInitializeClassCallback(kClassIDWindZone, &WindZone::RegisterClass, nullptr, nullptr, nullptr);
}

WindZone::WindZone(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Mode(kDirectional)
    , m_Radius(20.0f)
    , m_WindMain(1.0f)
    , m_WindTurbulence(1.0f)
    , m_WindPulseMagnitude(0.5f)
    , m_WindPulseFrequency(0.01f)
    , m_Node(this)
{
}

WindZone::~WindZone()
{
    m_Node.RemoveFromList();
}

bool WindZone::GetState(WindZoneState& state) const
{
    const Velto::Transform* transform
        = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return false;
    state.position = transform->GetPosition();
    state.forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    state.mode = m_Mode;
    state.radius = m_Radius;
    state.windMain = m_WindMain;
    state.windTurbulence = m_WindTurbulence;
    state.windPulseMagnitude = m_WindPulseMagnitude;
    state.windPulseFrequency = m_WindPulseFrequency;
    return true;
}

bool WindZoneState::Direction(const AABB& bounds, Vector3f& direction, float& attenuation) const
{
    attenuation = 1.0f;
    Vector3f d = forward;
    if (mode == WindZone::kSpherical)
    {
        // The squared distance from the zone to the box (0 inside it).
        float sqrDistance = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float outside
                = std::max(std::fabs(position[axis] - bounds.GetCenter()[axis]) - bounds.GetExtent()[axis], 0.0f);
            sqrDistance += outside * outside;
        }
        attenuation = 1.0f - sqrDistance / (radius * radius);
        // A radius of 0 gives 0 / 0 at the zone itself: a reach that is not a number is no reach.
        if (!std::isfinite(attenuation) || attenuation <= 0.0f)
            return false;
        // Aimed a quarter of the box's height above its centre.
        d = bounds.GetCenter() + Vector3f(0.0f, bounds.GetExtent().y * 0.5f, 0.0f) - position;
    }
    const float length = Magnitude(d);
    if (!(length > 0.0f))
        return false;
    direction = d / length;
    return true;
}

bool WindZone::ComputeWindVector(const AABB& bounds, Vector4f& out) const
{
    WindZoneState state;
    Vector3f direction;
    float attenuation;
    if (!GetState(state) || !state.Direction(bounds, direction, attenuation))
        return false;
    out = Vector4f(direction.x, direction.y, direction.z, m_WindMain);
    return true;
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    WindZoneState state;
    Vector3f direction;
    float attenuation;
    if (!GetState(state) || !state.Direction(bounds, direction, attenuation))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector3f& centre = bounds.GetCenter();
    const float kPi = 3.14159265358979f;
    const float phase = centre.x * 0.1f + time * kPi * m_WindPulseFrequency + centre.z * 0.1f;
    float pulse
        = 1.0f + (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f * m_WindPulseMagnitude;
    pulse *= attenuation;
    const Vector3f force = direction * (m_WindMain * pulse);
    return Vector4f(force.x, force.y, force.z, m_WindTurbulence * pulse);
}

void WindZone::AddToManager()
{
    WindManager::GetInstance().Add(*this);
}

void WindZone::RemoveFromManager()
{
    WindManager::GetInstance().Remove(*this);
}

WindManager& WindManager::GetInstance()
{
    return *s_WindManager.EnsureInitialized();
}

void WindManager::Add(WindZone& zone)
{
    zone.GetNode().RemoveFromList();
    m_Zones.push_back(zone.GetNode());
}

void WindManager::Remove(WindZone& zone)
{
    zone.GetNode().RemoveFromList();
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds) const
{
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceSceneLoad()) : 0.0f;
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (const WindZone::Node& node : m_Zones)
    {
        const Vector4f force = node.GetData()->ComputeWindForce(bounds, t);
        for (int i = 0; i < 4; ++i)
            sum[i] += force[i];
    }
    return sum;
}

Vector3f WindManager::SumWindVectors(const AABB& bounds, int mode) const
{
    dynamic_array<WindZoneState> zones(kMemTempAlloc);
    GatherZones(zones);
    return SumWindVectors(zones, bounds, mode);
}

void WindManager::GatherZones(dynamic_array<WindZoneState>& out) const
{
    out.clear();
    for (const WindZone::Node& node : m_Zones)
    {
        WindZoneState state;
        if (node.GetData()->GetState(state))
            out.push_back(state);
    }
}

Vector3f WindManager::SumWindVectors(const dynamic_array<WindZoneState>& zones, const AABB& bounds, int mode)
{
    Vector3f sum = Vector3f::zero;
    for (const WindZoneState& zone : zones)
    {
        Vector3f direction;
        float attenuation;
        if (zone.mode == mode && zone.Direction(bounds, direction, attenuation))
            sum = sum + direction * zone.windMain;
    }
    return sum;
}

void InstallParticleWindZones()
{
    SetParticleWindZoneListFunction(&ListParticleWindZones);
}

void UninstallParticleWindZones()
{
    SetParticleWindZoneListFunction(nullptr);
}
