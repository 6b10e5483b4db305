#include "Runtime/Camera/Culling/SceneCullingRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraLightCulling.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
SceneCullingRenderer s_SceneCullingRenderer;
SceneCullingRenderer::RenderLoopFunction s_RenderLoop = nullptr;
SceneCullingRenderer::RenderLoopFunction s_DepthPass = nullptr;

void SetList(RendererCullData& list, const SceneNode* nodes, const AABB* bounds, int count, uint32_t layers = ~0u)
{
    list.nodes = nodes;
    list.bounds = bounds;
    list.count = count;
    list.layers = layers;
}

// The current masks and fades of every LOD group manager for this camera.
void CalculateLODData(Camera& camera, CullResults& results)
{
    SceneCullingParameters& parameters = results.sceneCullParameters;
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    CollectAllLODGroupManagers(&camera, managers, false);
    results.lodDataArrays.resize_initialized(managers.size(), LODDataArray());
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const double now = time != nullptr ? time->GetRealtime() : 0.0;
    GetLODGroupManager().UpdateFromQualitySettings();
    for (uint32_t index = 0; index < managers.size(); ++index)
    {
        if (managers[index] == nullptr)
            continue;
        managers[index]->CalculateLODDataArray(results.lodDataArrays[index], parameters, &camera, deltaTime, now);
        managers[index]->GarbageCollectCameraLODData(now);
    }
    parameters.lodDataArrays = results.lodDataArrays.data();
    parameters.lodDataArrayCount = static_cast<int>(results.lodDataArrays.size());
}
} // namespace

void SceneCullingRenderer::Install()
{
    SetCameraSceneRenderer(&s_SceneCullingRenderer);
}

void SceneCullingRenderer::SetRenderLoopFunction(RenderLoopFunction function)
{
    s_RenderLoop = function;
}

void SceneCullingRenderer::SetDepthPassFunction(RenderLoopFunction function)
{
    s_DepthPass = function;
}

void SceneCullingRenderer::RenderDepthPass(Camera& camera, CullResults& results, ShaderPassContext& context)
{
    if (s_DepthPass != nullptr)
        s_DepthPass(camera, results, context);
}

void SceneCullingRenderer::CullScene(Camera& camera, CullResults& results)
{
    // Renderers changed since the frame's pass join the scene with their bounds before it is culled.
    Renderer::UpdateAllRenderersInternal(false);
    Velto::RendererScene& scene = Velto::GetRendererScene();
    scene.RecalculateDirtyBounds();
    SceneCullingParameters& parameters = results.sceneCullParameters;
    SetCullingPlanes(parameters, parameters.cullingPlanes, parameters.cullingPlaneCount);
    parameters.viewPosition = parameters.position;
    parameters.sceneCullingOutput = &results.sceneCullingOutput;

    // Occlusion only with data mapped and a module to ask.
    const Umbra::Tome* tome = parameters.useOcclusionCulling && GetIUmbra() != nullptr ? scene.GetUmbraTome() : nullptr;
    results.Init(tome);
    parameters.umbraTome = results.sceneCullingOutput.useOcclusion ? tome : nullptr;
    parameters.portalStates = scene.GetPortalStates();
    if (results.sceneCullingOutput.useOcclusion)
        CullStaticSceneWithUmbra(results.occlusionFence, parameters, results.sceneCullingOutput);

    if (CullingGroupManager* groups = GetCullingGroupManagerPtr())
        groups->CullAndSendEvents(parameters, &camera, results.sceneCullingOutput, results.occlusionFence);

    // A camera whose mask leaves out every layer of the scene's renderers (a GUI camera over a
    // large scene) passes over their lists without testing each node.
    SetList(parameters.renderers[kStaticRenderers], scene.GetStaticSceneNodes(), scene.GetStaticBoundingBoxes(),
        scene.GetStaticObjectCount(), scene.GetNodeLayers());
    SetList(parameters.renderers[kDynamicRenderers], scene.GetDynamicSceneNodes(), scene.GetDynamicBoundingBoxes(),
        scene.GetDynamicObjectCount(), scene.GetNodeLayers());
    IntermediateRenderers& shared = scene.GetIntermediateRenderers();
    SetList(parameters.renderers[kSceneIntermediateRenderers], shared.GetSceneNodes(), shared.GetBoundingBoxes(),
        static_cast<int>(shared.GetRendererCount()));
    // Terrains hand their patches to the camera as intermediate renderers: they cull first.
    if (camera.GetCullingMask() != 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->CullAllTerrains(&camera, parameters);
    IntermediateRenderers& own = camera.GetIntermediateRenderers();
    SetList(parameters.renderers[kCameraIntermediateRenderers], own.GetSceneNodes(), own.GetBoundingBoxes(),
        static_cast<int>(own.GetRendererCount()));
    results.treeSceneNodes.resize_uninitialized(0);
    results.treeBoundingBoxes.resize_uninitialized(0);
    if (camera.GetCullingMask() != 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->CollectTreeRenderers(&camera, results.treeSceneNodes, results.treeBoundingBoxes);
    SetList(parameters.renderers[kTreeRenderers], results.treeSceneNodes.data(), results.treeBoundingBoxes.data(),
        static_cast<int>(results.treeSceneNodes.size()));

    CalculateLODData(camera, results);
    results.InitDynamic(parameters.renderers);
    ::CullScene(parameters, &camera, results);
    CullCameraLights(camera, results);
}

void SceneCullingRenderer::DoRenderLoop(Camera& camera, CullResults& results, ShaderPassContext& context)
{
    if (s_RenderLoop != nullptr)
        s_RenderLoop(camera, results, context);
    else
        camera.Clear(context);
}

void SceneCullingRenderer::CleanupAfterRendering(Camera& camera, CullResults& results, bool keepIntermediateRenderers)
{
    results.Release();
    if (!keepIntermediateRenderers)
        camera.ClearIntermediateRenderers();
}
