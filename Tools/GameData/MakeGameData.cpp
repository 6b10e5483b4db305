// Writes the demo game (or a part of it) for the player:
//
//   velto-make-game <application folder> --engine <VeltoEngine.dll> --scripts <Assembly-CSharp.dll>
//       [--script-class <class>] [--field <name>[:<type>]=<value>]... [--no-global-managers]
//       [--no-managed] [--no-splash] [--no-camera] [--game-objects <count>] [--navmesh]
//       [--animation] [--animate-physics] [--animation-culling <type>]
//
// --script-class names the script the scene's game object "Canvas" carries (DemoBehaviour unless
// given); it must be a class of the --scripts assembly. Each --field gives a value to one of its
// serialized fields, the others keep the class's defaults; the type (int, float, bool or string)
// follows from the value unless it is given. --game-objects adds that many root game objects with
// a Transform only: a large first scene for measuring the player's start-up. --navmesh gives the
// first scene baked navigation (a floor of four tiles) that the player loads with the scene.
// --no-camera leaves out the demo's camera and GUI texture, so the first frames draw nothing.
// --animation gives "Canvas" a child "Mover" and an Animation that plays the clip "move" (local x
// from 0 to 1 over 1 s) from the start; --animate-physics steps it in the fixed step and
// --animation-culling 1 animates it only while a renderer below it is visible (both imply
// --animation).
#include "Tools/GameData/AssemblyFileCheck.h"
#include "Tools/GameData/GameDataBuilder.h"
#include "Tools/GameData/ScriptAssemblyCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const char* const kUsage = "usage: %s <application folder> --engine <dll> --scripts <dll> [--script-class <class>] "
                           "[--field <name>[:<type>]=<value>]... [--no-global-managers] [--no-managed] "
                           "[--no-splash] [--no-camera] [--game-objects <count>] [--navmesh] [--animation] "
                           "[--animate-physics] [--animation-culling <type>]\n";

// A refusal names the file and what is wrong with it; nothing has been written yet.
bool CheckAssemblyOption(const char* program, const char* option, const std::string& path)
{
    std::string reason;
    if (IsManagedAssemblyFile(path, reason))
        return true;
    fprintf(stderr, "%s: %s %s %s\n", program, option, path.c_str(), reason.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, kUsage, argv[0]);
        return 2;
    }
    GameDataOptions options;
    for (int index = 2; index < argc; ++index)
    {
        const std::string option = argv[index];
        if (option == "--engine" && index + 1 < argc)
            options.engineAssembly = argv[++index];
        else if (option == "--scripts" && index + 1 < argc)
        {
            // A game has one script assembly; a second would silently replace the first.
            if (!options.scriptAssembly.empty())
            {
                fprintf(stderr, "%s: --scripts is given twice (%s and %s); a game has one script assembly\n", argv[0],
                    options.scriptAssembly.c_str(), argv[index + 1]);
                return 2;
            }
            options.scriptAssembly = argv[++index];
        }
        else if (option == "--script-class" && index + 1 < argc)
            options.scriptClass = argv[++index];
        else if (option == "--field" && index + 1 < argc)
        {
            ScriptFieldValue field;
            std::string error;
            if (!ParseScriptFieldValue(argv[++index], field, error))
            {
                fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
                return 2;
            }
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
        else if (option == "--animate-physics")
            options.writeAnimation = options.animatePhysics = true;
        else if (option == "--animation-culling" && index + 1 < argc)
        {
            options.writeAnimation = true;
            options.animationCullingType = atoi(argv[++index]);
        }
        else if (option == "--game-objects" && index + 1 < argc)
            options.extraGameObjects = atoi(argv[++index]);
        else
        {
            fprintf(stderr, "unknown option %s\n", option.c_str());
            fprintf(stderr, kUsage, argv[0]);
            return 2;
        }
    }
    if (options.scriptClass.empty())
    {
        fprintf(stderr, "%s: --script-class needs a class name\n", argv[0]);
        return 2;
    }
    if (options.writeManagedFolder
        && (!CheckAssemblyOption(argv[0], "--engine", options.engineAssembly)
            || (!options.scriptAssembly.empty() && !CheckAssemblyOption(argv[0], "--scripts", options.scriptAssembly))))
        return 2;
    std::string error;
    if (options.writeManagedFolder && !options.scriptAssembly.empty()
        && !CheckScriptAssembly(options.engineAssembly, options.scriptAssembly, options.scriptClass, error))
    {
        fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    StartGameDataBuilder();
    return WriteGameData(argv[1], options) ? 0 : 1;
}
