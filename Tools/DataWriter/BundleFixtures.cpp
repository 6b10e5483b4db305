#include "Tools/DataWriter/BundleFixtures.h"

#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Tools/DataWriter/LzmaArchiveWriter.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstdio>

namespace BundleFixtures
{
namespace
{
const int kAssetBundleClassID = 142;
const int kTextureClassID = 28;
const int kMeshClassID = 43;
} // namespace

dynamic_array<uint8_t> BuildBundleFile(const StoredAssetBundle& bundle,
    const std::vector<LoadingFixtures::EmptyObject>& assets, const std::vector<std::string>& externals)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    for (const std::string& external : externals)
        writer.AddExternal(external.c_str());
    StoredAssetBundle copy = bundle;
    writer.AddObject(1, kAssetBundleClassID, copy, "AssetBundle");
    const dynamic_array<uint8_t> none;
    for (const LoadingFixtures::EmptyObject& asset : assets)
        writer.AddObjectBytes(asset.localID, asset.classID, asset.classID, none);
    return writer.Build();
}

namespace
{
// Streamed resource data (".resS") is read as plain bytes; every other file is a serialized file.
ArchiveStorageHeader::NodeFlags NodeFlags(const std::string& name)
{
    const std::string suffix = ".resS";
    const bool resource
        = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return resource ? static_cast<ArchiveStorageHeader::NodeFlags>(0) : ArchiveStorageHeader::kNodeSerializedFile;
}

// The creator compresses with LZ4 only; the streamed LZMA form goes through the format's writers.
bool WriteStreamCompressedArchive(const std::string& path, const ArchiveFiles& files, uint32_t* crc)
{
    std::vector<LzmaArchiveWriter::File> nodes;
    for (const auto& file : files)
        nodes.push_back(
            { file.first, std::vector<uint8_t>(file.second.begin(), file.second.end()), NodeFlags(file.first) });
    const std::vector<uint8_t> archive = LzmaArchiveWriter::Build(nodes, true, false, 0, crc);
    if (archive.empty())
        return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
    return std::fclose(out) == 0 && written;
}
} // namespace

bool WriteArchive(const std::string& path, const ArchiveFiles& files, ArchiveForm form, uint32_t* crc)
{
    if (form == kStreamCompressed)
        return WriteStreamCompressedArchive(path, files, crc);
    ArchiveStorageCreator creator;
    if (!creator.Initialize(path, false, false))
        return false;
    if (!creator.BeginBlock(form == kLz4Blocks ? kCompressionLz4 : kCompressionNone, 1, 131072))
        return false;
    for (const auto& file : files)
    {
        if (!creator.AppendData(
                file.first, NodeFlags(file.first), file.second.data(), static_cast<uint32_t>(file.second.size())))
            return false;
    }
    return creator.Finalize(crc);
}

StoredAssetBundle StandardBundle(const std::string& name, const std::vector<std::string>& dependencies)
{
    StoredAssetBundle bundle;
    bundle.m_Name = name.c_str();
    bundle.m_AssetBundleName = name.c_str();
    for (const std::string& dependency : dependencies)
        bundle.m_Dependencies.push_back(dependency.c_str());
    bundle.m_PreloadTable = { StoredReference(0, 2), StoredReference(0, 3), StoredReference(0, 3) };
    StoredAssetInfo hero;
    hero.preloadIndex = 0;
    hero.preloadSize = 2;
    hero.asset = StoredReference(0, 2);
    StoredAssetInfo rock;
    rock.preloadIndex = 2;
    rock.preloadSize = 1;
    rock.asset = StoredReference(0, 3);
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/textures/hero.png"), hero));
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/meshes/rock.fbx"), rock));
    bundle.m_MainAsset = hero;
    return bundle;
}

std::vector<LoadingFixtures::EmptyObject> StandardAssets()
{
    return { { 2, kTextureClassID }, { 3, kMeshClassID } };
}

bool WriteStandardBundle(const std::string& path, ArchiveForm form, uint32_t* crc)
{
    ArchiveFiles files;
    files.push_back(std::make_pair(std::string("CAB-1"), BuildBundleFile(StandardBundle(), StandardAssets())));
    return WriteArchive(path, files, form, crc);
}
} // namespace BundleFixtures
