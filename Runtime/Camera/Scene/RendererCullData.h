#pragma once

#include <cstdint>

class AABB;
struct SceneNode;

// One renderer list of a camera's cull: nodes and their world bounds, same index.
struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int32_t count = 0;
    // Every layer a node of the list may be on (bit n for layer n): a cull whose mask shares none
    // of them passes no node, and need not look at any. All of them unless the list's owner knows.
    uint32_t layers = ~0u;
};

// Whether a cull with this mask could pass any node of the list.
inline bool MaskMeetsListLayers(const RendererCullData& list, uint32_t cullingMask)
{
    return (list.layers & cullingMask) != 0;
}

// The lists of a camera, in this order.
enum CullingListIndex
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTreeRenderers = 4,
    kVisibleListCount = 5
};
