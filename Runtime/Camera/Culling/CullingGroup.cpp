#include "Runtime/Camera/Culling/CullingGroup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/CullingGroupScripting.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <limits>

namespace
{
// Tests take the events here instead of the scripts.
CullingGroup::EventSink s_EventSink = nullptr;
void (*s_FreeHandle)(uint32_t handle) = &FreeCullingGroupScriptingHandle;
} // namespace

void CullingGroup::SetEventSink(EventSink sink)
{
    s_EventSink = sink;
}

void SetCullingGroupHandleRelease(void (*release)(uint32_t handle))
{
    s_FreeHandle = release != nullptr ? release : &FreeCullingGroupScriptingHandle;
}

CullingGroup::CullingGroup()
    : m_ScriptingObjectHandle(0)
    , m_ManagerIndex(-1)
    , m_TargetCamera()
    , m_Spheres(nullptr)
    , m_SphereCapacity(0)
    , m_SphereCount(0)
    , m_CurrentStates(kMemCulling)
    , m_ReportedStates(kMemCulling)
    , m_ReferencePoint(0.0f, 0.0f, 0.0f, 0.0f)
    , m_ReferenceTransform()
    , m_BoundingDistances(kMemCulling)
    , m_LastDistanceInfinite(false)
    , m_SphereArrayHandle(0)
{
    SetEnabled(true);
}

CullingGroup::~CullingGroup()
{
    SetEnabled(false);
    SetScriptingObjectHandle(0);
    SetSphereArrayHandle(0);
}

void CullingGroup::SetEnabled(bool enabled)
{
    CullingGroupManager* manager = GetCullingGroupManagerPtr();
    if (manager == nullptr || enabled == IsEnabled())
        return;
    if (enabled)
        manager->AddCullingGroup(*this);
    else
        manager->RemoveCullingGroup(*this);
}

void CullingGroup::SetScriptingObjectHandle(uint32_t handle)
{
    if (m_ScriptingObjectHandle != 0 && m_ScriptingObjectHandle != handle && s_FreeHandle != nullptr)
        s_FreeHandle(m_ScriptingObjectHandle);
    m_ScriptingObjectHandle = handle;
}

void CullingGroup::SetSphereArrayHandle(uint32_t handle)
{
    if (m_SphereArrayHandle != 0 && m_SphereArrayHandle != handle && s_FreeHandle != nullptr)
        s_FreeHandle(m_SphereArrayHandle);
    m_SphereArrayHandle = handle;
}

void CullingGroup::SetTargetCamera(Camera* camera)
{
    m_TargetCamera = PPtr<Camera>(camera);
}

void CullingGroup::SetBoundingSpheres(Vector4f* spheres, int capacity)
{
    m_Spheres = spheres;
    m_SphereCapacity = spheres != nullptr && capacity > 0 ? capacity : 0;
    SetBoundingSphereCount(m_SphereCapacity);
}

void CullingGroup::SetBoundingSphereCount(int count)
{
    if (count > m_SphereCapacity || count < 0)
    {
        WarningString("Bounding sphere count must be less or equal to the bounding sphere array.");
        return;
    }
    m_CurrentStates.resize_initialized(static_cast<uint32_t>(count), 0);
    m_ReportedStates.resize_initialized(static_cast<uint32_t>(count), 0);
    m_SphereCount = count;
}

bool CullingGroup::SetBoundingDistances(const float* distances, unsigned count)
{
    if (distances == nullptr)
        count = 0;
    if (count > kMaximumBoundingDistances)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "CullingGroup only supports a maximum of %i bounding distances.",
            static_cast<int>(kMaximumBoundingDistances));
        return false;
    }
    for (unsigned index = 1; index < count; ++index)
    {
        if (distances[index] < distances[index - 1])
        {
            ErrorString("CullingGroup bounding distances must be sorted in ascending order.");
            return false;
        }
    }
    m_BoundingDistances.resize_uninitialized(count);
    for (unsigned index = 0; index < count; ++index)
    {
        const float squared = distances[index] * distances[index];
        m_BoundingDistances[index] = Vector4f(squared, squared, squared, squared);
    }
    m_LastDistanceInfinite = count > 0 && distances[count - 1] > std::numeric_limits<float>::max();
    return true;
}

