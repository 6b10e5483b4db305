#pragma once

class Camera;
class Shader;
struct CullResults;
struct ShaderPassContext;

// The two pieces of a camera's frame that belong to the scene: culling the renderer scene into
// the results, and the render loop that draws them (opaque queue, skybox, transparent queue).
// The scene layer installs them; with none installed culling finds nothing and the render loop
// only clears the camera's target, so the rest of the camera's road (messages, targets, shader
// values, post layers, GUI layer) runs on its own.
class CameraSceneRenderer
{
public:
    virtual void CullScene(Camera& camera, CullResults& results) = 0;
    virtual void DoRenderLoop(Camera& camera, CullResults& results, ShaderPassContext& context) = 0;
    // Lets go of what culling left in the results, and of the camera's one-frame renderers
    // unless more eyes of the same frame follow.
    virtual void CleanupAfterRendering(Camera& camera, CullResults& results, bool keepIntermediateRenderers) = 0;
    // Draws the visible renderers' depth into the active depth texture; nothing by default.
    virtual void RenderDepthPass(Camera& camera, CullResults& results, ShaderPassContext& context)
    {
        (void)camera, (void)results, (void)context;
    }
    // Draws the visible renderers with the subshaders of the replacement shader that carry their
    // value of the tag into the active target: the scene's replacement pass by default.
    virtual void RenderReplacementPass(
        Camera& camera, CullResults& results, Shader& replacement, const char* tag, ShaderPassContext& context);

protected:
    ~CameraSceneRenderer() { }
};

// Null removes it.
void SetCameraSceneRenderer(CameraSceneRenderer* renderer);
CameraSceneRenderer* GetCameraSceneRenderer();
