#include "Runtime/Files/Archive/ArchiveStorageHeader.h"

#include "Runtime/Files/Archive/ArchiveStream.h"

#include <cstring>

namespace ArchiveStorageHeader
{
const char* const kSignature = "VeltoFS";
const char* const kWebSignature = "VeltoWeb";
const char* const kRawSignature = "VeltoRaw";
const char* const kArchiveSignature = "VeltoArchive";

namespace
{
// Smallest serialized records, used to refuse counts that cannot fit the bytes available.
const uint64_t kBlockRecordSize = 10;
const uint64_t kNodeRecordMinSize = 21; // offset, size, flags and an empty path
const uint64_t kLegacyNodeRecordMinSize = 9; // empty path, offset, size
const uint64_t kArchiveBlockEntrySize = 8 + 8 + 4 + 4; // uncompressed offset and the compressed entry

bool ReadBytes(ArchiveStream& stream, void* buffer, uint64_t size)
{
    uint64_t got = 0;
    return stream.Read(size, buffer, &got) && got == size;
}

bool ReadU16(ArchiveStream& stream, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(stream, bytes, 2))
        return false;
    value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool ReadU32(ArchiveStream& stream, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(stream, bytes, 4))
        return false;
    value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return true;
}

bool ReadU64(ArchiveStream& stream, uint64_t& value)
{
    uint32_t high, low;
    if (!ReadU32(stream, high) || !ReadU32(stream, low))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool Skip(ArchiveStream& stream, uint32_t count)
{
    uint8_t scratch[32];
    return ReadBytes(stream, scratch, count);
}

// 0, 1 when the stream ends before the NUL, -1 for text longer than any field may be.
int ReadString(ArchiveStream& stream, std::string& text)
{
    text.clear();
    for (;;)
    {
        char c;
        if (!ReadBytes(stream, &c, 1))
            return 1;
        if (c == '\0')
            return 0;
        if (text.size() >= kMaxStringLength)
            return -1;
        text.push_back(c);
    }
}

bool WriteBytes(ArchiveStream& stream, const void* data, uint64_t size)
{
    uint64_t written = 0;
    return stream.Write(size, data, &written) && written == size;
}

bool WriteU16(ArchiveStream& stream, uint16_t value)
{
    const uint8_t bytes[2] = { uint8_t(value >> 8), uint8_t(value) };
    return WriteBytes(stream, bytes, 2);
}

bool WriteU32(ArchiveStream& stream, uint32_t value)
{
    const uint8_t bytes[4] = { uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) };
    return WriteBytes(stream, bytes, 4);
}

bool WriteU64(ArchiveStream& stream, uint64_t value)
{
    return WriteU32(stream, uint32_t(value >> 32)) && WriteU32(stream, uint32_t(value));
}

bool WriteString(ArchiveStream& stream, const std::string& text)
{
    return WriteBytes(stream, text.c_str(), text.size() + 1);
}

bool Fits(ArchiveStream& stream, uint64_t count, uint64_t recordSize)
{
    return count <= stream.Remaining() / recordSize;
}

// Shared by the current directory and the legacy block-table archive: offset, size, flags, path.
int ReadNodes(ArchiveStream& stream, DirectoryInfo& directory)
{
    uint32_t count;
    if (!ReadU32(stream, count))
        return 1;
    if (!Fits(stream, count, kNodeRecordMinSize))
        return 1;
    directory.nodes.clear();
    directory.nodes.resize(count);
    for (Node& node : directory.nodes)
    {
        uint32_t flags;
        if (!ReadU64(stream, node.offset) || !ReadU64(stream, node.size) || !ReadU32(stream, flags))
            return 1;
        node.flags = static_cast<NodeFlags>(flags);
        const int result = ReadString(stream, node.path);
        if (result != 0)
            return result;
    }
    return 0;
}

int ReadArchiveForm(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
{
    uint64_t headerPosition;
    if (!ReadU64(stream, headerPosition))
        return 1;
    if (headerPosition > INT64_MAX || !stream.Seek(static_cast<int64_t>(headerPosition), kArchiveSeekBegin))
        return 1;
    if (!ReadU32(stream, header.version))
        return 1;
    if (header.version != 5)
        return -1;
    int result = ReadString(stream, header.engineVersion);
    if (result == 0)
        result = ReadString(stream, header.engineRevision);
    if (result != 0)
        return result;
    uint32_t directoryPosition;
    if (!Skip(stream, 16 + 4 + 4) || !ReadU32(stream, directoryPosition))
        return 1;
    if (!stream.Seek(static_cast<int64_t>(headerPosition + directoryPosition), kArchiveSeekBegin))
        return 1;
    uint32_t dataOffset;
    if (!ReadU32(stream, dataOffset))
        return 1;
    result = ReadNodes(stream, directory);
    if (result != 0)
        return result;

    uint32_t blockCount;
    if (!ReadU32(stream, blockCount))
        return 1;
    blocksInfo.blocks.clear();
    if (blockCount > 0)
    {
        if (!Fits(stream, uint64_t(blockCount) + 1, kArchiveBlockEntrySize))
            return 1;
        std::vector<uint64_t> uncompressedOffsets(uint64_t(blockCount) + 1);
        for (uint64_t& offset : uncompressedOffsets)
            if (!ReadU64(stream, offset))
                return 1;
        blocksInfo.blocks.resize(blockCount);
        uint64_t previousCompressed = 0;
        for (uint32_t entry = 0; entry <= blockCount; ++entry)
        {
            uint64_t compressedOffset;
            uint32_t compression, streamed;
            if (!ReadU64(stream, compressedOffset) || !ReadU32(stream, compression) || !ReadU32(stream, streamed))
                return 1;
            if (entry > 0)
            {
                // Running offsets must grow, and every block fits the 32-bit sizes of a block record.
                const uint64_t uncompressed = uncompressedOffsets[entry] - uncompressedOffsets[entry - 1];
                const uint64_t compressed = compressedOffset - previousCompressed;
                if (uncompressedOffsets[entry] < uncompressedOffsets[entry - 1] || compressedOffset < previousCompressed
                    || uncompressed > UINT32_MAX || compressed > UINT32_MAX)
                    return -1;
                blocksInfo.blocks[entry - 1].uncompressedSize = static_cast<uint32_t>(uncompressed);
                blocksInfo.blocks[entry - 1].compressedSize = static_cast<uint32_t>(compressed);
            }
            if (entry < blockCount)
                blocksInfo.blocks[entry].flags = static_cast<uint16_t>(
                    (compression & kBlockCompressionMask) | ((streamed & 1) ? kBlockStreamed : 0));
            previousCompressed = compressedOffset;
        }
    }
    header.compressedInfoSize = dataOffset;
    header.uncompressedInfoSize = dataOffset;
    header.flags = kInfoHoldsDirectory;
    return 0;
}
} // namespace

Header::Header()
    : signature(kSignature)
    , version(6)
    , engineVersion("5.x.x")
    , engineRevision("5.3.4z4")
    , size(0)
    , compressedInfoSize(0)
    , uncompressedInfoSize(0)
    , flags(0)
{
}

void Header::MakeWebPluginCompatible()
{
    signature = kWebSignature;
    flags |= kWebLabelled;
}

BlocksInfo::BlocksInfo()
{
    std::memset(hash, 0, sizeof(hash));
}

int ReadHeaderSignature(ArchiveStream& stream, Header& header)
{
    const int result = ReadString(stream, header.signature);
    if (result != 0)
        return result > 0 ? result : -1;
    if (header.signature == kSignature)
        return 0;
    if (header.signature == kArchiveSignature || header.signature == kRawSignature)
    {
        header.flags = (header.flags & ~0x3Fu) | kInfoHoldsDirectory;
        return 0;
    }
    if (header.signature == kWebSignature)
    {
        // Version 6 under this signature is the current layout with the web label.
        const uint64_t position = stream.Position();
        uint32_t version;
        if (ReadU32(stream, version) && version == 6)
        {
            header.signature = kSignature;
            header.flags |= kWebLabelled;
        }
        if (!stream.Seek(static_cast<int64_t>(position), kArchiveSeekBegin))
            return 1;
        header.flags &= ~0x7Fu;
        return 0;
    }
    return -1;
}

int ReadHeader(ArchiveStream& stream, Header& header)
{
    if (header.signature != kSignature)
        return -1;
    if (!ReadU32(stream, header.version))
        return 1;
    if (header.version > 6)
        return -1;
    int result = ReadString(stream, header.engineVersion);
    if (result == 0)
        result = ReadString(stream, header.engineRevision);
    if (result != 0)
        return result;
    if (!ReadU64(stream, header.size) || !ReadU32(stream, header.compressedInfoSize)
        || !ReadU32(stream, header.uncompressedInfoSize) || !ReadU32(stream, header.flags))
        return 1;
    if (header.compressedInfoSize > header.uncompressedInfoSize || (header.flags & ~uint32_t(kKnownHeaderFlags)) != 0)
        return -1;
    return 0;
}

int ReadBlocksInfo(ArchiveStream& stream, const Header& /*header*/, BlocksInfo& blocksInfo)
{
    uint32_t count;
    if (!ReadBytes(stream, blocksInfo.hash, sizeof(blocksInfo.hash)) || !ReadU32(stream, count))
        return 1;
    if (!Fits(stream, count, kBlockRecordSize))
        return 1;
    blocksInfo.blocks.clear();
    blocksInfo.blocks.resize(count);
    for (StorageBlock& block : blocksInfo.blocks)
        if (!ReadU32(stream, block.uncompressedSize) || !ReadU32(stream, block.compressedSize)
            || !ReadU16(stream, block.flags))
            return 1;
    return 0;
}

int ReadDirectoryInfo(ArchiveStream& stream, const Header& header, DirectoryInfo& directory)
{
    if (header.signature == kRawSignature || header.signature == kWebSignature)
        return ReadDirectoryInfo_VeltoWebAndVeltoRaw(stream, directory);
    if (header.signature == kArchiveSignature)
        return -1;
    return ReadNodes(stream, directory);
}

bool IsSerializedFileAssetFilePath(const std::string& path)
{
    const size_t lastSlash = path.find_last_of('/');
    const size_t nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return true;
    const std::string extension = path.substr(dot + 1);
    return extension == "assets" || extension == "sharedAssets";
}

int ReadDirectoryInfo_VeltoWebAndVeltoRaw(ArchiveStream& stream, DirectoryInfo& directory)
{
    uint32_t count;
    if (!ReadU32(stream, count))
        return 1;
    if (!Fits(stream, count, kLegacyNodeRecordMinSize))
        return 1;
    directory.nodes.clear();
    directory.nodes.resize(count);
    for (Node& node : directory.nodes)
    {
        const int result = ReadString(stream, node.path);
        if (result != 0)
            return result;
        uint32_t offset, size;
        if (!ReadU32(stream, offset) || !ReadU32(stream, size))
            return 1;
        node.offset = offset;
        node.size = size;
        node.flags = IsSerializedFileAssetFilePath(node.path) ? kNodeSerializedFile : static_cast<NodeFlags>(0);
    }
    return 0;
}

int ReadHeaderAndBlocksInfo(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo)
{
    if (!CanReadHeaderAndBlocksInfo(header))
        return -1;
    if (!ReadU32(stream, header.version))
        return 1;
    int result = ReadString(stream, header.engineVersion);
    if (result == 0)
        result = ReadString(stream, header.engineRevision);
    if (result != 0)
        return result;
    if (header.version >= 4 && !Skip(stream, 16 + 4))
        return 1;
    uint32_t dataOffset, firstCount, entryCount;
    if (!Skip(stream, 4) || !ReadU32(stream, dataOffset) || !ReadU32(stream, firstCount)
        || !ReadU32(stream, entryCount))
        return 1;
    if (entryCount < firstCount || !Fits(stream, entryCount, 8))
        return 1;
    uint32_t compressedSize = 0, uncompressedSize = 0;
    for (uint32_t i = 0; i < entryCount; ++i)
        if (!ReadU32(stream, compressedSize) || !ReadU32(stream, uncompressedSize))
            return 1;
    uint32_t archiveSize = 0;
    if (header.version >= 2 && !ReadU32(stream, archiveSize))
        return 1;
    if (header.version >= 3 && !Skip(stream, 4))
        return 1;

    // Only the last entry counts: the whole data is one stream.
    blocksInfo.blocks.clear();
    if (entryCount > 0)
    {
        StorageBlock block;
        block.compressedSize = compressedSize;
        block.uncompressedSize = uncompressedSize;
        block.flags = static_cast<uint16_t>(
            kBlockStreamed | (header.signature == kWebSignature ? kCompressionLzma : kCompressionNone));
        blocksInfo.blocks.push_back(block);
    }
    header.size = archiveSize;
    header.compressedInfoSize = dataOffset;
    header.uncompressedInfoSize = dataOffset;
    header.flags = 0;
    return 0;
}

int ReadAll(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
{
    if (header.signature == kArchiveSignature)
        return ReadArchiveForm(stream, header, blocksInfo, directory);
    if (header.signature != kRawSignature)
        return -1;
    int result = ReadHeaderAndBlocksInfo(stream, header, blocksInfo);
    if (result != 0)
        return result;
    if (!stream.Seek(static_cast<int64_t>(header.compressedInfoSize), kArchiveSeekBegin))
        return 1;
    return ReadDirectoryInfo_VeltoWebAndVeltoRaw(stream, directory);
}

bool CanReadAll(const Header& header)
{
    return header.signature == kArchiveSignature || header.signature == kRawSignature;
}

bool CanReadHeaderAndBlocksInfo(const Header& header)
{
    return header.signature == kWebSignature || header.signature == kRawSignature;
}

bool IsArchiveFile(ArchiveStream& stream)
{
    std::string text;
    if (ReadString(stream, text) != 0)
        return false;
    return text == kSignature || text == kWebSignature || text == kRawSignature || text == kArchiveSignature;
}

bool WriteHeader(ArchiveStream& stream, const Header& header)
{
    const bool web = (header.flags & kWebLabelled) != 0;
    bool ok = WriteString(stream, web ? std::string(kWebSignature) : header.signature)
        && WriteU32(stream, header.version) && WriteString(stream, header.engineVersion)
        && WriteString(stream, header.engineRevision) && WriteU64(stream, header.size)
        && WriteU32(stream, header.compressedInfoSize) && WriteU32(stream, header.uncompressedInfoSize)
        && WriteU32(stream, header.flags);
    if (ok && web)
    {
        const uint8_t padding = 0;
        ok = WriteBytes(stream, &padding, 1);
    }
    return ok;
}

bool WriteBlocksInfo(ArchiveStream& stream, const BlocksInfo& blocksInfo)
{
    if (!WriteBytes(stream, blocksInfo.hash, sizeof(blocksInfo.hash))
        || !WriteU32(stream, static_cast<uint32_t>(blocksInfo.blocks.size())))
        return false;
    for (const StorageBlock& block : blocksInfo.blocks)
        if (!WriteU32(stream, block.uncompressedSize) || !WriteU32(stream, block.compressedSize)
            || !WriteU16(stream, block.flags))
            return false;
    return true;
}

bool WriteDirectoryInfo(ArchiveStream& stream, const DirectoryInfo& directory)
{
    if (!WriteU32(stream, static_cast<uint32_t>(directory.nodes.size())))
        return false;
    for (const Node& node : directory.nodes)
        if (!WriteU64(stream, node.offset) || !WriteU64(stream, node.size)
            || !WriteU32(stream, static_cast<uint32_t>(node.flags)) || !WriteString(stream, node.path))
            return false;
    return true;
}

uint32_t GetHeaderSize(const Header& header)
{
    const uint32_t strings = static_cast<uint32_t>(header.engineVersion.size() + header.engineRevision.size());
    if (header.flags & kWebLabelled)
        return strings + 36;
    return static_cast<uint32_t>(header.signature.size()) + strings + 27;
}

uint32_t GetBlocksInfoSize(const BlocksInfo& blocksInfo)
{
    return 20 + 10 * static_cast<uint32_t>(blocksInfo.blocks.size());
}

uint32_t GetDirectoryInfoSize(const DirectoryInfo& directory)
{
    uint32_t size = 4;
    for (const Node& node : directory.nodes)
        size += static_cast<uint32_t>(node.path.size()) + 21;
    return size;
}

uint64_t GetBlocksInfoOffset(const Header& header)
{
    if (header.signature == kWebSignature || header.signature == kRawSignature)
        return 9;
    if (header.flags & kInfoAtFileEnd)
        // An archive smaller than its info blob has no info offset either.
        return header.size < header.compressedInfoSize || header.size == 0 ? ~uint64_t(0)
                                                                           : header.size - header.compressedInfoSize;
    return GetHeaderSize(header);
}

uint64_t GetDataOffset(const Header& header)
{
    if (header.signature == kArchiveSignature)
        return header.compressedInfoSize;
    const uint64_t headerPart = header.signature == kSignature ? GetHeaderSize(header) : 0;
    return headerPart + ((header.flags & kInfoAtFileEnd) ? 0 : header.compressedInfoSize);
}

uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header)
{
    if (header.flags & kInfoAtFileEnd)
        return header.size == 0 ? 0 : GetBlocksInfoOffset(header) + header.compressedInfoSize;
    if (header.signature == kWebSignature || header.signature == kRawSignature)
        return header.compressedInfoSize;
    return GetBlocksInfoOffset(header) + header.compressedInfoSize;
}
} // namespace ArchiveStorageHeader
