#include "Tools/DataWriter/ModelExport.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Tools/DataWriter/AnimatorFixtures.h"
#include "Tools/DataWriter/ModelFrame.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace ModelExport
{
namespace
{
const char* ExporterId(Format format)
{
    switch (format)
    {
    case Format::kGltf:
        return "gltf2";
    case Format::kGlb:
        return "glb2";
    // The library's binary FBX writer makes files its own reader refuses; the text form reads back.
    case Format::kFbx:
        return "fbxa";
    case Format::kObj:
        return "obj";
    }
    return "";
}

// FBX files hold centimetres; the others metres.
float LengthScale(Format format)
{
    return format == Format::kFbx ? 100.0f : 1.0f;
}

template<class T>
T* CopyToNewArray(const std::vector<T>& values)
{
    T* array = new T[values.size()];
    std::copy(values.begin(), values.end(), array);
    return array;
}

void SetFaces(aiMesh& target, const std::vector<unsigned>& triangles)
{
    target.mNumFaces = static_cast<unsigned>(triangles.size() / 3);
    target.mFaces = new aiFace[target.mNumFaces];
    for (unsigned face = 0; face < target.mNumFaces; ++face)
    {
        target.mFaces[face].mNumIndices = 3;
        // The engine's clockwise front becomes the library's anticlockwise one.
        target.mFaces[face].mIndices
            = new unsigned[3] { triangles[face * 3], triangles[face * 3 + 2], triangles[face * 3 + 1] };
    }
    target.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
}

// One sub-mesh of an engine mesh as a mesh of the library's, over the vertices it uses.
aiMesh* ExportSubMesh(const Mesh& mesh, int subMesh, const Node& node, const std::vector<Node>& nodes,
    unsigned materialIndex, float scale)
{
    const unsigned vertexCount = mesh.GetVertexCount();
    std::vector<Vector3f> positions(vertexCount);
    std::vector<Vector3f> normals(vertexCount);
    std::vector<Vector2f> uvs(vertexCount);
    mesh.ExtractVertexArray(positions.data());
    const bool hasNormals = mesh.HasChannel(kShaderChannelNormal);
    const bool hasUvs = mesh.HasChannel(kShaderChannelTexCoord0);
    if (hasNormals)
        mesh.ExtractNormalArray(normals.data());
    if (hasUvs)
        mesh.ExtractUvArray(0, &uvs[0].x, 2);

    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetTriangles(indices, subMesh);
    std::map<uint32_t, unsigned> remap;
    std::vector<uint32_t> used;
    std::vector<unsigned> triangles;
    for (uint32_t index : indices)
    {
        auto found = remap.emplace(index, static_cast<unsigned>(used.size()));
        if (found.second)
            used.push_back(index);
        triangles.push_back(found.first->second);
    }

    aiMesh* target = new aiMesh();
    target->mName = aiString(mesh.GetName());
    target->mMaterialIndex = materialIndex;
    target->mNumVertices = static_cast<unsigned>(used.size());
    target->mVertices = new aiVector3D[used.size()];
    if (hasNormals)
        target->mNormals = new aiVector3D[used.size()];
    if (hasUvs)
    {
        target->mTextureCoords[0] = new aiVector3D[used.size()];
        target->mNumUVComponents[0] = 2;
    }
    for (size_t v = 0; v < used.size(); ++v)
    {
        target->mVertices[v] = ModelFrame::ToScene(positions[used[v]]) * scale;
        if (hasNormals)
            target->mNormals[v] = ModelFrame::ToScene(normals[used[v]]);
        if (hasUvs)
            target->mTextureCoords[0][v] = aiVector3D(uvs[used[v]].x, uvs[used[v]].y, 0.0f);
    }
    SetFaces(*target, triangles);

    const dynamic_array<BoneInfluence>& weights = mesh.GetBoneWeights();
    const dynamic_array<Matrix4x4f, 16>& bindposes = mesh.GetBindposes();
    if (weights.size() == vertexCount && !bindposes.empty())
    {
        target->mNumBones = static_cast<unsigned>(bindposes.size());
        target->mBones = new aiBone*[bindposes.size()];
        for (size_t bone = 0; bone < bindposes.size(); ++bone)
        {
            aiBone* exported = new aiBone();
            exported->mName = aiString(nodes[size_t(node.bones[bone])].name);
            exported->mOffsetMatrix = ModelFrame::ToScene(bindposes[bone]);
            exported->mOffsetMatrix.a4 *= scale;
            exported->mOffsetMatrix.b4 *= scale;
            exported->mOffsetMatrix.c4 *= scale;
            std::vector<aiVertexWeight> boneWeights;
            for (size_t v = 0; v < used.size(); ++v)
                for (int slot = 0; slot < 4; ++slot)
                {
                    const BoneInfluence& influence = weights[used[v]];
                    if (influence.boneIndex[slot] == int(bone) && influence.weight[slot] > 0.0f)
                        boneWeights.push_back(aiVertexWeight(static_cast<unsigned>(v), influence.weight[slot]));
                }
            exported->mNumWeights = static_cast<unsigned>(boneWeights.size());
            exported->mWeights = CopyToNewArray(boneWeights);
            target->mBones[bone] = exported;
        }
    }
    return target;
}

aiMaterial* MakeMaterial(const std::string& name)
{
    aiMaterial* material = new aiMaterial();
    const aiString materialName(name);
    material->AddProperty(&materialName, AI_MATKEY_NAME);
    const aiColor4D white(1.0f, 1.0f, 1.0f, 1.0f);
    material->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
    return material;
}

// The clip's curves as channels of the nodes they move; a channel the clip lacks holds the node's
// rest value.
aiAnimation* ExportClip(AnimationClip& clip, const std::vector<Node>& nodes, float scale)
{
    struct Channel
    {
        std::vector<aiVectorKey> positions;
        std::vector<aiQuatKey> rotations;
        std::vector<aiVectorKey> scales;
    };
    std::map<std::string, Channel> channels;
    auto nodeName = [](const VeltoStr& path)
    {
        const size_t slash = path.find_last_of('/');
        return std::string(slash == VeltoStr::npos ? path.c_str() : path.c_str() + slash + 1);
    };
    float length = 0.0f;
    for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
        for (int k = 0; k < curve.curve.GetKeyCount(); ++k)
        {
            const auto& key = curve.curve.GetKey(k);
            channels[nodeName(curve.path)].positions.push_back(
                aiVectorKey(key.time, ModelFrame::ToScene(key.value) * scale));
            length = std::max(length, key.time);
        }
    for (AnimationClip::QuaternionCurve& curve : clip.GetRotationCurves())
        for (int k = 0; k < curve.curve.GetKeyCount(); ++k)
        {
            const auto& key = curve.curve.GetKey(k);
            channels[nodeName(curve.path)].rotations.push_back(aiQuatKey(key.time, ModelFrame::ToScene(key.value)));
            length = std::max(length, key.time);
        }
    for (AnimationClip::Vector3Curve& curve : clip.GetScaleCurves())
        for (int k = 0; k < curve.curve.GetKeyCount(); ++k)
        {
            const auto& key = curve.curve.GetKey(k);
            channels[nodeName(curve.path)].scales.push_back(
                aiVectorKey(key.time, aiVector3D(key.value.x, key.value.y, key.value.z)));
            length = std::max(length, key.time);
        }

    aiAnimation* animation = new aiAnimation();
    animation->mName = aiString(clip.GetName());
    // Key times in seconds: the FBX writer turns ticks into its time units as if they were seconds.
    animation->mTicksPerSecond = 1.0;
    animation->mDuration = length;
    animation->mNumChannels = static_cast<unsigned>(channels.size());
    animation->mChannels = new aiNodeAnim*[channels.size()];
    unsigned index = 0;
    for (auto& named : channels)
    {
        const Node* node = nullptr;
        for (const Node& candidate : nodes)
            if (candidate.name == named.first)
                node = &candidate;
        Channel& channel = named.second;
        if (channel.positions.empty())
            channel.positions.push_back(
                aiVectorKey(0.0, node != nullptr ? ModelFrame::ToScene(node->position) * scale : aiVector3D()));
        if (channel.rotations.empty())
            channel.rotations.push_back(
                aiQuatKey(0.0, node != nullptr ? ModelFrame::ToScene(node->rotation) : aiQuaternion()));
        if (channel.scales.empty())
        {
            const Vector3f rest = node != nullptr ? node->scale : Vector3f(1.0f, 1.0f, 1.0f);
            channel.scales.push_back(aiVectorKey(0.0, aiVector3D(rest.x, rest.y, rest.z)));
        }
        aiNodeAnim* exported = new aiNodeAnim();
        exported->mNodeName = aiString(named.first);
        exported->mNumPositionKeys = static_cast<unsigned>(channel.positions.size());
        exported->mPositionKeys = CopyToNewArray(channel.positions);
        exported->mNumRotationKeys = static_cast<unsigned>(channel.rotations.size());
        exported->mRotationKeys = CopyToNewArray(channel.rotations);
        exported->mNumScalingKeys = static_cast<unsigned>(channel.scales.size());
        exported->mScalingKeys = CopyToNewArray(channel.scales);
        animation->mChannels[index++] = exported;
    }
    return animation;
}

bool Export(const aiScene& scene, const std::string& path, Format format, std::string& error)
{
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, ExporterId(format), path) != AI_SUCCESS)
    {
        error = path + ": " + exporter.GetErrorString();
        return false;
    }
    return true;
}
} // namespace

