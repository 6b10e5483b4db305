// Writes a game for the player, from a game description or the demo game (or a part of it), which
// is the description Tools/GameData/Demo/game.json the builder carries:
//
//   velto-make-game <application folder> --engine <VeltoEngine.dll> --description <game.json>
//       [--scripts <Assembly-CSharp.dll>]
//   velto-make-game --print-schema
//
//   velto-make-game <application folder> --engine <VeltoEngine.dll> --scripts <Assembly-CSharp.dll>
//       [--script-class <class>] [--field <name>[:<type>]=<value>]... [--no-global-managers]
//       [--no-managed] [--no-splash] [--no-camera] [--game-objects <count>] [--navmesh]
//       [--animation] [--animate-physics] [--animation-culling <type>] [--showcase] [--particles]
//       [--particle-modules] [--terrain] [--terrain-trees]
//
// --script-class names the script the demo's game object "Canvas" carries in place of the one its
// description gives (DemoBehaviour); it must be a class of the --scripts assembly. Each --field
// gives a value to one of its serialized fields, the others keep the class's defaults; the type
// (int, float, bool or string) follows from the value unless it is given. --game-objects adds that
// many root game objects with a Transform only ("Filler 1", "Filler 2"...): a large first scene
// for measuring the player's start-up. --navmesh gives the first scene baked navigation (a floor
// of four tiles) that the player loads with the scene.
// --no-camera leaves out the demo's camera and GUI texture, so the first frames draw nothing.
// --animation lays Demo/animation.json over the demo: "Canvas" gets a child "Mover" and an
// Animation that plays the clip "move" (local x from 0 to 1 over 1 s) from the start;
// --animate-physics steps it in the fixed step and --animation-culling 1 animates it only while a
// renderer below it is visible (both imply --animation). --showcase (implies --animation) lays
// Demo/showcase.json over that, making the demo a lit, shadowed, moving scene under the default
// skybox with fog, and adds a stream of particles rising beside its shapes, a terrain and legacy
// sparks. --particles puts a particle system before the demo camera, left of its GUI texture: one red particle of size
// 1 resting there for 100 s; with --particle-modules the system there shows its modules instead: a white burst of 200
// on a box shape 4 m along x, at rest, green through a colour over lifetime.
// --terrain lays a flat terrain of one (200, 100, 50) layer 2 below the demo camera, drawn through
// its base map, with the terrain shaders always included (the showcase has it beyond its ground
// plane); --terrain-trees plants on it rows of a flat green cube tree, at z 20 drawn as meshes and
// at z 70 as billboards, under a directional wind zone, with a patch of flat-coloured grass before
// the near trees. --help prints the usage. A command line it refuses ends it with status 2 before
// anything is written.
//
// --description makes the game game.json describes (its schema is Tools/GameData/game.schema.json,
// which --print-schema prints); --scripts then replaces the assembly the description names. A
// description that cannot be made ends the builder with status 1 and an error naming the file and
// the place in it. The game is written beside the application folder and takes its place only
// when it is whole: a build that fails leaves the folder as it was, and missing parents are made.
#include "Tools/GameData/AssemblyFileCheck.h"
#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/DemoGame.h"
#include "Tools/GameData/Description/DescribedGame.h"
#include "Tools/GameData/Description/DescriptionSchema.h"
#include "Tools/GameData/Description/ScriptClassFields.h"
#include "Tools/GameData/GameDataArguments.h"
#include "Tools/GameData/GameDataBuilder.h"
#include "Tools/GameData/ScriptAssemblyCheck.h"

#include <cstdio>
#include <string>

namespace
{
// A refusal names the file and what is wrong with it; nothing has been written yet.
bool CheckAssemblyOption(const char* program, const char* option, const std::string& path)
{
    std::string reason;
    if (IsManagedAssemblyFile(path, reason))
        return true;
    fprintf(stderr, "%s: %s %s %s\n", program, option, path.c_str(), reason.c_str());
    return false;
}
// Whether a command-line value fits the field: a whole number converts to a number field.
bool FieldTakesValue(const ScriptClassField& field, const ScriptFieldValue& value)
{
    if (field.isArray)
        return false;
    switch (field.type)
    {
    case ScriptFieldType::kBool:
        return value.type == ScriptFieldValue::kBool;
    case ScriptFieldType::kInteger:
        return value.type == ScriptFieldValue::kInt;
    case ScriptFieldType::kNumber:
        return value.type == ScriptFieldValue::kInt || value.type == ScriptFieldValue::kFloat;
    case ScriptFieldType::kString:
        return value.type == ScriptFieldValue::kString;
    default:
        return false;
    }
}

// Each --field names a field of the script class that the player reads, with a value it holds.
bool CheckScriptFields(const GameDataOptions& options, std::string& error)
{
    if (options.scriptFields.empty())
        return true;
    std::vector<ScriptClassInfo> classes;
    if (!InspectScriptClasses(options.engineAssembly, options.scriptAssembly, { options.scriptClass }, classes, error))
        return false;
    for (const ScriptFieldValue& value : options.scriptFields)
    {
        const ScriptClassField* found = nullptr;
        for (const ScriptClassField& field : classes.front().fields)
            if (field.name == value.name)
                found = &field;
        if (found == nullptr)
            error
                = "--field " + value.name + ": the script class " + options.scriptClass + " has no field " + value.name;
        else if (!found->serialized)
            error = "--field " + value.name + ": the player would not read " + options.scriptClass + "." + value.name
                + ": " + found->whyNot;
        else if (!FieldTakesValue(*found, value))
            error = "--field " + value.name + ": " + options.scriptClass + "." + value.name + " cannot hold "
                + value.value;
        if (!error.empty())
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::string applicationFolder;
    std::string error;
    GameDataOptions options;
    switch (ReadGameDataArguments(argc, argv, applicationFolder, options, error))
    {
    case GameDataCommand::kHelp:
        fputs(GameDataUsage(argv[0]).c_str(), stdout);
        return 0;
    case GameDataCommand::kPrintSchema:
        StartGameDataBuilder();
        fputs(MakeDescriptionSchema().c_str(), stdout);
        return 0;
    case GameDataCommand::kRefused:
        fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        fputs(GameDataUsage(argv[0]).c_str(), stderr);
        return 2;
    case GameDataCommand::kWrite:
        break;
    }
    if (options.writeManagedFolder
        && (!CheckAssemblyOption(argv[0], "--engine", options.engineAssembly)
            || (!options.scriptAssembly.empty() && !CheckAssemblyOption(argv[0], "--scripts", options.scriptAssembly))))
        return 2;
    if (options.writeManagedFolder && !options.scriptAssembly.empty() && options.description.empty()
        && (!CheckScriptAssembly(options.engineAssembly, options.scriptAssembly, options.scriptClass, error)
            || !CheckScriptFields(options, error)))
    {
        fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    StartGameDataBuilder();
    error.clear();
    const bool written = WriteGameFolderWhole(
        applicationFolder,
        [&](const std::string& folder)
        {
            if (options.description.empty())
                return WriteDemoGame(folder, options, error);
            DescribedGameInput input;
            input.description = options.description;
            input.engineAssembly = options.engineAssembly;
            input.scriptAssembly = options.scriptAssembly;
            return WriteDescribedGame(folder, input, error);
        },
        error);
    if (!written && !error.empty())
        fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return written ? 0 : 1;
}
