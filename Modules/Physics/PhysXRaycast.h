#pragma once

#include "Runtime/Core/Interfaces/IRaycast.h"

// The raycast service of 3D physics for other modules (cameras, lens flares, particle collision):
// single and all-hit raycasts through the physics manager, and batches of short segments against
// the shapes one broad-phase overlap of the whole batch collects.
class PhysXRaycast : public IRaycast
{
public:
    // Makes the service and installs it; CleanupClass removes and deletes it.
    static void InitializeClass();
    static void CleanupClass();

    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
        dynamic_array<BatchedRaycastResult, 4>& results, unsigned layerMask, bool includeDynamic, int maxShapes,
        QueryTriggerInteraction queryTriggers, bool acceptStartInside) override;
    bool Raycast(
        const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers, RaycastHit& hit) override;
    int RaycastAll(const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers,
        dynamic_array<RaycastHit, alignof(void*)>& hits) override;
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) override;
};
