#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Camera;
class CullingGroup;
struct CullingOutput;
struct JobFence;
struct SceneCullingParameters;
struct Vector4f;
struct Vector3f;

// The enabled culling groups. Every camera's cull culls all of them and then sends the events of
// those whose target camera it is.
class CullingGroupManager
{
public:
    CullingGroupManager();
    ~CullingGroupManager();

    void AddCullingGroup(CullingGroup& group);
    void RemoveCullingGroup(CullingGroup& group);
    int GetCullingGroupCount() const { return static_cast<int>(m_Groups.size()); }
    CullingGroup* GetCullingGroup(int index) const { return m_Groups[index]; }

    void CullAndSendEvents(const SceneCullingParameters& parameters, const Camera* camera, const CullingOutput& output,
        const JobFence& predecessor);

    // Destroys a group after the event loop has left it when it is inside one, else at once.
    void DestroyCullingGroup(CullingGroup* group);

    static void InitializeClass();
    static void CleanupClass();

    CullingGroupManager(const CullingGroupManager&) = delete;
    CullingGroupManager& operator=(const CullingGroupManager&) = delete;

private:
    void CullAll(const SceneCullingParameters& parameters, const Camera* camera, const CullingOutput& output);

    dynamic_array<CullingGroup*> m_Groups;
    // Groups disposed of while their events were being delivered.
    dynamic_array<CullingGroup*> m_DisposedDuringEvents;
    int m_SendingEvents;
};

CullingGroupManager* GetCullingGroupManagerPtr();

// The band of each of four spheres: the number of squared distances that |c - p|^2 - r^2 exceeds.
void CalculateDistanceBands(const Vector4f* spheres, const Vector3f& reference, const Vector4f* distances,
    unsigned distanceCount, uint8_t* bands, int sphereCount);
