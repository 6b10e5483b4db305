#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <string>
#include <vector>

class NavMeshData;

// What the navigation mesh is baked for: the agent, the voxel grid and the tiles.
struct NavMeshBakeSettings
{
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f; // degrees
    float stepHeight = 0.4f;
    float cellSize = 1.0f / 6.0f; // horizontal voxel side
    float cellHeight = 0.1f;
    int tileCells = 60; // voxels along a tile's side: tiles are tileCells x cellSize wide
    float minRegionArea = 2.0f; // square metres: smaller islands are dropped
};

// Bakes world-space triangles (three indices each, front faces wound as the engine's meshes wind
// them, so ground faces up) into a navigation data asset of square tiles on the world grid, made
// through the class registry. Null with `error` saying why when the input is unusable or nothing is
// walkable; nothing is left behind then.
NavMeshData* BakeNavMesh(const std::vector<Vector3f>& vertices, const std::vector<int>& indices,
    const NavMeshBakeSettings& settings, std::string& error);
