#include "Runtime/Camera/CullResults.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Core/Jobs/JobSystem.h"

CullResults::CullResults() { }

CullResults::~CullResults()
{
    Release();
}

namespace
{
// Empty, with the memory kept for the next cull: the destructor frees it.
template<class T, size_t Alignment>
void Empty(dynamic_array<T, Alignment>& list)
{
    list.resize_uninitialized(0);
}
} // namespace

void CullResults::Release()
{
    SyncFence(occlusionFence);
    if (sceneCullingOutput.visibility != nullptr)
    {
        if (IUmbra* umbra = GetIUmbra())
            umbra->FreeVisibility(sceneCullingOutput.visibility, false, kMemTempAlloc);
        sceneCullingOutput.visibility = nullptr;
    }
    sceneCullingOutput.useOcclusion = false;
    DestroyCullingOutput(sceneCullingOutput);
    Empty(nodes);
    Empty(willRenderRenderers);
    Empty(treeSceneNodes);
    Empty(treeBoundingBoxes);
    for (int type = 0; type < kRendererTypeCount; ++type)
        Empty(visibleByType[type]);
    ReleaseShadowedLights();
    activeLights.Release();
    Empty(perObjectLights);
    Empty(perObjectLightOffsets);
    hasShadowedDirectionalLight = false;
}

void CullResults::Reset()
{
    Release();
    SyncFence(sceneFence);
    SyncFence(prepareFence);
    Empty(lodDataArrays);
    sceneCullParameters = SceneCullingParameters();
    replacementShader = nullptr;
    replacementTagID = -1;
    isCulled = false;
    shadowCullData = ShadowCullData();
    sceneData = nullptr;
}

void CullResults::Init(const Umbra::Tome* occlusionData)
{
    Release();
    IUmbra* umbra = GetIUmbra();
    if (occlusionData == nullptr || umbra == nullptr)
        return;
    const int count = umbra->GetUmbraObjectCount(occlusionData);
    InitIndexList(sceneCullingOutput.visible[kStaticRenderers], count > 0 ? count : 0);
    sceneCullingOutput.visibility
        = umbra->AllocateVisibility(occlusionData, sceneCullingOutput.visible[kStaticRenderers].indices, kMemTempAlloc);
    sceneCullingOutput.useOcclusion = sceneCullingOutput.visibility != nullptr;
}

void CullResults::InitDynamic(const RendererCullData* lists)
{
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        if (list == kStaticRenderers && sceneCullingOutput.visibility != nullptr)
            continue;
        DestroyIndexList(sceneCullingOutput.visible[list]);
        InitIndexList(sceneCullingOutput.visible[list], lists[list].count);
    }
}

ShadowedLight& CullResults::AddShadowedLight()
{
    shadowedLights.push_back(VELTO_NEW(ShadowedLight, kMemShadow));
    return *shadowedLights.back();
}

void CullResults::ReleaseShadowedLights()
{
    for (ShadowedLight* light : shadowedLights)
        velto_delete(light, kMemShadow);
    Empty(shadowedLights);
}
