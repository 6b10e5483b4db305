#include "Runtime/Shaders/ShaderFormerNames.h"

#include <cstring>

namespace
{
struct ShaderFormerName
{
    const char* formerName;
    const char* currentName;
};

// Shaders renamed since assets were made: old assets still name them the old way.
const ShaderFormerName kShaderFormerNames[] = {
    { "Diffuse", "Legacy Shaders/Diffuse" },
    { "Bumped Specular", "Legacy Shaders/Bumped Specular" },
    { "Bumped Diffuse", "Legacy Shaders/Bumped Diffuse" },
    { "VertexLit", "Legacy Shaders/VertexLit" },
    { "Parallax Specular", "Legacy Shaders/Parallax Specular" },
    { "Parallax Diffuse", "Legacy Shaders/Parallax Diffuse" },
    { "Specular", "Legacy Shaders/Specular" },
    { "Diffuse Detail", "Legacy Shaders/Diffuse Detail" },
    { "Decal", "Legacy Shaders/Decal" },
    { "Reflective/Bumped Diffuse", "Legacy Shaders/Reflective/Bumped Diffuse" },
    { "Reflective/VertexLit", "Legacy Shaders/Reflective/VertexLit" },
    { "Reflective/Parallax Specular", "Legacy Shaders/Reflective/Parallax Specular" },
    { "Reflective/Parallax Diffuse", "Legacy Shaders/Reflective/Parallax Diffuse" },
    { "Reflective/Specular", "Legacy Shaders/Reflective/Specular" },
    { "Reflective/Diffuse", "Legacy Shaders/Reflective/Diffuse" },
    { "Reflective/Bumped VertexLit", "Legacy Shaders/Reflective/Bumped VertexLit" },
    { "Reflective/Bumped Specular", "Legacy Shaders/Reflective/Bumped Specular" },
    { "Reflective/Bumped Unlit", "Legacy Shaders/Reflective/Bumped Unlit" },
    { "Self-Illumin/Bumped Diffuse", "Legacy Shaders/Self-Illumin/Bumped Diffuse" },
    { "Self-Illumin/Parallax Specular", "Legacy Shaders/Self-Illumin/Parallax Specular" },
    { "Self-Illumin/Parallax Diffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse" },
    { "Self-Illumin/Specular", "Legacy Shaders/Self-Illumin/Specular" },
    { "Self-Illumin/Diffuse", "Legacy Shaders/Self-Illumin/Diffuse" },
    { "Self-Illumin/Bumped Specular", "Legacy Shaders/Self-Illumin/Bumped Specular" },
    { "Self-Illumin/VertexLit", "Legacy Shaders/Self-Illumin/VertexLit" },
    { "Transparent/Bumped Diffuse", "Legacy Shaders/Transparent/Bumped Diffuse" },
    { "Transparent/VertexLit", "Legacy Shaders/Transparent/VertexLit" },
    { "Transparent/Parallax Specular", "Legacy Shaders/Transparent/Parallax Specular" },
    { "Transparent/Parallax Diffuse", "Legacy Shaders/Transparent/Parallax Diffuse" },
    { "Transparent/Specular", "Legacy Shaders/Transparent/Specular" },
    { "Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse" },
    { "Transparent/Bumped Specular", "Legacy Shaders/Transparent/Bumped Specular" },
    { "Transparent/Cutout/VertexLit", "Legacy Shaders/Transparent/Cutout/VertexLit" },
    { "Transparent/Cutout/Soft Edge Unlit", "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit" },
    { "Transparent/Cutout/Specular", "Legacy Shaders/Transparent/Cutout/Specular" },
    { "Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse" },
    { "Transparent/Cutout/Bumped Specular", "Legacy Shaders/Transparent/Cutout/Bumped Specular" },
    { "Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse" },
    { "Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit" },
    { "Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse" },
    { "Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular" },
    { "Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse" },
    { "Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular" },
    { "Diffuse Fast", "Legacy Shaders/Diffuse Fast" },
    { "RenderFX/Skybox Cubed", "Skybox/Cubemap" },
    { "RenderFX/Skybox", "Skybox/6 Sided" },
    { " VertexLit", "Legacy Shaders/VertexLit" },
    { " Diffuse", "Legacy Shaders/Diffuse" },
    { " Glossy", "Legacy Shaders/Specular" },
    { " Bumped", "Legacy Shaders/Bumped Diffuse" },
    { " BumpedSpecular", "Legacy Shaders/Bumped Specular" },
    { "ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse" },
    { "ParallaxBump/Specular", "Legacy Shaders/Parallax Specular" },
    { "Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit" },
    { "Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse" },
    { "Alpha/Glossy", "Legacy Shaders/Transparent/Specular" },
    { "Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse" },
    { "Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular" },
    { "ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse" },
    { "ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular" },
    { "Reflective/Glossy", "Legacy Shaders/Reflective/Specular" },
    { "Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse" },
    { "Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular" },
    { "ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse" },
    { "ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular" },
    { "Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular" },
    { "Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse" },
    { "Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular" },
    { "Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular" },
    { "Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse" },
    { "Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular" },
    { "ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse" },
    { "ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular" },
    { " DiffuseDetail", "Legacy Shaders/Diffuse Detail" },
    { " Diffuse (fast)", "Legacy Shaders/Diffuse Fast" },
    { " Decal", "Legacy Shaders/Decal" },
    { "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse" },
    { "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass" },
};
} // namespace

const char* FindShaderCurrentName(const char* formerName)
{
    for (const ShaderFormerName& entry : kShaderFormerNames)
    {
        if (strcmp(entry.formerName, formerName) == 0)
            return entry.currentName;
    }
    return nullptr;
}
