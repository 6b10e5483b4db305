#include "Tools/GameData/Import/AssetImport.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tools/DataWriter/ModelFrame.h"
#include "Tools/GameData/Import/GltfBufferCheck.h"
#include "Tools/GameData/Import/ModelImportInternal.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>

namespace
{
// Index buffers are 16-bit, and meshes stay a little below their limit.
const int kModelVertexLimit = 65000;

std::string ModelFileStem(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

const aiScene* ReadModelScene(Assimp::Importer& importer, const std::string& path)
{
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 4);
    importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, kModelVertexLimit);
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Pivots would come in as extra nodes between a node and its parent.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    // With the global-scale step the file's unit (centimetres in most FBX files) becomes metres.
    importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, true);
    const unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights
        | aiProcess_GenSmoothNormals | aiProcess_CalcTangentSpace | aiProcess_SplitLargeMeshes | aiProcess_SortByPType
        | aiProcess_GlobalScale | aiProcess_ValidateDataStructure;
    return importer.ReadFile(path, steps);
}

// A node the file leaves unnamed is called by its first mesh, else by its place in the hierarchy
// (depth first, the root 0): "Node 3".
std::string NodeName(const aiScene& scene, const aiNode& node, size_t place)
{
    const std::string name = node.mName.C_Str();
    if (!IsMadeUpName(name, "nodes"))
        return name;
    if (node.mNumMeshes > 0)
    {
        const std::string mesh = scene.mMeshes[node.mMeshes[0]]->mName.C_Str();
        if (!IsMadeUpName(mesh, "meshes"))
            return mesh;
    }
    return "Node " + std::to_string(place);
}

Velto::GameObject& MakeGameObject(ModelImportContext& context, const std::string& name)
{
    Velto::GameObject& gameObject = context.Make<Velto::GameObject>();
    Velto::Transform& transform = context.Make<Velto::Transform>();
    gameObject.AddComponentInternal(&transform);
    gameObject.SetName(name.c_str());
    return gameObject;
}

void MakeNodeGameObjects(ModelImportContext& context, const aiNode& node, Velto::Transform* parent)
{
    const size_t place = context.gameObjects.size();
    Velto::GameObject& gameObject = MakeGameObject(
        context, parent == nullptr ? ModelFileStem(context.path) : NodeName(context.scene, node, place));
    Velto::Transform& transform = *gameObject.QueryComponentTransform();
    if (parent == nullptr)
        context.root = &gameObject;
    aiVector3D scale;
    aiQuaternion rotation;
    aiVector3D position;
    node.mTransformation.Decompose(scale, rotation, position);
    transform.SetLocalTRS(
        ModelFrame::ToEngine(position), ModelFrame::ToEngine(rotation), Vector3f(scale.x, scale.y, scale.z));
    if (parent != nullptr)
        transform.SetParent(parent, Velto::Transform::kLocalPositionStays);
    context.gameObjects.emplace_back(&node, &gameObject);
    context.transformsByName.emplace(node.mName.C_Str(), &transform);
    for (unsigned child = 0; child < node.mNumChildren; ++child)
        MakeNodeGameObjects(context, *node.mChildren[child], &transform);
}

// The model's root game object is where a game places it, and placing it sets its rotation and
// position: a file whose root node is turned or moved (a Z-up tool's root) gets a root of its own
// above that node, so the node's transform stays applied, once, to everything below it.
void MakeModelGameObjects(ModelImportContext& context)
{
    const aiNode& top = *context.scene.mRootNode;
    if (top.mTransformation.IsIdentity())
    {
        MakeNodeGameObjects(context, top, nullptr);
        return;
    }
    Velto::GameObject& root = MakeGameObject(context, ModelFileStem(context.path));
    context.root = &root;
    MakeNodeGameObjects(context, top, root.QueryComponentTransform());
}

// Later objects may hold earlier ones (components their game object, children their parent):
// the newest go first.
void DestroyImportedObjects(ImportedAsset& asset)
{
    for (auto object = asset.objects.rbegin(); object != asset.objects.rend(); ++object)
        DestroySingleObject(*object);
    asset.objects.clear();
    asset.companionData.clear();
}
} // namespace

bool IsMadeUpName(const std::string& name, const char* list)
{
    const std::string prefix = std::string(list) + "[";
    return name.empty() || (name.compare(0, prefix.size(), prefix) == 0 && name.back() == ']');
}

std::string ModelImportContext::UniqueAssetName(const std::string& base)
{
    std::string name = base.empty() ? std::string("Unnamed") : base;
    for (int copy = 2; !assetNames.insert(name).second; ++copy)
        name = (base.empty() ? std::string("Unnamed") : base) + " " + std::to_string(copy);
    return name;
}

bool ImportModel(const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error)
{
    if (!CheckGltfBufferBounds(path, error))
        return false;
    Assimp::Importer importer;
    const aiScene* scene = ReadModelScene(importer, path);
    if (scene == nullptr || scene->mRootNode == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0)
    {
        const std::string reason = importer.GetErrorString();
        error = path + ": " + (reason.empty() ? std::string("the file holds no complete scene") : reason);
        return false;
    }
    ImportedAsset made;
    ModelImportContext context(*scene, settings, made);
    context.path = path;
    MakeModelGameObjects(context);
    // Stored active, as the game's objects are; awakening is the loader's.
    context.root->MarkActiveRecursively(true);
    context.assetNames.insert(context.root->GetName());
    if (!ImportModelMeshes(context, error) || !ImportModelClips(context, error) || !ImportModelAvatar(context, error))
    {
        error = path + ": " + error;
        DestroyImportedObjects(made);
        return false;
    }
    asset.objects.insert(asset.objects.end(), made.objects.begin(), made.objects.end());
    return true;
}
