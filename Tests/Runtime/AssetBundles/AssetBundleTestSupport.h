#pragma once

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Tools/DataWriter/BundleFixtures.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <string>
#include <vector>

// A persistent-manager test that opens bundles: the job queue accepts jobs, and every bundle
// still loaded at the end is unloaded with its objects.
class AssetBundleTest : public PersistentManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A stream-compressed bundle decompresses into "mem:/" and keeps that mount for the rest of
    // the process; the fixture gives back the mounts its test made.
    int m_MemoryMountsBefore = 0;

    // Writes the bundle archive as the named file of the folder and answers its path.
    std::string WriteBundle(const std::string& name, const BundleFixtures::ArchiveFiles& files,
        BundleFixtures::ArchiveForm form = BundleFixtures::kLz4Blocks, uint32_t* crc = nullptr);
    std::string WriteStandard(const std::string& name, BundleFixtures::ArchiveForm form = BundleFixtures::kLz4Blocks,
        uint32_t* crc = nullptr);
    // One bundle whose first file is `firstFile`, holding the bundle object and the standard assets.
    std::string WriteNamed(const std::string& name, const std::string& firstFile, const StoredAssetBundle& bundle);

    static std::vector<AssetBundle*> LoadedBundles();
};

// A bundle test with a bundle cache in the test folder, its index read before the test starts.
class CachedBundleTest : public AssetBundleTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
