#include "Fuzz/CullingFuzzSupport.h"

#include "Modules/Umbra/SceneSettings.h"
#include "Modules/Umbra/UmbraModule.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

namespace
{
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
} // namespace

FuzzOcclusionScope::FuzzOcclusionScope()
    : m_Previous(GetIUmbra())
{
    SetIUmbra(&s_FuzzUmbra);
    SetOcclusionSceneDataFunction(&FuzzSceneData);
}

FuzzOcclusionScope::~FuzzOcclusionScope()
{
    SetOcclusionSceneDataFunction(nullptr);
    SetIUmbra(m_Previous);
}

int FuzzMapRendererReference(int instanceID, FuzzRenderer* const (&renderers)[4])
{
    if (instanceID == 0)
        return 0;
    const unsigned index = static_cast<unsigned>(instanceID) % 4u;
    return renderers[index]->GetInstanceID();
}

void FuzzCullScene(Velto::RendererScene& scene)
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
