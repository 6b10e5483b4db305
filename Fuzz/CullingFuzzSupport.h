#pragma once

// For the targets that cull: a renderer component reduced to what the renderer scene asks of one,
// the occlusion module over the scene settings in the manager context, and one cull of the scene
// through a box 100 units deep in front of the origin.
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Shaders/Material.h"

class IUmbra;
class LODGroup;

// A renderer the scene culls; its bounds are what the target sets.
class FuzzRenderer : public Velto::Component, public BaseRenderer
{
public:
    FuzzRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
        , BaseRenderer(kRendererMesh)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMeshRenderer; }
    void Render(int, const ChannelAssigns&) override { }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
    void UpdateTransformInfo() override { m_TransformInfo.localAABB = m_TransformInfo.worldAABB = bounds; }
    void NotifySceneHandleChange(int newHandle) override { handle = newHandle; }
    int GetSceneHandle() const override { return handle; }
    LODGroup* GetLODGroup() const override { return group; }
    void SetLODGroup(LODGroup* newGroup) override { group = newGroup; }

    AABB bounds;
    int handle = -1;
    LODGroup* group = nullptr;
};

// Installs the occlusion module and the hook that hands it the scene settings of the manager
// context, for one input; puts back what was there before when it goes.
class FuzzOcclusionScope
{
public:
    FuzzOcclusionScope();
    ~FuzzOcclusionScope();
    FuzzOcclusionScope(const FuzzOcclusionScope&) = delete;
    FuzzOcclusionScope& operator=(const FuzzOcclusionScope&) = delete;

private:
    IUmbra* m_Previous;
};

// A stored reference taken onto one of four renderers (modulo four), so that inputs reach them;
// none stays none.
int FuzzMapRendererReference(int instanceID, FuzzRenderer* const (&renderers)[4]);
// One cull of the scene, with occlusion when the scene has occlusion data, and LOD groups.
void FuzzCullScene(Velto::RendererScene& scene);
