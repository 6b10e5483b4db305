// Games made from a game description: the schema the builder checks against is the checked-in one,
// every fault of a description is an error naming the file and the place and leaves the game's
// folder as it was, and a game that is made loads through the persistent manager with the
// components, values, references and hierarchy the description gave. Each test runs in a child
// process of its own: the builder needs the engine's own classes, not the stand-ins of other tests.
#include "Tools/DataWriter/AudioClipWriter.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/DataWriter/ModelExport.h"
#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/BuiltinResourceFiles.h"
#include "Tools/GameData/Description/DescribedGame.h"
#include "Tools/GameData/Description/DescriptionSchema.h"
#include "Tools/GameData/GameDataBuilder.h"

#include "Modules/AI/NavMesh/NavMeshTileFormat.h"
#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshSettings.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/StateMachineConstant.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/DeathTestStyle.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
int s_DescriptionFailures = 0;

void CheckDescribed(bool condition, const std::string& what)
{
    if (condition)
        return;
    fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++s_DescriptionFailures;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void StartClasses()
{
    EnsureSerializationStatics();
    StartGameDataBuilder();
}

// Builds the description text into folder/app; false with the error.
bool Build(const TemporaryFolder& folder, const std::string& text, std::string& error, bool commonFiles = false)
{
    WriteText(folder.Path("game.json"), text);
    DescribedGameInput input;
    input.description = folder.Path("game.json");
    input.writeCommonFiles = commonFiles;
    return WriteGameFolderWhole(
        folder.Path("app"), [&](const std::string& staging) { return WriteDescribedGame(staging, input, error); },
        error);
}

// A scene of one game object with the components given as JSON.
std::string OneObject(const std::string& components, const std::string& extra = "")
{
    return R"({"scenes": [{"name": "Main", "gameObjects": [{"name": "A", "components": [)" + components
        + R"(], "children": [{"name": "B"}]}]}])" + extra + "}";
}

// A description whose one controller "Walk" has the states given (and what follows them).
std::string Controller(const std::string& states)
{
    return R"({"controllers": {"Walk": {"states": )" + states + R"(}}, "scenes": [{"name": "Main"}]})";
}

// The data writer's three-bone figure with its clip "bones", as glTF.
void WriteLimbModel(const std::string& path)
{
    static Mesh* s_Mesh = nullptr;
    static AnimationClip* s_Clip = nullptr;
    if (s_Mesh == nullptr)
    {
        s_Mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(s_Mesh);
        ModelExport::FillLimbMesh(*s_Mesh);
        s_Clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(s_Clip);
        ModelExport::FillLimbClip(*s_Clip);
    }
    std::string error;
    CheckDescribed(
        ModelExport::WriteModel(ModelExport::LimbCharacter(*s_Mesh, s_Clip), path, ModelExport::Format::kGltf, error),
        "the limb model is written: " + error);
}

void CheckSchemaIsCheckedIn()
{
    StartClasses();
    const std::string checkedIn = ReadText(std::string(VELTO_TEST_DATA_DIR) + "/../../Tools/GameData/game.schema.json");
    CheckDescribed(!checkedIn.empty(), "Tools/GameData/game.schema.json is there");
    CheckDescribed(checkedIn == MakeDescriptionSchema(),
        "Tools/GameData/game.schema.json is what velto-make-game --print-schema prints; write it again from that");
    std::exit(s_DescriptionFailures);
}

void CheckFaults()
{
    StartClasses();
    struct Case
    {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        { "bad JSON", "{\"scenes\": [\n  {\"name\": \"Main\",,}]}", "game.json: line 2, column 19: " },
        { "no scenes", "{}", "game.json: /: lacks the member \"scenes\"" },
        { "nesting without end", std::string(100000, '['), "game.json: line 1, column 100001: " },
        { "nesting deeper than a game needs", "{\"scenes\": " + std::string(200, '[') + std::string(200, ']') + "}",
            "game.json: the description nests deeper than 100 levels" },
        { "a misspelt component", OneObject(R"({"Rigidbdy": {}})"),
            "game.json: /scenes/0/gameObjects/0/components/0: \"Rigidbdy\" is not known here (no component class" },
        { "a misspelt field", OneObject(R"({"Rigidbody": {"m_Mas": 2}})"),
            "game.json: /scenes/0/gameObjects/0/components/0/Rigidbody: \"m_Mas\" is not known here" },
        { "a string for a number", OneObject(R"({"Rigidbody": {"m_Mass": "heavy"}})"),
            "game.json: /scenes/0/gameObjects/0/components/0/Rigidbody/m_Mass: has the wrong JSON kind" },
        { "two classes in one component", OneObject(R"({"Rigidbody": {}, "Light": {}})"),
            "/scenes/0/gameObjects/0/components/0: must have exactly one member" },
        { "a missing mesh file", OneObject(R"({"MeshFilter": {"m_Mesh": "Models/none.obj"}})"),
            "game.json: /scenes/0/gameObjects/0/components/0/MeshFilter/m_Mesh: \"Models/none.obj\" names no file" },
        { "import settings of a missing model",
            R"({"models": {"Models/none.gltf": {"playAutomatically": false}}, "scenes": [{"name": "Main"}]})",
            "game.json: /models/Models~1none.gltf: \"Models/none.gltf\" names no file" },
        { "a missing built-in mesh", OneObject(R"({"MeshFilter": {"m_Mesh": "builtin:Cub"}})"),
            "/components/0/MeshFilter/m_Mesh: the engine has no built-in asset \"builtin:Cub\"" },
        { "a missing asset", OneObject(R"({"MeshRenderer": {"m_Materials": ["Red"]}})"),
            "/components/0/MeshRenderer/m_Materials/0: \"Red\" names no material or prefab" },
        { "a dangling reference", OneObject(R"({"SkinnedMeshRenderer": {"m_RootBone": {"ref": "A/C"}}})"),
            "/m_RootBone: {\"ref\": \"A/C\"}: the game object \"A\" has no component \"C\"" },
        { "a reference to a missing component", OneObject(R"({"SkinnedMeshRenderer": {"m_RootBone": {"ref": "Z/Y"}}})"),
            "/m_RootBone: {\"ref\": \"Z/Y\"} names no game object of the scene \"Main\"" },
        { "a reference of another class", OneObject(R"({"MeshFilter": {"m_Mesh": {"ref": "A"}}})"),
            "/MeshFilter/m_Mesh: names a GameObject, and the field takes a Mesh" },
        { "a material of no shader",
            OneObject(R"({"MeshRenderer": {"m_Materials": ["Red"]}})", R"(, "materials": {"Red": {"shader": "Nope"}})"),
            "game.json: /materials/Red/shader: the engine has no shader called \"Nope\"" },
        { "a missing texture",
            OneObject(R"({"MeshRenderer": {"m_Materials": ["Tiles"]}})",
                R"(, "materials": {"Tiles": {"shader": "Standard", "textures": {"_MainTex": {"texture": "none.png"}}}})"),
            "game.json: /materials/Tiles/textures/_MainTex/texture: \"none.png\" names no file" },
        { "a texture's scale of the wrong kind",
            OneObject(R"({"MeshRenderer": {"m_Materials": ["Tiles"]}})",
                R"(, "materials": {"Tiles": {"shader": "Standard", "textures": {"_BumpMap": {}, "_MainTex": {"scale": 2}}}})"),
            "game.json: /materials/Tiles/textures/_MainTex/scale" },
        { "a colour of the wrong kind",
            OneObject(R"({"MeshRenderer": {"m_Materials": ["Tiles"]}})",
                R"(, "materials": {"Tiles": {"shader": "Standard", "colors": {"_Color": "red"}}})"),
            "game.json: /materials/Tiles/colors/_Color" },
        { "an unknown part of a model", OneObject(R"({"MeshFilter": {"m_Mesh": "limb.gltf#Nope"}})"),
            "game.json: /scenes/0/gameObjects/0/components/0/MeshFilter/m_Mesh: \"limb.gltf\" has no object called "
            "\"Nope\" (it has " },
        { "an unknown tag", R"({"scenes": [{"name": "Main", "gameObjects": [{"name": "A", "tag": "Hero"}]}]})",
            "game.json: /scenes/0/gameObjects/0/tag: no tag is called \"Hero\"" },
        { "two scenes of one name", R"({"scenes": [{"name": "Main"}, {"name": "Main"}]})",
            "game.json: /scenes/1/name: a scene is already called \"Main\"" },
        { "navigation without a static mesh",
            R"({"scenes": [{"name": "Main", "navigation": {}, "gameObjects": [{"name": "Ground", "components": [{"MeshFilter": {"m_Mesh": "builtin:Plane"}}]}]}]})",
            "game.json: /scenes/0/navigation: no game object of the scene is static with a mesh to bake" },
        { "a static game object without its mesh",
            R"({"scenes": [{"name": "Main", "navigation": {}, "gameObjects": [{"name": "Ground", "static": true, "components": [{"MeshFilter": {}}]}]}]})",
            "/scenes/0/gameObjects/0/components/0/MeshFilter/m_Mesh: a static game object's mesh is needed for the "
            "navigation bake" },
        { "navigation over nothing walkable",
            R"({"scenes": [{"name": "Main", "navigation": {}, "gameObjects": [{"name": "Wall", "static": true, "rotation": {"x": 0.7071068, "y": 0, "z": 0, "w": 0.7071068}, "components": [{"MeshFilter": {"m_Mesh": "builtin:Plane"}}]}]}]})",
            "game.json: /scenes/0/navigation: the navigation bake found no walkable surface" },
        { "a navigation setting out of range", R"({"scenes": [{"name": "Main", "navigation": {"agentRadius": 0}}]})",
            "game.json: /scenes/0/navigation/agentRadius: " },
        // Game objects may share a path; a reference to it is refused, naming its place and theirs.
        { "a reference to a path of two game objects",
            R"({"scenes": [{"name": "Main", "gameObjects": [{"name": "A"}, {"name": "A"},
                {"name": "C", "components": [{"SkinnedMeshRenderer": {"m_RootBone": {"ref": "A"}}}]}]}]})",
            "game.json: /scenes/0/gameObjects/2/components/0/SkinnedMeshRenderer/m_RootBone: {\"ref\": \"A\"} is "
            "ambiguous: \"A\" names the game objects at /scenes/0/gameObjects/0 and /scenes/0/gameObjects/1" },
        { "a reference to a component of a path of three game objects",
            R"({"scenes": [{"name": "Main", "gameObjects": [{"name": "P", "children": [{"name": "A"}, {"name": "A"},
                {"name": "A"}]}, {"name": "C", "components": [{"SkinnedMeshRenderer": {"m_RootBone": {"ref": "P/A/Transform"}}}]}]}]})",
            "/m_RootBone: {\"ref\": \"P/A/Transform\"} is ambiguous: \"P/A\" names the game objects at "
            "/scenes/0/gameObjects/0/children/0 and /scenes/0/gameObjects/0/children/1 (and 1 more)" },
        { "a script without scripts", OneObject(R"({"Script": {"class": "Spinner"}})"),
            "game.json: /scripts: the Script component \"Spinner\" needs the game's scripts" },
        { "a script folder that is not there", R"({"scripts": "Nope", "scenes": [{"name": "Main"}]})",
            "game.json: /scripts: " },
        { "a file no reader takes", OneObject(R"({"MeshFilter": {"m_Mesh": "notes.txt"}})"), "notes.txt" },
        { "a model the reader refuses", OneObject(R"({"MeshFilter": {"m_Mesh": "box.gltf"}})"), "box.gltf" },
        { "a controller of more layers", Controller(R"([{"name": "A", "clip": "limb.gltf#bones"}], "layers": [])"),
            "game.json: /controllers/Walk/layers: the builder makes controllers of one layer" },
        { "a blend tree", Controller(R"([{"name": "A", "clip": "limb.gltf#bones", "blendTree": {}}])"),
            "game.json: /controllers/Walk/states/0/blendTree: a state plays one clip; blend trees are refused" },
        { "a state's clip that is no clip", Controller(R"([{"name": "A", "clip": "builtin:Cube"}])"),
            "game.json: /controllers/Walk/states/0/clip: \"builtin:Cube\" is no clip an Animator plays" },
        { "two states of one name",
            Controller(R"([{"name": "A", "clip": "limb.gltf#bones"}, {"name": "A", "clip": "limb.gltf#bones"}])"),
            "game.json: /controllers/Walk/states/1/name: the controller has two states called \"A\"" },
        { "a transition to no state",
            Controller(R"([{"name": "A", "clip": "limb.gltf#bones", "transitions": [{"to": "B", "exitTime": 1}]}])"),
            "game.json: /controllers/Walk/states/0/transitions/0/to: the controller has no state \"B\"" },
        { "a condition on no parameter",
            Controller(R"([{"name": "A", "clip": "limb.gltf#bones", "transitions": [{"to": "A",
                "conditions": [{"parameter": "Speed", "mode": "greater"}]}]}])"),
            "/states/0/transitions/0/conditions/0/parameter: the controller has no parameter \"Speed\"" },
        { "a mode the parameter does not take",
            Controller(R"([{"name": "A", "clip": "limb.gltf#bones", "transitions": [{"to": "A",
                "conditions": [{"parameter": "Ready", "mode": "greater"}]}]}], "parameters": {"Ready": "bool"})"),
            "/conditions/0/mode: \"greater\" does not compare the parameter \"Ready\"" },
        { "a transition taken at once",
            Controller(R"([{"name": "A", "clip": "limb.gltf#bones", "transitions": [{"to": "A"}]}])"),
            "/states/0/transitions/0: a transition needs a condition or an exit time" },
        { "a number out of range", OneObject(R"({"Light": {"m_CullingMask": {"m_Bits": -1}}})"), "m_Bits" },
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder("description");
        // What a failed build must leave alone: the game already there.
        MakeFolders(folder.Path("app/resources/Data"));
        WriteText(folder.Path("app/resources/Data/level0"), "the game before");
        WriteText(folder.Path("notes.txt"), "not an asset");
        WriteText(folder.Path("box.gltf"), "{ damaged");
        WriteLimbModel(folder.Path("limb.gltf"));
        std::string error;
        const bool built = Build(folder, c.text, error);
        CheckDescribed(!built, std::string(c.what) + " is refused");
        CheckDescribed(error.find(c.error) != std::string::npos,
            std::string(c.what) + ": the error \"" + error + "\" says \"" + c.error + "\"");
        CheckDescribed(
            error.find("game.json") != std::string::npos, std::string(c.what) + ": the error names the file");
        CheckDescribed(error.find("m_SavedProperties") == std::string::npos,
            std::string(c.what) + ": the error names the description's place, not the engine's field");
        // A list of what a file holds names each thing once.
        std::set<std::string> listed;
        int names = 0;
        size_t start = error.find("(it has ");
        while (start != std::string::npos && (start = error.find('"', start)) != std::string::npos)
        {
            const size_t end = error.find('"', start + 1);
            if (end == std::string::npos)
                break;
            listed.insert(error.substr(start + 1, end - start - 1));
            ++names;
            start = end + 1;
        }
        CheckDescribed(static_cast<int>(listed.size()) == names, std::string(c.what) + ": each object is listed once");
        CheckDescribed(ReadText(folder.Path("app/resources/Data/level0")) == "the game before",
            std::string(c.what) + ": the game there is as it was");
    }
    std::exit(s_DescriptionFailures);
}

