#pragma once

#include "Tools/GameData/Description/DescribedNavigation.h"
#include "Tools/GameData/Description/ScriptClassFields.h"
#include "Tools/GameData/Description/ScriptComponentData.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BuildObjectProvider;
class Object;
class SerializedFileWriter;
class Shader;
class TagManager;
namespace Velto
{
class GameObject;
class Transform;
} // namespace Velto

// The engine objects of one game description: made, filled by name, placed in the game's files
// and written there. Destroys what it made.
class DescribedObjects
{
public:
    DescribedObjects(BuildObjectProvider& provider, const std::string& assetFolder, const std::string& engineAssembly,
        const std::string& scriptAssembly);
    ~DescribedObjects();
    DescribedObjects(const DescribedObjects&) = delete;
    DescribedObjects& operator=(const DescribedObjects&) = delete;

    // Writes what the first scene has beside the description's objects (see DescribedGameInput).
    void SetFirstSceneAdditions(std::function<bool(SerializedFileWriter& scene)> additions);

    // Makes and fills every object; false with the error naming the JSON pointer.
    bool Make(const rapidjson::Document& description, std::string& error);

    // "sharedassets0.assets" (scripts, materials, imported assets, prefabs outside "Resources")
    // with its companion resource file, and "resources.assets".
    bool WriteAssetFiles(const std::string& dataFolder, std::string& error);
    // "level<n>" and, past the first, "sharedassets<n>.assets".
    bool WriteScenes(const std::string& dataFolder, std::string& error);
    std::vector<std::string> ScenePaths() const;
    // The description's settings for a global manager, when it gives some.
    bool AdjustSettings(Object& manager, std::string& error);
    // The resource manager listing the prefabs under "Resources" with what each needs.
    bool AddResourceManager(SerializedFileWriter& writer, std::string& error);
    // Whether a game object of a scene or prefab has a Terrain.
    bool HasTerrain() const;
    // What the builder added that the description did not give: a note, not a fault, with the JSON
    // pointer of the game object it was added to.
    struct Note
    {
        std::string pointer;
        std::string text;
    };
    const std::vector<Note>& Notes() const;

private:
    struct Component
    {
        Object* object = nullptr;
        const rapidjson::Value* fields = nullptr;
        std::string pointer;
        // Script components are written from this, the object standing in for their id.
        std::unique_ptr<ScriptComponentData> script;
    };
    struct Node
    {
        Velto::GameObject* gameObject = nullptr;
        Velto::Transform* transform = nullptr;
        const rapidjson::Value* json = nullptr;
        std::string pointer;
        std::string path;
        Node* parent = nullptr;
        std::vector<Node*> children;
        std::vector<Component> components;
    };
    // A scene or a prefab: its game objects by path, in the file they go to. Game objects may share
    // a path (ten coins at the root); only a reference to such a path is refused.
    struct Group
    {
        std::string file;
        std::string name;
        std::vector<std::unique_ptr<Node>> nodes;
        std::map<std::string, std::vector<Node*>> byPath;
        Object* renderSettings = nullptr;
        const rapidjson::Value* renderSettingsJSON = nullptr;
        std::string renderSettingsPointer;
        // A scene's navigation, baked from its static game objects' meshes.
        const rapidjson::Value* navigationJSON = nullptr;
        std::string navigationPointer;
        Object* navMeshSettings = nullptr;
        Object* navMeshData = nullptr;
        // Objects of other files the group's objects name: a prefab's dependencies.
        std::set<int> references;
        long long nextLocalID = 1;
    };
    struct ScriptClass
    {
        ScriptClassInfo info;
        int monoScriptID = 0;
        long long monoScriptLocalID = 0;
    };
    struct ImportedFile
    {
        std::vector<Object*> objects;
    };

    template<class T>
    T* Produce();
    Object* ProduceClass(int classID);
    void Place(Group& group, Object& object);
    void PlaceShared(Object& object);

