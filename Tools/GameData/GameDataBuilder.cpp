#include "Tools/GameData/GameDataBuilder.h"

#include "Tools/GameData/BuiltinResourceFiles.h"
#include "Tools/GameData/DemoLegacyParticles.h"
#include "Tools/GameData/DemoParticles.h"
#include "Tools/GameData/DemoTerrain.h"

#include "Modules/AI/NavMeshAreas.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/ImageEncoding.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/NavMeshFixtures.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredAnimationObjects.h"
#include "Tools/DataWriter/StoredCameraObjects.h"
#include "Tools/DataWriter/StoredObjects.h"
#include "Tools/DataWriter/StoredRenderSettings.h"
#include "Tools/DataWriter/StoredScriptObjects.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace
{
const char* const kScenePath = "assets/scenes/demo.velto";
const char* const kSharedAssetsName = "sharedassets0.assets";
// Script components are stored under a type of their own, which negative type ids mark.
const int kScriptComponentType = -1;
const char* const kEngineModuleAssemblies[] = { "VeltoEngine.Networking.dll" };
// The showcase camera's place: at that height and z on the y-z plane, looking at the point of
// that height above the origin.
const float kShowcaseCameraHeight = 4.0f;
const float kShowcaseCameraZ = -12.0f;
const float kShowcaseCameraTarget = 0.5f;
// The tag manager's fixed tag 5.
const uint16_t kMainCameraTag = 5;

bool MakeFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream source(from, std::ios::binary);
    std::ofstream destination(to, std::ios::binary);
    if (!source || !destination)
        return false;
    destination << source.rdbuf();
    return static_cast<bool>(destination);
}

bool Fail(const std::string& what)
{
    fprintf(stderr, "Cannot write %s\n", what.c_str());
    return false;
}

// Each global manager as the engine stores it, at its context slot + 1.
template<class T>
void AddManager(SerializedFileWriter& writer, int slot, T& manager)
{
    writer.AddObject(slot + 1, T::GetClassIDStatic(), manager, T::GetClassStringStatic());
}

template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

} // namespace

bool WriteGlobalManagers(
    const std::string& dataFolder, const GlobalManagerAdditions* additions, bool alwaysIncludeTerrainShaders)
{
    PlayerSettings* player = Produce<PlayerSettings>();
    InputManager* input = Produce<InputManager>();
    TagManager* tags = Produce<TagManager>();
    MonoManager* mono = Produce<MonoManager>();
    GraphicsSettings* graphics = Produce<GraphicsSettings>();
    TimeManager* time = Produce<TimeManager>();
    // Script starts, invokes and coroutines wait in its queue.
    DelayedCallManager* delayedCalls = Produce<DelayedCallManager>();
    BuildSettings* build = Produce<BuildSettings>();
    QualitySettings* quality = Produce<QualitySettings>();
    RuntimeInitializeOnLoadManager* runOnLoad = Produce<RuntimeInitializeOnLoadManager>();
    PhysicsManager* physics = Produce<PhysicsManager>();
    NavMeshAreas* areas = Produce<NavMeshAreas>();
    AudioManager* audio = Produce<AudioManager>();
    Physics2DSettings* physics2D = Produce<Physics2DSettings>();

    player->Reset();
    input->Reset();
    build->Reset();
    if (additions == nullptr)
        build->scenes.push_back(VeltoStr(kScenePath));
    else
        for (const std::string& scene : additions->scenes)
            build->scenes.push_back(VeltoStr(scene.c_str()));
    quality->Reset();
    // One shadow cascade over a range the demo's scene fills: the forward shaders sample the main
    // light's map directly, and its texels stay small.
    quality->SetShadowCascades(1);
    quality->SetShadowDistance(30.0f);
    time->Reset();
    graphics->Reset();
    areas->Reset();
    mono->SetAssemblyNames({ "VeltoEngine.dll", "", "Assembly-CSharp.dll" });
    audio->Reset();
    // A description's settings over the defaults.
    bool added = true;
    if (additions != nullptr)
        for (Object* manager : std::initializer_list<Object*> { player, quality, tags, physics, time, audio })
            added = added && additions->adjust(*manager);

    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    // Scripts find the engine's shaders by name, as the game's.
    writer.AddExternal(kDefaultResourcesRequestPath);
    writer.AddExternal(kBuiltinExtraRequestPath);
    StoredScriptMapper mapper = MakeBuiltinScriptMapper(1, 2);
    writer.AddObject(kScriptMapper + 1, kClassIDScriptMapper, mapper, "ScriptMapper");
    AddManager(writer, kPlayerSettings, *player);
    AddManager(writer, kInputManager, *input);
    AddManager(writer, kTagManager, *tags);
    AddManager(writer, kMonoManager, *mono);
    if (alwaysIncludeTerrainShaders)
        AddGraphicsSettingsWithTerrainShaders(writer, kGraphicsSettings + 1, *graphics, 2);
    else
        AddManager(writer, kGraphicsSettings, *graphics);
    AddManager(writer, kTimeManager, *time);
    AddManager(writer, kDelayedCallManager, *delayedCalls);
    AddManager(writer, kBuildSettings, *build);
    AddManager(writer, kQualitySettings, *quality);
    AddManager(writer, kRuntimeInitializeOnLoadManager, *runOnLoad);
    AddManager(writer, kPhysicsManager, *physics);
    AddManager(writer, kNavMeshAreas, *areas);
    AddManager(writer, kAudioManager, *audio);
    physics2D->Reset();
    AddManager(writer, kPhysics2DSettings, *physics2D);
    if (added && additions != nullptr)
        added = additions->addObjects(writer);
    const bool written = added && writer.WriteToFile((dataFolder + "/globalgamemanagers").c_str());
    DestroySingleObject(physics2D);
    DestroySingleObject(audio);
    for (Object* object : std::initializer_list<Object*> {
             player, input, tags, mono, graphics, time, delayedCalls, build, quality, runOnLoad, physics, areas })
        DestroySingleObject(object);
    if (!added)
        return false;
    if (!written)
        return Fail("globalgamemanagers");

    // The managers' assets: only the preload data every such file starts with.
    if (!LoadingFixtures::WriteBytes(
            LoadingFixtures::BuildSharedAssetsFile({}, {}), dataFolder + "/globalgamemanagers.assets"))
        return Fail("globalgamemanagers.assets");
    return true;
}

