// Arbitrary bytes imported as a model file by the game-data builder's importer: the first byte
// picks the extension the file is given (glTF text, binary glTF, FBX or OBJ, low two bits) and
// whether its clips are legacy or generic (bit 2), the rest is the file. Every input ends in a model
// whose first object is its root game object, or in an error naming the file with nothing left made.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string ModelFuzzPath(uint8_t control)
{
    static const char* const kExtensions[] = { "gltf", "glb", "fbx", "obj" };
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/velto-model-fuzz-"
        + std::to_string(getpid()) + "." + kExtensions[control & 3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzBeginInput();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const std::string path = ModelFuzzPath(control);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = std::fwrite(input.Rest(), 1, input.RestSize(), file) == input.RestSize();
    if (std::fclose(file) != 0 || !written)
    {
        std::remove(path.c_str());
        return 0;
    }

    AssetImportSettings settings;
    settings.legacyClips = (control & 4) == 0;
    ImportedAsset asset;
    std::string error;
    const size_t liveObjects = Object::GetLoadedObjectCount();
    const bool imported = ImportModel(path, settings, asset, error);
    std::remove(path.c_str());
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
