#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/DataWriter/ModelFrame.h"
#include "Tools/GameData/Import/ModelImportInternal.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace
{
const unsigned kMeshVertexLimit = 65000;

// The scene's meshes of one node that go into one engine mesh: as many as stay within the vertex
// limit together, each sub-mesh holding the parts of one material.
struct MeshGroup
{
    std::vector<const aiMesh*> parts;
    unsigned vertexCount = 0;
    bool skinned = false;
};

std::vector<MeshGroup> GroupNodeMeshes(const aiScene& scene, const aiNode& node)
{
    std::vector<MeshGroup> groups;
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
    {
        const aiMesh* part = scene.mMeshes[node.mMeshes[i]];
        if ((part->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0)
            continue;
        if (groups.empty() || groups.back().vertexCount + part->mNumVertices > kMeshVertexLimit)
            groups.emplace_back();
        groups.back().parts.push_back(part);
        groups.back().vertexCount += part->mNumVertices;
        groups.back().skinned = groups.back().skinned || part->mNumBones > 0;
    }
    return groups;
}

// Up to four numbers of one vertex attribute.
struct VertexNumbers
{
    float values[4];
    int count;

    bool AreFinite() const
    {
        return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
    }
    std::string Describe() const
    {
        std::string text;
        for (int k = 0; k < count; ++k)
        {
            char number[32];
            snprintf(number, sizeof(number), "%g", static_cast<double>(values[k]));
            text += (k == 0 ? "(" : ", ") + std::string(number);
        }
        return text + ")";
    }
};

VertexNumbers NumbersOf(const aiVector3D& value)
{
    return { { value.x, value.y, value.z, 0.0f }, 3 };
}

std::string DescribeVertex(const aiMesh& part, unsigned vertex)
{
    const std::string name = part.mName.C_Str();
    return "vertex " + std::to_string(vertex) + " of the mesh" + (name.empty() ? std::string() : " \"" + name + "\"");
}
uint32_t PathHash(const VeltoStr& path)
{
    return CRCDone(CRCFeed(CRCBegin(), path.c_str(), path.size()));
}

// The group's vertices in the engine's frame, one sub-mesh per material, its bounds.
void FillGroupGeometry(const MeshGroup& group, Mesh& mesh, std::vector<unsigned>& subMeshMaterials)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    std::vector<ColorRGBAf> colors;
    bool hasNormals = true, hasTangents = true, hasUv0 = true, hasUv1 = true, hasColors = true;
    for (const aiMesh* part : group.parts)
    {
        hasNormals = hasNormals && part->HasNormals();
        hasTangents = hasTangents && part->HasTangentsAndBitangents();
        hasUv0 = hasUv0 && part->HasTextureCoords(0);
        hasUv1 = hasUv1 && part->HasTextureCoords(1);
        hasColors = hasColors && part->HasVertexColors(0);
    }
    std::vector<std::vector<uint32_t>> subMeshIndices;
    for (const aiMesh* part : group.parts)
    {
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (unsigned v = 0; v < part->mNumVertices; ++v)
        {
            positions.push_back(ModelFrame::ToEngine(part->mVertices[v]));
            if (hasNormals)
                normals.push_back(ModelFrame::ToEngine(part->mNormals[v]));
            if (hasTangents)
            {
                // The mirror changes the frame's handedness: which side the bitangent lies on
                // is read from the mirrored bitangent itself.
                const Vector3f normal = hasNormals ? normals.back() : Vector3f(0.0f, 0.0f, 0.0f);
                const Vector3f tangent = ModelFrame::ToEngine(part->mTangents[v]);
                const Vector3f bitangent = ModelFrame::ToEngine(part->mBitangents[v]);
                const float side = Dot(Cross(normal, tangent), bitangent) < 0.0f ? -1.0f : 1.0f;
                tangents.push_back(Vector4f(tangent.x, tangent.y, tangent.z, side));
            }
            if (hasUv0)
                uv0.push_back(Vector2f(part->mTextureCoords[0][v].x, part->mTextureCoords[0][v].y));
            if (hasUv1)
                uv1.push_back(Vector2f(part->mTextureCoords[1][v].x, part->mTextureCoords[1][v].y));
            if (hasColors)
            {
                const aiColor4D& c = part->mColors[0][v];
                colors.push_back(ColorRGBAf(c.r, c.g, c.b, c.a));
            }
        }
        auto material = std::find(subMeshMaterials.begin(), subMeshMaterials.end(), part->mMaterialIndex);
        if (material == subMeshMaterials.end())
        {
            material = subMeshMaterials.insert(subMeshMaterials.end(), part->mMaterialIndex);
            subMeshIndices.emplace_back();
        }
        std::vector<uint32_t>& indices = subMeshIndices[size_t(material - subMeshMaterials.begin())];
        for (unsigned f = 0; f < part->mNumFaces; ++f)
        {
            const aiFace& face = part->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            // The mirror turns every triangle's corners the other way round: swap two of them.
            indices.push_back(base + face.mIndices[0]);
            indices.push_back(base + face.mIndices[2]);
            indices.push_back(base + face.mIndices[1]);
        }
    }
    const unsigned count = static_cast<unsigned>(positions.size());
    mesh.SetVertices(positions.data(), count);
    if (hasNormals)
        mesh.SetNormals(normals.data(), count);
    if (hasTangents)
        mesh.SetTangents(tangents.data(), count);
    if (hasUv0)
        mesh.SetUv(0, uv0.data(), count);
    if (hasUv1)
        mesh.SetUv(1, uv1.data(), count);
    if (hasColors)
        mesh.SetColors(colors.data(), count);
    mesh.SetSubMeshCount(static_cast<unsigned>(subMeshIndices.size()));
    for (size_t subMesh = 0; subMesh < subMeshIndices.size(); ++subMesh)
        mesh.SetIndices(subMeshIndices[subMesh].data(), static_cast<unsigned>(subMeshIndices[subMesh].size()),
            int(subMesh), kPrimitiveTriangles);
    mesh.RecalculateBounds();
}

// Bind poses, bone weights (at most four, summing to 1, heaviest first) and name hashes of the
// group's bones, in the order they are first met; the bones' transforms in that order.
bool FillGroupSkin(ModelImportContext& context, const MeshGroup& group, Mesh& mesh,
    std::vector<Velto::Transform*>& bones, std::string& error)
{
    std::vector<std::string> names;
    std::vector<Matrix4x4f> bindposes;
    std::vector<std::vector<std::pair<float, int>>> influences(group.vertexCount);
    unsigned base = 0;
    for (const aiMesh* part : group.parts)
    {
        for (unsigned b = 0; b < part->mNumBones; ++b)
        {
            const aiBone& bone = *part->mBones[b];
            auto found = std::find(names.begin(), names.end(), bone.mName.C_Str());
            if (found == names.end())
            {
                found = names.insert(names.end(), bone.mName.C_Str());
                bindposes.push_back(ModelFrame::ToEngine(bone.mOffsetMatrix));
            }
            const int index = int(found - names.begin());
            for (unsigned w = 0; w < bone.mNumWeights; ++w)
                if (bone.mWeights[w].mWeight > 0.0f && bone.mWeights[w].mVertexId < part->mNumVertices)
                    influences[base + bone.mWeights[w].mVertexId].emplace_back(bone.mWeights[w].mWeight, index);
        }
        base += part->mNumVertices;
    }
    for (const std::string& name : names)
    {
        auto transform = context.transformsByName.find(name);
        if (transform == context.transformsByName.end())
        {
            error = "the bone \"" + name + "\" is not a node of the model";
            return false;
        }
        bones.push_back(transform->second);
    }
    std::vector<BoneInfluence> weights(group.vertexCount);
    for (size_t v = 0; v < influences.size(); ++v)
    {
        std::vector<std::pair<float, int>>& list = influences[v];
        std::sort(list.begin(), list.end(),
            [](const std::pair<float, int>& a, const std::pair<float, int>& b)
            { return a.first > b.first || (a.first == b.first && a.second < b.second); });
        if (list.size() > 4)
            list.resize(4);
        float sum = 0.0f;
        for (const auto& influence : list)
            sum += influence.first;
        for (size_t slot = 0; slot < list.size(); ++slot)
        {
            weights[v].weight[slot] = list[slot].first / sum;
            weights[v].boneIndex[slot] = list[slot].second;
        }
    }
    mesh.SetBoneWeights(weights.data(), static_cast<unsigned>(weights.size()));
    mesh.SetBindposes(bindposes.data(), static_cast<unsigned>(bindposes.size()));
    const Velto::Transform* top = context.root->QueryComponentTransform();
    Velto::Transform* rootBone = nullptr;
    mesh.GetBoneNameHashes().clear();
    for (Velto::Transform* bone : bones)
    {
        mesh.GetBoneNameHashes().push_back(PathHash(CalculateTransformPath(*bone, top)));
        if (rootBone == nullptr && std::find(bones.begin(), bones.end(), bone->GetParent()) == bones.end())
            rootBone = bone;
    }
    if (rootBone != nullptr)
        mesh.SetRootBoneNameHash(PathHash(CalculateTransformPath(*rootBone, top)));
    return true;
}

Mesh& MakeGroupMesh(ModelImportContext& context, const MeshGroup& group, const Velto::GameObject& owner,
    std::vector<unsigned>& subMeshMaterials)
{
    Mesh& mesh = context.Make<Mesh>();
    const std::string partName = group.parts.front()->mName.C_Str();
    const std::string baseName = IsMadeUpName(partName, "meshes") ? std::string(owner.GetName()) : partName;
    mesh.SetName(context.UniqueAssetName(baseName).c_str());
    FillGroupGeometry(group, mesh, subMeshMaterials);
    return mesh;
}

bool ImportGroup(ModelImportContext& context, const MeshGroup& group, Velto::GameObject& owner, std::string& error)
{
    std::vector<unsigned> subMeshMaterials;
    std::vector<Velto::Transform*> bones;
    Mesh* made = nullptr;
    if (group.skinned)
    {
        // Each skinned node its own mesh: its bind poses belong to its bones.
        made = &MakeGroupMesh(context, group, owner, subMeshMaterials);
        if (!FillGroupSkin(context, group, *made, bones, error))
            return false;
    }
    else
    {
        // Nodes showing the same meshes of the file share one engine mesh.
        auto shared = context.sharedMeshes.find(group.parts);
        if (shared == context.sharedMeshes.end())
        {
            Mesh& mesh = MakeGroupMesh(context, group, owner, subMeshMaterials);
            shared = context.sharedMeshes.emplace(group.parts, std::make_pair(&mesh, subMeshMaterials)).first;
        }
        made = shared->second.first;
        subMeshMaterials = shared->second.second;
    }
    Mesh& mesh = *made;

    Renderer* renderer = nullptr;
    if (group.skinned)
    {
        SkinnedMeshRenderer& skinned = context.Make<SkinnedMeshRenderer>();
        owner.AddComponentInternal(&skinned);
        skinned.SetMesh(&mesh);
        std::vector<PPtr<Velto::Transform>> bonePointers;
        size_t rootBone = bones.size();
        for (size_t b = 0; b < bones.size(); ++b)
        {
            bonePointers.push_back(PPtr<Velto::Transform>(bones[b]));
            if (rootBone == bones.size() && std::find(bones.begin(), bones.end(), bones[b]->GetParent()) == bones.end())
                rootBone = b;
        }
        skinned.SetBones(bonePointers);
        // The renderer's bounds are kept in its root bone's space: the mesh's, carried there by the
        // root bone's bind pose.
        AABB bounds = mesh.GetBounds();
        if (rootBone < bones.size())
        {
            skinned.SetRootBone(PPtr<Velto::Transform>(bones[rootBone]));
            TransformAABB(mesh.GetBounds(), mesh.GetBindposes()[rootBone], bounds);
        }
        skinned.SetLocalAABB(bounds);
        context.hasSkin = true;
        renderer = &skinned;
    }
    else
    {
        MeshFilter& filter = context.Make<MeshFilter>();
        owner.AddComponentInternal(&filter);
        filter.SetSharedMesh(PPtr<Mesh>(&mesh));
        MeshRenderer& meshRenderer = context.Make<MeshRenderer>();
        owner.AddComponentInternal(&meshRenderer);
        renderer = &meshRenderer;
    }
    renderer->SetMaterialCount(static_cast<int>(subMeshMaterials.size()));
    for (size_t subMesh = 0; subMesh < subMeshMaterials.size(); ++subMesh)
    {
        Velto::Material* material = ImportModelMaterial(context, subMeshMaterials[subMesh], error);
        if (material == nullptr)
            return false;
        renderer->SetMaterial(PPtr<Velto::Material>(material), int(subMesh));
    }
    return true;
}
} // namespace

