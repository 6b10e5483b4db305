#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

// Serialized files for the loading road, written with the serialized-file writer and without
// type trees, as a built game stores them. Tests, benchmarks, fuzz seeds and the game-data
// builder share them.
namespace LoadingFixtures
{
// One stored object with no fields of its own (the player's classes read nothing for it).
struct EmptyObject
{
    long long localID;
    int classID;
};

// A file of field-less objects.
dynamic_array<uint8_t> BuildEmptyObjectsFile(const std::vector<EmptyObject>& objects);

// The shared-assets file of a scene: a PreloadData at local id 1 listing the objects of
// preloadedLocalIDs (in this file), then the field-less assets.
dynamic_array<uint8_t> BuildSharedAssetsFile(
    const std::vector<long long>& preloadedLocalIDs, const std::vector<EmptyObject>& assets);

// A valid file whose header claims a format version newer than the reader supports.
dynamic_array<uint8_t> BuildTooNewVersionFile();

// The objects of the standard scene "level1": a texture (1), a light (2), a global
// manager that a scene load must skip (3, an AudioManager) and a material (5).
std::vector<EmptyObject> Level1SceneObjects();
// The standard shared assets "sharedassets1.assets": the PreloadData (1) lists the texture (2);
// a mesh (3) is loaded with the rest of the file.
std::vector<EmptyObject> SharedAssets1Objects();

// A scene of game objects, each with a Transform: rootCount roots, each with childCount
// children. The i-th game object (from 0) is local id 2i + 1 and its Transform 2i + 2; a root
// precedes its children.
dynamic_array<uint8_t> BuildHierarchySceneFile(int rootCount, int childCount);

// Writes "level1" and "sharedassets1.assets" into the folder; false when a file cannot be written.
bool WriteLevel1(const std::string& folder);
bool WriteBytes(const dynamic_array<uint8_t>& bytes, const std::string& path);
} // namespace LoadingFixtures