namespace
{
// A scene's navigation settings as the scene stores them: the reference to its baked data.
struct StoredNavMeshSettings
{
    DECLARE_SERIALIZE(NavMeshSettings)
    StoredReference m_NavMeshData;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NavMeshData, "m_NavMeshData");
    }
};

// The demo's navigation: a floor of 2 x 2 tiles of 4 x 4 quads each, from the origin.
bool AddNavMeshData(SerializedFileWriter& assets, long long localID)
{
    NavMeshData* data = Produce<NavMeshData>();
    std::vector<NavMeshFixtures::Tile> tiles;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            tiles.push_back(NavMeshFixtures::GridTile(x, y, 10.0f, 4));
    NavMeshFixtures::FillNavMeshData(*data, tiles);
    data->SetName("NavMesh");
    assets.AddObject(localID, kClassIDNavMeshData, *data, "NavMeshData");
    DestroySingleObject(data);
    return true;
}

bool ParseWholeNumber(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseNumber(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float parsed = strtof(text.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseTruth(const std::string& text, bool& value)
{
    if (text != "true" && text != "false")
        return false;
    value = text == "true";
    return true;
}

bool ParseTypeName(const std::string& name, ScriptFieldValue::Type& type)
{
    const struct
    {
        const char* name;
        ScriptFieldValue::Type type;
    } types[] = { { "int", ScriptFieldValue::kInt }, { "float", ScriptFieldValue::kFloat },
        { "bool", ScriptFieldValue::kBool }, { "string", ScriptFieldValue::kString } };
    for (const auto& known : types)
        if (name == known.name)
        {
            type = known.type;
            return true;
        }
    return false;
}

// The field in the type it was given, or false when its value does not fit that type.
bool MakeStoredField(const ScriptFieldValue& value, StoredScriptField& field)
{
    field.name = value.name;
    switch (value.type)
    {
    case ScriptFieldValue::kInt:
        field.kind = StoredScriptField::kInt;
        return ParseWholeNumber(value.value, field.intValue);
    case ScriptFieldValue::kFloat:
        field.kind = StoredScriptField::kFloat;
        return ParseNumber(value.value, field.floatValue);
    case ScriptFieldValue::kBool:
        field.kind = StoredScriptField::kBool;
        return ParseTruth(value.value, field.boolValue);
    case ScriptFieldValue::kString:
        field.kind = StoredScriptField::kString;
        field.stringValue = value.value.c_str();
        return true;
    }
    return false;
}

// The demo's GUI texture: an 8 × 8 checker of two colours, in the first scene's shared assets.
const long long kDemoTextureID = 4;
const int kDemoTextureSize = 8;

void AddDemoTexture(SerializedFileWriter& assets)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->Reset();
    texture->InitTexture(kDemoTextureSize, kDemoTextureSize, kTexFormatRGBA32, 0);
    texture->SetName("Checker");
    uint8_t* pixels = texture->GetWritableImageData(0);
    for (int y = 0; y < kDemoTextureSize; ++y)
        for (int x = 0; x < kDemoTextureSize; ++x)
        {
            uint8_t* pixel = pixels + 4 * (y * kDemoTextureSize + x);
            const bool light = ((x / 2) + (y / 2)) % 2 == 0;
            pixel[0] = light ? 240 : 200;
            pixel[1] = light ? 200 : 40;
            pixel[2] = light ? 40 : 40;
            pixel[3] = 255;
        }
    assets.AddObject(kDemoTextureID, kClassIDTexture2D, *texture, "Texture2D");
    DestroySingleObject(texture);
}

// A camera clearing to a solid colour with a GUI layer, and a GUI texture 64 pixels square in the
// middle of its view, at identifiers past the script's object and its fillers.
void AddDemoCamera(SerializedFileWriter& scene, const GameDataOptions& options)
{
    const long long cameraObject = 500000;
    StoredGameObject camera;
    camera.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, cameraObject + 1)));
    camera.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDCamera), StoredReference(0, cameraObject + 2)));
    camera.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDGUILayer), StoredReference(0, cameraObject + 3)));
    camera.m_Name = "Main Camera";
    // Tagged "MainCamera", so scripts find it as Camera.main.
    camera.m_Tag = kMainCameraTag;
    scene.AddObject(cameraObject, kClassIDGameObject, camera, "GameObject");
    StoredTransform cameraTransform;
    cameraTransform.m_GameObject = StoredReference(0, cameraObject);
    if (options.writeShowcase)
    {
        // Above and behind the origin, tipped down towards it.
        const float pitch = std::atan2(kShowcaseCameraHeight - kShowcaseCameraTarget, -kShowcaseCameraZ);
        cameraTransform.m_LocalPosition[1] = kShowcaseCameraHeight;
        cameraTransform.m_LocalPosition[2] = kShowcaseCameraZ;
        cameraTransform.m_LocalRotation[0] = std::sin(pitch * 0.5f);
        cameraTransform.m_LocalRotation[3] = std::cos(pitch * 0.5f);
    }
    scene.AddObject(cameraObject + 1, kClassIDTransform, cameraTransform, "Transform");
    StoredCamera cameraComponent;
    cameraComponent.m_GameObject = StoredReference(0, cameraObject);
    // The showcase clears to the scene's skybox.
    cameraComponent.m_ClearFlags = options.writeShowcase ? 1 : 2;
    const float background[4] = { 0.2f, 0.4f, 0.8f, 1.0f };
    std::copy(background, background + 4, cameraComponent.m_BackGroundColor);
    scene.AddObject(cameraObject + 2, kClassIDCamera, cameraComponent, "Camera");
    StoredGUILayer layer;
    layer.m_GameObject = StoredReference(0, cameraObject);
    scene.AddObject(cameraObject + 3, kClassIDGUILayer, layer, "GUILayer");
    if (options.writeShowcase)
        return;

    const long long logoObject = cameraObject + 10;
    StoredGameObject logo;
    logo.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, logoObject + 1)));
    logo.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDGUITexture), StoredReference(0, logoObject + 2)));
    logo.m_Name = "Logo";
    scene.AddObject(logoObject, kClassIDGameObject, logo, "GameObject");
    StoredTransform logoTransform;
    logoTransform.m_GameObject = StoredReference(0, logoObject);
    logoTransform.m_LocalPosition[0] = 0.5f;
    logoTransform.m_LocalPosition[1] = 0.5f;
    logoTransform.m_LocalScale[0] = 0.0f;
    logoTransform.m_LocalScale[1] = 0.0f;
    scene.AddObject(logoObject + 1, kClassIDTransform, logoTransform, "Transform");
    StoredGUITexture texture;
    texture.m_GameObject = StoredReference(0, logoObject);
    texture.m_Texture = StoredReference(1, kDemoTextureID);
    const float inset[4] = { -32.0f, -32.0f, 64.0f, 64.0f };
    std::copy(inset, inset + 4, texture.m_PixelInset);
    scene.AddObject(logoObject + 2, kClassIDGUITexture, texture, "GUITexture");
}