void CullingGroup::SetDistanceReferencePoint(const Vector3f& point)
{
    m_ReferencePoint = Vector4f(point.x, point.y, point.z, m_ReferencePoint.w);
    m_ReferenceTransform = PPtr<Velto::Transform>();
}

void CullingGroup::SetDistanceReferenceTransform(Velto::Transform* transform)
{
    m_ReferenceTransform = PPtr<Velto::Transform>(transform);
}

Vector3f CullingGroup::GetEffectiveDistanceReferencePoint() const
{
    if (Velto::Transform* transform = m_ReferenceTransform.Resolve())
        return transform->GetPosition();
    return Vector3f(m_ReferencePoint.x, m_ReferencePoint.y, m_ReferencePoint.z);
}

bool CullingGroup::IsVisible(int index) const
{
    if (index < 0 || index >= m_SphereCount)
        return false;
    return (m_ReportedStates[index] & kVisibleBit) != 0;
}

int CullingGroup::GetDistance(int index) const
{
    if (index < 0 || index >= m_SphereCount)
        return 0;
    return m_CurrentStates[index] & kDistanceMask;
}

int CullingGroup::QueryIndices(
    bool visible, int distanceIndex, int options, unsigned* result, unsigned firstIndex, unsigned maxCount) const
{
    const unsigned count = static_cast<unsigned>(m_SphereCount);
    unsigned end = count;
    if (result != nullptr && maxCount < count - (firstIndex < count ? firstIndex : count))
        end = firstIndex + maxCount;
    int matches = 0;
    for (unsigned index = firstIndex; index < end; ++index)
    {
        const uint8_t state = m_CurrentStates[index];
        const bool visibleMatches
            = (options & kQueryIgnoreVisibility) != 0 || (((state & kVisibleBit) != 0) == visible);
        const bool distanceMatches
            = (options & kQueryIgnoreDistance) != 0 || static_cast<int>(state & kDistanceMask) == distanceIndex;
        if (!visibleMatches || !distanceMatches)
            continue;
        if (result != nullptr)
            result[matches] = index;
        ++matches;
    }
    return matches;
}

void CullingGroup::EraseSwapBack(unsigned index)
{
    if (index >= static_cast<unsigned>(m_SphereCount))
    {
        ErrorString("CullingGroup index is out of bounds");
        return;
    }
    const int last = m_SphereCount - 1;
    m_Spheres[index] = m_Spheres[last];
    m_CurrentStates[index] = m_CurrentStates[last];
    m_ReportedStates[index] = m_ReportedStates[last];
    SetBoundingSphereCount(last);
}

CullingGroup::UpdateType CullingGroup::GetUpdateType(bool isTargetCamera) const
{
    const int type = m_BoundingDistances.empty() ? kUpdateVisibility : kUpdateVisibilityAndDistance;
    return static_cast<UpdateType>(isTargetCamera ? type : type & kUpdateDistance);
}

void CullingGroup::Notify(bool visibleOnly)
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    events.reserve(static_cast<uint32_t>(m_SphereCount));
    for (int index = 0; index < m_SphereCount; ++index)
    {
        const uint8_t current = m_CurrentStates[index];
        if (current == m_ReportedStates[index] || (visibleOnly && (current & kVisibleBit) == 0))
            continue;
        CullingGroupEvent event;
        event.index = index;
        event.previousState = m_ReportedStates[index];
        event.currentState = current;
        events.push_back(event);
        m_ReportedStates[index] = current;
    }
    SendEvents(events.data(), static_cast<int>(events.size()));
}

void CullingGroup::NotifyVisible()
{
    Notify(true);
}

void CullingGroup::NotifyInvisible()
{
    Notify(false);
}

void CullingGroup::SendEvents(const CullingGroupEvent* events, int count)
{
    if (s_EventSink != nullptr)
        s_EventSink(*this, events, count);
    else
        SendCullingGroupEventsToScripts(m_ScriptingObjectHandle, events, count);
}
