#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Files/Compression/CompressionType.h"

#include <cstdint>
#include <string>
#include <vector>

class ArchiveStream;

// The archive container: named nodes packed into one data stream that is cut into blocks, each
// stored raw or compressed. All integers on disk are big-endian; strings are NUL-terminated.
namespace ArchiveStorageHeader
{
// What each reader of the format gives; callers that keep the number compare with these values.
enum ReadResult
{
    kReadInvalid = -1, // invalid or unsupported data
    kReadOk = 0,
    kReadDataMissing = 1 // the stream ends early (a cut download: retry with more bytes)
};

extern const char* const kSignature; // "VeltoFS"
extern const char* const kWebSignature; // "VeltoWeb"
extern const char* const kRawSignature; // "VeltoRaw"
extern const char* const kArchiveSignature; // "VeltoArchive"

enum HeaderFlags
{
    kInfoCompressionMask = 0x3F,
    kInfoHoldsDirectory = 0x40,
    kInfoAtFileEnd = 0x80,
    kWebLabelled = 0x100,
    kKnownHeaderFlags = 0x1FF
};

enum BlockFlags
{
    kBlockCompressionMask = 0x3F,
    kBlockStreamed = 0x40
};

// Stored as a 32-bit word the file gives; a fixed type keeps every value it may hold valid.
enum NodeFlags : uint32_t
{
    kNodeDirectory = 1,
    kNodeSerializedFile = 4
};

struct Header
{
    Header();
    // Current layout under the legacy web signature.
    void MakeWebPluginCompatible();

    std::string signature;
    uint32_t version;
    std::string engineVersion;
    std::string engineRevision;
    uint64_t size;
    uint32_t compressedInfoSize;
    uint32_t uncompressedInfoSize;
    uint32_t flags;
};

struct StorageBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;
};

struct BlocksInfo
{
    BlocksInfo();
    uint8_t hash[16];
    std::vector<StorageBlock, stl_allocator<StorageBlock, kMemFile>> blocks;
};

struct Node
{
    uint64_t offset;
    uint64_t size;
    NodeFlags flags;
    std::string path;
};

struct DirectoryInfo
{
    std::vector<Node, stl_allocator<Node, kMemFile>> nodes;
};

enum
{
    // Longest string field a reader accepts; longer text is refused as invalid.
    kMaxStringLength = 4096,
    // Smallest legacy directory record: an empty path, offset and size.
    kLegacyNodeRecordMinSize = 9
};

ReadResult ReadHeaderSignature(ArchiveStream& stream, Header& header);
ReadResult ReadHeader(ArchiveStream& stream, Header& header);
ReadResult ReadBlocksInfo(ArchiveStream& stream, const Header& header, BlocksInfo& blocksInfo);
ReadResult ReadDirectoryInfo(ArchiveStream& stream, const Header& header, DirectoryInfo& directory);
ReadResult ReadDirectoryInfo_VeltoWebAndVeltoRaw(ArchiveStream& stream, DirectoryInfo& directory);
ReadResult ReadHeaderAndBlocksInfo(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo);
ReadResult ReadAll(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory);
bool CanReadAll(const Header& header);
bool CanReadHeaderAndBlocksInfo(const Header& header);
bool IsArchiveFile(ArchiveStream& stream);

bool WriteHeader(ArchiveStream& stream, const Header& header);
bool WriteBlocksInfo(ArchiveStream& stream, const BlocksInfo& blocksInfo);
bool WriteDirectoryInfo(ArchiveStream& stream, const DirectoryInfo& directory);

uint32_t GetHeaderSize(const Header& header);
uint32_t GetBlocksInfoSize(const BlocksInfo& blocksInfo);
uint32_t GetDirectoryInfoSize(const DirectoryInfo& directory);
// All ones when the info sits at the end of an archive of unknown size.
uint64_t GetBlocksInfoOffset(const Header& header);
uint64_t GetDataOffset(const Header& header);
// 0 while unknown.
uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header);

// Whether a legacy directory path names a serialized file: no extension, "assets" or "sharedAssets".
bool IsSerializedFileAssetFilePath(const std::string& path);
} // namespace ArchiveStorageHeader
