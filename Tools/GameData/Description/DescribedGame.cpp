#include "Tools/GameData/Description/DescribedGame.h"

#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/BuiltinResourceFiles.h"
#include "Tools/GameData/Description/BuildObjectProvider.h"
#include "Tools/GameData/Description/DescribedObjects.h"
#include "Tools/GameData/Description/DescriptionSchema.h"
#include "Tools/GameData/Description/ScriptCompile.h"
#include "Tools/GameData/Description/ScriptTerrainUse.h"
#include "Tools/GameData/GameDataBuilder.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return static_cast<bool>(file) || file.eof();
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The description's "scripts", a folder of sources or a built assembly, as a path.
std::string ScriptsPath(const rapidjson::Document& description, const DescribedGameInput& input)
{
    return description.HasMember("scripts") ? FolderOf(input.description) + "/" + description["scripts"].GetString()
                                            : std::string();
}

// The script assembly: the one given to the builder, the description's built one, or the
// description's folder of sources compiled into the staging folder.
bool FindScriptAssembly(const rapidjson::Document& description, const DescribedGameInput& input,
    const std::string& stagingFolder, std::string& assembly, std::string& error)
{
    assembly = input.scriptAssembly;
    if (!assembly.empty() || !description.HasMember("scripts"))
        return true;
    const std::string scripts = ScriptsPath(description, input);
    if (!IsFolder(scripts))
    {
        assembly = scripts;
        struct stat info;
        if (stat(scripts.c_str(), &info) != 0)
        {
            error = "/scripts: " + scripts + " is not there";
            return false;
        }
        return true;
    }
    assembly = stagingFolder + "/Assembly-CSharp.dll";
    return CompileScriptFolder(scripts, input.engineAssembly, assembly, error);
}
} // namespace

bool WriteDescribedGame(const std::string& applicationFolder, const DescribedGameInput& input, std::string& error)
{
    std::string text;
    if (!ReadText(input.description, text))
    {
        error = input.description + ": cannot be read";
        return false;
    }
    rapidjson::Document description;
    std::string fault;
    if (!ParseDescriptionText(text, description, fault) || !ValidateDescription(description, fault))
    {
        error = input.description + ": " + fault;
        return false;
    }
    const std::string dataFolder = applicationFolder + "/resources/Data";
    if (!MakeFolders(dataFolder))
    {
        error = "cannot make the folder " + dataFolder;
        return false;
    }
    std::string scriptAssembly;
    if (!FindScriptAssembly(description, input, applicationFolder, scriptAssembly, fault))
    {
        error = input.description + ": " + fault;
        return false;
    }

    BuildObjectProvider provider;
    DescribedObjects objects(provider, FolderOf(input.description), input.engineAssembly, scriptAssembly);
    objects.SetFirstSceneAdditions(input.addToFirstScene);
    if (!objects.Make(description, fault))
    {
        // Scripts compiled from the description's folder are named by that folder: the staging
        // copy of their assembly is gone once the build has failed.
        const size_t staged = fault.find(scriptAssembly);
        if (scriptAssembly != input.scriptAssembly && IsFolder(ScriptsPath(description, input))
            && staged != std::string::npos)
            fault.replace(
                staged, scriptAssembly.size(), "the scripts compiled from " + ScriptsPath(description, input));
        error = input.description + ": " + fault;
        return false;
    }
    if (!objects.WriteAssetFiles(dataFolder, fault) || !objects.WriteScenes(dataFolder, fault))
    {
        error = input.description + ": " + fault;
        return false;
    }
    // Said as what the builder did, with the place after it, so that it does not read as a fault.
    for (const DescribedObjects::Note& note : objects.Notes())
        printf("Note: %s (%s, %s)\n", note.text.c_str(),
            (input.shownAs.empty() ? input.description : input.shownAs).c_str(), note.pointer.c_str());
    GlobalManagerAdditions additions;
    additions.scenes = objects.ScenePaths();
    additions.adjust = [&](Object& manager) { return objects.AdjustSettings(manager, fault); };
    additions.addObjects = [&](SerializedFileWriter& writer) { return objects.AddResourceManager(writer, fault); };
    // A terrain of the description's, or one its scripts could make, draws with the terrain's shaders.
    const bool terrainShaders = input.alwaysIncludeTerrainShaders || objects.HasTerrain()
        || (!scriptAssembly.empty() && ScriptsCouldMakeTerrain(scriptAssembly));
    if (input.writeGlobalManagers && !WriteGlobalManagers(dataFolder, additions, terrainShaders))
    {
        error = input.description
            + (fault.empty() ? std::string(": the global managers cannot be written") : ": " + fault);
        return false;
    }
    if (!input.writeCommonFiles)
        return true;
    GameDataOptions common;
    common.engineAssembly = input.engineAssembly;
    // The command line always names the engine; only tests make games without "Managed".
    common.writeManagedFolder = input.writeManagedFolder && !input.engineAssembly.empty();
    common.writeSplash = input.writeSplash;
    common.scriptAssembly = scriptAssembly;
    if (!WriteCommonGameFiles(applicationFolder, common))
    {
        error = input.description + ": the game's files cannot be written";
        return false;
    }
    // The compiled assembly is in "Managed" now; the staging copy is no part of the game.
    if (scriptAssembly == applicationFolder + "/Assembly-CSharp.dll")
    {
        remove(scriptAssembly.c_str());
        remove((scriptAssembly + ".mdb").c_str());
    }
    return true;
}
