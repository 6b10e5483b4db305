#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"

#include "Runtime/Core/Hash/MD5.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Core/Utilities/BoundedReader.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/WholeFileReplacement.h"
#include "Runtime/Player/SystemInfo.h"

#include <cstring>

namespace
{
const uint32_t kCacheFormatVersion = 1;
// The engine version the binaries were made by, hashed with its terminating zero.
const char kEngineVersion[] = "5.3.4z4";
const size_t kVersionRecordSize = 20;

std::string& CachePath()
{
    static std::string path;
    return path;
}

std::string VersionFilePath()
{
    return CachePath() + "version";
}

// Cache files are replaced whole, so a full disk leaves no empty or cut file behind for the next
// start to read; a failure only costs the cache, and the log says why.
bool ReplaceCacheFile(const std::string& path, const void* data, size_t size)
{
    std::string error;
    if (ReplaceFileWhole(path, data, size, &error))
        return true;
    WarningString(Format("Unable to write the shader cache file '%s': %s", path.c_str(), error.c_str()));
    return false;
}

bool IsVersionRecordValid(const uint8_t (&expected)[kVersionRecordSize])
{
    uint8_t found[kVersionRecordSize] = {};
    std::string text;
    if (ReadStringFromFile(&text, VersionFilePath()))
        memcpy(found, text.data(), std::min(text.size(), kVersionRecordSize));
    BoundedReader reader(found, sizeof(found));
    return reader.Read<uint32_t>() == kCacheFormatVersion && memcmp(found + 4, expected + 4, 16) == 0;
}
} // namespace

void BuildShaderCacheVersionRecord(const std::string& operatingSystem, uint8_t (&record)[20])
{
    const uint32_t version = kCacheFormatVersion;
    memcpy(record, &version, sizeof(version));
    std::string hashed(kEngineVersion, sizeof(kEngineVersion));
    hashed += operatingSystem;
    velto::md5(reinterpret_cast<const unsigned char*>(hashed.data()), static_cast<int>(hashed.size()), record + 4);
}

void InitShaderCacheGLES()
{
    if (!CachePath().empty())
        return;
    InitShaderCacheGLES(GetTemporaryCachePathApplicationSpecific(), systeminfo::GetOperatingSystem());
}

void InitShaderCacheGLES(const std::string& temporaryCachePath, const std::string& operatingSystem)
{
    if (!CachePath().empty())
        return;
    CachePath() = temporaryCachePath + "/VeltoShaderCache/";
    uint8_t record[kVersionRecordSize];
    BuildShaderCacheVersionRecord(operatingSystem, record);
    if (IsDirectoryCreated(CachePath()))
    {
        if (IsVersionRecordValid(record))
            return;
        DeleteFileOrDirectory(CachePath());
    }
    CreateDirectory(CachePath());
    ReplaceCacheFile(VersionFilePath(), record, sizeof(record));
}

const std::string& GetShaderCachePathGLES()
{
    return CachePath();
}

void ResetShaderCachePathGLES()
{
    CachePath().clear();
}

void ClearShaderCacheGLES()
{
    if (CachePath().empty())
        return;
    DeleteFileOrDirectory(CachePath());
    CreateDirectory(CachePath());
}

void GetCachedBinaryName(const char* vertex, const char* fragment, const char* geometry, const char* tessControl,
    const char* tessEval, char* out)
{
    velto::md5_context context;
    velto::md5_starts(&context);
    for (const char* stage : { vertex, fragment, geometry, tessControl, tessEval })
    {
        if (stage != nullptr)
            velto::md5_update(&context, reinterpret_cast<const unsigned char*>(stage), static_cast<int>(strlen(stage)));
    }
    unsigned char digest[16];
    velto::md5_finish(&context, digest);
    BytesToHexString(digest, sizeof(digest), out);
    out[32] = '\0';
}

CachedProgramRead ReadCachedProgramBinary(const std::string& path, CachedProgramBinary& out)
{
    dynamic_array<uint8_t> bytes;
    if (!IsFileCreated(path) || !ReadBufferFromFile(&bytes, path))
        return kCachedProgramMissing;
    BoundedReader reader(bytes.data(), bytes.size());
    out.format = reader.Read<uint32_t>();
    if (reader.Failed() || reader.Remaining() == 0)
        return kCachedProgramTooShort;
    out.binary.resize_uninitialized(reader.Remaining());
    reader.ReadBytes(out.binary.data(), out.binary.size());
    return kCachedProgramFound;
}

bool WriteCachedProgramBinary(const std::string& path, uint32_t format, const void* binary, size_t size)
{
    dynamic_array<uint8_t, 1> bytes;
    bytes.resize_uninitialized(size + sizeof(format));
    memcpy(bytes.data(), &format, sizeof(format));
    if (size != 0)
        memcpy(bytes.data() + sizeof(format), binary, size);
    return ReplaceCacheFile(path, bytes.data(), bytes.size());
}