// The showcase's scene settings, at an identifier none of the game objects takes: linear fog, a
// flat ambient and the default skybox of the extra resources (the scene's external file 2).
void AddShowcaseRenderSettings(SerializedFileWriter& scene)
{
    StoredRenderSettings settings;
    settings.m_Fog = true;
    settings.m_FogMode = 1;
    settings.m_FogColor = ColorRGBAf(0.7f, 0.75f, 0.8f, 1.0f);
    settings.m_LinearFogStart = 15.0f;
    settings.m_LinearFogEnd = 60.0f;
    settings.m_AmbientMode = 3;
    settings.m_AmbientSkyColor = ColorRGBAf(0.25f, 0.25f, 0.25f, 1.0f);
    settings.m_SkyboxMaterial = StoredReference(2, BuiltinExtraResources::kDefaultSkyboxFileID);
    scene.AddObject(1000001, kClassIDRenderSettings, settings, "RenderSettings");
}

// A game object at id with a Transform only, at id + 1, under father (none for a root).
void AddPlainGameObject(SerializedFileWriter& scene, long long id, const char* name, const StoredReference& father)
{
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, id + 1)));
    gameObject.m_Name = name;
    scene.AddObject(id, kClassIDGameObject, gameObject, "GameObject");
    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, id);
    transform.m_Father = father;
    scene.AddObject(id + 1, kClassIDTransform, transform, "Transform");
}

