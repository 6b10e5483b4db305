#include "Runtime/Files/Archive/ArchiveStorageHeader.h"

#include "Runtime/Core/Utilities/BoundedReader.h"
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
const uint64_t kArchiveBlockEntrySize = 8 + 8 + 4 + 4; // uncompressed offset and the compressed entry

bool ReadBytes(ArchiveStream& stream, void* buffer, uint64_t size)
{
    uint64_t got = 0;
    return stream.Read(size, buffer, &got) && got == size;
}

template<typename T>
bool ReadNumber(ArchiveStream& stream, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (!ReadBytes(stream, bytes, sizeof(bytes)))
        return false;
    value = LoadBigEndian<T>(bytes);
    return true;
}

// Runs of stored records (block entries, offset tables) are read a stack buffer at a time and
// decoded one record at a time by decode(fields, index), which returns false to refuse the input.
// The records before a cut are still decoded, so a bad record ahead of missing bytes is reported
// as invalid, as when every field is read on its own.
template<typename Decode>
ReadResult ReadRecords(ArchiveStream& stream, uint64_t count, size_t recordSize, Decode decode)
{
    uint8_t buffer[1024];
    const uint64_t perRun = sizeof(buffer) / recordSize;
    for (uint64_t done = 0; done < count;)
    {
        const uint64_t wanted = count - done < perRun ? count - done : perRun;
        uint64_t got = 0;
        if (!stream.Read(wanted * recordSize, buffer, &got) || got > wanted * recordSize)
            got = 0;
        const uint64_t whole = got / recordSize;
        BoundedReader fields(buffer, static_cast<size_t>(got), ByteOrder::kBigEndian);
        for (uint64_t i = 0; i < whole; ++i)
        {
            if (!decode(fields, done + i))
                return kReadInvalid;
        }
        if (whole < wanted)
            return kReadDataMissing;
        done += wanted;
    }
    return kReadOk;
}

bool Skip(ArchiveStream& stream, uint32_t count)
{
    uint8_t scratch[32];
    return ReadBytes(stream, scratch, count);
}

// Data missing when the stream ends before the NUL; invalid for text longer than any field may be.
ReadResult ReadString(ArchiveStream& stream, std::string& text)
{
    text.clear();
    for (;;)
    {
        char c;
        if (!ReadBytes(stream, &c, 1))
            return kReadDataMissing;
        if (c == '\0')
            return kReadOk;
        if (text.size() >= kMaxStringLength)
            return kReadInvalid;
        text.push_back(c);
    }
}

// Both strings of a header, engine version then revision.
ReadResult ReadVersionStrings(ArchiveStream& stream, Header& header)
{
    const ReadResult result = ReadString(stream, header.engineVersion);
    return result != kReadOk ? result : ReadString(stream, header.engineRevision);
}

bool WriteBytes(ArchiveStream& stream, const void* data, uint64_t size)
{
    uint64_t written = 0;
    return stream.Write(size, data, &written) && written == size;
}