// Every listed component on a hierarchy, with materials and render settings, made and loaded back.
const char* const kEveryComponent = R"({
  "materials": {"Red": {"shader": "Standard", "colors": {"_Color": {"r": 1, "g": 0, "b": 0, "a": 1}},
                        "floats": {"_Glossiness": 0.25}, "keywords": ["_EMISSION"], "queue": 2450}},
  "settings": {"TagManager": {"tags": ["Hero"]}, "TimeManager": {"Fixed Timestep": 0.01}},
  "scenes": [{"name": "Main",
    "renderSettings": {"m_Fog": true, "m_FogColor": {"r": 0.5, "g": 0.5, "b": 0.5, "a": 1}},
    "gameObjects": [
    {"name": "Root", "tag": "Hero", "layer": 8, "position": {"x": 1, "y": 2, "z": 3},
     "components": [
       {"MeshFilter": {"m_Mesh": "builtin:Cube"}},
       {"MeshRenderer": {"m_Materials": ["Red"]}},
       {"Rigidbody": {"m_Mass": 2.5, "m_UseGravity": false}},
       {"BoxCollider": {"m_Size": {"x": 2, "y": 1, "z": 1}}},
       {"SphereCollider": {"m_Radius": 0.75}},
       {"CapsuleCollider": {"m_Height": 3}},
       {"MeshCollider": {"m_Mesh": "builtin:Sphere"}},
       {"Light": {"m_Intensity": 2, "m_Color": {"r": 0, "g": 1, "b": 0, "a": 1}}},
       {"Camera": {"field of view": 50}},
       {"AudioSource": {"m_Volume": 0.5}},
       {"AudioListener": {}},
       {"Animation": {"m_PlayAutomatically": false}},
       {"Animator": {}},
       {"NavMeshAgent": {"m_Speed": 7}},
       {"NavMeshObstacle": {"m_Carve": true}},
       {"SkinnedMeshRenderer": {"m_RootBone": {"ref": "Root/Arm"}, "m_Materials": ["Red"]}}
     ],
     "children": [{"name": "Arm", "active": false, "position": {"x": 0, "y": 1, "z": 0}}]}
  ]}, {"name": "Second", "gameObjects": [{"name": "Other"}]}]
})";

