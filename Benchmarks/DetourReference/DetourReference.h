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
    // DetourReferenceFindPathOutline, of the same type: the same search followed by the step the
    // engine's design adds for every polygon a search reaches, the goal's distance to the
    // polygon's outline, where the library measures from the portal's midpoint. Done with the
    // library's own outline clamp over the polygons its search reached.

    // The library's crowd on a mesh made by the create function: agents of one kind, each sent from
    // its position to its target at once.
    struct DetourReferenceCrowdAgent
    {
        float radius;
        float height;
        float maxAcceleration;
        float maxSpeed;
        float collisionQueryRange;
        float pathOptimizationRange;
        float separationWeight;
        unsigned char updateFlags; // the library's update flags
    };

    struct DetourReferenceAvoidance
    {
        float velBias;
        float weightDesVel;
        float weightCurVel;
        float weightSide;
        float weightToi;
        float horizTime;
        unsigned char adaptiveDivs;
        unsigned char adaptiveRings;
        unsigned char adaptiveDepth;
    };

    // Null when the crowd cannot be made or an agent not added.
    typedef void* (*DetourReferenceCrowdCreateFunction)(void* mesh, const DetourReferenceCrowdAgent* agent,
        const DetourReferenceAvoidance* avoidance, const float* positions, const float* targets, int count);
    typedef void (*DetourReferenceCrowdUpdateFunction)(void* crowd, float dt);
    typedef void (*DetourReferenceCrowdDestroyFunction)(void* crowd);
    // How many agents stand within distance of their targets, on the x-z plane.
    typedef int (*DetourReferenceCrowdArrivedFunction)(void* crowd, float distance);
}
