#include "Tools/GameData/DemoGame.h"

#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/DemoGameFiles.h"
#include "Tools/GameData/DemoLegacyParticles.h"
#include "Tools/GameData/DemoParticles.h"
#include "Tools/GameData/DemoTerrain.h"
#include "Tools/GameData/Description/DescribedGame.h"
#include "Tools/GameData/GameDataBuilder.h"

#include "Modules/AI/NavMeshData.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tools/DataWriter/NavMeshFixtures.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
const char* const kDemoDescriptionName = "game.json";
// What the options' scenes lay over it (see LayOver).
const char* const kAnimationOverlayName = "animation.json";
const char* const kShowcaseOverlayName = "showcase.json";
// How errors name the demo's description: where its source is, not the builder's scratch copy.
const char* const kDemoDescriptionSource = "Tools/GameData/Demo/game.json";
// Past any identifier the demo's own objects take.
const long long kNavMeshDataID = 1000002;
const long long kNavMeshSettingsID = 1000000;

using Allocator = rapidjson::Document::AllocatorType;

template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

rapidjson::Value Text(const std::string& text, Allocator& allocator)
{
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

rapidjson::Value& GameObjects(rapidjson::Document& description)
{
    return description["scenes"][0]["gameObjects"];
}

rapidjson::Value* FindGameObject(rapidjson::Document& description, const char* name)
{
    rapidjson::Value& objects = GameObjects(description);
    for (rapidjson::SizeType index = 0; index < objects.Size(); ++index)
        if (strcmp(objects[index]["name"].GetString(), name) == 0)
            return &objects[index];
    return nullptr;
}

void RemoveGameObject(rapidjson::Document& description, const char* name)
{
    rapidjson::Value* found = FindGameObject(description, name);
    if (found != nullptr)
        GameObjects(description).Erase(found);
}

rapidjson::Value& ComponentFields(rapidjson::Value& gameObject, const char* className)
{
    rapidjson::Value& components = gameObject["components"];
    for (rapidjson::SizeType index = 0; index < components.Size(); ++index)
        if (components[index].HasMember(className))
            return components[index][className];
    // The demo's description has every component the options change.
    abort();
}

rapidjson::Value FieldValue(const ScriptFieldValue& field, Allocator& allocator)
{
    switch (field.type)
    {
    case ScriptFieldValue::kInt:
        return rapidjson::Value(static_cast<int64_t>(strtoll(field.value.c_str(), nullptr, 10)));
    case ScriptFieldValue::kFloat:
        return rapidjson::Value(strtod(field.value.c_str(), nullptr));
    case ScriptFieldValue::kBool:
        return rapidjson::Value(field.value == "true");
    case ScriptFieldValue::kString:
        break;
    }
    return Text(field.value, allocator);
}

// "Canvas" carries the options' script with their field values over the description's. The
// description's values are fields of its own class (the showcase's "showcase"): a script of
// another class starts from its defaults.
void SetCanvasScript(rapidjson::Document& description, const GameDataOptions& options)
{
    Allocator& allocator = description.GetAllocator();
    rapidjson::Value& script = ComponentFields(*FindGameObject(description, "Canvas"), "Script");
    if (options.scriptClass != script["class"].GetString())
        script.RemoveMember("fields");
    script["class"] = Text(options.scriptClass, allocator);
    if (options.scriptFields.empty())
        return;
    if (!script.HasMember("fields"))
        script.AddMember("fields", rapidjson::Value(rapidjson::kObjectType), allocator);
    rapidjson::Value& fields = script["fields"];
    for (const ScriptFieldValue& field : options.scriptFields)
    {
        rapidjson::Value name = Text(field.name, allocator);
        if (fields.HasMember(name))
            fields[name] = FieldValue(field, allocator);
        else
            fields.AddMember(name, FieldValue(field, allocator), allocator);
    }
}

// How the entries of a list are matched when an overlay is laid over it: by their "name", by
// their one member's name (""), or not at all (null: the overlay's list replaces it).
const char* ListKey(const char* member)
{
    if (strcmp(member, "gameObjects") == 0 || strcmp(member, "children") == 0 || strcmp(member, "scenes") == 0)
        return "name";
    // A component is an object of one member, its class.
    return strcmp(member, "components") == 0 ? "" : nullptr;
}

bool SameEntry(const rapidjson::Value& first, const rapidjson::Value& second, const char* key)
{
    if (*key == '\0')
        return strcmp(first.MemberBegin()->name.GetString(), second.MemberBegin()->name.GetString()) == 0;
    return first[key] == second[key];
}

// An overlay's value laid over the description's: objects member by member, the game objects of
// a list over those of the same name (others added), components over those of the same class,
// scenes over those of the same name; anything else replaces what was there.
void LayOver(rapidjson::Value& base, const rapidjson::Value& overlay, const char* key, Allocator& allocator)
{
    if (key != nullptr && base.IsArray() && overlay.IsArray())
    {
        for (const rapidjson::Value& entry : overlay.GetArray())
        {
            rapidjson::Value* found = nullptr;
            for (rapidjson::Value& existing : base.GetArray())
                if (found == nullptr && SameEntry(existing, entry, key))
                    found = &existing;
            if (found != nullptr)
                LayOver(*found, entry, nullptr, allocator);
            else
                base.PushBack(rapidjson::Value(entry, allocator), allocator);
        }
        return;
    }
    if (!base.IsObject() || !overlay.IsObject())
    {
        base.CopyFrom(overlay, allocator);
        return;
    }
    for (auto member = overlay.MemberBegin(); member != overlay.MemberEnd(); ++member)
    {
        if (base.HasMember(member->name))
            LayOver(base[member->name], member->value, ListKey(member->name.GetString()), allocator);
        else
            base.AddMember(
                rapidjson::Value(member->name, allocator), rapidjson::Value(member->value, allocator), allocator);
    }
}

// Root game objects with a Transform only, for measuring the player's start-up.
void AddFillers(rapidjson::Document& description, int count)
{
    Allocator& allocator = description.GetAllocator();
    for (int index = 0; index < count; ++index)
    {
        rapidjson::Value filler(rapidjson::kObjectType);
        // References need each path once.
        filler.AddMember("name", Text("Filler " + std::to_string(index + 1), allocator), allocator);
        GameObjects(description).PushBack(filler, allocator);
    }
}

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
void AddFixtureNavMesh(SerializedFileWriter& scene)
{
    NavMeshData* data = Produce<NavMeshData>();
    std::vector<NavMeshFixtures::Tile> tiles;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            tiles.push_back(NavMeshFixtures::GridTile(x, y, 10.0f, 4));
    NavMeshFixtures::FillNavMeshData(*data, tiles);
    data->SetName("NavMesh");
    scene.AddObject(kNavMeshDataID, kClassIDNavMeshData, *data, "NavMeshData");
    DestroySingleObject(data);
    StoredNavMeshSettings settings;
    settings.m_NavMeshData = StoredReference(0, kNavMeshDataID);
    scene.AddObject(kNavMeshSettingsID, kClassIDNavMeshSettings, settings, "NavMeshSettings");
}

// What the options' scenes add that the description does not make.
bool AddOptionObjects(SerializedFileWriter& scene, const GameDataOptions& options)
{
    if (options.writeShowcase)
    {
        AddShowcaseStream(scene);
        AddShowcaseTerrain(scene);
    }
    if (options.writeParticles && options.writeParticleModules)
        AddParticleModulesBox(scene);
    else if (options.writeParticles)
        AddRestingRedParticle(scene);
    if (options.writeTerrainTrees && !options.writeShowcase)
        AddTreeTerrainBelowDemoCamera(scene);
    else if (options.writeTerrain && !options.writeShowcase)
        AddTerrainBelowDemoCamera(scene);
    if (options.writeLegacyParticles)
        AddLegacyParticles(scene);
    if (options.writeNavMesh)
        AddFixtureNavMesh(scene);
    return true;
}

bool WriteBytes(const std::string& path, const unsigned char* bytes, size_t size)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

// The demo's files in a scratch folder, its description changed by the options.
bool WriteDemoFiles(const std::string& folder, const std::string& description)
{
    for (size_t index = 0; index < kDemoGameFileCount; ++index)
    {
        const EmbeddedFile& file = kDemoGameFiles[index];
        const bool isDescription = strcmp(file.name, kDemoDescriptionName) == 0;
        // The overlays are in the description already.
        if (!isDescription && strstr(file.name, ".json") != nullptr)
            continue;
        if (!WriteBytes(folder + "/" + file.name,
                isDescription ? reinterpret_cast<const unsigned char*>(description.data()) : file.bytes,
                isDescription ? description.size() : file.size))
            return false;
    }
    return true;
}

const EmbeddedFile* FindDemoFile(const char* name)
{
    for (size_t index = 0; index < kDemoGameFileCount; ++index)
        if (strcmp(kDemoGameFiles[index].name, name) == 0)
            return &kDemoGameFiles[index];
    return nullptr;
}

std::string ScratchFolder()
{
    const char* temporary = getenv("TMPDIR");
    std::string pattern
        = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/velto-demo-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? std::string(path.data()) : std::string();
}
} // namespace

