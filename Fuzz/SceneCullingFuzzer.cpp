// Scene settings (occlusion data and its lists) and a LOD group read from outside bytes, then
// mapped into the renderer scene and culled. Input: one byte picking the reader (0 streamed, 1
// safe), a big-endian u32 giving the length of the settings' bytes, the settings, then the
// group. References in either are taken modulo four onto four renderers made here, so inputs
// reach real renderers. A bad input must end with the rebake warning, placeholders or an empty
// result, never a read outside the data.
#include "Fuzz/CullingFuzzSupport.h"
#include "Fuzz/FuzzSupport.h"

#include "Modules/Umbra/SceneSettings.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstdint>
#include <vector>

namespace
{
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzOcclusionScope occlusion;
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
        reference.SetInstanceID(FuzzMapRendererReference(reference.GetInstanceID(), renderers));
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
            entry.renderer.SetInstanceID(FuzzMapRendererReference(entry.renderer.GetInstanceID(), renderers));
    group->SetLODArray(lods);
    group->UpdateEnabledState(true);

    FuzzCullScene(scene);
    scene.NotifyInvisible();
    FuzzCullScene(scene);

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
    return 0;
}