Object* LoadFromScene(const TemporaryFolder& folder, const char* file, long long localID)
{
    const std::string path = folder.Path("app/resources/Data/") + file;
    return InstanceIDToObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), localID));
}

// The built game's files found where the player looks for them; its data folder.
std::string ReadBuiltGameFromItsFolder(const TemporaryFolder& folder)
{
    InitPathNamePersistentManager(2);
    const std::string data = folder.Path("app/resources/Data");
    GetPersistentManager().SetPathRemap(
        VeltoStr("sharedassets0.assets"), VeltoStr((data + "/sharedassets0.assets").c_str()));
    GetPersistentManager().SetPathRemap(
        kDefaultResourcesRequestPath, VeltoStr((data + "/Resources/velto default resources").c_str()));
    GetPersistentManager().SetPathRemap(
        kBuiltinExtraRequestPath, VeltoStr((data + "/Resources/velto_builtin_extra").c_str()));
    return data;
}

void CheckEveryComponentLoads()
{
    StartClasses();
    TemporaryFolder folder("description");
    std::string error;
    CheckDescribed(Build(folder, kEveryComponent, error, true), "the game is made: " + error);
    CheckDescribed(ReadText(folder.Path("game.json")) == kEveryComponent, "the description is left as it is");
    const std::string data = ReadBuiltGameFromItsFolder(folder);
    // The scene's objects in the description's order: the root game object, its transform, its
    // components, then the child and its transform.
    Velto::GameObject* root = dynamic_cast<Velto::GameObject*>(LoadFromScene(folder, "level0", 1));
    CheckDescribed(root != nullptr, "the root game object loads");
    if (root == nullptr)
        std::exit(s_DescriptionFailures);
    CheckDescribed(strcmp(root->GetName(), "Root") == 0 && root->GetLayer() == 8 && root->IsSelfActive(),
        "the root keeps its name, layer and active flag");
    CheckDescribed(root->GetTag() == kFirstUserTag, "the root has the description's first tag");
    const ClassIDType classes[] = { kClassIDTransform, kClassIDMeshFilter, kClassIDMeshRenderer, kClassIDRigidbody,
        kClassIDBoxCollider, kClassIDSphereCollider, kClassIDCapsuleCollider, kClassIDMeshCollider, kClassIDLight,
        kClassIDCamera, kClassIDAudioSource, kClassIDAudioListener, kClassIDAnimation, kClassIDAnimator,
        kClassIDNavMeshAgent, kClassIDNavMeshObstacle, kClassIDSkinnedMeshRenderer };
    const int count = static_cast<int>(sizeof(classes) / sizeof(classes[0]));
    CheckDescribed(root->GetComponentCount() == count,
        "the root has its transform and 16 components, not " + std::to_string(root->GetComponentCount()));
    for (int index = 0; index < count && index < root->GetComponentCount(); ++index)
    {
        Object* component = root->GetComponentPtrAtIndex(index);
        CheckDescribed(component != nullptr && component->GetClassID() == classes[index],
            "component " + std::to_string(index) + " loads as its class");
    }
    Velto::Transform* transform = dynamic_cast<Velto::Transform*>(root->GetComponentPtrAtIndex(0));
    CheckDescribed(transform != nullptr && transform->GetLocalPosition() == Vector3f(1, 2, 3), "the root's place");
    const struct
    {
        int index;
        float expected;
        float (*read)(Object&);
    } values[] = {
        { 3, 2.5f, [](Object& o) { return static_cast<Rigidbody&>(o).GetMass(); } },
        { 4, 2.0f, [](Object& o) { return static_cast<BoxCollider&>(o).GetSize().x; } },
        { 5, 0.75f, [](Object& o) { return static_cast<SphereCollider&>(o).GetRadius(); } },
        { 8, 2.0f, [](Object& o) { return static_cast<Light&>(o).GetIntensity(); } },
        { 9, 50.0f, [](Object& o) { return static_cast<Camera&>(o).GetFov(); } },
        { 10, 0.5f, [](Object& o) { return static_cast<AudioSource&>(o).GetVolume(); } },
        { 14, 7.0f, [](Object& o) { return static_cast<NavMeshAgent&>(o).GetSpeed(); } },
    };
    for (const auto& value : values)
    {
        Object* component
            = value.index < root->GetComponentCount() ? root->GetComponentPtrAtIndex(value.index) : nullptr;
        const float read
            = component != nullptr && component->GetClassID() == classes[value.index] ? value.read(*component) : -1.0f;
        CheckDescribed(read == value.expected,
            std::string(classes[value.index] == kClassIDObject ? "" : "a field of ")
                + (component != nullptr ? component->GetClassName() : "(none)") + " is "
                + std::to_string(value.expected) + ", not " + std::to_string(read));
    }
    // The child: below the root, inactive, at its place.
    Velto::GameObject* arm = dynamic_cast<Velto::GameObject*>(LoadFromScene(folder, "level0", 2 + count));
    Velto::Transform* armTransform = arm != nullptr && arm->GetComponentCount() > 0
        ? dynamic_cast<Velto::Transform*>(arm->GetComponentPtrAtIndex(0))
        : nullptr;
    CheckDescribed(
        arm != nullptr && strcmp(arm->GetName(), "Arm") == 0 && !arm->IsSelfActive(), "the child loads inactive");
    CheckDescribed(armTransform != nullptr && armTransform->GetParent() == transform
            && armTransform->GetLocalPosition() == Vector3f(0, 1, 0),
        "the child is below the root, at its place");
    // The material in the shared assets: after the preload data.
    Velto::Material* red = dynamic_cast<Velto::Material*>(LoadFromScene(folder, "sharedassets0.assets", 2));
    CheckDescribed(red != nullptr && strcmp(red->GetName(), "Red") == 0 && red->GetCustomRenderQueue() == 2450,
        "the material loads with its queue");
    std::exit(s_DescriptionFailures);
}