    bool MakeScripts(const rapidjson::Document& description, std::string& error);
    bool MakeMaterials(const rapidjson::Value& materials, std::string& error);
    bool MakeControllers(const rapidjson::Value& controllers, std::string& error);
    void MakeClips(const rapidjson::Value& clips);
    bool MakeGroup(Group& group, const rapidjson::Value& roots, const std::string& pointer, std::string& error);
    bool MakeNode(
        Group& group, const rapidjson::Value& json, const std::string& pointer, Node* parent, std::string& error);
    bool MakeComponent(
        Group& group, Node& node, const rapidjson::Value& component, const std::string& pointer, std::string& error);
    // Puts what each of the node's scripts requires before it, as AddComponent would at run time.
    bool AddRequiredComponents(Group& group, Node& node, std::string& error);
    bool FillGroup(Group& group, std::string& error);
    bool BakeNavigation(Group& group, std::string& error);
    static Matrix4x4f LocalToWorld(const Node& node);
    bool ReadMeshSource(int meshID, const Matrix4x4f& localToWorld, std::vector<NavigationSource>& sources);
    bool FillNode(Group& group, Node& node, std::string& error);
    bool FillScript(Group& group, Node& node, Component& component, std::string& error);
    bool FillScriptValue(Group& group, const ScriptClassField& field, const rapidjson::Value& value,
        const std::string& pointer, ScriptFieldData& data, std::string& error);
    bool FillMaterial(Object& material, const rapidjson::Value& json, const std::string& pointer, std::string& error);
    bool FillInternal(Object& object, const rapidjson::Value& fields, Group* group, std::string& error);

    // A reference of the description to an instance id; the expected type is the type tree's.
    bool Resolve(Group* group, const rapidjson::Value& reference, const char* expectedType, const std::string& pointer,
        int& instanceID, std::string& error);
    bool ResolveInGroup(Group& group, const std::string& path, const char* expectedType, const std::string& pointer,
        int& instanceID, std::string& error);
    bool ResolveAsset(const std::string& name, const char* expectedType, const std::string& pointer, int& instanceID,
        std::string& error);
    bool ImportFile(const std::string& path, const std::string& pointer, ImportedFile*& file, std::string& error);
    // A shader object standing for the built-in "Standard": references to it are written as
    // references to the engine's own. Made on first use.
    Shader& StandardShaderStandIn();
    Object* PickForType(Node& node, const char* expectedType);
    // False with an error naming the reference's place and two of the game objects when a path
    // names more than one.
    static bool IsOneGameObject(
        const std::vector<Node*>& named, const std::string& what, const std::string& pointer, std::string& error);
    bool CheckClass(int instanceID, const char* expectedType, const std::string& pointer, std::string& error);

    bool WriteGroupObjects(Group& group, SerializedFileWriter& writer, std::string& error);
    bool WriteObject(SerializedFileWriter& writer, Object& object, long long localID, std::string& error);
    bool WriteFile(SerializedFileWriter& writer, const std::string& path, std::string& error);

    BuildObjectProvider& m_Provider;
    std::string m_AssetFolder;
    std::string m_EngineAssembly;
    std::string m_ScriptAssembly;
    const rapidjson::Value* m_Settings = nullptr;
    TagManager* m_Tags = nullptr;
    std::vector<Object*> m_Made;
    std::vector<std::unique_ptr<Group>> m_Scenes;
    std::vector<std::unique_ptr<Group>> m_Prefabs;
    std::map<std::string, Group*> m_PrefabsByName;
    std::map<std::string, int> m_Materials;
    std::map<std::string, int> m_Controllers;
    std::map<std::string, int> m_Clips;
    std::function<bool(SerializedFileWriter& scene)> m_FirstSceneAdditions;
    // Model files whose clips are made for an Animator (a controller plays them).
    std::set<std::string> m_AnimatorClipFiles;
    std::map<std::string, ScriptClass> m_ScriptClasses;
    std::map<std::string, ImportedFile> m_Imported;
    // The description's "models": import settings of model files by path.
    const rapidjson::Value* m_ModelSettings = nullptr;
    Shader* m_StandardShader = nullptr;
    std::map<std::string, std::pair<std::string, long long>> m_Builtins;
    // The ids references to the engine's ready-made meshes were given, with the mesh each names.
    std::map<int, int> m_BuiltinMeshKinds;
    // The shared assets in order: materials, imported objects, prefabs outside "Resources".
    std::vector<Object*> m_SharedObjects;
    long long m_NextSharedLocalID = 2;
    std::vector<unsigned char> m_CompanionBytes;
    // The fields of the components added for scripts' requirements: none, or the script's class.
    std::vector<std::unique_ptr<rapidjson::Document>> m_RequiredFields;
    std::vector<Note> m_Notes;
};
