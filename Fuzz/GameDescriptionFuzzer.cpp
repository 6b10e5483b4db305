// The game-data builder's game description: the whole input is the text of a game.json, written
// into a folder of its own (which holds no asset files and no scripts) and made into a game beside
// another folder. Every input ends in an error naming the place, or in a game; a game is made
// whole or not at all, and both folders are removed after each input.
#include "Fuzz/FuzzSupport.h"
#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/Description/DescribedGame.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const std::string& FuzzFolder()
{
    static const std::string s_Folder = "/tmp/velto-fuzz-description-" + std::to_string(getpid());
    return s_Folder;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzBeginInput();
    const std::string folder = FuzzFolder();
    MakeFolders(folder);
    const std::string description = folder + "/game.json";
    {
        std::ofstream file(description, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    DescribedGameInput input;
    input.description = description;
    // The engine's own files are the same for every input: only what the description makes.
    input.writeCommonFiles = false;
    const std::string game = folder + "/game";
    std::string error;
    const bool written = WriteGameFolderWhole(
        game, [&](const std::string& staging) { return WriteDescribedGame(staging, input, error); }, error);
    // Made without its first scene, or refused without a reason: neither may happen.
    if (written != Exists(game + "/resources/Data/level0") || (!written && error.empty()))
        std::abort();
    RemoveFolderTree(folder);
    return 0;
}
