#pragma once

#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <string>

class ChannelAssigns;
class Shader;
class SharedMaterialData;
struct ShaderPassContext;
namespace RavidoDev
{
class Pass;
}

// Which shader draws a pass instead of the objects' own, chosen per object by a shader tag; no
// shader means the objects' own shaders.
struct ShaderReplaceData
{
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
};

// Draws every visible object with the subshader of the replacement shader that carries the
// object's value of the tag (all its passes, nothing batched).
void RenderSceneShaderReplacement(
    const dynamic_array<VisibleNode>& nodes, Shader* replacement, const std::string& tag, ShaderPassContext& context);
void RenderSceneShaderReplacement(
    const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, ShaderPassContext& context);
// Draws every opaque object's shadow-caster pass (of its own or the replacement shader) into the
// active depth target.
void RenderSceneDepthPass(
    const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, ShaderPassContext& context);
// Sets a pass up with a render node's material: its keywords over the context's for the set-up.
const ChannelAssigns* ApplyRenderNodePass(RavidoDev::Pass& pass, const SharedMaterialData& material, Shader* shader,
    int subShaderIndex, ShaderPassContext& context);
