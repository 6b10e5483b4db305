#include "Tools/DataWriter/LzmaArchiveWriter.h"

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Tools/DataWriter/LzmaEncoder.h"

#include <algorithm>

using namespace ArchiveStorageHeader;

namespace LzmaArchiveWriter
{
std::vector<uint8_t> Build(
    const std::vector<File>& files, bool streamed, bool infoAtEnd, size_t chunkSize, uint32_t* crc)
{
    std::vector<uint8_t> data;
    DirectoryInfo directory;
    for (const File& file : files)
    {
        directory.nodes.push_back(Node { data.size(), file.data.size(), file.flags, file.path });
        data.insert(data.end(), file.data.begin(), file.data.end());
    }
    if (crc != nullptr)
        *crc = CRCDone(CRCFeed(CRCBegin(), data.data(), data.size()));

    BlocksInfo blocks;
    std::vector<uint8_t> packedData;
    const size_t chunk = streamed || chunkSize == 0 ? std::max<size_t>(data.size(), 1) : chunkSize;
    for (size_t at = 0; at < data.size(); at += chunk)
    {
        const size_t size = std::min(chunk, data.size() - at);
        const std::vector<uint8_t> packed = LzmaEncode(data.data() + at, size);
        if (packed.empty())
            return {};
        StorageBlock block;
        block.uncompressedSize = static_cast<uint32_t>(size);
        block.compressedSize = static_cast<uint32_t>(packed.size());
        block.flags = static_cast<uint16_t>(kCompressionLzma | (streamed ? kBlockStreamed : 0));
        blocks.blocks.push_back(block);
        packedData.insert(packedData.end(), packed.begin(), packed.end());
    }

    ArchiveMemoryStream info;
    WriteBlocksInfo(info, blocks);
    WriteDirectoryInfo(info, directory);
    Header header;
    header.flags = kInfoHoldsDirectory | (infoAtEnd ? kInfoAtFileEnd : 0);
    header.compressedInfoSize = static_cast<uint32_t>(info.Bytes().size());
    header.uncompressedInfoSize = header.compressedInfoSize;
    header.size = GetHeaderSize(header) + info.Bytes().size() + packedData.size();
    ArchiveMemoryStream headerStream;
    WriteHeader(headerStream, header);

    std::vector<uint8_t> archive(headerStream.Bytes().begin(), headerStream.Bytes().end());
    const auto& infoBytes = info.Bytes();
    if (infoAtEnd)
    {
        archive.insert(archive.end(), packedData.begin(), packedData.end());
        archive.insert(archive.end(), infoBytes.begin(), infoBytes.end());
    }
    else
    {
        archive.insert(archive.end(), infoBytes.begin(), infoBytes.end());
        archive.insert(archive.end(), packedData.begin(), packedData.end());
    }
    return archive;
}
} // namespace LzmaArchiveWriter
