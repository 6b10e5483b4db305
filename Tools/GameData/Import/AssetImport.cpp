#include "Tools/GameData/Import/AssetImport.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace
{
std::string LowerCaseExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsOneOf(const std::string& extension, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return extension == name; });
}
} // namespace

bool ImportAsset(const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error)
{
    const std::string extension = LowerCaseExtension(path);
    if (IsOneOf(extension, { "gltf", "glb", "fbx", "obj" }))
        return ImportModel(path, settings, asset, error);
    if (IsOneOf(extension, { "png", "jpg", "jpeg", "tga" }))
        return ImportTexture(path, settings, asset, error);
    if (IsOneOf(extension, { "wav", "ogg", "mp3" }))
        return ImportSound(path, settings, asset, error);
    error = path + ": no importer reads files of the extension \"" + extension + "\"";
    return false;
}
