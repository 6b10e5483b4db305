#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Camera;
namespace Velto
{
class Transform;
}

// One state change of a sphere as scripts receive it.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
};

// Bounding spheres of a script, culled with each camera's scene: per sphere whether the target
// camera sees it (state bit 7) and its distance band from a reference point (bits 0-6), with
// events when a state changes.
class CullingGroup
{
public:
    enum
    {
        kVisibleBit = 0x80,
        kDistanceMask = 0x7F,
        kMaximumBoundingDistances = 127
    };
    enum QueryOptions
    {
        kQueryNormal = 0,
        kQueryIgnoreVisibility = 1,
        kQueryIgnoreDistance = 2
    };
    // Visibility and distance; a camera other than the target drops the visibility part.
    enum UpdateType
    {
        kUpdateNothing = 0,
        kUpdateVisibility = 1,
        kUpdateDistance = 2,
        kUpdateVisibilityAndDistance = 3
    };

    // Takes a group's events in place of the managed "SendEvents" while installed (null restores
    // the scripts).
    typedef void (*EventSink)(CullingGroup& group, const CullingGroupEvent* events, int count);
    static void SetEventSink(EventSink sink);

    // Enabled on creation.
    CullingGroup();
    ~CullingGroup();

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_ManagerIndex != -1; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    // The managed object that owns the group, held by a collector handle; 0 for none.
    void SetScriptingObjectHandle(uint32_t handle);
    uint32_t GetScriptingObjectHandle() const { return m_ScriptingObjectHandle; }
    // The handle that pins the script's sphere array; freed with the group or a new array.
    void SetSphereArrayHandle(uint32_t handle);

    void SetTargetCamera(Camera* camera);
    PPtr<Camera> GetTargetCamera() const { return m_TargetCamera; }

    // The spheres (centre and radius), capacity of them; then the count becomes the capacity.
    void SetBoundingSpheres(Vector4f* spheres, int capacity);
    void SetBoundingSphereCount(int count);
    int GetBoundingSphereCount() const { return m_SphereCount; }
    const Vector4f* GetBoundingSpheres() const { return m_Spheres; }
    // False, with the error, for more than 127 distances or distances out of order.
    bool SetBoundingDistances(const float* distances, unsigned count);
    unsigned GetBoundingDistanceCount() const { return m_BoundingDistances.size(); }
    const Vector4f* GetBoundingDistances() const { return m_BoundingDistances.data(); }
    bool IsLastDistanceInfinite() const { return m_LastDistanceInfinite; }

    void SetDistanceReferencePoint(const Vector3f& point);
    void SetDistanceReferenceTransform(Velto::Transform* transform);
    Vector3f GetEffectiveDistanceReferencePoint() const;

    // From the state last reported.
    bool IsVisible(int index) const;
    // From the current state.
    int GetDistance(int index) const;
    int QueryIndices(
        bool visible, int distanceIndex, int options, unsigned* result, unsigned firstIndex, unsigned maxCount) const;
    void EraseSwapBack(unsigned index);

    uint8_t* GetCurrentStates() { return m_CurrentStates.data(); }
    const uint8_t* GetReportedStates() const { return m_ReportedStates.data(); }
    UpdateType GetUpdateType(bool isTargetCamera) const;

    // Reports the spheres that are now visible (and changed), then all other changes.
    void NotifyVisible();
    void NotifyInvisible();
    void SendEvents(const CullingGroupEvent* events, int count);

    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

private:
    void Notify(bool visibleOnly);

    uint32_t m_ScriptingObjectHandle;
    int m_ManagerIndex;
    PPtr<Camera> m_TargetCamera;
    Vector4f* m_Spheres;
    int m_SphereCapacity;
    int m_SphereCount;
    dynamic_array<uint8_t> m_CurrentStates;
    dynamic_array<uint8_t> m_ReportedStates;
    Vector4f m_ReferencePoint;
    PPtr<Velto::Transform> m_ReferenceTransform;
    // Each distance squared, in all four lanes.
    dynamic_array<Vector4f, 16> m_BoundingDistances;
    bool m_LastDistanceInfinite;
    uint32_t m_SphereArrayHandle;
};

// How collector handles of culling groups are freed: through the scripting runtime unless another
// release is installed (null restores it).
void SetCullingGroupHandleRelease(void (*release)(uint32_t handle));
