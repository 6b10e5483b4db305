#pragma once

// The navigation library the engine's search is measured against, behind a C interface: it is
// loaded apart (Benchmarks/DetourReference/DetourReferenceLoader.h) because its class names are
// the engine's own.
#include <cstdint>

extern "C"
{
    // One tile of convex polygons: positions as x, y, z floats, each polygon kDetourReferenceVerts
    // vertex indices padded with 0xFFFF, clockwise seen from above.
    enum
    {
        kDetourReferenceVerts = 6
    };

    struct DetourReferenceTile
    {
        int x;
        int y;
        float tileSize;
        float cellSize;
        const float* vertices;
        int vertexCount;
        const uint16_t* polygons;
        int polygonCount;
    };

    struct DetourReferenceAgent
    {
        float height;
        float radius;
        float climb;
    };

    // Null when a tile cannot be built or added.
    typedef void* (*DetourReferenceCreateFunction)(
        const DetourReferenceTile* tiles, int tileCount, const DetourReferenceAgent* agent, int maxNodes);
    typedef void (*DetourReferenceDestroyFunction)(void* mesh);
    // The polygons of the path from start to end (each the nearest polygon within the extents), at most
    // maxPath; 0 when either end lies off the mesh.
    typedef int (*DetourReferenceFindPathFunction)(
        void* mesh, const float* start, const float* end, const float* extents, int maxPath);
}
