#pragma once

class Camera;
class RenderTexture;
class SharedLightData;
struct ShaderPassContext;

// Resolves a directional light's shadow map into a screen-sized mask ("Screenspace ShadowMap",
// shadowed pixels dark in red) by drawing the collector shader
// "Hidden/Internal-PrePassCollectShadows" over the camera's depth texture; receivers then sample
// the mask at their pixel. Outside stereo the shadow map goes back to the temporary pool, since
// only the mask is read afterwards. Null when no collector shader or no texture is to be had;
// the light's receivers then keep the map itself.
RenderTexture* ComputeScreenSpaceShadowMap(
    Camera& camera, const SharedLightData& light, RenderTexture* shadowMap, int shadowType, ShaderPassContext& context);

// Destroys the collector's material; the next collection makes it again.
void CleanupScreenSpaceShadows();