bool WriteDemoGame(const std::string& applicationFolder, const GameDataOptions& options, std::string& error)
{
    const EmbeddedFile* source = FindDemoFile(kDemoDescriptionName);
    rapidjson::Document description;
    description.Parse(reinterpret_cast<const char*>(source->bytes), source->size);
    // The options' scenes as overlays: the animated "Mover" and the showcase, which has it.
    for (const auto& overlay : { std::make_pair(options.writeAnimation, kAnimationOverlayName),
             std::make_pair(options.writeShowcase, kShowcaseOverlayName) })
    {
        if (!overlay.first)
            continue;
        const EmbeddedFile* file = FindDemoFile(overlay.second);
        rapidjson::Document parsed;
        parsed.Parse(reinterpret_cast<const char*>(file->bytes), file->size);
        LayOver(description, parsed, nullptr, description.GetAllocator());
    }
    if (options.writeAnimation)
    {
        rapidjson::Value& animation = ComponentFields(*FindGameObject(description, "Canvas"), "Animation");
        animation.AddMember("m_AnimatePhysics", options.animatePhysics, description.GetAllocator());
        animation.AddMember("m_CullingType", options.animationCullingType, description.GetAllocator());
    }
    SetCanvasScript(description, options);
    if (!options.writeCamera)
    {
        RemoveGameObject(description, "Main Camera");
        RemoveGameObject(description, "Logo");
    }
    AddFillers(description, options.extraGameObjects);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    description.Accept(writer);

    const std::string scratch = ScratchFolder();
    if (scratch.empty() || !WriteDemoFiles(scratch, text.GetString()))
    {
        if (!scratch.empty())
            RemoveFolderTree(scratch);
        error = "cannot write the demo's description to a scratch folder";
        return false;
    }
    DescribedGameInput input;
    input.description = scratch + "/" + kDemoDescriptionName;
    input.shownAs = kDemoDescriptionSource;
    input.engineAssembly = options.engineAssembly;
    input.scriptAssembly = options.scriptAssembly;
    input.writeGlobalManagers = options.writeGlobalManagers;
    input.writeManagedFolder = options.writeManagedFolder;
    input.writeSplash = options.writeSplash;
    input.alwaysIncludeTerrainShaders = options.writeTerrain || options.writeShowcase;
    input.addToFirstScene = [&](SerializedFileWriter& scene) { return AddOptionObjects(scene, options); };
    const bool written = WriteDescribedGame(applicationFolder, input, error);
    RemoveFolderTree(scratch);
    if (!written && error.compare(0, input.description.size(), input.description) == 0)
        error = kDemoDescriptionSource + error.substr(input.description.size());
    return written;
}
