// Scene settings (occlusion data and its lists) and a LOD group read from outside bytes, then
// mapped into the renderer scene and culled. Input: one byte picking the reader (0 streamed, 1
// safe), a big-endian u32 giving the length of the settings' bytes, the settings, then the
// group. References in either are taken modulo four onto four renderers made here, so inputs
// reach real renderers. A bad input must end with the rebake warning, placeholders or an empty
// result, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Umbra/SceneSettings.h"
#include "Modules/Umbra/UmbraModule.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>
#include <vector>

namespace
{
// A renderer component reduced to what the scene asks of one.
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

UmbraModule s_FuzzUmbra;

bool FuzzSceneData(OcclusionSceneData& data)
{
    Object* manager = GetManagerFromContext(kSceneSettings);
    SceneSettings* settings = manager != nullptr && manager->IsDerivedFrom(kClassIDSceneSettings)
        ? static_cast<SceneSettings*>(manager)
        : nullptr;
    if (settings == nullptr)
        return false;
    data.tome = settings->GetUmbraTome();
    data.rendererInstanceIDs = settings->GetRendererInstanceIDs().data();
    data.rendererCount = static_cast<unsigned>(settings->GetRendererInstanceIDs().size());
    return true;
}

template<class T>
T* MakeObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}

template<class T>
void DestroyObject(T* object)
{
    Object::EraseObjectFromMap(object->GetInstanceID());
    VELTO_DELETE(object, kMemBaseObject);
}

void Read(Object& object, bool safe, const uint8_t* bytes, size_t size)
{
    if (!safe)
    {
        FuzzReadObjectStreamed(object, bytes, size, false);
        return;
    }
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, &tree);
    FuzzReadObjectSafe(object, tree, bytes, size);
}

int MapReference(int instanceID, FuzzRenderer* const* renderers)
{
    if (instanceID == 0)
        return 0;
    const unsigned index = static_cast<unsigned>(instanceID) % 4u;
    return renderers[index]->GetInstanceID();
}

void Cull(Velto::RendererScene& scene)
{
    CullResults results;
    SceneCullingParameters& parameters = results.sceneCullParameters;
    const Plane planes[6] = {
        Plane(Vector3f(1.0f, 0.0f, 0.0f), 50.0f),
        Plane(Vector3f(-1.0f, 0.0f, 0.0f), 50.0f),
        Plane(Vector3f(0.0f, 1.0f, 0.0f), 50.0f),
        Plane(Vector3f(0.0f, -1.0f, 0.0f), 50.0f),
        Plane(Vector3f(0.0f, 0.0f, 1.0f), 0.0f),
        Plane(Vector3f(0.0f, 0.0f, -1.0f), 100.0f),
    };
    SetCullingPlanes(parameters, planes, 6);
    parameters.cullingMask = 0xFFFFFFFFu;
    parameters.layerCull = CullingParameters::kLayerCullSpherical;
    LODDataArray lod;
    GetLODGroupManager().CalculateLODDataArray(lod, parameters, nullptr, 0.0f, 1.0);
    parameters.lodDataArrays = &lod;
    parameters.lodDataArrayCount = 1;
    const Umbra::Tome* tome = scene.GetUmbraTome();
    results.Init(tome);
    parameters.umbraTome = results.sceneCullingOutput.useOcclusion ? tome : nullptr;
    parameters.portalStates = scene.GetPortalStates();
    if (results.sceneCullingOutput.useOcclusion)
        CullStaticSceneWithUmbra(results.occlusionFence, parameters, results.sceneCullingOutput);
    parameters.renderers[kStaticRenderers]
        = { scene.GetStaticBoundingBoxes(), scene.GetStaticSceneNodes(), scene.GetStaticObjectCount() };
    parameters.renderers[kDynamicRenderers]
        = { scene.GetDynamicBoundingBoxes(), scene.GetDynamicSceneNodes(), scene.GetDynamicObjectCount() };
    results.InitDynamic(parameters.renderers);
    CullScene(parameters, nullptr, results);
    GetLODGroupManager().DestroyCameraLODData(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    IUmbra* previous = GetIUmbra();
    SetIUmbra(&s_FuzzUmbra);
    SetOcclusionSceneDataFunction(&FuzzSceneData);
    FuzzInput input(bytes, size);
    const bool safe = (input.TakeByte() & 1) != 0;
    const uint32_t settingsSize = input.TakeU32();
    const size_t settingsBytes = settingsSize < input.RestSize() ? settingsSize : input.RestSize();
    const uint8_t* settingsData = input.Rest();
    const uint8_t* groupData = settingsData + settingsBytes;
    const size_t groupBytes = input.RestSize() - settingsBytes;

    FuzzRenderer* renderers[4];
    Velto::RendererScene& scene = Velto::GetRendererScene();
    for (int index = 0; index < 4; ++index)
    {
        renderers[index] = MakeObject<FuzzRenderer>();
        renderers[index]->bounds = AABB(Vector3f(0.0f, 0.0f, 10.0f * index), Vector3f(1.0f, 1.0f, 1.0f));
        renderers[index]->handle = scene.AddRenderer(renderers[index]);
    }

    SceneSettings* settings = MakeObject<SceneSettings>();
    Read(*settings, safe, settingsData, settingsBytes);
    std::vector<RendererPPtr> mapped = settings->GetPVSObjectsArray();
    for (RendererPPtr& reference : mapped)
        reference.SetInstanceID(MapReference(reference.GetInstanceID(), renderers));
    std::vector<uint8_t> tome(GetTomeBytes(settings->GetUmbraTome()),
        GetTomeBytes(settings->GetUmbraTome()) + GetTomeByteCount(settings->GetUmbraTome()));
    settings->SetUmbraTome(mapped, settings->GetPVSPortalsArray(), tome.data(), static_cast<int>(tome.size()));
    Object* previousSettings = GetManagerPtrFromContext(kSceneSettings);
    SetManagerPtrInContext(kSceneSettings, settings);
    scene.InitializeUmbra();

    LODGroup* group = MakeObject<LODGroup>();
    Read(*group, safe, groupData, groupBytes);
    group->CheckConsistency();
    std::vector<LODGroup::LOD> lods = group->GetLODArray();
    for (LODGroup::LOD& lod : lods)
        for (LODGroup::LODRenderer& entry : lod.renderers)
            entry.renderer.SetInstanceID(MapReference(entry.renderer.GetInstanceID(), renderers));
    group->SetLODArray(lods);
    group->UpdateEnabledState(true);

    Cull(scene);
    scene.NotifyInvisible();
    Cull(scene);

    group->Cleanup();
    DestroyObject(group);
    scene.CleanupUmbra();
    SetManagerPtrInContext(kSceneSettings, previousSettings);
    DestroyObject(settings);
    for (FuzzRenderer* renderer : renderers)
    {
        if (renderer->handle != -1)
            scene.RemoveRenderer(renderer->handle);
        DestroyObject(renderer);
    }
    scene.EndCameraRender();
    scene.NotifyInvisible();
    scene.NotifyInvisible();
    SetOcclusionSceneDataFunction(nullptr);
    SetIUmbra(previous);
    return 0;
}