// Ten coins of one name at the scene's root, which nothing refers to, beside a reference to a game
// object of a name of its own.
const char* const kCoins = R"({"scenes": [{"name": "Main", "gameObjects": [
  {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"},
  {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"},
  {"name": "Target"},
  {"name": "Keeper", "components": [{"SkinnedMeshRenderer": {"m_RootBone": {"ref": "Target"}}}]}]}]})";

void CheckGameObjectsOfOneNameLoad()
{
    StartClasses();
    TemporaryFolder folder("description");
    std::string error;
    CheckDescribed(Build(folder, kCoins, error, true), "the game of ten coins is made: " + error);
    ReadBuiltGameFromItsFolder(folder);
    // Each game object is followed by its transform: the coins are the odd local ids up to 19.
    int coins = 0;
    for (long long localID = 1; localID <= 19; localID += 2)
    {
        const Velto::GameObject* coin = dynamic_cast<Velto::GameObject*>(LoadFromScene(folder, "level0", localID));
        coins += coin != nullptr && strcmp(coin->GetName(), "Coin") == 0 ? 1 : 0;
    }
    CheckDescribed(coins == 10, "ten coins load, not " + std::to_string(coins));
    const Velto::Transform* target = dynamic_cast<Velto::Transform*>(LoadFromScene(folder, "level0", 22));
    const SkinnedMeshRenderer* keeper = dynamic_cast<SkinnedMeshRenderer*>(LoadFromScene(folder, "level0", 25));
    CheckDescribed(
        target != nullptr && keeper != nullptr && keeper->GetRootBone().GetInstanceID() == target->GetInstanceID(),
        "the reference to the one target finds it");
    std::exit(s_DescriptionFailures);
}
// Asset files named by a description: a model's mesh on a mesh filter, an image on a material's
// slot, a sound on an audio source, each imported by the builder's readers and loaded back.
const char* const kImportedAssets = R"({
  "materials": {"Ground": {"shader": "Standard", "textures": {"_MainTex": {"texture": "ground.png",
      "scale": {"x": 2, "y": 2}, "offset": {"x": 0, "y": 0}}}}},
  "scenes": [{"name": "Main", "gameObjects": [
    {"name": "Floor", "components": [
       {"MeshFilter": {"m_Mesh": "plane.gltf#Grid"}},
       {"MeshRenderer": {"m_Materials": ["Ground"]}},
       {"AudioSource": {"m_audioClip": "tone.wav"}}]}]}]
})";

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CheckImportedAssetsLoad()
{
    StartClasses();
    TemporaryFolder folder("imported");
    std::string error;
    WriteBytes(folder.Path("ground.png"), imagefiles::WritePng(imagefiles::TestPattern(64, 64)));
    WriteBytes(folder.Path("tone.wav"), audioclips::WriteToneFile("wav", 1, 22050, 0.25f));
    const bool written = ModelExport::WriteGrid(folder.Path("plane.gltf"), 400, ModelExport::Format::kGltf, error);
    CheckDescribed(written, "the model is written: " + error);
    const bool built = Build(folder, kImportedAssets, error, true);
    CheckDescribed(built, "the game is made: " + error);
    const std::string data = ReadBuiltGameFromItsFolder(folder);
    Velto::GameObject* floor = dynamic_cast<Velto::GameObject*>(LoadFromScene(folder, "level0", 1));
    CheckDescribed(floor != nullptr && floor->GetComponentCount() == 4, "the floor loads with its components");
    if (floor == nullptr || floor->GetComponentCount() != 4)
        std::exit(s_DescriptionFailures);
    MeshFilter* filter = dynamic_cast<MeshFilter*>(floor->GetComponentPtrAtIndex(1));
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    CheckDescribed(mesh != nullptr && mesh->GetVertexCount() == 400,
        "the mesh filter holds the model's mesh of 400 vertices, not "
            + std::to_string(mesh != nullptr ? static_cast<int>(mesh->GetVertexCount()) : -1));
    MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(floor->GetComponentPtrAtIndex(2));
    Velto::Material* ground = renderer != nullptr && renderer->GetMaterialCount() > 0
        ? static_cast<Velto::Material*>(renderer->GetMaterial(0))
        : nullptr;
    Texture* texture = ground != nullptr ? ground->GetTexture(RavidoDev::FastPropertyName("_MainTex")) : nullptr;
    CheckDescribed(texture != nullptr && texture->GetDataWidth() == 64 && texture->GetDataHeight() == 64,
        "the material's slot holds the 64 x 64 image");
    AudioSource* source = dynamic_cast<AudioSource*>(floor->GetComponentPtrAtIndex(3));
    AudioClip* clip = source != nullptr ? source->GetAudioClip() : nullptr;
    CheckDescribed(clip != nullptr && clip->GetFrequency() == 22050 && clip->GetChannelCount() == 1,
        "the audio source holds the sound, mono at 22,050 Hz");
    const std::string companion = ReadText(data + "/sharedassets0.resource");
    CheckDescribed(
        companion.size() >= ReadText(folder.Path("tone.wav")).size(), "the sound's bytes are in the companion file");
    std::exit(s_DescriptionFailures);
}
// A controller of two states over a model's clip, on an Animator of the scene.
const char* const kController = R"({
  "controllers": {"Moves": {
    "parameters": {"Speed": "float", "Jump": "trigger"},
    "states": [
      {"name": "Idle", "clip": "limb.gltf#bones", "transitions": [
         {"to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}], "duration": 0.1}]},
      {"name": "Run", "clip": "limb.gltf#bones", "speed": 2, "loop": false, "transitions": [
         {"to": "Idle", "exitTime": 0.9}]}]}},
  "scenes": [{"name": "Main", "gameObjects": [{"name": "Walker", "components": [{"Animator": {"m_Controller": "Moves"}}]}]}]
})";

std::string Named(const AnimatorController& controller, uint32_t id)
{
    return controller.StringFromID(id).c_str();
}

void CheckControllerLoads()
{
    StartClasses();
    TemporaryFolder folder("controller");
    WriteLimbModel(folder.Path("limb.gltf"));
    std::string error;
    CheckDescribed(Build(folder, kController, error, true), "the game is made: " + error);
    ReadBuiltGameFromItsFolder(folder);
    Velto::GameObject* walker = dynamic_cast<Velto::GameObject*>(LoadFromScene(folder, "level0", 1));
    Animator* animator = walker != nullptr && walker->GetComponentCount() == 2
        ? dynamic_cast<Animator*>(walker->GetComponentPtrAtIndex(1))
        : nullptr;
    AnimatorController* controller
        = animator != nullptr ? dynamic_cast<AnimatorController*>(animator->GetRuntimeAnimatorController()) : nullptr;
    CheckDescribed(controller != nullptr && strcmp(controller->GetName(), "Moves") == 0,
        "the Animator holds the controller \"Moves\"");
    if (controller == nullptr || controller->GetAsset() == nullptr)
        std::exit(s_DescriptionFailures);
    const AnimationClipVector clips = controller->GetAnimationClips();
    CheckDescribed(clips.size() == 2 && clips[0].IsValid() && !clips[0]->IsLegacy(),
        "each state plays the model's clip, made for an Animator");
    const kelvora::animation::ControllerConstant& constant = *controller->GetAsset();
    CheckDescribed(constant.m_LayerCount == 1 && constant.m_StateMachineCount == 1, "one layer of one machine");
    const kelvora::statemachine::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    CheckDescribed(machine.m_StateConstantCount == 2 && machine.m_DefaultState == 0, "two states, the first at start");
    CheckDescribed(constant.m_Values->m_Count == 2, "two parameters");
    if (machine.m_StateConstantCount != 2)
        std::exit(s_DescriptionFailures);
    const kelvora::statemachine::StateConstant& idle = *machine.m_StateConstantArray[0];
    const kelvora::statemachine::StateConstant& run = *machine.m_StateConstantArray[1];
    CheckDescribed(Named(*controller, idle.m_NameID) == "Idle" && Named(*controller, run.m_NameID) == "Run",
        "the states keep their names");
    CheckDescribed(run.m_Speed == 2.0f && !run.m_Loop && idle.m_Speed == 1.0f && idle.m_Loop,
        "the states keep their speeds and loop flags");
    CheckDescribed(idle.m_TransitionConstantCount == 1 && run.m_TransitionConstantCount == 1, "a transition each");
    if (idle.m_TransitionConstantCount != 1 || run.m_TransitionConstantCount != 1)
        std::exit(s_DescriptionFailures);
    const kelvora::statemachine::TransitionConstant& toRun = *idle.m_TransitionConstantArray[0];
    CheckDescribed(toRun.m_DestinationState == 1 && !toRun.m_HasExitTime && toRun.m_TransitionDuration == 0.1f
            && toRun.m_ConditionConstantCount == 1,
        "Idle goes to Run on its condition, fading for 0.1");
    if (toRun.m_ConditionConstantCount == 1)
    {
        const kelvora::statemachine::ConditionConstant& fast = *toRun.m_ConditionConstantArray[0];
        CheckDescribed(fast.m_ConditionMode == kelvora::statemachine::kConditionModeGreater
                && Named(*controller, fast.m_EventID) == "Speed" && fast.m_EventThreshold == 0.5f,
            "when Speed is greater than 0.5");
    }
    const kelvora::statemachine::TransitionConstant& back = *run.m_TransitionConstantArray[0];
    CheckDescribed(back.m_DestinationState == 0 && back.m_HasExitTime && back.m_ExitTime == 0.9f
            && back.m_ConditionConstantCount == 0,
        "Run goes back to Idle at 0.9 of its clip");
    std::exit(s_DescriptionFailures);
}

// A ground of 20 x 20 m with its corner at the origin, a box standing on it, and a plane that is
// not static far off: 10 m tiles over the ground only.
const char* const kNavigation = R"({
  "scenes": [{"name": "Main", "navigation": {"agentRadius": 0.3},
    "gameObjects": [
      {"name": "Ground", "static": true, "position": {"x": 10, "y": 0, "z": 10}, "scale": {"x": 2, "y": 1, "z": 2},
       "components": [{"MeshFilter": {"m_Mesh": "builtin:Plane"}}, {"MeshRenderer": {}}],
       "children": [{"name": "Box", "static": true, "position": {"x": 0, "y": 0.5, "z": 0},
                     "components": [{"MeshFilter": {"m_Mesh": "builtin:Cube"}}]}]},
      {"name": "Far", "position": {"x": -40, "y": 0, "z": -40}, "components": [{"MeshFilter": {"m_Mesh": "builtin:Plane"}}]},
      {"name": "Walker", "components": [{"NavMeshAgent": {}}]}
    ]}]
})";

