#pragma once

#include "Runtime/Camera/CameraSceneRenderer.h"

// The camera's scene part: culls the renderer scene with the camera's view (occlusion, culling
// groups, LOD, the five renderer lists) and hands the render loop that the render-loop layer
// installs the results; without one, the loop only clears the camera's target.
class SceneCullingRenderer : public CameraSceneRenderer
{
public:
    void CullScene(Camera& camera, CullResults& results) override;
    void DoRenderLoop(Camera& camera, CullResults& results, ShaderPassContext& context) override;
    void CleanupAfterRendering(Camera& camera, CullResults& results, bool keepIntermediateRenderers) override;

    typedef void (*RenderLoopFunction)(Camera& camera, CullResults& results, ShaderPassContext& context);
    static void SetRenderLoopFunction(RenderLoopFunction function);
    // Hooks culling to cameras; called at class initialisation of the render manager.
    static void Install();
};
