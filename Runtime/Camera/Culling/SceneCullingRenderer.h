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
    void RenderDepthPass(Camera& camera, CullResults& results, ShaderPassContext& context) override;

    typedef void (*RenderLoopFunction)(Camera& camera, CullResults& results, ShaderPassContext& context);
    static void SetRenderLoopFunction(RenderLoopFunction function);
    // The depth pass of the render-loop layer; without one the depth texture stays as cleared.
    static void SetDepthPassFunction(RenderLoopFunction function);
    // Hooks culling to cameras; called at class initialisation of the render manager.
    static void Install();
};