// The animated child and the clip that moves it, at identifiers past the camera's; the Animation
// itself goes on the scripted game object (1), whose transform (2) is the child's father.
const long long kMoverObject = 600000;
const long long kMoverAnimation = kMoverObject + 2;
const long long kMoverClip = kMoverObject + 3;

void AddAnimatedMover(SerializedFileWriter& scene, const GameDataOptions& options)
{
    AddPlainGameObject(scene, kMoverObject, "Mover", StoredReference(0, 2));

    StoredAnimation animation;
    animation.m_GameObject = StoredReference(0, 1);
    animation.m_Animation = StoredReference(0, kMoverClip);
    animation.m_Animations.push_back(StoredReference(0, kMoverClip));
    animation.m_AnimatePhysics = options.animatePhysics;
    animation.m_CullingType = options.animationCullingType;
    scene.AddObject(kMoverAnimation, kClassIDAnimation, animation, "Animation");

    AnimationClip* clip = Produce<AnimationClip>();
    clip->Reset();
    clip->SetName("move");
    clip->SetLegacy(true);
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> first(0.0f, Vector3f(0.0f, 0.0f, 0.0f));
    KeyframeTpl<Vector3f> last(1.0f, Vector3f(1.0f, 0.0f, 0.0f));
    first.outSlope = first.inSlope = last.inSlope = last.outSlope = Vector3f(1.0f, 0.0f, 0.0f);
    curve.AddKey(first);
    curve.AddKey(last);
    clip->AddPositionCurve(curve, VeltoStr("Mover"));
    scene.AddObject(kMoverClip, kClassIDAnimationClip, *clip, "AnimationClip");
    DestroySingleObject(clip);
}

