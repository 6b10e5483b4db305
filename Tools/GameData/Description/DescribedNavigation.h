#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

class Mesh;
class NavMeshData;

// One mesh of a scene's static game objects: its triangles, where the scene puts them.
struct NavigationSource
{
    std::vector<Vector3f> positions;
    std::vector<int> indices;
    Matrix4x4f localToWorld;
};

// A mesh's positions and triangles (of every sub-mesh) as a navigation source.
void ReadNavigationMesh(const Mesh& mesh, NavigationSource& source);

// Bakes a scene's "navigation" member (its agent and voxel settings, each optional) over the
// given meshes. Null with `error` naming the place when nothing can be baked.
NavMeshData* BakeDescribedNavigation(const rapidjson::Value& navigation, const std::vector<NavigationSource>& sources,
    const std::string& pointer, std::string& error);