bool WriteModel(const Model& model, const std::string& path, Format format, std::string& error)
{
    const float scale = LengthScale(format);
    std::unique_ptr<aiScene> scene(new aiScene());
    std::vector<std::string> materialNames;
    std::vector<aiMesh*> meshes;
    std::vector<aiNode*> nodes;
    for (const Node& node : model.nodes)
    {
        aiNode* exported = new aiNode(node.name);
        exported->mTransformation = aiMatrix4x4(aiVector3D(node.scale.x, node.scale.y, node.scale.z),
            ModelFrame::ToScene(node.rotation), ModelFrame::ToScene(node.position) * scale);
        if (node.mesh != nullptr)
        {
            std::vector<unsigned> nodeMeshes;
            for (int subMesh = 0; subMesh < node.mesh->GetSubMeshCount(); ++subMesh)
            {
                const std::string materialName
                    = size_t(subMesh) < node.materials.size() ? node.materials[size_t(subMesh)] : "Default";
                auto found = std::find(materialNames.begin(), materialNames.end(), materialName);
                if (found == materialNames.end())
                    found = materialNames.insert(materialNames.end(), materialName);
                const unsigned materialIndex = static_cast<unsigned>(found - materialNames.begin());
                nodeMeshes.push_back(static_cast<unsigned>(meshes.size()));
                meshes.push_back(ExportSubMesh(*node.mesh, subMesh, node, model.nodes, materialIndex, scale));
            }
            exported->mNumMeshes = static_cast<unsigned>(nodeMeshes.size());
            exported->mMeshes = CopyToNewArray(nodeMeshes);
        }
        nodes.push_back(exported);
    }
    for (size_t n = 0; n < model.nodes.size(); ++n)
    {
        std::vector<aiNode*> children;
        for (size_t child = 0; child < model.nodes.size(); ++child)
            if (model.nodes[child].parent == int(n))
            {
                nodes[child]->mParent = nodes[n];
                children.push_back(nodes[child]);
            }
        if (!children.empty())
            nodes[n]->addChildren(static_cast<unsigned>(children.size()), children.data());
    }
    scene->mRootNode = nodes.empty() ? new aiNode("Root") : nodes[0];
    if (materialNames.empty())
        materialNames.push_back("Default");
    scene->mNumMaterials = static_cast<unsigned>(materialNames.size());
    scene->mMaterials = new aiMaterial*[materialNames.size()];
    for (size_t m = 0; m < materialNames.size(); ++m)
        scene->mMaterials[m] = MakeMaterial(materialNames[m]);
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = CopyToNewArray(meshes);
    if (model.clip != nullptr)
    {
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation* [1] { ExportClip(*model.clip, model.nodes, scale) };
    }
    return Export(*scene, path, format, error);
}

