#pragma once

#include <functional>
#include <string>
class SerializedFileWriter;

// What a build from a game description needs beside the description.
struct DescribedGameInput
{
    // game.json; asset paths in it are relative to its folder.
    std::string description;
    // The description as the builder's lines name it; its path when empty.
    std::string shownAs;
    // The engine's compiled assembly: scripts are compiled and checked against it.
    std::string engineAssembly;
    // A built script assembly that replaces the description's "scripts".
    std::string scriptAssembly;
    // The engine's resource files, "Managed" and the splash; the fuzz target leaves them out.
    bool writeCommonFiles = true;
    // Parts of a game the player's start-up tests leave out.
    bool writeGlobalManagers = true;
    bool writeManagedFolder = true;
    bool writeSplash = true;
    // The terrain's shaders in every build, for a game with terrains the description cannot make.
    bool alwaysIncludeTerrainShaders = false;
    // Objects the description cannot make yet, written into the first scene after its own at
    // identifiers past them; false stops the build.
    std::function<bool(SerializedFileWriter& scene)> addToFirstScene;
};

// Writes the game the description describes into applicationFolder (which must be an empty
// folder): the global managers with the scenes in build order, each scene with its shared assets,
// "resources.assets" for the prefabs under "Resources", the engine's resource files, "Managed"
// and the splash image. The engine's class registry must be up (StartGameDataBuilder). False,
// with the error naming the file and the place in it (line and column, or JSON pointer) and what
// is wrong. Prints a line for each component it added that the description did not give.
bool WriteDescribedGame(const std::string& applicationFolder, const DescribedGameInput& input, std::string& error);
