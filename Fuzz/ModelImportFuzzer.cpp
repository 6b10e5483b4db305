// Arbitrary bytes imported as a model file by the game-data builder's importer: the first byte
// picks the extension the file is given (glTF text, binary glTF, FBX or OBJ, low two bits) and
// whether its clips are legacy or generic (bit 2). Without bit 3 the rest is the file; with it the
// rest is the file behind a 16-bit big-endian length, then companion files the model may name
// (its .bin buffers, .mtl library, images), each a name length byte, the name, a 16-bit length and
// the bytes, written beside it. Every input ends in a model whose first object is its root game
// object, or in an error naming the file with nothing left made.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// A folder of this process's own, so parallel fuzzers never share their files; it goes when the
// process ends.
struct ModelFuzzFolder
{
    ModelFuzzFolder()
    {
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/velto-model-fuzz-"
            + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
    }
    ~ModelFuzzFolder() { rmdir(path.c_str()); }

    std::string path;
};

bool WriteModelFuzzFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// A companion's name kept to one plain file inside the folder.
bool IsModelFuzzCompanionName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzBeginInput();
    static const ModelFuzzFolder s_Folder;
    static const char* const kExtensions[] = { "gltf", "glb", "fbx", "obj" };
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const std::string path = s_Folder.path + "/model." + kExtensions[control & 3];
    const bool withCompanions = (control & 8) != 0;
    const size_t modelSize = withCompanions ? input.TakeLength16() : input.RestSize();
    const uint8_t* model = input.Rest();
    FuzzInput companions(model + modelSize, input.RestSize() - modelSize);
    std::vector<std::string> written;
    while (withCompanions && companions.RestSize() > 0)
    {
        const size_t nameSize = std::min<size_t>(companions.TakeByte(), companions.RestSize());
        const std::string name(reinterpret_cast<const char*>(companions.Rest()), nameSize);
        FuzzInput rest(companions.Rest() + nameSize, companions.RestSize() - nameSize);
        const size_t length = rest.TakeLength16();
        const std::string companion = s_Folder.path + "/" + name;
        if (IsModelFuzzCompanionName(name) && companion != path && WriteModelFuzzFile(companion, rest.Rest(), length))
            written.push_back(companion);
        companions = FuzzInput(rest.Rest() + length, rest.RestSize() - length);
    }
    written.push_back(path);
    if (!WriteModelFuzzFile(path, model, modelSize))
    {
        for (const std::string& file : written)
            std::remove(file.c_str());
        return 0;
    }

    AssetImportSettings settings;
    settings.legacyClips = (control & 4) == 0;
    ImportedAsset asset;
    std::string error;
    const size_t liveObjects = Object::GetLoadedObjectCount();
    const bool imported = ImportModel(path, settings, asset, error);
    for (const std::string& file : written)
        std::remove(file.c_str());
    if (!imported
        && (error.compare(0, path.size() + 2, path + ": ") != 0 || !asset.objects.empty()
            || Object::GetLoadedObjectCount() != liveObjects))
        abort();
    if (imported && (asset.objects.empty() || dynamic_cast<Velto::GameObject*>(asset.objects[0]) == nullptr))
        abort();
    for (auto object = asset.objects.rbegin(); object != asset.objects.rend(); ++object)
        DestroySingleObject(*object);
    return 0;
}
