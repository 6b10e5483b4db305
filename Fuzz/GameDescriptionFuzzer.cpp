// The game-data builder's game description: the input up to its first zero byte is the text of a
// game.json, written into a folder of its own (which holds no scripts) and made into a game beside
// another folder. The bytes after the zero are the folder's one asset, written under every name a
// description may import it by ("asset.gltf", "asset.png", "asset.wav", ...), so a description
// naming one feeds the bytes to that file's reader. Every input ends in an error naming the place,
// or in a game; a game is made whole or not at all, and both folders are removed after each input.
#include "Fuzz/FuzzSupport.h"
#include "Tools/GameData/AtomicGameFolder.h"
#include "Tools/GameData/Description/DescribedGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

const char* const kAssetNames[] = { "asset.gltf", "asset.glb", "asset.fbx", "asset.obj", "asset.png", "asset.jpg",
    "asset.tga", "asset.wav", "asset.ogg", "asset.mp3" };

void WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
    const uint8_t* zero = static_cast<const uint8_t*>(memchr(data, 0, size));
    const size_t textSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    WriteBytes(description, data, textSize);
    if (zero != nullptr)
        for (const char* name : kAssetNames)
            WriteBytes(folder + "/" + name, zero + 1, size - textSize - 1);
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
