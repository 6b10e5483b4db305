#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <string>
#include <vector>

class AnimationClip;
class Mesh;

// Writes engine meshes, hierarchies and clips as model files through the scene-import library's
// exporters, so the importer's tests, the fuzz seeds and the example game's asset generator make
// their models from the data writer's meshes instead of keeping binary files.
namespace ModelExport
{
enum class Format
{
    kGltf, // glTF 2.0, JSON with its buffer beside it
    kGlb, // glTF 2.0, one binary file
    kFbx, // FBX in text form, lengths in centimetres as FBX files usually hold them
    kObj // Wavefront OBJ with its material library beside it
};

// One node of the hierarchy, in the engine's frame. A node with a mesh names one material per
// sub-mesh; a skinned mesh's bind poses are indexed like `bones` (indices into the node list).
struct Node
{
    std::string name;
    int parent = -1;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
    const Mesh* mesh = nullptr;
    std::vector<std::string> materials;
    std::vector<int> bones;
};

// nodes[0] is the root; parents come before their children. The clip's position, rotation and
// scale curves go to the nodes whose names end their paths, key by key.
struct Model
{
    std::vector<Node> nodes;
    AnimationClip* clip = nullptr;
};

// False with the exporter's reason in error.
bool WriteModel(const Model& model, const std::string& path, Format format, std::string& error);

// A grid of vertexCount vertices in rows of 100 in the x-y plane, facing -z, one triangle pair per
// cell: more than one engine mesh can hold when vertexCount passes 65,000. Written straight from
// the library's scene, since an engine mesh cannot hold it.
bool WriteGrid(const std::string& path, unsigned vertexCount, Format format, std::string& error);

// A limb of three bones "Bone00" to "Bone02", each 1 long up y, chained from the root, under a
// square tube of side 0.4 around them: rings at heights 0, 0.5, ..., 3 follow the bone they sit on
// and blend with the next one at the joints. Normals and UVs on every vertex.
void FillLimbMesh(Mesh& mesh);
// The character around that mesh: root "Root" with "Body" (the mesh, material "Skin") and the bone
// chain, the clip moving and turning the three bones at their paths.
Model LimbCharacter(const Mesh& mesh, AnimationClip* clip);
// FillPathsClip over the limb's bone paths.
void FillLimbClip(AnimationClip& clip);
} // namespace ModelExport
