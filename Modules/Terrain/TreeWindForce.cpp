#include "Modules/Terrain/TreeWindForce.h"

#include "Modules/Terrain/WindZone.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>

namespace
{
const float kTreeWindPi = 3.14159265f;

float SquaredDistanceToBox(const Vector3f& point, const AABB& box)
{
    const Vector3f min = box.CalculateMin();
    const Vector3f max = box.CalculateMax();
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float below = min[axis] - point[axis];
        const float above = point[axis] - max[axis];
        const float outside = below > 0.0f ? below : (above > 0.0f ? above : 0.0f);
        sum += outside * outside;
    }
    return sum;
}

Vector4f ZoneForce(const WindZone& zone, const Velto::Transform& transform, const AABB& box, float time)
{
    const float phase = box.m_Center.x * 0.1f + time * kTreeWindPi * zone.m_WindPulseFrequency + box.m_Center.z * 0.1f;
    float pulse = 1.0f
        + (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f * zone.m_WindPulseMagnitude;
    const Vector3f position = transform.GetPosition();
    Vector3f direction;
    if (zone.m_Mode == WindZone::kSpherical)
    {
        const float reach = 1.0f - SquaredDistanceToBox(position, box) / (zone.m_Radius * zone.m_Radius);
        // A radius of 0 makes 0/0 at the zone itself: a reach that is no number counts as none, or
        // every tree it touched would bend into NaN.
        if (!IsFinite(reach) || reach <= 0.0f)
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        pulse *= reach;
        direction = box.m_Center + Vector3f(0.0f, box.m_Extent.y * 0.5f, 0.0f) - position;
    }
    else
    {
        direction = transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    }
    const float length = Magnitude(direction);
    // A zone aiming at its own position has no direction and adds nothing.
    if (!(length > 0.000001f))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    direction = direction / length;
    const Vector3f force = direction * (zone.m_WindMain * pulse);
    return Vector4f(force.x, force.y, force.z, zone.m_WindTurbulence * pulse);
}
} // namespace

Vector4f ComputeTreeWindForce(const AABB& box, float time)
{
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (const WindZone::Node& node : WindManager::GetInstance().GetList())
    {
        const WindZone* zone = node.GetData();
        const Velto::Transform* transform
            = zone->GetGameObjectPtr() != nullptr ? zone->GetGameObject().QueryComponentTransform() : nullptr;
        if (transform != nullptr)
            sum = sum + ZoneForce(*zone, *transform, box, time);
    }
    return sum;
}

Vector4f ComputeTreeWindForce(const AABB& box)
{
    TimeManager* time = GetTimeManagerPtr();
    return ComputeTreeWindForce(box, time != nullptr ? static_cast<float>(time->GetTimeSinceSceneLoad()) : 0.0f);
}
