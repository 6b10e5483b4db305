#pragma once

#include "Runtime/Core/Interfaces/IUmbra.h"

// The occlusion module's interface over our occlusion kit. It keeps no state of its own.
class UmbraModule : public IUmbra
{
public:
    virtual ~UmbraModule() { }

    const Umbra::Tome* LoadUmbraTome(const unsigned char* data, unsigned size) override;
    void CleanupUmbraTomeData(const Umbra::Tome* tome) override;
    unsigned GetTomeSize(const Umbra::Tome* tome) override;
    int GetUmbraObjectCount(const Umbra::Tome* tome) override;
    int GetObjectUserID(const Umbra::Tome* tome, int index) override;
    Umbra::ShadowCullerExt* CreateShadowCuller() override;
    void DeleteShadowCuller(Umbra::ShadowCullerExt* culler) override;
    const Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(const Umbra::Visibility* visibility) override;
    Umbra::Visibility* AllocateVisibility(
        const Umbra::Tome* tome, int* objectIndices, MemLabelIdentifier label) override;
    void FreeVisibility(Umbra::Visibility* visibility, bool freeObjectIndices, MemLabelIdentifier label) override;
    void SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned index, bool enabled) override;
    unsigned char* SetupPortals() override;
    void OcclusionCullLocalLights(LocalLightCullJobData& data, BlockRange& range) override;
    int CullShadowCastersWithUmbraThreaded(ShadowCullingJobData& data, BlockRange& range, int index) override;
    void RemoveDuplicatesFromMultipleIndexLists(
        CullingOutput& output, const Umbra::Tome* tome, Umbra::Visibility** visibilities, int count) override;
    bool QueryPortalVisibility(Umbra::Visibility* visibility, const SceneCullingParameters* parameters, unsigned flags,
        int job, int jobCount) override;
    int BuildMaskShadowCuller(Umbra::ShadowCullerExt& culler, const Umbra::Visibility* visibility,
        const SceneCullingParameters* parameters, const Vector3f* lightDirection, const Vector3f* boxCorners,
        int boxCount) override;
    void CullDynamicObjectsUmbra(const AABB* bounds, const Umbra::OcclusionBuffer* buffer, IndexList& visible) override;
    void CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer, unsigned begin,
        unsigned end, unsigned char* states, unsigned char bit, bool clear) override;
};
