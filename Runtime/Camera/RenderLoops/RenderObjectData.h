#pragma once

#include <cstdint>

class Shader;
struct VisibleNode;
namespace Velto
{
class Material;
}

// One (visible renderer, material slot) of a camera's frame, carrying every key the loops sort
// by so sorting never goes back to the renderer.
struct RenderObjectData
{
    Velto::Material* material;
    int16_t queue;
    uint16_t subsetIndex;
    // -1 until the loop chooses; the top bit of the same word is the odd-negative-scale flag.
    int16_t subShaderIndex : 15;
    uint16_t oddNegativeScale : 1;
    uint16_t materialIndex;
    uint16_t lightmapIndices[2];
    int32_t staticBatchIndex;
    float sortDistance;
    float viewDepth;
    VisibleNode* visibleNode;
    // The replacement shader when one is set, else the material's.
    Shader* shader;
    int16_t distanceSortPriority;
    uint32_t layeringData;

    uint32_t LightmapIndicesWord() const
    {
        return static_cast<uint32_t>(lightmapIndices[1]) << 16 | lightmapIndices[0];
    }
};
