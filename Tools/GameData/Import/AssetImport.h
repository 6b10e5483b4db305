#pragma once

#include <string>
#include <vector>

class Object;
class Shader;

// The asset files a game description names are turned into engine objects here: models through
// the scene-import library, images through the engine's image coder, sounds kept as encoded. Each
// reader makes nothing when it fails: it returns false with `error` naming the file and what is
// wrong in it, and the objects it had made so far are destroyed.

// How an imported texture is stored in the game.
enum class ImportedTextureStorage
{
    kUncompressed, // RGB24 for opaque images, RGBA32 otherwise
    kDXT,
    kETC // ETC_RGB4: opaque images only
};

struct AssetImportSettings
{
    ImportedTextureStorage textureStorage = ImportedTextureStorage::kUncompressed;
    bool textureMipmaps = true;
    // A model's clips as legacy clips (for an Animation component) or generic ones (for an Animator).
    bool legacyClips = true;
    // Whether the Animation a model with legacy clips gets plays the first of them on load.
    bool playClipsAutomatically = true;
    // The shader a model's materials get (the builder's stand-in for the built-in "Standard"
    // shader, written as a reference to it): they are set up with its property names and keywords.
    // Without one they keep none, and the player draws them with its error shader.
    Shader* standardShader = nullptr;
};

// Bytes an object reads from a companion file of the shared assets (a sound as encoded): the
// builder appends them to that file and points the object's resource at them.
struct ImportedCompanionData
{
    Object* owner = nullptr;
    std::vector<unsigned char> bytes;
};

// The engine objects made from one file. Every object has a name unique within the file (a
// model's meshes, materials, clips and avatar by the names the file gives them); the first is the
// file's main object: a model's root game object, whose hierarchy below it holds the transforms,
// mesh filters and renderers of the model's nodes, the texture of an image, the clip of a sound.
struct ImportedAsset
{
    std::vector<Object*> objects;
    std::vector<ImportedCompanionData> companionData;
};

// .gltf, .glb, .fbx and .obj.
bool ImportModel(
    const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error);
// .png, .jpg, .jpeg and .tga.
bool ImportTexture(
    const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error);
// An image's bytes held inside another file (a model's embedded texture): `path` names it in errors
// and gives the texture its name, `extension` ("png", "jpg", "tga") picks the decoder.
bool ImportTextureData(const std::string& path, const std::string& extension, const std::vector<unsigned char>& bytes,
    const AssetImportSettings& settings, ImportedAsset& asset, std::string& error);
// .wav, .ogg and .mp3.
bool ImportSound(
    const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error);

// Picks the reader by the file's extension (case-insensitive); an extension no reader takes is an
// error naming it.
bool ImportAsset(
    const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error);
