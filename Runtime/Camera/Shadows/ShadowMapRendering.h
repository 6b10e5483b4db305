#pragma once

#include "Runtime/Core/Math/Rect.h"

class RenderTexture;
struct ShaderPassContext;
struct ShadowMapJobHeader;

// Draws the casters of one cascade (or cube face) of a shadow map; installed by the layer that
// batches draws. Without one the map is cleared and left empty.
typedef void (*ShadowCasterDrawFunction)(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context);
void SetShadowCasterDrawFunction(ShadowCasterDrawFunction function);

// The pixels of cascade k's tile; a single cascade keeps a one-texel border at depth 1 around it.
RectInt CalculateShadowTileViewport(const ShadowMapJobHeader& header, int cascade);

// Takes a "Shadowmap" from the temporary pool and has the device draw the casters into it (on the
// render thread when rendering is threaded). Null when no texture could be created.
RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context);

// Lets go of the caller's reference through the device, so a render thread still drawing keeps
// the header until it is done. Never delete a header.
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);