bool WriteFirstScene(const std::string& dataFolder, const GameDataOptions& options)
{
    // The shared assets: the preload data (1) lists the script (2).
    SerializedFileWriter assets;
    assets.SetTypeTreesEnabled(false);
    StoredPreloadData preload;
    preload.m_Assets.push_back(StoredReference(0, 2));
    if (options.writeNavMesh)
        preload.m_Assets.push_back(StoredReference(0, 3));
    preload.m_Assets.push_back(StoredReference(0, kDemoTextureID));
    assets.AddObject(1, kClassIDPreloadData, preload, "PreloadData");
    // A class in a namespace is named with it: "Game.Spinner".
    const size_t dot = options.scriptClass.rfind('.');
    const std::string className = dot == std::string::npos ? options.scriptClass : options.scriptClass.substr(dot + 1);
    StoredMonoScript script;
    script.m_Name = className.c_str();
    script.m_ClassName = className.c_str();
    if (dot != std::string::npos)
        script.m_Namespace = options.scriptClass.substr(0, dot).c_str();
    script.m_AssemblyName = "Assembly-CSharp.dll";
    assets.AddObject(2, kClassIDMonoScript, script, "MonoScript");
    const long long kNavMeshDataID = 3;
    if (options.writeNavMesh)
        AddNavMeshData(assets, kNavMeshDataID);
    AddDemoTexture(assets);
    if (!assets.WriteToFile((dataFolder + "/" + kSharedAssetsName).c_str()))
        return Fail(kSharedAssetsName);

    // The scene: a game object (1) with its transform (2) and its script component (3). Its type
    // trees let the player find the script's fields by name, whatever the class declares.
    SerializedFileWriter scene;
    scene.AddExternal(kSharedAssetsName);
    if (options.writeShowcase)
        scene.AddExternal(kBuiltinExtraRequestPath);
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, 2)));
    gameObject.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDMonoBehaviour), StoredReference(0, 3)));
    if (options.writeAnimation)
        gameObject.m_Component.push_back(
            std::make_pair(static_cast<int>(kClassIDAnimation), StoredReference(0, kMoverAnimation)));
    gameObject.m_Name = "Canvas";
    scene.AddObject(1, kClassIDGameObject, gameObject, "GameObject");
    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, 1);
    if (options.writeAnimation)
        transform.m_Children.push_back(StoredReference(0, kMoverObject + 1));
    scene.AddObject(2, kClassIDTransform, transform, "Transform");
    StoredMonoBehaviourWithFields behaviour;
    behaviour.engine.m_GameObject = StoredReference(0, 1);
    behaviour.engine.m_Script = StoredReference(1, 2);
    std::vector<ScriptFieldValue> fields = options.scriptFields;
    if (options.writeShowcase)
    {
        ScriptFieldValue showcase;
        showcase.name = "showcase";
        showcase.type = ScriptFieldValue::kBool;
        showcase.value = "true";
        fields.insert(fields.begin(), showcase);
    }
    for (const ScriptFieldValue& value : fields)
    {
        behaviour.fields.emplace_back();
        if (!MakeStoredField(value, behaviour.fields.back()))
            return Fail("the field " + value.name + ": " + value.value + " is no value of its type");
    }
    scene.AddObject(3, kClassIDMonoBehaviour, behaviour, "MonoBehaviour", kScriptComponentType, 0);
    scene.AddScriptReference(1, 2);
    for (int extra = 0; extra < options.extraGameObjects; ++extra)
    {
        AddPlainGameObject(scene, 4 + 2 * static_cast<long long>(extra), "Filler", StoredReference());
    }
    if (options.writeCamera)
        AddDemoCamera(scene, options);
    if (options.writeAnimation)
        AddAnimatedMover(scene, options);
    if (options.writeShowcase)
        AddShowcaseRenderSettings(scene);
    if (options.writeShowcase)
        AddShowcaseStream(scene);
    if (options.writeParticles && options.writeParticleModules)
        AddParticleModulesBox(scene);
    else if (options.writeParticles)
        AddRestingRedParticle(scene);
    if (options.writeTerrainTrees && !options.writeShowcase)
        AddTreeTerrainBelowDemoCamera(scene);
    else if (options.writeTerrain && !options.writeShowcase)
        AddTerrainBelowDemoCamera(scene);
    if (options.writeShowcase)
        AddShowcaseTerrain(scene);
    if (options.writeShowcase)
        AddShowcaseSparks(scene);
    if (options.writeLegacyParticles)
        AddLegacyParticles(scene);
    if (options.writeNavMesh)
    {
        // After the game objects, at an identifier none of them takes.
        StoredNavMeshSettings settings;
        settings.m_NavMeshData = StoredReference(1, kNavMeshDataID);
        scene.AddObject(1000000, kClassIDNavMeshSettings, settings, "NavMeshSettings");
    }
    if (!scene.WriteToFile((dataFolder + "/level0").c_str()))
        return Fail("level0");
    return true;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Copies an assembly and, when the compiler wrote one beside it, its debug information: the runtime
// reads it from beside the copy, so a script's stack names its files and lines.
bool CopyAssembly(const std::string& from, const std::string& to)
{
    if (!CopyFile(from, to))
        return Fail(to + " from " + from);
    const std::string debugInformation = from + ".mdb";
    if (FileExists(debugInformation) && !CopyFile(debugInformation, to + ".mdb"))
        return Fail(to + ".mdb from " + debugInformation);
    return true;
}

