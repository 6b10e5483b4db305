#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Asset bundles for tests, benchmarks and fuzz seeds: archives of serialized files whose first
// file holds the AssetBundle at local id 1, written with the archive and serialized-file writers.
namespace BundleFixtures
{
enum ArchiveForm
{
    kLz4Blocks = 0, // random access: served directly
    kUncompressed = 1,
    kStreamCompressed = 2 // one streamed LZMA block: converted before it can be served
};

// A bundle's first file: the AssetBundle at local id 1, then field-less assets; references with
// file index n name the n-th of the external paths.
dynamic_array<uint8_t> BuildBundleFile(const StoredAssetBundle& bundle,
    const std::vector<LoadingFixtures::EmptyObject>& assets, const std::vector<std::string>& externals = {});

typedef std::vector<std::pair<std::string, dynamic_array<uint8_t>>> ArchiveFiles;
// Every file is marked as a serialized file but streamed resource data, whose name ends in ".resS".
// `crc` (optional) receives the CRC-32 of the data.
bool WriteArchive(const std::string& path, const ArchiveFiles& files, ArchiveForm form, uint32_t* crc = nullptr);

// The standard bundle "CAB-1": "assets/textures/hero.png" (a texture, local id 2, with a run of
// itself and a mesh, 3), "assets/meshes/rock.fbx" (the mesh) and the main asset, the texture;
// named `name` with the given dependencies.
StoredAssetBundle StandardBundle(const std::string& name = "hero", const std::vector<std::string>& dependencies = {});
std::vector<LoadingFixtures::EmptyObject> StandardAssets();
bool WriteStandardBundle(const std::string& path, ArchiveForm form, uint32_t* crc = nullptr);
} // namespace BundleFixtures
