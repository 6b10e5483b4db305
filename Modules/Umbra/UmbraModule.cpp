#include "Modules/Umbra/UmbraModule.h"

#include "Modules/Umbra/OcclusionPortal.h"
#include "Modules/Umbra/Runtime/UmbraKit.h"
#include "Modules/Umbra/SceneSettings.h"
#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstring>
#include <vector>

const Umbra::Tome* UmbraModule::LoadUmbraTome(const unsigned char* data, unsigned size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    uint32_t status = 0;
    const Umbra::Tome* tome = Umbra::Tome::Load(data, size, status);
    if (tome == nullptr || status != 0)
    {
        WarningString(
            "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        Umbra::Tome::Free(tome);
        return nullptr;
    }
    return tome;
}

void UmbraModule::CleanupUmbraTomeData(const Umbra::Tome* tome)
{
    Umbra::Tome::Free(tome);
}

unsigned UmbraModule::GetTomeSize(const Umbra::Tome* tome)
{
    return tome != nullptr ? tome->GetSize() : 0;
}

int UmbraModule::GetUmbraObjectCount(const Umbra::Tome* tome)
{
    return tome != nullptr ? tome->GetObjectCount() : 0;
}

int UmbraModule::GetObjectUserID(const Umbra::Tome* tome, int index)
{
    if (tome == nullptr || index < 0 || index >= tome->GetObjectCount())
        return -1;
    return tome->GetObject(index).userID;
}

Umbra::ShadowCullerExt* UmbraModule::CreateShadowCuller()
{
    return VELTO_NEW(Umbra::ShadowCullerExt, kMemTempAlloc)();
}

void UmbraModule::DeleteShadowCuller(Umbra::ShadowCullerExt* culler)
{
    if (culler != nullptr)
        VELTO_DELETE(culler, kMemTempAlloc);
}

const Umbra::OcclusionBuffer* UmbraModule::GetUmbraVisibilityOutputBuffer(const Umbra::Visibility* visibility)
{
    return visibility != nullptr ? &visibility->buffer : nullptr;
}

Umbra::Visibility* UmbraModule::AllocateVisibility(
    const Umbra::Tome* tome, int* objectIndices, MemLabelIdentifier label)
{
    if (tome == nullptr)
        return nullptr;
    const int objects = tome->GetObjectCount();
    const int clusters = tome->GetClusterCount();
    Umbra::Visibility* visibility = VELTO_NEW(Umbra::Visibility, label)();
    visibility->objects = objectIndices != nullptr || objects == 0
        ? objectIndices
        : static_cast<int*>(VELTO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(int) * objects, 16));
    visibility->objectCapacity = visibility->objects != nullptr ? objects : 0;
    visibility->clusters = clusters > 0 ? static_cast<int*>(VELTO_MALLOC(label, sizeof(int) * clusters)) : nullptr;
    visibility->clusterCapacity = clusters;
    return visibility;
}

void UmbraModule::FreeVisibility(Umbra::Visibility* visibility, bool freeObjectIndices, MemLabelIdentifier label)
{
    if (visibility == nullptr)
        return;
    if (freeObjectIndices && visibility->objects != nullptr)
        VELTO_FREE(kMemTempJobAlloc, visibility->objects);
    if (visibility->clusters != nullptr)
        VELTO_FREE(label, visibility->clusters);
    VELTO_DELETE(visibility, label);
}

void UmbraModule::SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned index, bool enabled)
{
    if (tome == nullptr)
        return;
    if (index >= static_cast<unsigned>(tome->GetGateCount()))
    {
        ErrorString("Invalid portal index");
        return;
    }
    if (gateStates != nullptr)
        static_cast<uint8_t*>(gateStates)[index] = enabled ? 1 : 0;
}

unsigned char* UmbraModule::SetupPortals()
{
    SceneSettings* settings = GetSceneSettingsPtr();
    const Umbra::Tome* tome = settings != nullptr ? settings->GetUmbraTome() : nullptr;
    if (tome == nullptr || tome->GetGateCount() == 0 || settings->GetPVSPortalsArray().empty())
        return nullptr;
    const uint32_t size = Umbra::GetGateStateSize(*tome);
    uint8_t* states = static_cast<uint8_t*>(VELTO_MALLOC(kMemCulling, size));
    std::memset(states, 0, size);
    const unsigned rendererCount = static_cast<unsigned>(settings->GetPVSObjectsArray().size());
    const std::vector<PPtr<OcclusionPortal>>& portals = settings->GetPVSPortalsArray();
    for (int gate = 0; gate < tome->GetGateCount(); ++gate)
    {
        // A user id below the renderer list's length would be a negative portal index.
        const unsigned portal = static_cast<unsigned>(tome->GetGateUserID(gate)) - rendererCount;
        if (portal >= portals.size())
            continue;
        Object* object = Object::IDToPointer(portals[portal].GetInstanceID());
        if (object == nullptr || !object->IsDerivedFrom(kClassIDOcclusionPortal))
            continue;
        OcclusionPortal* found = static_cast<OcclusionPortal*>(object);
        found->SetPortalIndex(gate);
        states[gate] = found->CalculatePortalEnabled() ? 1 : 0;
    }
    return states;
}

