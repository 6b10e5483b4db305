#pragma once

#include <cstdint>

class BaseRenderer;

// One entry of the renderer scene (or of a list of one-frame renderers), copied whole when it
// moves. The bounds live in a parallel array so culling walks them contiguously.
struct SceneNode
{
    // Null for a placeholder of an occlusion object whose renderer is not loaded.
    BaseRenderer* renderer = nullptr;
    int32_t layer = 0;
    // Index of the node's object in the occlusion data, -1 when none.
    int32_t occlusionObjectIndex = -1;
    // Which LOD group manager governs the node (0 the scene's own) and the group's index there.
    uint16_t lodManagerIndex = 0;
    uint16_t lodGroupIndex = 0;
    // Bit i set when the renderer belongs to LOD level i of its group; 0 = not governed by LOD.
    uint32_t lodLevelMask = 0;
    bool wantsWillRenderCallback = false;
    bool boundsDirty = false;
    // Removal was asked for while removals were deferred; culling skips the node.
    bool removalPending = false;
};
