#include "Runtime/Meshes/Geometry/AtlasPacking.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Geometry/PackingNode.h"

namespace
{
struct PackingAtlases
{
    dynamic_array<PackingNode*> roots { kMemTempAlloc };
    ~PackingAtlases()
    {
        for (PackingNode* root : roots)
            VELTO_DELETE(root, kMemTempAlloc);
    }
};
} // namespace

bool PackAtlases(dynamic_array<Vector2f>& sizes, int atlasWidth, int atlasHeight, float padding,
    dynamic_array<Vector2f>& offsets, dynamic_array<int>& atlasIndices, int& atlasCount, const volatile bool* cancel)
{
    atlasCount = 0;
    if (padding < 0.0f || atlasWidth < 0 || atlasHeight < 0)
        return false;
    if (sizes.empty())
        return true;
    offsets.resize_initialized(sizes.size(), Vector2f(0, 0));
    atlasIndices.resize_initialized(sizes.size(), 0);
    PackingAtlases atlases;
    const float fullWidth = float(atlasWidth), fullHeight = float(atlasHeight);
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        Vector2f& size = sizes[i];
        PackingNode* taken = nullptr;
        int atlas = 0;
        for (; atlas < static_cast<int>(atlases.roots.size()) && taken == nullptr; ++atlas)
        {
            if (cancel != nullptr && *cancel)
                return false;
            taken = atlases.roots[static_cast<size_t>(atlas)]->Insert(size.x, size.y, padding, false);
        }
        if (taken != nullptr)
            --atlas;
        else
        {
            if (cancel != nullptr && *cancel)
                return false;
            PackingNode* root = VELTO_NEW(PackingNode, kMemTempAlloc)(0.0f, 0.0f, fullWidth, fullHeight);
            atlases.roots.push_back(root);
            atlas = static_cast<int>(atlases.roots.size()) - 1;
            taken = root->Insert(size.x, size.y, padding, false);
            if (taken == nullptr)
            {
                // Too large even for an empty atlas: shrunk to fit, keeping its aspect.
                if (size.x * fullHeight > size.y * fullWidth)
                    size = Vector2f(fullWidth, size.y * fullWidth / size.x);
                else
                    size = Vector2f(size.x * fullHeight / size.y, fullHeight);
                taken = root->Insert(size.x, size.y, 0.0f, false);
            }
        }
        if (taken != nullptr)
            offsets[i] = Vector2f(taken->x, taken->y);
        atlasIndices[i] = atlas;
    }
    atlasCount = static_cast<int>(atlases.roots.size());
    return true;
}
