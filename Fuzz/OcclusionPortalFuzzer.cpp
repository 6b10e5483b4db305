// Occlusion portals and the scene settings that map them onto the occlusion data's gates, from
// outside bytes. Input: a control byte (bits 0 and 1 pick the settings' reader: the streamed
// readers in either byte order or the safe reader over its own type tree; bits 4 to 7 close the
// four portals in the second pass), the settings' bytes after a 16-bit big-endian length, then
// each of four portals' fields after its own length. The settings' renderer and portal references
// are taken modulo four onto four renderers and four portals on active game objects made here. The
// settings are mapped into the renderer scene (each portal given its gate), the portals awakened,
// the scene culled, every portal opened or closed and the scene culled again: a gate index or a
// portal reference outside the data ends in the error or an unmapped portal, never a write outside
// the gate states.
#include "Fuzz/CullingFuzzSupport.h"
#include "Fuzz/FuzzSupport.h"

#include "Modules/Umbra/OcclusionPortal.h"
#include "Modules/Umbra/SceneSettings.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include <vector>

namespace
{
const int kPortalCount = 4;

struct FuzzPortal
{
    Velto::GameObject* gameObject;
    OcclusionPortal* portal;
};

FuzzPortal MakePortal(int index, const uint8_t* bytes, size_t size)
{
    Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 10.0f * index + 5.0f));
    OcclusionPortal* portal = static_cast<OcclusionPortal*>(
        Object::Produce(OcclusionPortal::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*portal, bytes, size);
    gameObject.AddComponentInternal(portal);
    return { &gameObject, portal };
}

void DestroyPortal(const FuzzPortal& made)
{
    RemoveComponentFromGameObjectInternal(*made.portal);
    DestroySingleObject(made.portal);
    Velto::Transform* transform = made.gameObject->QueryComponentTransform();
    RemoveComponentFromGameObjectInternal(*transform);
    DestroySingleObject(transform);
    DestroySingleObject(made.gameObject);
}

int MapPortalReference(int instanceID, const FuzzPortal (&portals)[kPortalCount])
{
    if (instanceID == 0)
        return 0;
    return portals[static_cast<unsigned>(instanceID) % kPortalCount].portal->GetInstanceID();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzBeginInput();
    FuzzOcclusionScope occlusion;
    FuzzInput input(bytes, size);
    const uint8_t control = input.TakeByte();
    const size_t settingsSize = input.TakeLength16();
    const uint8_t* settingsData = input.Rest();
    input = FuzzInput(input.Rest() + settingsSize, input.RestSize() - settingsSize);

    FuzzRenderer* renderers[4];
    Velto::RendererScene& scene = Velto::GetRendererScene();
    for (int index = 0; index < 4; ++index)
    {
        renderers[index] = VELTO_NEW(FuzzRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(renderers[index]);
        renderers[index]->bounds = AABB(Vector3f(0.0f, 0.0f, 10.0f * index), Vector3f(1.0f, 1.0f, 1.0f));
        renderers[index]->handle = scene.AddRenderer(renderers[index]);
    }
    FuzzPortal portals[kPortalCount];
    for (int index = 0; index < kPortalCount; ++index)
    {
        const size_t portalSize = input.TakeLength16();
        portals[index] = MakePortal(index, input.Rest(), portalSize);
        input = FuzzInput(input.Rest() + portalSize, input.RestSize() - portalSize);
    }

    SceneSettings* settings = VELTO_NEW(SceneSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(settings);
    FuzzReadObjectInForm(*settings, (control & 3) % kFuzzFormCount, settingsData, settingsSize);
    std::vector<RendererPPtr> mappedRenderers = settings->GetPVSObjectsArray();
    for (RendererPPtr& reference : mappedRenderers)
        reference.SetInstanceID(FuzzMapRendererReference(reference.GetInstanceID(), renderers));
    std::vector<PPtr<OcclusionPortal>> mappedPortals = settings->GetPVSPortalsArray();
    for (PPtr<OcclusionPortal>& reference : mappedPortals)
        reference.SetInstanceID(MapPortalReference(reference.GetInstanceID(), portals));
    const std::vector<uint8_t> tome(GetTomeBytes(settings->GetUmbraTome()),
        GetTomeBytes(settings->GetUmbraTome()) + GetTomeByteCount(settings->GetUmbraTome()));
    settings->SetUmbraTome(mappedRenderers, mappedPortals, tome.data(), static_cast<int>(tome.size()));
    Object* previousSettings = GetManagerPtrFromContext(kSceneSettings);
    SetManagerPtrInContext(kSceneSettings, settings);
    scene.InitializeUmbra();

    for (const FuzzPortal& made : portals)
        made.portal->AwakeFromLoad(kDidLoadFromDisk);
    FuzzCullScene(scene);
    for (int index = 0; index < kPortalCount; ++index)
        portals[index].portal->SetIsOpen((control & (0x10 << index)) == 0);
    FuzzCullScene(scene);

    scene.CleanupUmbra();
    SetManagerPtrInContext(kSceneSettings, previousSettings);
    Object::EraseObjectFromMap(settings->GetInstanceID());
    VELTO_DELETE(settings, kMemBaseObject);
    for (const FuzzPortal& made : portals)
        DestroyPortal(made);
    for (FuzzRenderer* renderer : renderers)
    {
        if (renderer->handle != -1)
            scene.RemoveRenderer(renderer->handle);
        Object::EraseObjectFromMap(renderer->GetInstanceID());
        VELTO_DELETE(renderer, kMemBaseObject);
    }
    scene.EndCameraRender();
    scene.NotifyInvisible();
    scene.NotifyInvisible();
    return 0;
}
