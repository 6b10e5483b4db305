#include "Tools/GameData/GameDataArguments.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool ReadCount(const char* text, int& count)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || parsed < 0 || parsed > INT_MAX)
        return false;
    count = static_cast<int>(parsed);
    return true;
}

// The reason a file cannot be read, or empty when it can.
std::string ReadFailure(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "cannot read " + path + ": " + strerror(errno);
    // A folder opens but does not read.
    char byte = 0;
    const bool readable = fread(&byte, 1, 1, file) == 1 || feof(file) != 0;
    const int reason = errno;
    fclose(file);
    return readable ? std::string() : "cannot read " + path + ": " + strerror(reason);
}

bool TakesValue(const std::string& option)
{
    for (const char* known : { "--engine", "--scripts", "--script-class", "--field", "--game-objects",
             "--animation-culling", "--description" })
        if (option == known)
            return true;
    return false;
}

bool IsHelp(const std::string& argument)
{
    return argument == "--help" || argument == "-h";
}
} // namespace

std::string GameDataUsage(const char* program)
{
    return std::string("usage: ") + program
        + " <application folder> --engine <dll> --description <game.json> [--scripts <dll>]\n"
          "       "
        + program + " --print-schema\n       " + program
        + " <application folder> --engine <dll> --scripts <dll> [--script-class <class>] "
          "[--field <name>[:<type>]=<value>]... [--no-global-managers] [--no-managed] "
          "[--no-splash] [--no-camera] [--game-objects <count>] [--navmesh] [--animation] "
          "[--animate-physics] [--animation-culling <type>] [--showcase] [--particles] [--particle-modules] "
          "[--terrain] [--terrain-trees] [--legacy-particles]\n"
          "Without --description it makes the demo: the description Tools/GameData/Demo/game.json, which it "
          "carries, with --script-class and --field setting the script of its \"Canvas\" and the other options "
          "adding scenes of their own.\n";
}

GameDataCommand ReadGameDataArguments(
    int argc, const char* const* argv, std::string& applicationFolder, GameDataOptions& options, std::string& error)
{
    for (int index = 1; index < argc; ++index)
        if (IsHelp(argv[index]))
            return GameDataCommand::kHelp;
    if (argc == 2 && std::string(argv[1]) == "--print-schema")
        return GameDataCommand::kPrintSchema;
    if (argc < 2)
    {
        error = "no application folder given";
        return GameDataCommand::kRefused;
    }
    applicationFolder = argv[1];
    if (applicationFolder.empty() || applicationFolder[0] == '-')
    {
        error = "the application folder comes first, not the option " + applicationFolder;
        return GameDataCommand::kRefused;
    }
    for (int index = 2; index < argc; ++index)
    {
        const std::string option = argv[index];
        const bool hasValue = index + 1 < argc;
        if (option == "--engine" && hasValue)
            options.engineAssembly = argv[++index];
        else if (option == "--scripts" && hasValue)
        {
            // A game has one script assembly; a second would silently replace the first.
            if (!options.scriptAssembly.empty())
            {
                error = "--scripts is given twice (" + options.scriptAssembly + " and " + argv[index + 1]
                    + "); a game has one script assembly";
                return GameDataCommand::kRefused;
            }
            options.scriptAssembly = argv[++index];
        }
        else if (option == "--description" && hasValue)
            options.description = argv[++index];
        else if (option == "--script-class" && hasValue)
            options.scriptClass = argv[++index];
        else if (option == "--field" && hasValue)
        {
            ScriptFieldValue field;
            if (!ParseScriptFieldValue(argv[++index], field, error))
                return GameDataCommand::kRefused;
            options.scriptFields.push_back(field);
        }
        else if (option == "--no-global-managers")
            options.writeGlobalManagers = false;
        else if (option == "--no-managed")
            options.writeManagedFolder = false;
        else if (option == "--no-splash")
            options.writeSplash = false;
        else if (option == "--navmesh")
            options.writeNavMesh = true;
        else if (option == "--no-camera")
            options.writeCamera = false;
        else if (option == "--animation")
            options.writeAnimation = true;
        else if (option == "--showcase")
            options.writeShowcase = options.writeAnimation = true;
        else if (option == "--particles")
            options.writeParticles = true;
        else if (option == "--particle-modules")
            options.writeParticleModules = true;
        else if (option == "--terrain")
            options.writeTerrain = true;
        else if (option == "--terrain-trees")
            options.writeTerrain = options.writeTerrainTrees = true;
        else if (option == "--legacy-particles")
            options.writeLegacyParticles = true;
        else if (option == "--animate-physics")
            options.writeAnimation = options.animatePhysics = true;
        else if ((option == "--animation-culling" || option == "--game-objects") && hasValue)
        {
            const char* count = argv[++index];
            int& target = option == "--game-objects" ? options.extraGameObjects : options.animationCullingType;
            if (!ReadCount(count, target))
            {
                error = option + " takes a whole number, not " + count;
                return GameDataCommand::kRefused;
            }
            if (option == "--animation-culling")
                options.writeAnimation = true;
        }
        else
        {
            error = TakesValue(option) ? option + " needs a value" : "unknown option " + option;
            return GameDataCommand::kRefused;
        }
    }
    if (options.scriptClass.empty())
    {
        error = "--script-class needs a class name";
        return GameDataCommand::kRefused;
    }
    const struct
    {
        const char* option;
        const std::string& path;
    } inputs[] = { { "--engine", options.engineAssembly }, { "--scripts", options.scriptAssembly } };
    for (const auto& input : inputs)
    {
        // A description may name its scripts itself.
        if (input.path.empty() && !options.description.empty() && &input.path == &options.scriptAssembly)
            continue;
        if (input.path.empty())
        {
            error = std::string("no ") + input.option + " assembly given";
            return GameDataCommand::kRefused;
        }
        error = ReadFailure(input.path);
        if (!error.empty())
            return GameDataCommand::kRefused;
    }
    if (!options.description.empty())
    {
        error = ReadFailure(options.description);
        if (!error.empty())
            return GameDataCommand::kRefused;
    }
    return GameDataCommand::kWrite;
}