void CheckNavigationLoads()
{
    StartClasses();
    TemporaryFolder folder("navigation");
    std::string error;
    CheckDescribed(Build(folder, kNavigation, error, true), "the game is made: " + error);
    ReadBuiltGameFromItsFolder(folder);
    NavMeshSettings* settings = nullptr;
    for (long long localID = 1; localID < 40 && settings == nullptr; ++localID)
        settings = dynamic_cast<NavMeshSettings*>(LoadFromScene(folder, "level0", localID));
    CheckDescribed(settings != nullptr, "the scene holds its navigation settings");
    NavMeshData* data = settings != nullptr ? settings->GetNavMeshData() : nullptr;
    CheckDescribed(data != nullptr, "the settings name the baked data");
    if (data == nullptr)
        std::exit(s_DescriptionFailures);
    CheckDescribed(data->GetNavMeshParams().walkableRadius == 0.3f, "baked for the agent radius given");
    int walkableTiles = 0;
    for (const NavMeshTileData& tile : data->GetNavMeshTiles())
    {
        if (tile.m_MeshData.size() < sizeof(dtTileHeader))
            continue;
        dtTileHeader header;
        memcpy(&header, tile.m_MeshData.data(), sizeof(header));
        if (header.polyCount == 0)
            continue;
        ++walkableTiles;
        CheckDescribed(header.x >= 0 && header.x <= 1 && header.y >= 0 && header.y <= 1,
            "tile (" + std::to_string(header.x) + ", " + std::to_string(header.y)
                + ") lies under the ground where the scene puts it");
    }
    CheckDescribed(walkableTiles == 4, "four tiles hold the ground: " + std::to_string(walkableTiles));
    std::exit(s_DescriptionFailures);
}

