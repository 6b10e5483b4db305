// Writes the demo game (or a part of it) for the player:
//
//   velto-make-game <application folder> --engine <VeltoEngine.dll> --scripts <Assembly-CSharp.dll>
//       [--no-global-managers] [--no-managed] [--no-splash] [--game-objects <count>]
#include "Tools/GameData/GameDataBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr,
            "usage: %s <application folder> --engine <dll> --scripts <dll> [--no-global-managers] "
            "[--no-managed] [--no-splash] [--game-objects <count>]\n",
            argv[0]);
        return 2;
    }
    GameDataOptions options;
    for (int index = 2; index < argc; ++index)
    {
        const std::string option = argv[index];
        if (option == "--engine" && index + 1 < argc)
            options.engineAssembly = argv[++index];
        else if (option == "--scripts" && index + 1 < argc)
            options.scriptAssembly = argv[++index];
        else if (option == "--no-global-managers")
            options.writeGlobalManagers = false;
        else if (option == "--no-managed")
            options.writeManagedFolder = false;
        else if (option == "--no-splash")
            options.writeSplash = false;
        else if (option == "--game-objects" && index + 1 < argc)
            options.extraGameObjects = atoi(argv[++index]);
        else
        {
            fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    StartGameDataBuilder();
    return WriteGameData(argv[1], options) ? 0 : 1;
}
