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
};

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
