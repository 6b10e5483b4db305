#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

namespace Umbra
{
class Tome;
class Visibility;
class ShadowCullerExt;
class OcclusionBuffer;
} // namespace Umbra
class AABB;
class Vector3f;
class Vector4f;
class IndexList;
struct CullingOutput;
struct SceneCullingParameters;
struct LocalLightCullJobData;
struct ShadowCullingJobData;
struct BlockRange;

// Published by the occlusion module while it is initialised; null otherwise.
class IUmbra
{
public:
    virtual const Umbra::Tome* LoadUmbraTome(const unsigned char* data, unsigned size) = 0;
    virtual void CleanupUmbraTomeData(const Umbra::Tome* tome) = 0;
    virtual unsigned GetTomeSize(const Umbra::Tome* tome) = 0;
    virtual int GetUmbraObjectCount(const Umbra::Tome* tome) = 0;
    virtual int GetObjectUserID(const Umbra::Tome* tome, int index) = 0;
    virtual Umbra::ShadowCullerExt* CreateShadowCuller() = 0;
    virtual void DeleteShadowCuller(Umbra::ShadowCullerExt* culler) = 0;
    virtual const Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(const Umbra::Visibility* visibility) = 0;
    virtual Umbra::Visibility* AllocateVisibility(const Umbra::Tome* tome, int* clusterBuffer, MemLabelIdentifier label)
        = 0;
    virtual void FreeVisibility(Umbra::Visibility* visibility, bool freeClusters, MemLabelIdentifier label) = 0;
    virtual void SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned index, bool enabled) = 0;
    // The gate-state buffer of the active scene settings' data (label "Culling"), null without gates.
    virtual unsigned char* SetupPortals() = 0;
    virtual void OcclusionCullLocalLights(LocalLightCullJobData& data, BlockRange& range) = 0;
    virtual int CullShadowCastersWithUmbraThreaded(ShadowCullingJobData& data, BlockRange& range, int index) = 0;
    virtual void RemoveDuplicatesFromMultipleIndexLists(
        CullingOutput& output, const Umbra::Tome* tome, Umbra::Visibility** visibilities, int count)
        = 0;
    // True when the query failed; culling then falls back to the frustum.
    virtual bool QueryPortalVisibility(
        Umbra::Visibility* visibility, const SceneCullingParameters* parameters, unsigned flags, int job, int jobCount)
        = 0;
    // The dynamic casters' boxes come as (minimum, maximum) corner pairs, boxCount pairs.
    virtual int BuildMaskShadowCuller(Umbra::ShadowCullerExt& culler, const Umbra::Visibility* visibility,
        const SceneCullingParameters* parameters, const Vector3f* lightDirection, const Vector3f* boxCorners,
        int boxCount)
        = 0;
    virtual void CullDynamicObjectsUmbra(const AABB* bounds, const Umbra::OcclusionBuffer* buffer, IndexList& visible)
        = 0;
    // Sets bit in the state of each sphere of [begin, end) whose box the buffer finds visible and,
    // when clear is true, clears it for the others.
    virtual void CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer, unsigned begin,
        unsigned end, unsigned char* states, unsigned char bit, bool clear)
        = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IUmbra() { }
};

IUmbra* GetIUmbra();
void SetIUmbra(IUmbra* value);
