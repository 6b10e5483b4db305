#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

// The physics meshes baked from or created for a mesh. Without a physics module nothing is kept:
// the baked arrays are read and dropped.
class CollisionMeshData
{
public:
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Always written empty; what a file holds is read past.
        dynamic_array<uint8_t> convex(kMemTempAlloc);
        dynamic_array<uint8_t> triangles(kMemTempAlloc);
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
        transfer.Align();
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
        transfer.Align();
    }

    void AwakeFromLoadThreaded(int usageFlags) { }
    void AwakeFromLoad(int mode) { }
    void Cleanup() { }
    // The vertex data changed: meshes made from it are out of date.
    void VertexDataHasChanged() { }
};