bool WriteGrid(const std::string& path, unsigned vertexCount, Format format, std::string& error)
{
    const unsigned kRow = 100;
    const unsigned rows = vertexCount / kRow;
    const float scale = LengthScale(format);
    aiMesh* mesh = new aiMesh();
    mesh->mName = aiString("Grid");
    mesh->mNumVertices = rows * kRow;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
    {
        mesh->mVertices[v]
            = ModelFrame::ToScene(Vector3f(0.01f * float(v % kRow), 0.01f * float(v / kRow), 0.0f)) * scale;
        mesh->mNormals[v] = ModelFrame::ToScene(Vector3f(0.0f, 0.0f, -1.0f));
    }
    std::vector<unsigned> triangles;
    for (unsigned row = 0; row + 1 < rows; ++row)
        for (unsigned column = 0; column + 1 < kRow; ++column)
        {
            const unsigned a = row * kRow + column;
            // Clockwise seen from -z: up, across, then back down.
            const unsigned corners[6] = { a, a + kRow, a + kRow + 1, a, a + kRow + 1, a + 1 };
            triangles.insert(triangles.end(), corners, corners + 6);
        }
    SetFaces(*mesh, triangles);

    std::unique_ptr<aiScene> scene(new aiScene());
    scene->mRootNode = new aiNode("Root");
    aiNode* node = new aiNode("Grid");
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1] { 0 };
    node->mParent = scene->mRootNode;
    scene->mRootNode->addChildren(1, &node);
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { MakeMaterial("Grid") };
    return Export(*scene, path, format, error);
}

