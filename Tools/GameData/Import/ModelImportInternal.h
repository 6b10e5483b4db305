#pragma once

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;
class Mesh;
class Shader;
namespace Velto
{
class GameObject;
class Material;
class Transform;
} // namespace Velto

// What the steps of one model's import share: the scene read, where its objects go, and the
// game objects made for its nodes. Every object made is appended to the asset at once, so a
// failure later destroys everything made before it.
struct ModelImportContext
{
    ModelImportContext(const aiScene& scene_, const AssetImportSettings& settings_, ImportedAsset& asset_)
        : scene(scene_)
        , settings(settings_)
        , asset(asset_)
    {
    }

    const aiScene& scene;
    const AssetImportSettings& settings;
    ImportedAsset& asset;
    std::string path;
    Velto::GameObject* root = nullptr;
    // Every node's game object, parents before children, in the file's order.
    std::vector<std::pair<const aiNode*, Velto::GameObject*>> gameObjects;
    // The first game object of each node name: bones and animated nodes are found by name.
    std::map<std::string, Velto::Transform*> transformsByName;
    // By the scene's material index, made when a mesh first uses it.
    std::map<unsigned, Velto::Material*> materials;
    // By the name the file's materials give them: one texture however many materials use it.
    std::map<std::string, Object*> textures;
    // The engine mesh made of each set of the file's meshes that nodes show unskinned, with the
    // scene material of each of its sub-meshes.
    std::map<std::vector<const aiMesh*>, std::pair<Mesh*, std::vector<unsigned>>> sharedMeshes;
    std::set<std::string> assetNames;
    bool hasSkin = false;

    template<class T>
    T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        asset.objects.push_back(object);
        object->Reset();
        return *object;
    }

    // base, or base with " 2", " 3", ... when an asset of the file already has that name.
    std::string UniqueAssetName(const std::string& base);
};

// Whether the library made the name up for something of the file's `list` ("nodes", "meshes")
// that the file leaves unnamed: empty, or glTF's "nodes[3]".
bool IsMadeUpName(const std::string& name, const char* list);
// The material of the scene's index, made when a mesh first uses it with its textures; null with
// error set when a texture it names cannot be read.
Velto::Material* ImportModelMaterial(ModelImportContext& context, unsigned index, std::string& error);
// Numbers that are not finite would reach the game as geometry that no bound, culling, collider
// or skin can use: false with error set, naming the first vertex of the mesh whose position,
// texture coordinate, colour, normal, tangent or bone weight is one.
bool CheckFiniteModelVertices(const aiMesh& part, std::string& error);
// Meshes, materials and renderers of every node that holds meshes, once every mesh of the scene
// has passed CheckFiniteModelVertices; false with error set.
bool ImportModelMeshes(ModelImportContext& context, std::string& error);
// The clips of the scene's animations, and a generic avatar of the hierarchy when it has skins.
bool ImportModelClips(ModelImportContext& context, std::string& error);
bool ImportModelAvatar(ModelImportContext& context, std::string& error);