void UmbraModule::OcclusionCullLocalLights(LocalLightCullJobData&, BlockRange&)
{
    // No occluders are baked: every light the frustum kept stays.
}

int UmbraModule::CullShadowCastersWithUmbraThreaded(ShadowCullingJobData&, BlockRange& range, int)
{
    // Every caster the frustum kept stays.
    return static_cast<int>(range.rangeSize);
}

void UmbraModule::RemoveDuplicatesFromMultipleIndexLists(
    CullingOutput& output, const Umbra::Tome* tome, Umbra::Visibility** visibilities, int count)
{
    IndexList& list = output.visible[kStaticRenderers];
    Umbra::Visibility& first = *visibilities[0];
    list.size = first.objectCount;
    if (count < 2 || tome == nullptr)
        return;
    std::vector<bool> seen(static_cast<size_t>(list.reservedSize > 0 ? list.reservedSize : 0), false);
    for (int entry = 0; entry < list.size; ++entry)
        if (list.indices[entry] >= 0 && list.indices[entry] < list.reservedSize)
            seen[list.indices[entry]] = true;
    std::vector<bool> clusterSeen(static_cast<size_t>(tome->GetClusterCount()), false);
    for (int entry = 0; entry < first.clusterCount; ++entry)
        clusterSeen[first.clusters[entry]] = true;
    for (int job = 1; job < count; ++job)
    {
        const Umbra::Visibility& other = *visibilities[job];
        for (int entry = 0; entry < other.objectCount; ++entry)
        {
            const int object = other.objects[entry];
            if (object < 0 || object >= list.reservedSize || seen[object])
                continue;
            seen[object] = true;
            list.indices[list.size++] = object;
        }
        for (int entry = 0; entry < other.clusterCount; ++entry)
        {
            const int cluster = other.clusters[entry];
            if (clusterSeen[cluster] || first.clusterCount >= first.clusterCapacity)
                continue;
            clusterSeen[cluster] = true;
            first.clusters[first.clusterCount++] = cluster;
        }
        first.buffer.Combine(other.buffer);
    }
    first.objectCount = list.size;
}

bool UmbraModule::QueryPortalVisibility(
    Umbra::Visibility* visibility, const SceneCullingParameters* parameters, unsigned flags, int job, int jobCount)
{
    if (visibility == nullptr || parameters == nullptr || parameters->umbraTome == nullptr)
        return true;
    const int result = Umbra::QueryPortalVisibility(*parameters->umbraTome, parameters->portalStates,
        parameters->cullingPlanes, parameters->cullingPlaneCount, *visibility, job, jobCount);
    return result == Umbra::kQueryFailed;
}

int UmbraModule::BuildMaskShadowCuller(Umbra::ShadowCullerExt& culler, const Umbra::Visibility*,
    const SceneCullingParameters*, const Vector3f*, const Vector3f*, int boxCount)
{
    culler.builtFor = boxCount;
    return 0;
}

void UmbraModule::CullDynamicObjectsUmbra(const AABB* bounds, const Umbra::OcclusionBuffer* buffer, IndexList& visible)
{
    if (buffer == nullptr)
        return;
    int kept = 0;
    for (int entry = 0; entry < visible.size; ++entry)
    {
        const AABB& box = bounds[visible.indices[entry]];
        if (buffer->IsBoxVisible(box.m_Center - box.m_Extent, box.m_Center + box.m_Extent))
            visible.indices[kept++] = visible.indices[entry];
    }
    visible.size = kept;
}

void UmbraModule::CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer,
    unsigned begin, unsigned end, unsigned char* states, unsigned char bit, bool clear)
{
    for (unsigned index = begin; index < end; ++index)
    {
        const Vector4f& sphere = spheres[index];
        const Vector3f centre(sphere.x, sphere.y, sphere.z);
        const Vector3f radius(sphere.w, sphere.w, sphere.w);
        if (buffer != nullptr && buffer->IsBoxVisible(centre - radius, centre + radius))
            states[index] |= bit;
        else if (clear)
            states[index] &= static_cast<unsigned char>(~bit);
    }
}
