// The two info files of the bundle disk cache, which anyone with access to the storage folder can
// change: a cache's own "__info" (expiration, version, oldest entry) and an entry's "__info"
// (marker, time stamp, file list). Each input is read as both; a file list that reads holds at
// least one name.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const char* const kFolder = "mem:/fuzz-cache-entry";
const char* const kInfoPath = "mem:/fuzz-cache-entry/__info";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeLoading();
    // The file is the fuzzer's own buffer, not a copy, so a read past its end is caught.
    GetFileSystem()->GetMemoryFileSystem().CreateFileFromData(kInfoPath, const_cast<uint8_t*>(data), size, false);

    int64_t expiration = 0;
    int64_t oldest = 0;
    Cache::ReadCacheInfoFile(kFolder, &expiration, &oldest);

    int64_t time = 0;
    std::vector<std::string> files;
    if (CachingManager::ReadInfoFile(kFolder, &time, &files))
    {
        if (files.empty())
            std::abort();
    }

    FileSystemEntry(kInfoPath).Delete(false);
    return 0;
}