template<typename T>
bool WriteNumber(ArchiveStream& stream, T value)
{
    uint8_t bytes[sizeof(T)];
    StoreBigEndian(bytes, value);
    return WriteBytes(stream, bytes, sizeof(bytes));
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
ReadResult ReadNodes(ArchiveStream& stream, DirectoryInfo& directory)
{
    uint32_t count;
    if (!ReadNumber(stream, count) || !Fits(stream, count, kNodeRecordMinSize))
        return kReadDataMissing;
    directory.nodes.clear();
    directory.nodes.resize(count);
    for (Node& node : directory.nodes)
    {
        uint8_t bytes[8 + 8 + 4];
        if (!ReadBytes(stream, bytes, sizeof(bytes)))
            return kReadDataMissing;
        BoundedReader fields(bytes, sizeof(bytes), ByteOrder::kBigEndian);
        node.offset = fields.Read<uint64_t>();
        node.size = fields.Read<uint64_t>();
        node.flags = static_cast<NodeFlags>(fields.Read<uint32_t>());
        const ReadResult result = ReadString(stream, node.path);
        if (result != kReadOk)
            return result;
    }
    return kReadOk;
}

ReadResult ReadArchiveForm(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
{
    uint64_t headerPosition;
    if (!ReadNumber(stream, headerPosition))
        return kReadDataMissing;
    if (headerPosition > INT64_MAX || !stream.Seek(static_cast<int64_t>(headerPosition), kArchiveSeekBegin))
        return kReadDataMissing;
    if (!ReadNumber(stream, header.version))
        return kReadDataMissing;
    if (header.version != 5)
        return kReadInvalid;
    ReadResult result = ReadVersionStrings(stream, header);
    if (result != kReadOk)
        return result;
    uint8_t bytes[16 + 4 + 4 + 4];
    if (!ReadBytes(stream, bytes, sizeof(bytes)))
        return kReadDataMissing;
    BoundedReader fields(bytes, sizeof(bytes), ByteOrder::kBigEndian);
    fields.Skip(16 + 4 + 4);
    const uint32_t directoryPosition = fields.Read<uint32_t>();
    if (!stream.Seek(static_cast<int64_t>(headerPosition + directoryPosition), kArchiveSeekBegin))
        return kReadDataMissing;
    uint32_t dataOffset;
    if (!ReadNumber(stream, dataOffset))
        return kReadDataMissing;
    result = ReadNodes(stream, directory);
    if (result != kReadOk)
        return result;

    uint32_t blockCount;
    if (!ReadNumber(stream, blockCount))
        return kReadDataMissing;
    blocksInfo.blocks.clear();
    if (blockCount > 0)
    {
        const uint64_t entryCount = uint64_t(blockCount) + 1;
        if (!Fits(stream, entryCount, kArchiveBlockEntrySize))
            return kReadDataMissing;
        std::vector<uint64_t, stl_allocator<uint64_t, kMemFile>> uncompressedOffsets(entryCount);
        result = ReadRecords(stream, entryCount, 8,
            [&](BoundedReader& record, uint64_t entry)
            {
                uncompressedOffsets[entry] = record.Read<uint64_t>();
                return true;
            });
        if (result != kReadOk)
            return result;
        blocksInfo.blocks.resize(blockCount);
        uint64_t previousCompressed = 0;
        result = ReadRecords(stream, entryCount, 8 + 4 + 4,
            [&](BoundedReader& record, uint64_t entry)
            {
                const uint64_t compressedOffset = record.Read<uint64_t>();
                const uint32_t compression = record.Read<uint32_t>();
                const uint32_t streamed = record.Read<uint32_t>();
                if (entry > 0)
                {
                    // Running offsets must grow, and every block fits the 32-bit sizes of a block record.
                    const uint64_t uncompressed = uncompressedOffsets[entry] - uncompressedOffsets[entry - 1];
                    const uint64_t compressed = compressedOffset - previousCompressed;
                    if (uncompressedOffsets[entry] < uncompressedOffsets[entry - 1]
                        || compressedOffset < previousCompressed || uncompressed > UINT32_MAX
                        || compressed > UINT32_MAX)
                        return false;
                    blocksInfo.blocks[entry - 1].uncompressedSize = static_cast<uint32_t>(uncompressed);
                    blocksInfo.blocks[entry - 1].compressedSize = static_cast<uint32_t>(compressed);
                }
                if (entry < blockCount)
                    blocksInfo.blocks[entry].flags = static_cast<uint16_t>(
                        (compression & kBlockCompressionMask) | ((streamed & 1) ? kBlockStreamed : 0));
                previousCompressed = compressedOffset;
                return true;
            });
        if (result != kReadOk)
            return result;
    }
    header.compressedInfoSize = dataOffset;
    header.uncompressedInfoSize = dataOffset;
    header.flags = kInfoHoldsDirectory;
    return kReadOk;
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

ReadResult ReadHeaderSignature(ArchiveStream& stream, Header& header)
{
    const ReadResult result = ReadString(stream, header.signature);
    if (result != kReadOk)
        return result == kReadDataMissing ? result : kReadInvalid;
    if (header.signature == kSignature)
        return kReadOk;
    if (header.signature == kArchiveSignature || header.signature == kRawSignature)
    {
        header.flags = (header.flags & ~0x3Fu) | kInfoHoldsDirectory;
        return kReadOk;
    }
    if (header.signature == kWebSignature)
    {
        // Version 6 under this signature is the current layout with the web label.
        const uint64_t position = stream.Position();
        uint32_t version;
        if (ReadNumber(stream, version) && version == 6)
        {
            header.signature = kSignature;
            header.flags |= kWebLabelled;
        }
        if (!stream.Seek(static_cast<int64_t>(position), kArchiveSeekBegin))
            return kReadDataMissing;
        header.flags &= ~0x7Fu;
        return kReadOk;
    }
    return kReadInvalid;
}

ReadResult ReadHeader(ArchiveStream& stream, Header& header)
{
    if (header.signature != kSignature)
        return kReadInvalid;
    if (!ReadNumber(stream, header.version))
        return kReadDataMissing;
    if (header.version > 6)
        return kReadInvalid;
    const ReadResult result = ReadVersionStrings(stream, header);
    if (result != kReadOk)
        return result;
    uint8_t bytes[8 + 4 + 4 + 4];
    if (!ReadBytes(stream, bytes, sizeof(bytes)))
        return kReadDataMissing;
    BoundedReader fields(bytes, sizeof(bytes), ByteOrder::kBigEndian);
    header.size = fields.Read<uint64_t>();
    header.compressedInfoSize = fields.Read<uint32_t>();
    header.uncompressedInfoSize = fields.Read<uint32_t>();
    header.flags = fields.Read<uint32_t>();
    if (header.compressedInfoSize > header.uncompressedInfoSize || (header.flags & ~uint32_t(kKnownHeaderFlags)) != 0)
        return kReadInvalid;
    return kReadOk;
}

ReadResult ReadBlocksInfo(ArchiveStream& stream, const Header& /*header*/, BlocksInfo& blocksInfo)
{
    uint32_t count;
    if (!ReadBytes(stream, blocksInfo.hash, sizeof(blocksInfo.hash)) || !ReadNumber(stream, count))
        return kReadDataMissing;
    if (!Fits(stream, count, kBlockRecordSize))
        return kReadDataMissing;
    blocksInfo.blocks.clear();
    blocksInfo.blocks.resize(count);
    return ReadRecords(stream, count, kBlockRecordSize,
        [&](BoundedReader& fields, uint64_t index)
        {
            StorageBlock& block = blocksInfo.blocks[index];
            block.uncompressedSize = fields.Read<uint32_t>();
            block.compressedSize = fields.Read<uint32_t>();
            block.flags = fields.Read<uint16_t>();
            return true;
        });
}

ReadResult ReadDirectoryInfo(ArchiveStream& stream, const Header& header, DirectoryInfo& directory)
{
    if (header.signature == kRawSignature || header.signature == kWebSignature)
        return ReadDirectoryInfo_VeltoWebAndVeltoRaw(stream, directory);
    if (header.signature == kArchiveSignature)
        return kReadInvalid;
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

ReadResult ReadDirectoryInfo_VeltoWebAndVeltoRaw(ArchiveStream& stream, DirectoryInfo& directory)
{
    uint32_t count;
    if (!ReadNumber(stream, count) || !Fits(stream, count, kLegacyNodeRecordMinSize))
        return kReadDataMissing;
    directory.nodes.clear();
    directory.nodes.resize(count);
    for (Node& node : directory.nodes)
    {
        const ReadResult result = ReadString(stream, node.path);
        if (result != kReadOk)
            return result;
        uint8_t bytes[4 + 4];
        if (!ReadBytes(stream, bytes, sizeof(bytes)))
            return kReadDataMissing;
        BoundedReader fields(bytes, sizeof(bytes), ByteOrder::kBigEndian);
        node.offset = fields.Read<uint32_t>();
        node.size = fields.Read<uint32_t>();
        node.flags = IsSerializedFileAssetFilePath(node.path) ? kNodeSerializedFile : static_cast<NodeFlags>(0);
    }
    return kReadOk;
}

ReadResult ReadHeaderAndBlocksInfo(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo)
{
    if (!CanReadHeaderAndBlocksInfo(header))
        return kReadInvalid;
    if (!ReadNumber(stream, header.version))
        return kReadDataMissing;
    ReadResult result = ReadVersionStrings(stream, header);
    if (result != kReadOk)
        return result;
    if (header.version >= 4 && !Skip(stream, 16 + 4))
        return kReadDataMissing;
    uint8_t bytes[4 + 4 + 4 + 4];
    if (!ReadBytes(stream, bytes, sizeof(bytes)))
        return kReadDataMissing;
    BoundedReader fields(bytes, sizeof(bytes), ByteOrder::kBigEndian);
    fields.Skip(4);
    const uint32_t dataOffset = fields.Read<uint32_t>();
    const uint32_t firstCount = fields.Read<uint32_t>();
    const uint32_t entryCount = fields.Read<uint32_t>();
    if (entryCount < firstCount || !Fits(stream, entryCount, 8))
        return kReadDataMissing;
    uint32_t compressedSize = 0, uncompressedSize = 0;
    result = ReadRecords(stream, entryCount, 8,
        [&](BoundedReader& entry, uint64_t)
        {
            compressedSize = entry.Read<uint32_t>();
            uncompressedSize = entry.Read<uint32_t>();
            return true;
        });
    if (result != kReadOk)
        return result;
    uint32_t archiveSize = 0;
    if (header.version >= 2 && !ReadNumber(stream, archiveSize))
        return kReadDataMissing;
    if (header.version >= 3 && !Skip(stream, 4))
        return kReadDataMissing;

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
    return kReadOk;
}

ReadResult ReadAll(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
{
    if (header.signature == kArchiveSignature)
        return ReadArchiveForm(stream, header, blocksInfo, directory);
    if (header.signature != kRawSignature)
        return kReadInvalid;
    const ReadResult result = ReadHeaderAndBlocksInfo(stream, header, blocksInfo);
    if (result != kReadOk)
        return result;
    if (!stream.Seek(static_cast<int64_t>(header.compressedInfoSize), kArchiveSeekBegin))
        return kReadDataMissing;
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
    if (ReadString(stream, text) != kReadOk)
        return false;
    return text == kSignature || text == kWebSignature || text == kRawSignature || text == kArchiveSignature;
}

bool WriteHeader(ArchiveStream& stream, const Header& header)
{
    const bool web = (header.flags & kWebLabelled) != 0;
    bool ok = WriteString(stream, web ? std::string(kWebSignature) : header.signature)
        && WriteNumber(stream, header.version) && WriteString(stream, header.engineVersion)
        && WriteString(stream, header.engineRevision) && WriteNumber(stream, header.size)
        && WriteNumber(stream, header.compressedInfoSize) && WriteNumber(stream, header.uncompressedInfoSize)
        && WriteNumber(stream, header.flags);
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
        || !WriteNumber(stream, static_cast<uint32_t>(blocksInfo.blocks.size())))
        return false;
    for (const StorageBlock& block : blocksInfo.blocks)
        if (!WriteNumber(stream, block.uncompressedSize) || !WriteNumber(stream, block.compressedSize)
            || !WriteNumber(stream, block.flags))
            return false;
    return true;
}

bool WriteDirectoryInfo(ArchiveStream& stream, const DirectoryInfo& directory)
{
    if (!WriteNumber(stream, static_cast<uint32_t>(directory.nodes.size())))
        return false;
    for (const Node& node : directory.nodes)
        if (!WriteNumber(stream, node.offset) || !WriteNumber(stream, node.size)
            || !WriteNumber(stream, static_cast<uint32_t>(node.flags)) || !WriteString(stream, node.path))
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
