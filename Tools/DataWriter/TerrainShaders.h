#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>
#include <vector>

// The terrain's shaders as the extra resources file stores them, each program a GLSL ES 1.00 one
// followed by its GLSL ES 3.00 form. The splat shaders are lit as "Legacy Shaders/Diffuse" is, by
// the surface shaders' generator (the main light and the ambient, fog, shadows received and more
// lights added):
// - "Nature/Terrain/Diffuse": the first splat pass, layers 0 to 3 of "_Splat0" .. "_Splat3" (tiled
//   by their "_SplatN_ST") weighed by the channels of "_Control" at the terrain's coordinate; it
//   names its add pass and base-map shader as its "AddPassShader" and "BaseMapShader";
// - "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass": the same blend of the next four layers added
//   over the first pass, queued after it;
// - "Hidden/TerrainEngine/Splatmap/Diffuse-Base": "_MainTex", the base map;
// - the same three for the terrain's other built-in materials, which a terrain made from a script
//   has by default: "Nature/Terrain/Standard" with its "Standard-AddPass" (its base map drawn by
//   "Diffuse-Base"), and "Nature/Terrain/Specular" with its "Specular-AddPass" and "Specular-Base";
// the others draw without lights:
// - "Nature/Tree Soft Occlusion Leaves": a legacy tree's mesh scaled by "_TreeInstanceScale" in
//   the flat "_Color" tinted by "_TreeInstanceColor"; its "BillboardShader" is
// - "Hidden/TerrainEngine/Soft Occlusion Leaves rendertex": the flat "_Color", the tree's picture
//   in the imposter texture;
// - "Hidden/TerrainEngine/BillboardTree": far trees' quads, each corner moved from the tree's
//   position along "_TreeBillboardCameraRight" and "_TreeBillboardCameraUp" by its second
//   coordinate, showing the imposter picture "_MainTex" tinted by the vertex colour, its empty
//   background cut away;
// - the three detail shaders, "_MainTex" (the detail atlas) times the vertex colour, cut out below
//   "_Cutoff" and faded out towards the detail distance: "Details/BillboardWavingDoublePass" spreads
//   each object's four vertices from its foot along "_CameraRight" and "_CameraUp" by the corner
//   offsets in the tangents, "Details/WavingDoublePass" draws grass meshes as they are, both waving
//   their tops by "_WaveAndDistance" and tinted by "_WavingTint"; "Details/Vertexlit" neither waves
//   nor tints.
namespace TerrainShaders
{
const char* const kFirstPassName = "Nature/Terrain/Diffuse";
const char* const kAddPassName = "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass";
const char* const kBaseMapName = "Hidden/TerrainEngine/Splatmap/Diffuse-Base";
const char* const kStandardFirstPassName = "Nature/Terrain/Standard";
const char* const kStandardAddPassName = "Hidden/TerrainEngine/Splatmap/Standard-AddPass";
const char* const kSpecularFirstPassName = "Nature/Terrain/Specular";
const char* const kSpecularAddPassName = "Hidden/TerrainEngine/Splatmap/Specular-AddPass";
const char* const kSpecularBaseMapName = "Hidden/TerrainEngine/Splatmap/Specular-Base";
const char* const kTreeName = "Nature/Tree Soft Occlusion Leaves";
const char* const kTreePictureName = "Hidden/TerrainEngine/Soft Occlusion Leaves rendertex";
const char* const kBillboardTreeName = "Hidden/TerrainEngine/BillboardTree";
const char* const kDetailBillboardName = "Hidden/TerrainEngine/Details/BillboardWavingDoublePass";
const char* const kDetailVertexLitName = "Hidden/TerrainEngine/Details/Vertexlit";
const char* const kDetailWavingName = "Hidden/TerrainEngine/Details/WavingDoublePass";

// The names, in that order: the splat shaders (the Standard and Specular ones, then the Diffuse
// ones), the tree shaders, then the detail shaders.
const std::vector<std::string>& ShaderNames();
bool IsTerrainShader(const std::string& name);
// The GLSL ES 1.00 programs of one of the names (both stages in one text each); none for any
// other name.
std::vector<ShaderDataWriter::GpuProgramEntry> MakeEntries(const std::string& name);
// The stored shader of one of the names; an empty shader of that name for any other.
ShaderDataWriter::StoredShader MakeShader(const std::string& name);
} // namespace TerrainShaders
