#pragma once

#include "Runtime/Camera/Scene/LODDataArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Camera;
class LODGroup;
struct CullingParameters;

// Per group, the numbers that choose a level quickly (world reference point, world size, switch
// distances, fade parameters); per camera, each group's current level mask and fade, including
// animated cross-fades. One manager serves the scene (index 0); terrains keep further ones.
class LODGroupManager
{
public:
    enum
    {
        kMaximumLODLevels = 8
    };
    // Fade parameter bit patterns that are not plain widths.
    enum : uint32_t
    {
        kFadePercentage = 0x80000000u,
        kFadeAnimated = 0x80000001u,
        kFadeAnimatedFromPrevious = 0x80000003u
    };

    struct LODSelectionData
    {
        Vector3f worldReferencePoint;
        float worldSize;
        float maxDistance;
        int32_t lodCount;
        float distances[kMaximumLODLevels];
        // A positive float: the cross-fade zone width; 0: no fade; or one of the patterns above.
        uint32_t fadeParameters[kMaximumLODLevels];
        LODGroup* group;
        uint32_t forceLODLevelMask;
    };

    struct CameraLODData
    {
        const Camera* camera;
        double lastTime;
        dynamic_array<uint8_t> masks;
        dynamic_array<float> fades;
    };

    LODGroupManager();
    ~LODGroupManager();

    int GetManagerIndex() const { return m_ManagerIndex; }
    // Manager indices handed out so far (the scene's own is 0).
    static int GetManagerIndexCount();

    int AddLODGroup(LODGroup& group, const Vector3f& worldPoint, float worldSize);
    void RemoveLODGroup(int index);
    void UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldPoint, float worldSize);
    void UpdateLODGroupPosition(int index, const Vector3f& worldPoint);
    void SetForceLODLevelMask(int index, uint32_t mask);
    int GetLODGroupCount() const { return static_cast<int>(m_SelectionData.size()); }
    const LODSelectionData& GetSelectionData(int index) const { return m_SelectionData[index]; }

    // Recomputes the camera's masks and fades when more than a millisecond has passed since the
    // last time (now in seconds since start-up) and hands them out either way.
    void CalculateLODDataArray(
        LODDataArray& out, const CullingParameters& parameters, const Camera* camera, float timeStep, double now);
    void CalculateLODDataArray(
        LODDataArray& out, const CullingParameters& parameters, const Camera* camera, float timeStep);
    void CalculateLODMasks(const CullingParameters& parameters, float timeStep, uint8_t* masks, float* fades) const;
    void GarbageCollectCameraLODData(double now);
    void DestroyCameraLODData(const Camera* camera);
    int GetCameraLODDataCount() const { return static_cast<int>(m_CameraData.size()); }

    void ClearInternalArrays();
    void ReserveInternalArrays(int count);

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetCrossFadeAnimationDuration() const { return m_CrossFadeAnimationDuration; }
    // Refuses a duration not above 0 with an argument error; false then.
    bool SetCrossFadeAnimationDuration(float duration);
    // Takes bias and maximum level from the current quality level, when there is one.
    void UpdateFromQualitySettings();

    // The fade value of one renderer whose level bits are rendererMask.
    static float CalculateLODFade(int groupIndex, uint32_t rendererMask, const uint8_t* masks, const float* fades);

    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

protected:
    // The scene's own manager is made with index 0.
    explicit LODGroupManager(int managerIndex);

private:
    CameraLODData& FindOrCreateCameraData(const Camera* camera);
    void CalculateLODMask(
        const LODSelectionData& data, float distance, float animationStep, uint8_t& mask, float& fade) const;

    int m_ManagerIndex;
    dynamic_array<LODSelectionData> m_SelectionData;
    float m_LODBias;
    int m_MaximumLODLevel;
    float m_CrossFadeAnimationDuration;
    // Owned records, one per camera that culled lately.
    dynamic_array<CameraLODData*> m_CameraData;
    // A frame's cameras cull in the same order each frame: the record after the last one found is
    // looked at first.
    uint32_t m_NextCameraDataEntry = 0;
    // No record was last used before this time, so a collection before the fade duration has
    // passed since it finds nothing to drop.
    double m_EarliestCameraDataTime = 0.0;
};

LODGroupManager& GetLODGroupManager();

// Sizes out to the manager indices handed out, puts the scene's manager at 0 and, unless the
// camera renders only its immediate objects, lets the terrain module fill in its managers.
void CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& out, bool onlyImmediate);