bool CheckFiniteModelVertices(const aiMesh& part, std::string& error)
{
    // The file's own values first: the normals and tangents the import makes come from them.
    std::vector<std::pair<const char*, std::function<VertexNumbers(unsigned)>>> attributes;
    attributes.emplace_back("position", [&part](unsigned v) { return NumbersOf(part.mVertices[v]); });
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set)
        if (part.HasTextureCoords(set))
            attributes.emplace_back(
                "texture coordinate", [&part, set](unsigned v) { return NumbersOf(part.mTextureCoords[set][v]); });
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set)
        if (part.HasVertexColors(set))
            attributes.emplace_back("colour",
                [&part, set](unsigned v)
                {
                    const aiColor4D& c = part.mColors[set][v];
                    return VertexNumbers { { c.r, c.g, c.b, c.a }, 4 };
                });
    if (part.HasNormals())
        attributes.emplace_back("normal", [&part](unsigned v) { return NumbersOf(part.mNormals[v]); });
    if (part.HasTangentsAndBitangents())
    {
        attributes.emplace_back("tangent", [&part](unsigned v) { return NumbersOf(part.mTangents[v]); });
        attributes.emplace_back("bitangent", [&part](unsigned v) { return NumbersOf(part.mBitangents[v]); });
    }
    for (const auto& attribute : attributes)
        for (unsigned v = 0; v < part.mNumVertices; ++v)
        {
            const VertexNumbers numbers = attribute.second(v);
            if (!numbers.AreFinite())
            {
                error = std::string("the ") + attribute.first + " of " + DescribeVertex(part, v)
                    + " is not a finite number " + numbers.Describe();
                return false;
            }
        }
    for (unsigned b = 0; b < part.mNumBones; ++b)
    {
        const aiBone& bone = *part.mBones[b];
        for (unsigned w = 0; w < bone.mNumWeights; ++w)
        {
            const VertexNumbers weight = { { bone.mWeights[w].mWeight, 0.0f, 0.0f, 0.0f }, 1 };
            if (!weight.AreFinite())
            {
                error = "the weight of the bone \"" + std::string(bone.mName.C_Str()) + "\" on "
                    + DescribeVertex(part, bone.mWeights[w].mVertexId) + " is not a finite number " + weight.Describe();
                return false;
            }
        }
    }
    return true;
}

bool ImportModelMeshes(ModelImportContext& context, std::string& error)
{
    for (unsigned m = 0; m < context.scene.mNumMeshes; ++m)
        if (!CheckFiniteModelVertices(*context.scene.mMeshes[m], error))
            return false;
    // Copied first: a split node adds game objects to the map.
    const std::vector<std::pair<const aiNode*, Velto::GameObject*>> nodes = context.gameObjects;
    for (const auto& entry : nodes)
    {
        const std::vector<MeshGroup> groups = GroupNodeMeshes(context.scene, *entry.first);
        for (size_t g = 0; g < groups.size(); ++g)
        {
            Velto::GameObject* owner = entry.second;
            if (g > 0)
            {
                // What does not fit one mesh goes to children of the node, one mesh each.
                owner = &context.Make<Velto::GameObject>();
                Velto::Transform& transform = context.Make<Velto::Transform>();
                owner->AddComponentInternal(&transform);
                owner->SetName((std::string(entry.second->GetName()) + " " + std::to_string(g + 1)).c_str());
                transform.SetParent(entry.second->QueryComponentTransform(), Velto::Transform::kLocalPositionStays);
            }
            if (!ImportGroup(context, groups[g], *owner, error))
                return false;
        }
    }
    return true;
}
