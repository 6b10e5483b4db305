#include "Tools/GameData/GameDataBuilder.h"

#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/BuiltinResourceFiles.h"
#include "Tools/GameData/DemoTerrain.h"

#include "Modules/AI/NavMeshAreas.h"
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
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredObjects.h"
#include "Tools/DataWriter/StoredScriptObjects.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace
{
const char* const kEngineModuleAssemblies[] = { "VeltoEngine.Networking.dll" };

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
    const std::string& dataFolder, const GlobalManagerAdditions& additions, bool alwaysIncludeTerrainShaders)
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
    for (const std::string& scene : additions.scenes)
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
    for (Object* manager : std::initializer_list<Object*> { player, quality, tags, physics, time, audio })
        added = added && additions.adjust(*manager);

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
    if (added)
        added = additions.addObjects(writer);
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
    if (!MakeFolders(managed))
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
    if (!MakeFolders(managed + "/User"))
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