void FillLimbMesh(Mesh& mesh)
{
    const int kRings = 7;
    const float kHalfSide = 0.2f;
    const Vector3f sideNormals[4] = { Vector3f(0.0f, 0.0f, -1.0f), Vector3f(1.0f, 0.0f, 0.0f),
        Vector3f(0.0f, 0.0f, 1.0f), Vector3f(-1.0f, 0.0f, 0.0f) };
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<BoneInfluence> weights;
    for (int ring = 0; ring < kRings; ++ring)
    {
        const float height = 0.5f * float(ring);
        BoneInfluence influence;
        const int bone = std::min(2, ring / 2);
        influence.boneIndex[0] = bone;
        influence.weight[0] = 1.0f;
        if (ring == 2 || ring == 4)
        {
            // A joint: half the bone below, half the one above.
            influence.boneIndex[1] = bone - 1;
            influence.weight[0] = influence.weight[1] = 0.5f;
        }
        for (int side = 0; side < 4; ++side)
        {
            const Vector3f& normal = sideNormals[side];
            const Vector3f across(normal.z, 0.0f, -normal.x);
            for (int corner = 0; corner < 2; ++corner)
            {
                const float along = corner == 0 ? -kHalfSide : kHalfSide;
                positions.push_back(normal * kHalfSide + across * along + Vector3f(0.0f, height, 0.0f));
                normals.push_back(normal);
                uvs.push_back(Vector2f(0.25f * (float(side) + float(corner)), height / 3.0f));
                weights.push_back(influence);
            }
        }
    }
    std::vector<uint16_t> indices;
    for (int ring = 0; ring + 1 < kRings; ++ring)
        for (int side = 0; side < 4; ++side)
        {
            const uint16_t a = uint16_t(ring * 8 + side * 2);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + 8);
            const uint16_t d = uint16_t(b + 8);
            // Front faces turn clockwise seen from outside: cross(b - a, c - a) along the normal.
            const Vector3f facing = Cross(positions[c] - positions[a], positions[d] - positions[a]);
            const bool keep = Dot(facing, normals[a]) > 0.0f;
            const uint16_t quad[6] = { a, keep ? c : d, keep ? d : c, a, keep ? d : b, keep ? b : d };
            indices.insert(indices.end(), quad, quad + 6);
        }
    mesh.SetName("Limb");
    mesh.SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
    mesh.SetNormals(normals.data(), static_cast<unsigned>(normals.size()));
    mesh.SetUv(0, uvs.data(), static_cast<unsigned>(uvs.size()));
    mesh.SetSubMeshCount(1);
    mesh.SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPrimitiveTriangles);
    mesh.SetBoneWeights(weights.data(), static_cast<unsigned>(weights.size()));
    Matrix4x4f bindposes[3];
    for (int bone = 0; bone < 3; ++bone)
        bindposes[bone].SetTranslate(Vector3f(0.0f, -float(bone), 0.0f));
    mesh.SetBindposes(bindposes, 3);
    mesh.RecalculateBounds();
}

Model LimbCharacter(const Mesh& mesh, AnimationClip* clip)
{
    Model model;
    Node root;
    root.name = "Root";
    model.nodes.push_back(root);
    Node body;
    body.name = "Body";
    body.parent = 0;
    body.mesh = &mesh;
    body.materials = { "Skin" };
    body.bones = { 2, 3, 4 };
    model.nodes.push_back(body);
    for (int bone = 0; bone < 3; ++bone)
    {
        Node node;
        node.name = "Bone0" + std::to_string(bone);
        node.parent = bone == 0 ? 0 : 1 + bone;
        node.position = Vector3f(0.0f, bone == 0 ? 0.0f : 1.0f, 0.0f);
        model.nodes.push_back(node);
    }
    model.clip = clip;
    return model;
}

void FillLimbClip(AnimationClip& clip)
{
    const char* const paths[] = { "Bone00", "Bone00/Bone01", "Bone00/Bone01/Bone02" };
    AnimatorFixtures::FillPathsClip(clip, paths, 3);
}
} // namespace ModelExport
