#pragma once

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Shaders/Material.h"

#include <functional>
#include <vector>

// A renderer component as small as the scene needs: it stands as a mesh renderer for the class
// checks, keeps its handle and LOD group as a renderer component does, and counts what it is told.
class TestRenderer : public Velto::Component, public BaseRenderer
{
public:
    TestRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
        , BaseRenderer(kRendererMesh)
    {
    }
    ~TestRenderer() override;

    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMeshRenderer; }
    void Render(int, const ChannelAssigns&) override { }
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override { return materials[index]; }
    void UpdateTransformInfo() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void NotifySceneHandleChange(int newHandle) override { handle = newHandle; }
    int GetSceneHandle() const override { return handle; }
    LODGroup* GetLODGroup() const override { return lodGroup; }
    void SetLODGroup(LODGroup* group) override { lodGroup = group; }

    // Joins and leaves the renderer scene as a renderer component does.
    void AddToScene();
    void RemoveFromScene();
    void SetBounds(const AABB& box);
    void SetRendererType(RendererType type) { m_RendererType = type; }

    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    int layer = 0;
    int handle = -1;
    LODGroup* lodGroup = nullptr;
    std::vector<PPtr<Velto::Material>> materials;
    int becameVisible = 0;
    int becameInvisible = 0;
    int transformUpdates = 0;
    std::function<void(TestRenderer&)> onBecameVisible;
    std::function<void(TestRenderer&)> onBecameInvisible;
    // Runs when its game object receives "OnWillRenderObject" (after RegisterHandlers).
    std::function<void(TestRenderer&)> onWillRenderObject;

    static void RegisterHandlers();
};

// An occlusion module that answers from tables: objects with user ids, gates, and the renderer
// list the scene settings would hold. Published while it lives.
class TableUmbra : public IUmbra
{
public:
    TableUmbra();
    virtual ~TableUmbra();

    const Umbra::Tome* LoadUmbraTome(const unsigned char*, unsigned) override { return nullptr; }
    void CleanupUmbraTomeData(const Umbra::Tome*) override { }
    unsigned GetTomeSize(const Umbra::Tome*) override { return 0; }
    int GetUmbraObjectCount(const Umbra::Tome*) override { return static_cast<int>(userIDs.size()); }
    int GetObjectUserID(const Umbra::Tome*, int index) override { return userIDs[index]; }
    Umbra::ShadowCullerExt* CreateShadowCuller() override { return nullptr; }
    void DeleteShadowCuller(Umbra::ShadowCullerExt*) override { }
    const Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(const Umbra::Visibility*) override { return nullptr; }
    Umbra::Visibility* AllocateVisibility(const Umbra::Tome*, int*, MemLabelIdentifier) override { return nullptr; }
    void FreeVisibility(Umbra::Visibility*, bool, MemLabelIdentifier) override { }
    void SetOcclusionPortalEnabled(const Umbra::Tome*, void*, unsigned, bool) override { }
    unsigned char* SetupPortals() override { return nullptr; }
    void OcclusionCullLocalLights(LocalLightCullJobData&, BlockRange&) override { }
    int CullShadowCastersWithUmbraThreaded(ShadowCullingJobData&, BlockRange&, int) override { return 0; }
    void RemoveDuplicatesFromMultipleIndexLists(CullingOutput&, const Umbra::Tome*, Umbra::Visibility**, int) override
    {
    }
    bool QueryPortalVisibility(Umbra::Visibility*, const SceneCullingParameters*, unsigned, int, int) override
    {
        return false;
    }
    int BuildMaskShadowCuller(Umbra::ShadowCullerExt&, const Umbra::Visibility*, const SceneCullingParameters*,
        const Vector3f*, const Vector3f*, int) override
    {
        return 0;
    }
    void CullDynamicObjectsUmbra(const AABB*, const Umbra::OcclusionBuffer*, IndexList&) override { }
    void CullBoundingSpheresUmbra(const Vector4f*, const Umbra::OcclusionBuffer*, unsigned, unsigned, unsigned char*,
        unsigned char, bool) override
    {
    }

    // Any non-null pointer stands for the data; the scene never reads through it.
    const Umbra::Tome* Tome() const { return reinterpret_cast<const Umbra::Tome*>(&m_TomeStandIn); }

    std::vector<int> userIDs;
    std::vector<int> rendererInstanceIDs;
    bool hasSceneSettings = true;

private:
    int m_TomeStandIn = 0;
    IUmbra* m_Previous;
};

// A clean renderer scene for one test, and back to clean after it: every node the test left is
// removed and nothing is deferred.
class RendererSceneTestScope
{
public:
    RendererSceneTestScope();
    ~RendererSceneTestScope();
    Velto::RendererScene& Scene() { return Velto::GetRendererScene(); }
};