// A legacy clip described in the file: keys without slopes lie on the line through their
// neighbours, keys with slopes keep them.
const char* const kDescribedClip = R"({
  "clips": {"bob": {"curves": [
    {"path": "Child", "property": "position",
     "keys": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 2, "value": {"x": 4, "y": 0, "z": 0}}]},
    {"path": "Child", "property": "scale",
     "keys": [{"time": 0, "value": {"x": 1, "y": 1, "z": 1}, "outSlope": {"x": 0, "y": 0, "z": 0}},
              {"time": 1, "value": {"x": 2, "y": 2, "z": 2}, "inSlope": {"x": 0, "y": 0, "z": 0}}]}]}},
  "scenes": [{"name": "Main", "gameObjects": [
    {"name": "Root", "components": [{"Animation": {"m_Animation": "bob", "m_Animations": ["bob"]}}],
     "children": [{"name": "Child"}]}]}]
})";

void CheckDescribedClipLoads()
{
    StartClasses();
    TemporaryFolder folder("clip");
    std::string error;
    CheckDescribed(Build(folder, kDescribedClip, error, true), "the game is made: " + error);
    ReadBuiltGameFromItsFolder(folder);
    Velto::GameObject* root = dynamic_cast<Velto::GameObject*>(LoadFromScene(folder, "level0", 1));
    Animation* animation = root != nullptr && root->GetComponentCount() == 2
        ? dynamic_cast<Animation*>(root->GetComponentPtrAtIndex(1))
        : nullptr;
    AnimationClip* clip = animation != nullptr ? static_cast<AnimationClip*>(animation->GetClip()) : nullptr;
    CheckDescribed(
        clip != nullptr && strcmp(clip->GetName(), "bob") == 0 && clip->IsLegacy() && animation->GetClips().size() == 1,
        "the Animation plays the legacy clip \"bob\" of the shared assets");
    if (clip == nullptr)
        std::exit(s_DescriptionFailures);
    CheckDescribed(clip->GetPositionCurves().size() == 1 && clip->GetScaleCurves().size() == 1,
        "one position and one scale curve");
    if (clip->GetPositionCurves().size() != 1 || clip->GetScaleCurves().size() != 1)
        std::exit(s_DescriptionFailures);
    CheckDescribed(strcmp(clip->GetPositionCurves()[0].path.c_str(), "Child") == 0, "the curves move \"Child\"");
    // Hermite between keys whose slopes are the line's is the line itself.
    const float moved = clip->GetPositionCurves()[0].curve.Evaluate(0.5f).x;
    CheckDescribed(std::fabs(moved - 1.0f) < 1e-5f, "the position is on the line at 0.5 s: " + std::to_string(moved));
    // Flat at both ends, the scale eases: half-way at half time, short of the line before it.
    AnimationCurveVec3& scale = clip->GetScaleCurves()[0].curve;
    CheckDescribed(std::fabs(scale.Evaluate(0.5f).x - 1.5f) < 1e-5f && scale.Evaluate(0.25f).x < 1.25f - 0.05f,
        "the scale keeps its flat slopes: " + std::to_string(scale.Evaluate(0.25f).x) + " at 0.25 s");
    std::exit(s_DescriptionFailures);
}
} // namespace

