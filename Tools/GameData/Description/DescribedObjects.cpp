#include "Tools/GameData/Description/DescribedObjects.h"

#include "Tools/GameData/BuiltinResourceFiles.h"
#include "Tools/GameData/Description/BuildObjectProvider.h"
#include "Tools/GameData/Description/DescribedClip.h"
#include "Tools/GameData/Description/DescribedController.h"
#include "Tools/GameData/Description/ObjectFields.h"
#include "Tools/GameData/Description/ScriptRequirements.h"
#include "Tools/GameData/Import/AssetImport.h"

#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshSettings.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/PrimitiveMeshes.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredObjects.h"
#include "Tools/DataWriter/StoredScriptObjects.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace
{
const char* const kSharedAssets = "sharedassets0.assets";
const char* const kResourcesAssets = "resources.assets";
const char* const kCompanionFile = "sharedassets0.resource";
const char* const kResourcesPrefix = "Resources/";
const char* const kBuiltinPrefix = "builtin:";

// The engine's ready-made meshes a description may name, by their identifiers in its resources.
struct BuiltinMesh
{
    PrimitiveMeshes::Kind kind;
    long long fileID;
};
const BuiltinMesh kBuiltinMeshes[]
    = { { PrimitiveMeshes::kCube, 10202 }, { PrimitiveMeshes::kSphere, 10200 }, { PrimitiveMeshes::kCylinder, 10203 },
          { PrimitiveMeshes::kPlane, 10204 }, { PrimitiveMeshes::kCapsule, 10205 }, { PrimitiveMeshes::kQuad, 10210 } };
// Script fields name the engine's classes with their managed namespace.
const char* const kEngineNamespace = "VeltoEngine.";

std::string SceneFile(size_t index)
{
    return "level" + std::to_string(index);
}

std::string ScenePath(const std::string& name)
{
    return "assets/scenes/" + name + ".velto";
}

bool StartsWith(const std::string& text, const char* start)
{
    return text.compare(0, strlen(start), start) == 0;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// "PPtr<Mesh>" gives "Mesh", as do "PPtr<VeltoEngine.Mesh>" and "PPtr<$Mesh>" (managed types);
// a script class keeps its name.
std::string ExpectedClassName(const char* expectedType)
{
    std::string type = expectedType != nullptr ? expectedType : "";
    if (StartsWith(type, "PPtr<") && type.back() == '>')
        type = type.substr(5, type.size() - 6);
    if (!type.empty() && type[0] == '$')
        type = type.substr(1);
    if (StartsWith(type, kEngineNamespace))
        type = type.substr(strlen(kEngineNamespace));
    return type;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

rapidjson::Value InstanceReference(int instanceID, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value reference(rapidjson::kObjectType);
    reference.AddMember("instanceID", instanceID, allocator);
    return reference;
}

// A message that starts with the place of an engine field, with that place given as the
// description's: the longest of the places (engine's, description's) that the message starts with,
// up to a '/' or ':'. Other messages are left as they are.
std::string DescriptionPlace(const std::string& message, const std::vector<std::pair<std::string, std::string>>& places)
{
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& place : places)
    {
        const size_t length = place.first.size();
        if (message.compare(0, length, place.first) != 0
            || (message.size() > length && message[length] != '/' && message[length] != ':'))
            continue;
        if (best == nullptr || length > best->first.size())
            best = &place;
    }
    return best != nullptr ? best->second + message.substr(best->first.size()) : message;
}

rapidjson::Value Vector(const float* values, int count, rapidjson::Document::AllocatorType& allocator)
{
    static const char* const kNames[] = { "x", "y", "z", "w" };
    rapidjson::Value vector(rapidjson::kObjectType);
    for (int i = 0; i < count; ++i)
        vector.AddMember(rapidjson::StringRef(kNames[i]), static_cast<double>(values[i]), allocator);
    return vector;
}
} // namespace

DescribedObjects::DescribedObjects(BuildObjectProvider& provider, const std::string& assetFolder,
    const std::string& engineAssembly, const std::string& scriptAssembly)
    : m_Provider(provider)
    , m_AssetFolder(assetFolder)
    , m_EngineAssembly(engineAssembly)
    , m_ScriptAssembly(scriptAssembly)
{
    for (const BuiltinMesh& mesh : kBuiltinMeshes)
        m_Builtins[PrimitiveMeshes::MeshName(mesh.kind)]
            = std::make_pair(std::string(kDefaultResourcesRequestPath), mesh.fileID);
    m_Builtins["Default-Material"]
        = std::make_pair(std::string(kBuiltinExtraRequestPath), BuiltinExtraResources::kDefaultMaterialFileID);
    m_Builtins["Default-Skybox"]
        = std::make_pair(std::string(kBuiltinExtraRequestPath), BuiltinExtraResources::kDefaultSkyboxFileID);
}

DescribedObjects::~DescribedObjects()
{
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        DestroySingleObject(*it);
    for (auto& imported : m_Imported)
        for (auto it = imported.second.objects.rbegin(); it != imported.second.objects.rend(); ++it)
            DestroySingleObject(*it);
}

Object* DescribedObjects::ProduceClass(int classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    m_Made.push_back(object);
    return object;
}

template<class T>
T* DescribedObjects::Produce()
{
    return static_cast<T*>(ProduceClass(T::GetClassIDStatic()));
}

void DescribedObjects::Place(Group& group, Object& object)
{
    // Prefabs outside "Resources" share the shared assets' identifiers; they are written as groups.
    if (group.file == kSharedAssets)
        m_Provider.Place(object.GetInstanceID(), kSharedAssets, m_NextSharedLocalID++);
    else
        m_Provider.Place(object.GetInstanceID(), group.file, group.nextLocalID++);
}

void DescribedObjects::PlaceShared(Object& object)
{
    m_Provider.Place(object.GetInstanceID(), kSharedAssets, m_NextSharedLocalID++);
    m_SharedObjects.push_back(&object);
}

void DescribedObjects::SetFirstSceneAdditions(std::function<bool(SerializedFileWriter& scene)> additions)
{
    m_FirstSceneAdditions = std::move(additions);
}

// ---- making ----

bool DescribedObjects::Make(const rapidjson::Document& description, std::string& error)
{
    m_Settings = description.HasMember("settings") ? &description["settings"] : nullptr;
    m_ModelSettings = description.HasMember("models") ? &description["models"] : nullptr;
    if (m_ModelSettings != nullptr)
        for (auto model = m_ModelSettings->MemberBegin(); model != m_ModelSettings->MemberEnd(); ++model)
            if (!FileExists(m_AssetFolder + "/" + model->name.GetString()))
            {
                error = AppendPointer("/models", model->name.GetString()) + ": " + Quoted(model->name.GetString())
                    + " names no file (looked for " + m_AssetFolder + "/" + model->name.GetString() + ")";
                return false;
            }
    // The models whose clips controllers play are imported with clips for an Animator.
    if (description.HasMember("controllers"))
        CollectControllerClipFiles(
            description["controllers"], [this](const std::string& path) { m_AnimatorClipFiles.insert(path); });
    m_Tags = Produce<TagManager>();
    if (m_Settings != nullptr && m_Settings->HasMember("TagManager")
        && !FillInternal(*m_Tags, (*m_Settings)["TagManager"], nullptr, error))
        return false;
    if (!MakeScripts(description, error))
        return false;
    if (description.HasMember("materials") && !MakeMaterials(description["materials"], error))
        return false;
    if (description.HasMember("clips"))
        MakeClips(description["clips"]);
    if (description.HasMember("controllers") && !MakeControllers(description["controllers"], error))
        return false;
    if (description.HasMember("prefabs"))
    {
        const rapidjson::Value& prefabs = description["prefabs"];
        for (auto prefab = prefabs.MemberBegin(); prefab != prefabs.MemberEnd(); ++prefab)
        {
            m_Prefabs.emplace_back(new Group());
            Group& group = *m_Prefabs.back();
            group.name = prefab->name.GetString();
            group.file = StartsWith(group.name, kResourcesPrefix) ? kResourcesAssets : kSharedAssets;
            // A prefab's local ids follow the resource manager's order in its file.
            group.nextLocalID = 1 + 1000 * static_cast<long long>(m_Prefabs.size());
            m_PrefabsByName[group.name] = &group;
            const std::string pointer = AppendPointer("/prefabs", group.name);
            if (!MakeNode(group, prefab->value, pointer, nullptr, error))
                return false;
        }
    }
    const rapidjson::Value& scenes = description["scenes"];
    std::set<std::string> sceneNames;
    for (rapidjson::SizeType index = 0; index < scenes.Size(); ++index)
    {
        const rapidjson::Value& scene = scenes[index];
        const std::string pointer = AppendPointer("/scenes", index);
        m_Scenes.emplace_back(new Group());
        Group& group = *m_Scenes.back();
        group.file = SceneFile(index);
        group.name = scene["name"].GetString();
        if (!sceneNames.insert(group.name).second)
        {
            error = pointer + "/name: a scene is already called " + Quoted(group.name);
            return false;
        }
        if (scene.HasMember("gameObjects") && !MakeGroup(group, scene["gameObjects"], pointer + "/gameObjects", error))
            return false;
        if (scene.HasMember("renderSettings"))
        {
            group.renderSettings = ProduceClass(kClassIDRenderSettings);
            group.renderSettingsJSON = &scene["renderSettings"];
            group.renderSettingsPointer = pointer + "/renderSettings";
            Place(group, *group.renderSettings);
        }
        if (scene.HasMember("navigation"))
        {
            group.navigationJSON = &scene["navigation"];
            group.navigationPointer = pointer + "/navigation";
        }
    }
    for (auto& group : m_Prefabs)
        if (!FillGroup(*group, error))
            return false;
    for (auto& group : m_Scenes)
        if (!FillGroup(*group, error) || !BakeNavigation(*group, error))
            return false;
    if (description.HasMember("materials"))
    {
        const rapidjson::Value& materials = description["materials"];
        for (auto material = materials.MemberBegin(); material != materials.MemberEnd(); ++material)
            if (!FillMaterial(*Object::IDToPointer(m_Materials[material->name.GetString()]), material->value,
                    AppendPointer("/materials", material->name.GetString()), error))
                return false;
    }
    return true;
}

namespace
{
// Each script class of the game object and its children, with the pointer of its first mention.
void CollectScriptClasses(
    const rapidjson::Value& gameObject, const std::string& pointer, std::map<std::string, std::string>& classes)
{
    if (gameObject.HasMember("components"))
    {
        const rapidjson::Value& components = gameObject["components"];
        for (rapidjson::SizeType index = 0; index < components.Size(); ++index)
            if (components[index].HasMember("Script"))
                classes.insert(std::make_pair(components[index]["Script"]["class"].GetString(),
                    AppendPointer(pointer + "/components", index) + "/Script/class"));
    }
    if (gameObject.HasMember("children"))
    {
        const rapidjson::Value& children = gameObject["children"];
        for (rapidjson::SizeType index = 0; index < children.Size(); ++index)
            CollectScriptClasses(children[index], AppendPointer(pointer + "/children", index), classes);
    }
}
} // namespace

bool DescribedObjects::MakeScripts(const rapidjson::Document& description, std::string& error)
{
    std::map<std::string, std::string> classes;
    const rapidjson::Value& scenes = description["scenes"];
    for (rapidjson::SizeType scene = 0; scene < scenes.Size(); ++scene)
        if (scenes[scene].HasMember("gameObjects"))
        {
            const rapidjson::Value& roots = scenes[scene]["gameObjects"];
            for (rapidjson::SizeType index = 0; index < roots.Size(); ++index)
                CollectScriptClasses(
                    roots[index], AppendPointer(AppendPointer("/scenes", scene) + "/gameObjects", index), classes);
        }
    if (description.HasMember("prefabs"))
        for (auto prefab = description["prefabs"].MemberBegin(); prefab != description["prefabs"].MemberEnd(); ++prefab)
            CollectScriptClasses(prefab->value, AppendPointer("/prefabs", prefab->name.GetString()), classes);
    if (classes.empty())
        return true;
    if (m_ScriptAssembly.empty())
    {
        error = "/scripts: the Script component " + Quoted(classes.begin()->first)
            + " needs the game's scripts: give \"scripts\" or --scripts";
        return false;
    }
    std::vector<std::string> names;
    for (const auto& named : classes)
        names.push_back(named.first);
    std::vector<ScriptClassInfo> infos;
    if (!InspectScriptClasses(m_EngineAssembly, m_ScriptAssembly, names, infos, error))
    {
        // The refusal names its class: it is placed where the description first names it.
        for (const auto& named : classes)
        {
            const std::string refusal = "the script class " + named.first + " ";
            if (error.compare(0, refusal.size(), refusal) == 0)
            {
                error = named.second + ": " + error;
                break;
            }
        }
        return false;
    }
    // The classes asked for, then the script classes they require.
    for (const ScriptClassInfo& info : infos)
    {
        ScriptClass& script = m_ScriptClasses[info.className];
        script.info = info;
        script.monoScriptLocalID = m_NextSharedLocalID++;
        script.monoScriptID = m_Provider.PlaceExternal(kSharedAssets, script.monoScriptLocalID);
    }
    return true;
}

bool DescribedObjects::MakeMaterials(const rapidjson::Value& materials, std::string& error)
{
    for (auto material = materials.MemberBegin(); material != materials.MemberEnd(); ++material)
    {
        Object* object = ProduceClass(kClassIDMaterial);
        if (object == nullptr)
        {
            error = AppendPointer("/materials", material->name.GetString()) + ": the engine has no Material class";
            return false;
        }
        object->SetName(material->name.GetString());
        PlaceShared(*object);
        m_Materials[material->name.GetString()] = object->GetInstanceID();
    }
    return true;
}

void DescribedObjects::MakeClips(const rapidjson::Value& clips)
{
    for (auto entry = clips.MemberBegin(); entry != clips.MemberEnd(); ++entry)
    {
        AnimationClip* clip = Produce<AnimationClip>();
        clip->SetName(entry->name.GetString());
        FillDescribedClip(entry->value, *clip);
        PlaceShared(*clip);
        m_Clips[entry->name.GetString()] = clip->GetInstanceID();
    }
}

bool DescribedObjects::MakeControllers(const rapidjson::Value& controllers, std::string& error)
{
    const ControllerClipResolver resolveClip
        = [this](const std::string& name, const std::string& pointer, AnimationClip*& clip, std::string& fault)
    {
        int instanceID = 0;
        if (!ResolveAsset(name, "AnimationClip", pointer, instanceID, fault))
            return false;
        clip = dynamic_cast<AnimationClip*>(Object::IDToPointer(instanceID));
        return true;
    };
    for (auto entry = controllers.MemberBegin(); entry != controllers.MemberEnd(); ++entry)
    {
        const std::string pointer = AppendPointer("/controllers", entry->name.GetString());
        AnimatorController* controller = Produce<AnimatorController>();
        if (controller == nullptr)
        {
            error = pointer + ": the engine has no AnimatorController class";
            return false;
        }
        controller->SetName(entry->name.GetString());
        PlaceShared(*controller);
        m_Controllers[entry->name.GetString()] = controller->GetInstanceID();
        if (!FillDescribedController(*controller, entry->value, pointer, resolveClip, error))
            return false;
    }
    return true;
}

bool DescribedObjects::MakeGroup(
    Group& group, const rapidjson::Value& roots, const std::string& pointer, std::string& error)
{
    for (rapidjson::SizeType index = 0; index < roots.Size(); ++index)
        if (!MakeNode(group, roots[index], AppendPointer(pointer, index), nullptr, error))
            return false;
    return true;
}

bool DescribedObjects::MakeNode(
    Group& group, const rapidjson::Value& json, const std::string& pointer, Node* parent, std::string& error)
{
    group.nodes.emplace_back(new Node());
    Node& node = *group.nodes.back();
    node.json = &json;
    node.pointer = pointer;
    node.parent = parent;
    const std::string name = json["name"].GetString();
    node.path = parent != nullptr ? parent->path + "/" + name : name;
    group.byPath[node.path].push_back(&node);
    if (parent != nullptr)
        parent->children.push_back(&node);
    node.gameObject = Produce<Velto::GameObject>();
    node.transform = Produce<Velto::Transform>();
    Place(group, *node.gameObject);
    Place(group, *node.transform);
    if (json.HasMember("components"))
    {
        const rapidjson::Value& components = json["components"];
        for (rapidjson::SizeType index = 0; index < components.Size(); ++index)
            if (!MakeComponent(group, node, components[index], AppendPointer(pointer + "/components", index), error))
                return false;
    }
    if (!AddRequiredComponents(group, node, error))
        return false;
    if (json.HasMember("children"))
    {
        const rapidjson::Value& children = json["children"];
        for (rapidjson::SizeType index = 0; index < children.Size(); ++index)
            if (!MakeNode(group, children[index], AppendPointer(pointer + "/children", index), &node, error))
                return false;
    }
    return true;
}

bool DescribedObjects::AddRequiredComponents(Group& group, Node& node, std::string& error)
{
    const ScriptClassLookup findClass = [this](const std::string& name) -> const ScriptClassInfo*
    {
        const auto found = m_ScriptClasses.find(name);
        return found != m_ScriptClasses.end() ? &found->second.info : nullptr;
    };
    // The engine's reasons name the game object.
    node.gameObject->SetName((*node.json)["name"].GetString());
    for (size_t index = 0; index < node.components.size(); ++index)
    {
        if (node.components[index].script == nullptr)
            continue;
        const std::string className = (*node.components[index].fields)["class"].GetString();
        const std::string pointer = node.components[index].pointer;
        std::vector<DescribedComponentRequest> existing;
        for (const Component& component : node.components)
            existing.push_back(DescribedComponentRequest { component.object->GetClassID(),
                component.script != nullptr ? (*component.fields)["class"].GetString() : "" });
        std::vector<DescribedComponentRequest> added;
        if (!CollectScriptRequirements(*node.gameObject, className, existing, findClass, added, error))
        {
            error = pointer + ": " + error;
            return false;
        }
        std::vector<Component> made(added.size());
        for (size_t one = 0; one < added.size(); ++one)
        {
            const DescribedComponentRequest& request = added[one];
            made[one].object = ProduceClass(request.classID);
            made[one].pointer = pointer;
            m_RequiredFields.emplace_back(new rapidjson::Document(rapidjson::kObjectType));
            rapidjson::Document& fields = *m_RequiredFields.back();
            if (!request.scriptClass.empty())
            {
                fields.AddMember("class", rapidjson::Value(request.scriptClass.c_str(), fields.GetAllocator()),
                    fields.GetAllocator());
                made[one].script.reset(new ScriptComponentData());
            }
            made[one].fields = &fields;
            if (made[one].object == nullptr)
            {
                error = pointer + ": " + Object::ClassIDToString(request.classID) + ", which " + className
                    + " requires, is not registered in this engine";
                return false;
            }
            Place(group, *made[one].object);
            const std::string what = request.scriptClass.empty() ? Object::ClassIDToString(request.classID)
                                                                 : "the script " + request.scriptClass;
            m_Notes.push_back(Note { node.pointer,
                "added " + what + " to the game object " + Quoted(node.path) + ", which the script " + className
                    + " requires" });
        }
        node.components.insert(node.components.begin() + static_cast<std::ptrdiff_t>(index),
            std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        index += made.size();
    }
    return true;
}

bool DescribedObjects::HasTerrain() const
{
    const int terrain = Object::StringToClassID("Terrain");
    for (const std::vector<std::unique_ptr<Group>>* groups : { &m_Scenes, &m_Prefabs })
        for (const auto& group : *groups)
            for (const auto& node : group->nodes)
                for (const Component& component : node->components)
                    if (terrain >= 0 && component.object->GetClassID() == terrain)
                        return true;
    return false;
}

const std::vector<DescribedObjects::Note>& DescribedObjects::Notes() const
{
    return m_Notes;
}

bool DescribedObjects::MakeComponent(
    Group& group, Node& node, const rapidjson::Value& component, const std::string& pointer, std::string& error)
{
    const auto member = component.MemberBegin();
    const std::string className = member->name.GetString();
    node.components.emplace_back();
    Component& made = node.components.back();
    made.fields = &member->value;
    made.pointer = AppendPointer(pointer, className);
    if (className == "Script")
    {
        made.object = ProduceClass(kClassIDMonoBehaviour);
        made.script.reset(new ScriptComponentData());
    }
    else
    {
        const int classID = Object::StringToClassID(className.c_str());
        if (classID < 0)
        {
            error = made.pointer + ": no class of the engine is called " + Quoted(className);
            return false;
        }
        if (!Object::IsDerivedFromClassID(classID, kClassIDComponent) || classID == kClassIDTransform)
        {
            error = made.pointer + ": " + className + " is no component a game object may be given";
            return false;
        }
        made.object = ProduceClass(classID);
    }
    if (made.object == nullptr)
    {
        error = made.pointer + ": the class " + className + " is not registered in this engine";
        return false;
    }
    Place(group, *made.object);
    return true;
}

// ---- filling ----

bool DescribedObjects::FillInternal(Object& object, const rapidjson::Value& fields, Group* group, std::string& error)
{
    return FillObjectFields(
        object, fields, "",
        [&](const rapidjson::Value& reference, const char* expectedType, const std::string& pointer, int& instanceID,
            std::string& fault) { return Resolve(group, reference, expectedType, pointer, instanceID, fault); },
        error);
}

bool DescribedObjects::FillGroup(Group& group, std::string& error)
{
    for (auto& node : group.nodes)
        if (!FillNode(group, *node, error))
            return false;
    if (group.renderSettings != nullptr)
    {
        const ReferenceResolver resolver = [&](const rapidjson::Value& reference, const char* expectedType,
                                               const std::string& pointer, int& instanceID, std::string& fault)
        { return Resolve(&group, reference, expectedType, pointer, instanceID, fault); };
        if (!FillObjectFields(
                *group.renderSettings, *group.renderSettingsJSON, group.renderSettingsPointer, resolver, error))
            return false;
    }
    return true;
}

bool DescribedObjects::BakeNavigation(Group& group, std::string& error)
{
    if (group.navigationJSON == nullptr)
        return true;
    std::vector<NavigationSource> sources;
    for (auto& node : group.nodes)
    {
        const rapidjson::Value& json = *node->json;
        if (!json.HasMember("static") || !json["static"].GetBool())
            continue;
        for (const Component& component : node->components)
            if (component.object->GetClassID() == kClassIDMeshFilter)
            {
                const int meshID = static_cast<MeshFilter*>(component.object)->GetSharedMesh().GetInstanceID();
                if (!ReadMeshSource(meshID, LocalToWorld(*node), sources))
                {
                    error
                        = component.pointer + "/m_Mesh: a static game object's mesh is needed for the navigation bake";
                    return false;
                }
            }
    }
    NavMeshData* data = BakeDescribedNavigation(*group.navigationJSON, sources, group.navigationPointer, error);
    if (data == nullptr)
        return false;
    m_Made.push_back(data);
    data->SetName("NavMesh");
    Place(group, *data);
    NavMeshSettings* settings = Produce<NavMeshSettings>();
    settings->SetNavMeshData(data);
    Place(group, *settings);
    group.navMeshData = data;
    group.navMeshSettings = settings;
    return true;
}

Matrix4x4f DescribedObjects::LocalToWorld(const Node& node)
{
    Matrix4x4f world(Matrix4x4f::kIdentity);
    for (const Node* place = &node; place != nullptr; place = place->parent)
    {
        const Velto::Transform& transform = *place->transform;
        Matrix4x4f local;
        local.SetTRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
        local *= world;
        world = local;
    }
    return world;
}

bool DescribedObjects::ReadMeshSource(
    int meshID, const Matrix4x4f& localToWorld, std::vector<NavigationSource>& sources)
{
    NavigationSource source;
    source.localToWorld = localToWorld;
    auto builtin = m_BuiltinMeshKinds.find(meshID);
    if (builtin != m_BuiltinMeshKinds.end())
    {
        const PrimitiveMeshes::Geometry geometry
            = PrimitiveMeshes::MakeGeometry(static_cast<PrimitiveMeshes::Kind>(builtin->second));
        source.positions = geometry.positions;
        source.indices.assign(geometry.indices.begin(), geometry.indices.end());
    }
    else if (const Mesh* mesh = dynamic_cast<Mesh*>(Object::IDToPointer(meshID)))
        ReadNavigationMesh(*mesh, source);
    else
        return false;
    sources.push_back(std::move(source));
    return true;
}

bool DescribedObjects::FillNode(Group& group, Node& node, std::string& error)
{
    const rapidjson::Value& json = *node.json;
    rapidjson::Document fields(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = fields.GetAllocator();
    rapidjson::Value components(rapidjson::kArrayType);
    // Each component as the pair (class id, component).
    std::vector<Object*> linked { node.transform };
    for (const Component& component : node.components)
        linked.push_back(component.object);
    for (Object* component : linked)
    {
        rapidjson::Value pair(rapidjson::kArrayType);
        pair.PushBack(static_cast<int>(component->GetClassID()), allocator);
        pair.PushBack(InstanceReference(component->GetInstanceID(), allocator), allocator);
        components.PushBack(pair, allocator);
    }
    fields.AddMember("m_Component", components, allocator);
    fields.AddMember("m_Name", rapidjson::Value(json["name"].GetString(), allocator), allocator);
    if (json.HasMember("layer"))
        fields.AddMember("m_Layer", json["layer"].GetInt(), allocator);
    // Game objects are active unless the description says otherwise.
    fields.AddMember("m_IsActive", json.HasMember("active") ? json["active"].GetBool() : true, allocator);
    if (json.HasMember("tag"))
    {
        const int tag = m_Tags->StringToTag(json["tag"].GetString());
        if (tag < 0)
        {
            error = node.pointer + "/tag: no tag is called " + Quoted(json["tag"].GetString())
                + "; give it in settings/TagManager/tags";
            return false;
        }
        fields.AddMember("m_Tag", tag, allocator);
    }
    if (!FillInternal(*node.gameObject, fields, &group, error))
        return false;

    rapidjson::Document place(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& placeAllocator = place.GetAllocator();
    const struct
    {
        const char* description;
        const char* field;
    } parts[] = { { "position", "m_LocalPosition" }, { "rotation", "m_LocalRotation" }, { "scale", "m_LocalScale" } };
    for (const auto& part : parts)
        if (json.HasMember(part.description))
            place.AddMember(rapidjson::StringRef(part.field), rapidjson::Value(json[part.description], placeAllocator),
                placeAllocator);
    place.AddMember(
        "m_GameObject", InstanceReference(node.gameObject->GetInstanceID(), placeAllocator), placeAllocator);
    rapidjson::Value children(rapidjson::kArrayType);
    for (Node* child : node.children)
        children.PushBack(InstanceReference(child->transform->GetInstanceID(), placeAllocator), placeAllocator);
    place.AddMember("m_Children", children, placeAllocator);
    place.AddMember("m_Father",
        InstanceReference(node.parent != nullptr ? node.parent->transform->GetInstanceID() : 0, placeAllocator),
        placeAllocator);
    if (!FillInternal(*node.transform, place, &group, error))
    {
        error = node.pointer + error;
        return false;
    }

    for (Component& component : node.components)
    {
        if (component.script != nullptr)
        {
            if (!FillScript(group, node, component, error))
                return false;
            continue;
        }
        const ReferenceResolver resolver = [&](const rapidjson::Value& reference, const char* expectedType,
                                               const std::string& pointer, int& instanceID, std::string& fault)
        { return Resolve(&group, reference, expectedType, pointer, instanceID, fault); };
        if (component.fields->IsObject() && component.fields->HasMember("m_GameObject"))
        {
            error = component.pointer + "/m_GameObject: the builder links a component to its game object itself";
            return false;
        }
        if (!FillObjectFields(*component.object, *component.fields, component.pointer, resolver, error))
            return false;
        rapidjson::Document link(rapidjson::kObjectType);
        link.AddMember("m_GameObject", InstanceReference(node.gameObject->GetInstanceID(), link.GetAllocator()),
            link.GetAllocator());
        if (!FillInternal(*component.object, link, &group, error))
            return false;
    }
    return true;
}

bool DescribedObjects::FillScript(Group& group, Node& node, Component& component, std::string& error)
{
    const rapidjson::Value& json = *component.fields;
    const std::string className = json["class"].GetString();
    const ScriptClass& script = m_ScriptClasses[className];
    ScriptComponentData& data = *component.script;
    data.m_GameObject.SetInstanceID(node.gameObject->GetInstanceID());
    data.m_Script.SetInstanceID(script.monoScriptID);
    data.m_Enabled = json.HasMember("enabled") && !json["enabled"].GetBool() ? 0 : 1;
    if (!json.HasMember("fields"))
        return true;
    const rapidjson::Value& fields = json["fields"];
    for (auto member = fields.MemberBegin(); member != fields.MemberEnd(); ++member)
    {
        const std::string name = member->name.GetString();
        const std::string pointer = AppendPointer(component.pointer + "/fields", name);
        const auto field = std::find_if(script.info.fields.begin(), script.info.fields.end(),
            [&](const ScriptClassField& known) { return known.name == name; });
        if (field == script.info.fields.end())
        {
            error = pointer + ": the script class " + className + " has no field " + Quoted(name);
            return false;
        }
        if (!field->serialized)
        {
            error = pointer + ": the player would not read " + className + "." + name + ": " + field->whyNot;
            return false;
        }
        if (field->type == ScriptFieldType::kOther)
        {
            error = pointer + ": " + className + "." + name
                + " has a type the builder gives no values to (numbers, booleans, strings, vectors, colours, "
                  "references and arrays of them)";
            return false;
        }
        data.fields.emplace_back();
        ScriptFieldData& value = data.fields.back();
        value.name = name;
        value.field = *field;
        if (field->isArray)
        {
            if (!member->value.IsArray())
            {
                error = pointer + ": is no array: " + className + "." + name + " is an array";
                return false;
            }
            ScriptClassField element = *field;
            element.isArray = false;
            for (rapidjson::SizeType index = 0; index < member->value.Size(); ++index)
            {
                value.elements.emplace_back();
                value.elements.back().field = element;
                if (!FillScriptValue(group, element, member->value[index], AppendPointer(pointer, index),
                        value.elements.back(), error))
                    return false;
            }
        }
        else if (!FillScriptValue(group, *field, member->value, pointer, value, error))
            return false;
    }
    return true;
}

bool DescribedObjects::FillScriptValue(Group& group, const ScriptClassField& field, const rapidjson::Value& value,
    const std::string& pointer, ScriptFieldData& data, std::string& error)
{
    auto refuse = [&](const char* what)
    {
        error = pointer + ": " + what;
        return false;
    };
    switch (field.type)
    {
    case ScriptFieldType::kBool:
        if (!value.IsBool())
            return refuse("is no boolean: the field is a bool");
        data.truth = value.GetBool();
        return true;
    case ScriptFieldType::kInteger:
        if (!value.IsInt64())
            return refuse("is no whole number: the field holds whole numbers");
        data.integer = value.GetInt64();
        return true;
    case ScriptFieldType::kNumber:
        if (!value.IsNumber())
            return refuse("is no number: the field is a number");
        data.number = value.GetDouble();
        return true;
    case ScriptFieldType::kString:
        if (!value.IsString())
            return refuse("is no string: the field is a string");
        data.text = VeltoStr(value.GetString(), value.GetStringLength());
        return true;
    case ScriptFieldType::kVector2:
    case ScriptFieldType::kVector3:
    case ScriptFieldType::kVector4:
    case ScriptFieldType::kQuaternion:
    case ScriptFieldType::kColor:
    {
        const bool color = field.type == ScriptFieldType::kColor;
        const int count = field.type == ScriptFieldType::kVector2 ? 2 : field.type == ScriptFieldType::kVector3 ? 3 : 4;
        static const char* const kVectorNames[] = { "x", "y", "z", "w" };
        static const char* const kColorNames[] = { "r", "g", "b", "a" };
        const char* const* names = color ? kColorNames : kVectorNames;
        if (!value.IsObject())
            return refuse(color ? "is no {r, g, b, a} object: the field is a Color"
                                : "is no {x, y, ...} object: the field is a vector");
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            const int index
                = static_cast<int>(std::find_if(names, names + count,
                                       [&](const char* name) { return strcmp(name, member->name.GetString()) == 0; })
                    - names);
            if (index == count)
            {
                error = AppendPointer(pointer, member->name.GetString()) + ": is no member of the field's type";
                return false;
            }
            if (!member->value.IsNumber())
            {
                error = AppendPointer(pointer, member->name.GetString()) + ": is no number";
                return false;
            }
            data.vector[index] = static_cast<float>(member->value.GetDouble());
        }
        if (color && !value.HasMember("a"))
            data.vector[3] = 1.0f;
        return true;
    }
    case ScriptFieldType::kReference:
    {
        const std::string expected = "PPtr<" + field.typeName + ">";
        if (!value.IsNull() && !value.IsString()
            && !(value.IsObject() && value.HasMember("ref") && value["ref"].IsString()))
            return refuse("is no reference: give an asset's name or path, or {\"ref\": \"Root/Child/Component\"}");
        return Resolve(&group, value, expected.c_str(), pointer, data.reference, error);
    }
    case ScriptFieldType::kOther:
        break;
    }
    return refuse("has a type the builder gives no values to");
}

bool DescribedObjects::FillMaterial(
    Object& material, const rapidjson::Value& json, const std::string& pointer, std::string& error)
{
    const std::string shader = json["shader"].GetString();
    const long long shaderFileID = BuiltinExtraResources::FindShaderFileID(shader.c_str());
    if (shaderFileID <= 0)
    {
        error = pointer + "/shader: the engine has no shader called " + Quoted(shader);
        return false;
    }
    rapidjson::Document fields(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = fields.GetAllocator();
    fields.AddMember("m_Shader",
        InstanceReference(m_Provider.PlaceExternal(kBuiltinExtraRequestPath, shaderFileID), allocator), allocator);
    if (json.HasMember("keywords"))
    {
        std::string keywords;
        for (const rapidjson::Value& keyword : json["keywords"].GetArray())
            keywords += (keywords.empty() ? "" : " ") + std::string(keyword.GetString());
        fields.AddMember("m_ShaderKeywords", rapidjson::Value(keywords.c_str(), allocator), allocator);
    }
    if (json.HasMember("queue"))
        fields.AddMember("m_CustomRenderQueue", json["queue"].GetInt(), allocator);
    rapidjson::Value sheet(rapidjson::kObjectType);
    auto keyed = [&](const rapidjson::Value& name, rapidjson::Value value)
    {
        rapidjson::Value pair(rapidjson::kArrayType);
        rapidjson::Value key(rapidjson::kObjectType);
        key.AddMember("name", rapidjson::Value(name.GetString(), allocator), allocator);
        pair.PushBack(key, allocator).PushBack(value, allocator);
        return pair;
    };
    const char* const lists[] = { "colors", "floats", "textures" };
    const char* const sheetNames[] = { "m_Colors", "m_Floats", "m_TexEnvs" };
    // The material's own fields' places, each under the description's, for the messages.
    std::vector<std::pair<std::string, std::string>> places
        = { { "/m_ShaderKeywords", "/keywords" }, { "/m_CustomRenderQueue", "/queue" } };
    for (int list = 0; list < 3; ++list)
    {
        if (!json.HasMember(lists[list]))
            continue;
        rapidjson::Value pairs(rapidjson::kArrayType);
        const rapidjson::Value& entries = json[lists[list]];
        for (auto entry = entries.MemberBegin(); entry != entries.MemberEnd(); ++entry)
        {
            const std::string slotPointer
                = AppendPointer(std::string("/m_SavedProperties/") + sheetNames[list], pairs.Size()) + "/1";
            const std::string entryPointer = AppendPointer(std::string("/") + lists[list], entry->name.GetString());
            if (list == 2)
                for (const char* part : { "texture", "scale", "offset" })
                    places.emplace_back(
                        slotPointer + "/m_" + char(toupper(part[0])) + (part + 1), entryPointer + "/" + part);
            places.emplace_back(slotPointer, entryPointer);
            rapidjson::Value value(entry->value, allocator);
            if (list == 2)
            {
                // A texture slot: the texture, its scale and offset.
                rapidjson::Value slot(rapidjson::kObjectType);
                const float one[2] = { 1.0f, 1.0f };
                const float zero[2] = { 0.0f, 0.0f };
                slot.AddMember("m_Texture",
                    entry->value.HasMember("texture") ? rapidjson::Value(entry->value["texture"], allocator)
                                                      : rapidjson::Value(),
                    allocator);
                slot.AddMember("m_Scale",
                    entry->value.HasMember("scale") ? rapidjson::Value(entry->value["scale"], allocator)
                                                    : Vector(one, 2, allocator),
                    allocator);
                slot.AddMember("m_Offset",
                    entry->value.HasMember("offset") ? rapidjson::Value(entry->value["offset"], allocator)
                                                     : Vector(zero, 2, allocator),
                    allocator);
                value = slot;
            }
            pairs.PushBack(keyed(entry->name, std::move(value)), allocator);
        }
        sheet.AddMember(rapidjson::StringRef(sheetNames[list]), pairs, allocator);
    }
    fields.AddMember("m_SavedProperties", sheet, allocator);
    const ReferenceResolver resolver
        = [&](const rapidjson::Value& reference, const char* expectedType, const std::string& at, int& instanceID,
              std::string& fault) { return Resolve(nullptr, reference, expectedType, at, instanceID, fault); };
    if (!FillObjectFields(material, fields, "", resolver, error))
    {
        error = pointer + DescriptionPlace(error, places);
        return false;
    }
    return true;
}

// ---- references ----

bool DescribedObjects::Resolve(Group* group, const rapidjson::Value& reference, const char* expectedType,
    const std::string& pointer, int& instanceID, std::string& error)
{
    instanceID = 0;
    if (reference.IsNull())
        return true;
    // The builder's own links between the objects it made.
    if (reference.IsObject() && reference.HasMember("instanceID") && reference["instanceID"].IsInt())
    {
        instanceID = reference["instanceID"].GetInt();
        return true;
    }
    if (reference.IsObject() && reference.HasMember("ref") && reference["ref"].IsString())
    {
        const std::string path = reference["ref"].GetString();
        if (group == nullptr)
        {
            error = pointer + ": {\"ref\": " + Quoted(path)
                + "} names a game object, and only scenes and prefabs have them";
            return false;
        }
        if (!ResolveInGroup(*group, path, expectedType, pointer, instanceID, error))
            return false;
    }
    else if (reference.IsString())
    {
        if (!ResolveAsset(reference.GetString(), expectedType, pointer, instanceID, error))
            return false;
        if (group != nullptr && m_Provider.IsPlaced(instanceID))
            group->references.insert(instanceID);
    }
    else
    {
        error = pointer + ": is no reference: give an asset's name or path, or {\"ref\": \"Root/Child/Component\"}";
        return false;
    }
    return CheckClass(instanceID, expectedType, pointer, error);
}

bool DescribedObjects::IsOneGameObject(
    const std::vector<Node*>& named, const std::string& what, const std::string& pointer, std::string& error)
{
    if (named.size() == 1)
        return true;
    error = pointer + ": " + what + " is ambiguous: " + Quoted(named[0]->path) + " names the game objects at "
        + named[0]->pointer + " and " + named[1]->pointer;
    if (named.size() > 2)
        error += " (and " + std::to_string(named.size() - 2) + " more)";
    error += "; give them names of their own to refer to one";
    return false;
}

Object* DescribedObjects::PickForType(Node& node, const char* expectedType)
{
    const std::string expected = ExpectedClassName(expectedType);
    const int classID = Object::StringToClassID(expected.c_str());
    if (classID < 0 && !expected.empty())
    {
        // A script class: the node's script component of that class.
        for (Component& component : node.components)
            if (component.script != nullptr && (*component.fields)["class"].GetString() == expected)
                return component.object;
        return nullptr;
    }
    // A reference to an object of any class, or to a game object, takes the game object.
    if (classID < 0 || !Object::IsDerivedFromClassID(classID, kClassIDComponent))
        return node.gameObject;
    if (Object::IsDerivedFromClassID(kClassIDTransform, classID))
        return node.transform;
    for (Component& component : node.components)
        if (component.object->IsDerivedFrom(static_cast<ClassIDType>(classID)))
            return component.object;
    return nullptr;
}

bool DescribedObjects::ResolveInGroup(Group& group, const std::string& path, const char* expectedType,
    const std::string& pointer, int& instanceID, std::string& error)
{
    const std::string what = "{\"ref\": " + Quoted(path) + "}";
    auto whole = group.byPath.find(path);
    if (whole != group.byPath.end())
    {
        if (!IsOneGameObject(whole->second, what, pointer, error))
            return false;
        Object* picked = PickForType(*whole->second.front(), expectedType);
        if (picked == nullptr)
        {
            error = pointer + ": " + what + " has no " + ExpectedClassName(expectedType) + ", which the field takes";
            return false;
        }
        instanceID = picked->GetInstanceID();
        return true;
    }
    // "Root/Child/Component": the last part names a component class (or a script class).
    const size_t slash = path.rfind('/');
    auto owner = slash == std::string::npos ? group.byPath.end() : group.byPath.find(path.substr(0, slash));
    if (owner == group.byPath.end())
    {
        error = pointer + ": " + what + " names no game object of "
            + (group.file == kSharedAssets || group.file == kResourcesAssets ? "the prefab " : "the scene ")
            + Quoted(group.name);
        return false;
    }
    if (!IsOneGameObject(owner->second, what, pointer, error))
        return false;
    const std::string component = path.substr(slash + 1);
    Node& node = *owner->second.front();
    Object* found = nullptr;
    if (component == "Transform")
        found = node.transform;
    for (Component& candidate : node.components)
        if (found == nullptr
            && (candidate.script != nullptr ? component == (*candidate.fields)["class"].GetString()
                                            : component == candidate.object->GetClassName()))
            found = candidate.object;
    if (found == nullptr)
    {
        error = pointer + ": " + what + ": the game object " + Quoted(node.path) + " has no component "
            + Quoted(component);
        return false;
    }
    instanceID = found->GetInstanceID();
    return true;
}

bool DescribedObjects::ImportFile(
    const std::string& path, const std::string& pointer, ImportedFile*& file, std::string& error)
{
    auto known = m_Imported.find(path);
    if (known != m_Imported.end())
    {
        file = &known->second;
        return true;
    }
    const std::string full = m_AssetFolder + "/" + path;
    if (!FileExists(full))
    {
        error = pointer + ": " + Quoted(path) + " names no file (looked for " + full + ")";
        return false;
    }
    ImportedAsset asset;
    AssetImportSettings settings;
    settings.legacyClips = m_AnimatorClipFiles.count(path) == 0;
    settings.standardShader = &StandardShaderStandIn();
    if (m_ModelSettings != nullptr && m_ModelSettings->HasMember(path.c_str()))
    {
        const rapidjson::Value& model = (*m_ModelSettings)[path.c_str()];
        if (model.HasMember("playAutomatically"))
            settings.playClipsAutomatically = model["playAutomatically"].GetBool();
    }
    std::string fault;
    if (!ImportAsset(full, settings, asset, fault))
    {
        error = pointer + ": " + fault;
        return false;
    }
    ImportedFile& imported = m_Imported[path];
    imported.objects = asset.objects;
    for (Object* object : asset.objects)
        PlaceShared(*object);
    // Bytes the objects read from the companion file, named by their m_Resource.
    for (ImportedCompanionData& companion : asset.companionData)
    {
        rapidjson::Document resource(rapidjson::kObjectType);
        rapidjson::Value location(rapidjson::kObjectType);
        location.AddMember("m_Source", rapidjson::StringRef(kCompanionFile), resource.GetAllocator());
        location.AddMember("m_Offset", static_cast<uint64_t>(m_CompanionBytes.size()), resource.GetAllocator());
        location.AddMember("m_Size", static_cast<uint64_t>(companion.bytes.size()), resource.GetAllocator());
        resource.AddMember("m_Resource", location, resource.GetAllocator());
        m_CompanionBytes.insert(m_CompanionBytes.end(), companion.bytes.begin(), companion.bytes.end());
        if (companion.owner != nullptr && !FillInternal(*companion.owner, resource, nullptr, fault))
        {
            error = pointer + ": " + path + ": its data has no place in the game (" + fault + ")";
            return false;
        }
    }
    file = &imported;
    return true;
}

Shader& DescribedObjects::StandardShaderStandIn()
{
    if (m_StandardShader == nullptr)
    {
        m_StandardShader = Produce<Shader>();
        m_Provider.Place(m_StandardShader->GetInstanceID(), kBuiltinExtraRequestPath,
            BuiltinExtraResources::FindShaderFileID("Standard"));
    }
    return *m_StandardShader;
}

bool DescribedObjects::ResolveAsset(
    const std::string& name, const char* expectedType, const std::string& pointer, int& instanceID, std::string& error)
{
    if (StartsWith(name, kBuiltinPrefix))
    {
        auto builtin = m_Builtins.find(name.substr(strlen(kBuiltinPrefix)));
        if (builtin == m_Builtins.end())
        {
            error = pointer + ": the engine has no built-in asset " + Quoted(name);
            return false;
        }
        instanceID = m_Provider.PlaceExternal(builtin->second.first, builtin->second.second);
        for (const BuiltinMesh& mesh : kBuiltinMeshes)
            if (builtin->second.second == mesh.fileID && builtin->second.first == kDefaultResourcesRequestPath)
                m_BuiltinMeshKinds[instanceID] = mesh.kind;
        return true;
    }
    auto material = m_Materials.find(name);
    if (material != m_Materials.end())
    {
        instanceID = material->second;
        return true;
    }
    for (const std::map<std::string, int>* named : { &m_Controllers, &m_Clips })
    {
        auto found = named->find(name);
        if (found != named->end())
        {
            instanceID = found->second;
            return true;
        }
    }
    auto prefab = m_PrefabsByName.find(name);
    if (prefab != m_PrefabsByName.end())
    {
        Object* picked = PickForType(*prefab->second->nodes.front(), expectedType);
        if (picked == nullptr)
        {
            error = pointer + ": the prefab " + Quoted(name) + " has no " + ExpectedClassName(expectedType);
            return false;
        }
        instanceID = picked->GetInstanceID();
        return true;
    }
    const size_t hash = name.find('#');
    const std::string path = name.substr(0, hash);
    if (path.find('.') == std::string::npos)
    {
        error = pointer + ": " + Quoted(name) + " names no material or prefab of the description, and no file";
        return false;
    }
    ImportedFile* file = nullptr;
    if (!ImportFile(path, pointer, file, error))
        return false;
    if (file->objects.empty())
    {
        error = pointer + ": " + Quoted(path) + " holds no object";
        return false;
    }
    if (hash == std::string::npos)
    {
        instanceID = file->objects.front()->GetInstanceID();
        return true;
    }
    const std::string objectName = name.substr(hash + 1);
    // A model's node and its mesh may share a name: the object of that name the field can hold
    // is meant, else the first of that name (whose class the caller then reports).
    const std::string engineName = ExpectedClassName(expectedType);
    const int expectedClass = engineName.empty() ? -1 : Object::StringToClassID(engineName.c_str());
    Object* named = nullptr;
    // Each name once: a node and its mesh, or a mesh and its material, often share one.
    std::string names;
    std::set<std::string> listed;
    for (Object* object : file->objects)
    {
        if (objectName == object->GetName())
        {
            if (expectedClass < 0 || object->IsDerivedFrom(static_cast<ClassIDType>(expectedClass)))
            {
                instanceID = object->GetInstanceID();
                return true;
            }
            if (named == nullptr)
                named = object;
        }
        if (listed.insert(object->GetName()).second)
            names += (names.empty() ? "" : ", ") + Quoted(object->GetName());
    }
    if (named != nullptr)
    {
        instanceID = named->GetInstanceID();
        return true;
    }
    error = pointer + ": " + Quoted(path) + " has no object called " + Quoted(objectName) + " (it has " + names + ")";
    return false;
}

bool DescribedObjects::CheckClass(
    int instanceID, const char* expectedType, const std::string& pointer, std::string& error)
{
    Object* object = Object::IDToPointer(instanceID);
    const std::string engineName = ExpectedClassName(expectedType);
    if (object == nullptr || engineName.empty())
        return true;
    const int classID = Object::StringToClassID(engineName.c_str());
    if (classID < 0 || object->IsDerivedFrom(static_cast<ClassIDType>(classID)))
        return true;
    error = pointer + ": names a " + object->GetClassName() + ", and the field takes a " + engineName;
    return false;
}

// ---- writing ----

bool DescribedObjects::WriteObject(SerializedFileWriter& writer, Object& object, long long localID, std::string& error)
{
    dynamic_array<uint8_t> bytes;
    if (!WriteObjectToVector(object, &bytes, kReadWriteFromSerializedFile))
    {
        error = std::string("the ") + object.GetClassName() + " " + Quoted(object.GetName()) + " cannot be written";
        return false;
    }
    TypeTree tree;
    GenerateTypeTree(object, &tree, kReadWriteFromSerializedFile);
    writer.AddType(object.GetClassID(), tree);
    writer.AddObjectBytes(localID, object.GetClassID(), object.GetClassID(), bytes);
    return true;
}

namespace
{
template<class T>
void AddValueWithReferences(SerializedFileWriter& writer, long long localID, int classID, T& value,
    const char* className, int typeID, int16_t scriptTypeIndex)
{
    TypeTree tree;
    GenerateTypeTreeForValue(value, className, &tree, kReadWriteFromSerializedFile);
    writer.AddType(typeID, tree);
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<false> stream;
    stream.Init(kReadWriteFromSerializedFile, BuildTargetSelection::NoTarget());
    stream.GetCachedWriter().InitWrite(memory);
    stream.Transfer(value, "Base");
    stream.GetCachedWriter().CompleteWriting();
    writer.AddObjectBytes(localID, classID, typeID, bytes, scriptTypeIndex);
}

StoredReference LocalReference(int instanceID)
{
    LocalSerializedObjectIdentifier local;
    InstanceIDToLocalSerializedObjectIdentifier(instanceID, local);
    return StoredReference(local.localSerializedFileIndex, local.localIdentifierInFile);
}
} // namespace

bool DescribedObjects::WriteGroupObjects(Group& group, SerializedFileWriter& writer, std::string& error)
{
    // Each script component has a type of its own (the fields it gives); the components of one
    // script share that script's entry in the file's script table.
    int scriptTypes = 0;
    const int sharedIndex = group.file == kSharedAssets ? 0 : writer.FindOrAddExternal(kSharedAssets);
    for (auto& node : group.nodes)
    {
        for (Object* object : std::initializer_list<Object*> {
                 static_cast<Object*>(node->gameObject), static_cast<Object*>(node->transform) })
        {
            LocalSerializedObjectIdentifier local;
            InstanceIDToLocalSerializedObjectIdentifier(object->GetInstanceID(), local);
            if (!WriteObject(writer, *object, local.localIdentifierInFile, error))
                return false;
        }
        for (Component& component : node->components)
        {
            LocalSerializedObjectIdentifier local;
            InstanceIDToLocalSerializedObjectIdentifier(component.object->GetInstanceID(), local);
            if (component.script == nullptr)
            {
                if (!WriteObject(writer, *component.object, local.localIdentifierInFile, error))
                    return false;
                continue;
            }
            const ScriptClass& script = m_ScriptClasses[(*component.fields)["class"].GetString()];
            const int scriptIndex = writer.AddScriptReference(sharedIndex, script.monoScriptLocalID);
            if (scriptIndex < 0)
            {
                error = component.pointer + ": " + Quoted(group.name)
                    + " uses more than the 32,768 script classes one file's objects can name";
                return false;
            }
            AddValueWithReferences(writer, local.localIdentifierInFile, kClassIDMonoBehaviour, *component.script,
                "MonoBehaviour", -(scriptTypes + 1), static_cast<int16_t>(scriptIndex));
            ++scriptTypes;
        }
    }
    for (Object* object : { group.renderSettings, group.navMeshData, group.navMeshSettings })
    {
        if (object == nullptr)
            continue;
        LocalSerializedObjectIdentifier local;
        InstanceIDToLocalSerializedObjectIdentifier(object->GetInstanceID(), local);
        if (!WriteObject(writer, *object, local.localIdentifierInFile, error))
            return false;
    }
    return true;
}

bool DescribedObjects::WriteFile(SerializedFileWriter& writer, const std::string& path, std::string& error)
{
    if (writer.WriteToFile(path.c_str()))
        return true;
    error = "cannot write " + path;
    return false;
}

bool DescribedObjects::WriteAssetFiles(const std::string& dataFolder, std::string& error)
{
    SerializedFileWriter shared;
    shared.SetTypeTreesEnabled(false);
    m_Provider.BeginFile(kSharedAssets, shared);
    // The preload data lists every object of the file, the scripts first.
    StoredPreloadData preload;
    for (const auto& script : m_ScriptClasses)
        preload.m_Assets.push_back(StoredReference(0, script.second.monoScriptLocalID));
    for (Object* object : m_SharedObjects)
        preload.m_Assets.push_back(LocalReference(object->GetInstanceID()));
    shared.AddObject(1, kClassIDPreloadData, preload, "PreloadData");
    for (const auto& script : m_ScriptClasses)
    {
        const std::string& fullName = script.second.info.className;
        const size_t dot = fullName.rfind('.');
        StoredMonoScript stored;
        stored.m_Name = (dot == std::string::npos ? fullName : fullName.substr(dot + 1)).c_str();
        stored.m_ClassName = stored.m_Name;
        if (dot != std::string::npos)
            stored.m_Namespace = fullName.substr(0, dot).c_str();
        stored.m_AssemblyName = "Assembly-CSharp.dll";
        shared.AddObject(script.second.monoScriptLocalID, kClassIDMonoScript, stored, "MonoScript");
    }
    bool written = true;
    for (Object* object : m_SharedObjects)
    {
        LocalSerializedObjectIdentifier local;
        InstanceIDToLocalSerializedObjectIdentifier(object->GetInstanceID(), local);
        written = written && WriteObject(shared, *object, local.localIdentifierInFile, error);
    }
    for (auto& group : m_Prefabs)
        if (group->file == kSharedAssets)
            written = written && WriteGroupObjects(*group, shared, error);
    m_Provider.EndFile();
    if (!written || !WriteFile(shared, dataFolder + "/" + kSharedAssets, error))
        return false;
    dynamic_array<uint8_t> companion;
    for (unsigned char byte : m_CompanionBytes)
        companion.push_back(byte);
    if (!companion.empty() && !LoadingFixtures::WriteBytes(companion, dataFolder + "/" + kCompanionFile))
    {
        error = "cannot write " + dataFolder + "/" + kCompanionFile;
        return false;
    }

    bool anyResources = false;
    SerializedFileWriter resources;
    m_Provider.BeginFile(kResourcesAssets, resources);
    for (auto& group : m_Prefabs)
        if (group->file == kResourcesAssets)
        {
            anyResources = true;
            written = written && WriteGroupObjects(*group, resources, error);
        }
    m_Provider.EndFile();
    if (!written)
        return false;
    return !anyResources || WriteFile(resources, dataFolder + "/" + kResourcesAssets, error);
}

bool DescribedObjects::WriteScenes(const std::string& dataFolder, std::string& error)
{
    for (size_t index = 0; index < m_Scenes.size(); ++index)
    {
        Group& group = *m_Scenes[index];
        if (index > 0)
        {
            SerializedFileWriter assets;
            assets.SetTypeTreesEnabled(false);
            StoredPreloadData preload;
            assets.AddObject(1, kClassIDPreloadData, preload, "PreloadData");
            if (!WriteFile(assets, dataFolder + "/sharedassets" + std::to_string(index) + ".assets", error))
                return false;
        }
        // Scenes keep their type trees: the player finds the scripts' fields by name in them.
        SerializedFileWriter scene;
        scene.AddExternal(kSharedAssets);
        m_Provider.BeginFile(group.file, scene);
        const bool written = WriteGroupObjects(group, scene, error);
        m_Provider.EndFile();
        if (written && index == 0 && m_FirstSceneAdditions && !m_FirstSceneAdditions(scene))
        {
            error = "the objects added to " + group.file + " cannot be made";
            return false;
        }
        if (!written || !WriteFile(scene, dataFolder + "/" + group.file, error))
            return false;
    }
    return true;
}

std::vector<std::string> DescribedObjects::ScenePaths() const
{
    std::vector<std::string> paths;
    for (const auto& group : m_Scenes)
        paths.push_back(ScenePath(group->name));
    return paths;
}

bool DescribedObjects::AdjustSettings(Object& manager, std::string& error)
{
    const char* className = manager.GetClassName();
    if (m_Settings == nullptr || !m_Settings->HasMember(className))
        return true;
    const ReferenceResolver resolver
        = [&](const rapidjson::Value& reference, const char* expectedType, const std::string& pointer, int& instanceID,
              std::string& fault) { return Resolve(nullptr, reference, expectedType, pointer, instanceID, fault); };
    return FillObjectFields(manager, (*m_Settings)[className], AppendPointer("/settings", className), resolver, error);
}

bool DescribedObjects::AddResourceManager(SerializedFileWriter& writer, std::string& error)
{
    Object* manager = ProduceClass(kClassIDResourceManager);
    if (manager == nullptr)
    {
        error = "the engine has no ResourceManager class";
        return false;
    }
    rapidjson::Document fields(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = fields.GetAllocator();
    rapidjson::Value container(rapidjson::kArrayType);
    rapidjson::Value dependencies(rapidjson::kArrayType);
    for (auto& group : m_Prefabs)
    {
        if (group->file != kResourcesAssets)
            continue;
        std::string key = group->name.substr(strlen(kResourcesPrefix));
        std::transform(
            key.begin(), key.end(), key.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
        const int root = group->nodes.front()->gameObject->GetInstanceID();
        rapidjson::Value entry(rapidjson::kArrayType);
        entry.PushBack(rapidjson::Value(key.c_str(), allocator), allocator)
            .PushBack(InstanceReference(root, allocator), allocator);
        container.PushBack(entry, allocator);
        rapidjson::Value needed(rapidjson::kArrayType);
        for (auto& node : group->nodes)
        {
            if (node->gameObject->GetInstanceID() != root)
                needed.PushBack(InstanceReference(node->gameObject->GetInstanceID(), allocator), allocator);
            needed.PushBack(InstanceReference(node->transform->GetInstanceID(), allocator), allocator);
            for (Component& component : node->components)
            {
                needed.PushBack(InstanceReference(component.object->GetInstanceID(), allocator), allocator);
                if (component.script != nullptr)
                    group->references.insert(m_ScriptClasses[(*component.fields)["class"].GetString()].monoScriptID);
            }
        }
        for (int reference : group->references)
            needed.PushBack(InstanceReference(reference, allocator), allocator);
        rapidjson::Value dependency(rapidjson::kObjectType);
        dependency.AddMember("m_Object", InstanceReference(root, allocator), allocator);
        dependency.AddMember("m_Dependencies", needed, allocator);
        dependencies.PushBack(dependency, allocator);
    }
    fields.AddMember("m_Container", container, allocator);
    fields.AddMember("m_DependentAssets", dependencies, allocator);
    if (!FillInternal(*manager, fields, nullptr, error))
        return false;
    m_Provider.BeginFile("globalgamemanagers", writer);
    const bool written = WriteObject(writer, *manager, kResourceManager + 1, error);
    m_Provider.EndFile();
    return written;
}
