#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>
#include <vector>

// The shaders games find by name ("Standard", "Legacy Shaders/Diffuse", "Unlit/Color", the
// skyboxes, the particles...), composed by one generator as GLSL ES 1.00 programs, each followed
// by its GLSL ES 3.00 form. Each pass reads the values the render loop sets:
// - "ForwardBase": the main directional light ("_WorldSpaceLightPos0", "_LightColor0"), the
//   ambient ("glstate_lightmodel_ambient", half the ambient colour), with SHADOWS_SCREEN its shadow
//   map through "_World2Shadow" (a comparison sampler with SHADOWS_NATIVE), with LIGHTMAP_ON the
//   baked "velto_Lightmap" at the second UV through "velto_LightmapST", with VERTEXLIGHT_ON four
//   point lights per vertex ("velto_4LightPos*0", "velto_4LightAtten0", "velto_LightColor0-3"),
//   with FOG_LINEAR, FOG_EXP or FOG_EXP2 the fog of "velto_FogParams" towards "velto_FogColor";
// - "ForwardAdd": one more light added (POINT, SPOT, DIRECTIONAL, POINT_COOKIE,
//   DIRECTIONAL_COOKIE) through "_LightMatrix0" and "_LightTexture0", fogged towards black;
// - "ShadowCaster": depth only, pushed by "velto_LightShadowBias" (SHADOWS_DEPTH), or the distance
//   to the light over its range in colour (SHADOWS_CUBE, "_LightPositionRange");
// - "Vertex" for the vertex-lit ones: up to four lights in view space ("velto_LightPosition0-3",
//   "velto_LightAtten0-3", "velto_SpotDirection0-3").
namespace SurfaceShaders
{
// The names, in the order the extra resources file lists them.
const std::vector<std::string>& ShaderNames();
bool IsKnownName(const std::string& name);

// One program of a shader: its pass's light mode, its keywords and its GLSL ES 1.00 entry.
struct Program
{
    std::string lightMode;
    std::vector<std::string> keywords;
    ShaderDataWriter::GpuProgramEntry entry;
};
std::vector<Program> MakePrograms(const std::string& name);

// The terrain's splat shaders' passes, lit as "Legacy Shaders/Diffuse" is (its ForwardBase,
// ForwardAdd and, for an opaque first pass, ShadowCaster programs with every fog, shadow and light
// variant), their albedo at the terrain's own coordinate: the first pass's layers "_Splat0" ..
// "_Splat3" (tiled by their "_SplatN_ST") weighed by the channels of "_Control"; the add pass's
// next four the same way, its base pass added over the first ("Blend One One", fogged towards
// black, so that the two passes add up to the whole blend in the fog); or the base map "_MainTex".
enum class TerrainAlbedo
{
    kSplatLayers,
    kAddedSplatLayers,
    kBaseMap
};
std::vector<Program> MakeTerrainPrograms(TerrainAlbedo albedo);
// The passes as a shader text's, their programs' entries appended to entries (a GLSL ES 1.00 one
// and its GLSL ES 3.00 form each).
std::string MakeTerrainPasses(TerrainAlbedo albedo, std::vector<std::vector<uint8_t>>& entries);

// The stored shader of that name (file name without spaces); the error shader's look for a name
// not in ShaderNames().
ShaderDataWriter::StoredShader MakeShader(const std::string& name);
} // namespace SurfaceShaders