bool WriteManagedFolder(const std::string& dataFolder, const GameDataOptions& options)
{
    const std::string managed = dataFolder + "/Managed";
    if (!MakeFolder(managed))
        return Fail(managed);
    if (!CopyAssembly(options.engineAssembly, managed + "/VeltoEngine.dll"))
        return false;
    // The engine's module assemblies are built beside its main one; a game carries each that is
    // there, so its scripts can use that module.
    const std::string::size_type slash = options.engineAssembly.rfind('/');
    const std::string engineFolder = slash == std::string::npos ? "." : options.engineAssembly.substr(0, slash);
    for (const char* moduleAssembly : kEngineModuleAssemblies)
    {
        const std::string from = engineFolder + "/" + moduleAssembly;
        if (FileExists(from) && !CopyAssembly(from, managed + "/" + moduleAssembly))
            return false;
    }
    // The game's own assemblies sit in the folder's "User" part, apart from the engine's.
    if (options.scriptAssembly.empty())
        return true;
    if (!MakeFolder(managed + "/User"))
        return Fail(managed + "/User");
    return CopyAssembly(options.scriptAssembly, managed + "/User/Assembly-CSharp.dll");
}

// A diagonal gradient, so a read-back shows where the image went.
bool WriteSplash(const std::string& applicationFolder, const GameDataOptions& options)
{
    Image image(options.splashWidth, options.splashHeight, kTexFormatRGB24);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            row[x * 3 + 0] = static_cast<uint8_t>(255 * x / image.GetWidth());
            row[x * 3 + 1] = static_cast<uint8_t>(255 * y / image.GetHeight());
            row[x * 3 + 2] = 160;
        }
    }
    // The builder writes plain files, outside the engine's file system.
    dynamic_array<uint8_t> png(kMemTempAlloc);
    if (!ConvertImageToPNGBuffer(image, png)
        || !LoadingFixtures::WriteBytes(png, applicationFolder + "/app_splash.png"))
        return Fail("app_splash.png");
    return true;
}
} // namespace

bool ParseScriptFieldValue(const std::string& text, ScriptFieldValue& field, std::string& error)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
    {
        error = "a field is given as name=value or name:type=value, not " + text;
        return false;
    }
    const std::string key = text.substr(0, equals);
    const size_t colon = key.find(':');
    field.name = key.substr(0, colon);
    field.value = text.substr(equals + 1);
    if (field.name.empty())
    {
        error = "the field " + text + " has no name";
        return false;
    }
    if (colon != std::string::npos)
    {
        const std::string type = key.substr(colon + 1);
        if (!ParseTypeName(type, field.type))
        {
            error = "the field " + field.name + " has the type " + type + "; int, float, bool or string are known";
            return false;
        }
    }
    else
    {
        int whole = 0;
        float number = 0.0f;
        bool truth = false;
        field.type = ParseWholeNumber(field.value, whole) ? ScriptFieldValue::kInt
            : ParseNumber(field.value, number)            ? ScriptFieldValue::kFloat
            : ParseTruth(field.value, truth)              ? ScriptFieldValue::kBool
                                                          : ScriptFieldValue::kString;
    }
    StoredScriptField stored;
    if (!MakeStoredField(field, stored))
    {
        error = "the field " + field.name + " cannot hold " + field.value;
        return false;
    }
    return true;
}

void StartGameDataBuilder()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    MemoryManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
}

bool WriteGameData(const std::string& applicationFolder, const GameDataOptions& options)
{
    const std::string resources = applicationFolder + "/resources";
    const std::string dataFolder = resources + "/Data";
    if (!MakeFolder(applicationFolder) || !MakeFolder(resources) || !MakeFolder(dataFolder))
        return Fail(dataFolder);
    if (options.writeGlobalManagers
        && !WriteGlobalManagers(dataFolder, nullptr, options.writeTerrain || options.writeShowcase))
        return false;
    if (!WriteFirstScene(dataFolder, options))
        return false;
    return WriteCommonGameFiles(applicationFolder, options);
}

bool WriteCommonGameFiles(const std::string& applicationFolder, const GameDataOptions& options)
{
    const std::string dataFolder = applicationFolder + "/resources/Data";
    if (!WriteDefaultResources(dataFolder) || !WriteBuiltinExtraResources(dataFolder))
        return false;
    if (options.writeManagedFolder && !WriteManagedFolder(dataFolder, options))
        return false;
    if (options.writeSplash && !WriteSplash(applicationFolder, options))
        return false;
    return true;
}
