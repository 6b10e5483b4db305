#include "Tools/DataWriter/BuiltinExtraResources.h"

#include <cstring>

namespace BuiltinExtraResources
{
const ShaderRow kShaderRows[] = {
    { 46, "Standard" },
    { 100, "Legacy Shaders/Diffuse" },
    { 101, "Legacy Shaders/Specular" },
    { 102, "Legacy Shaders/Bumped Diffuse" },
    { 103, "Legacy Shaders/Bumped Specular" },
    { 104, "Legacy Shaders/VertexLit" },
    { 105, "Legacy Shaders/Transparent/Diffuse" },
    { 106, "Legacy Shaders/Transparent/VertexLit" },
    { 107, "Legacy Shaders/Transparent/Cutout/Diffuse" },
    { 108, "Legacy Shaders/Transparent/Cutout/VertexLit" },
    { 109, "Legacy Shaders/Self-Illumin/Diffuse" },
    { 200, "Unlit/Color" },
    { 201, "Unlit/Texture" },
    { 202, "Unlit/Transparent" },
    { 300, "Mobile/Diffuse" },
    { 301, "Mobile/VertexLit" },
    { 400, "Skybox/Procedural" },
    { 401, "Skybox/6 Sided" },
    { 500, "Particles/Additive" },
    { 501, "Particles/Alpha Blended" },
    { 600, "Nature/Terrain/Diffuse" },
    { 601, "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass" },
    { 602, "Hidden/TerrainEngine/Splatmap/Diffuse-Base" },
    { 603, "Nature/Tree Soft Occlusion Leaves" },
    { 604, "Hidden/TerrainEngine/Soft Occlusion Leaves rendertex" },
    { 605, "Hidden/TerrainEngine/BillboardTree" },
    { 610, "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" },
    { 611, "Hidden/TerrainEngine/Details/Vertexlit" },
    { 612, "Hidden/TerrainEngine/Details/WavingDoublePass" },
    { 620, "Nature/Terrain/Standard" },
    { 621, "Hidden/TerrainEngine/Splatmap/Standard-AddPass" },
    { 622, "Nature/Terrain/Specular" },
    { 623, "Hidden/TerrainEngine/Splatmap/Specular-AddPass" },
    { 624, "Hidden/TerrainEngine/Splatmap/Specular-Base" },
};
const int kShaderRowCount = static_cast<int>(sizeof(kShaderRows) / sizeof(kShaderRows[0]));

long long FindShaderFileID(const char* name)
{
    for (int i = 0; i < kShaderRowCount; ++i)
        if (strcmp(kShaderRows[i].name, name) == 0)
            return kShaderRows[i].fileID;
    return 0;
}
} // namespace BuiltinExtraResources