TEST(GameDescriptionTest, TheCheckedInSchemaIsTheOneTheBuilderMakes)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckSchemaIsCheckedIn(), ::testing::ExitedWithCode(0), "");
}

TEST(GameDescriptionTest, EachFaultIsAnErrorNamingTheFileAndThePlaceAndLeavesTheGameAsItWas)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckFaults(), ::testing::ExitedWithCode(0), "");
}

// Materials awaken their shaders, which the test device takes.
class GameDescriptionLoadTest : public ShaderAssetTest
{
};

TEST_F(GameDescriptionLoadTest, EveryComponentLoadsThroughThePersistentManagerWithItsValuesReferencesAndHierarchy)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckEveryComponentLoads(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameDescriptionLoadTest, GameObjectsOfOneNameThatNothingRefersToLoadEachOne)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckGameObjectsOfOneNameLoad(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameDescriptionLoadTest, AModelAnImageAndASoundItNamesAreImportedAndLoadBack)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckImportedAssetsLoad(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameDescriptionLoadTest, AControllerItDescribesLoadsWithItsStatesParametersAndTransitions)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckControllerLoads(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameDescriptionLoadTest, ASceneBakesItsNavigationFromItsStaticMeshesWhereTheyStand)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckNavigationLoads(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameDescriptionLoadTest, ALegacyClipItDescribesLoadsWithItsCurves)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckDescribedClipLoads(), ::testing::ExitedWithCode(0), "");
}
