// The archive container's header, block table and directory, read from a memory file: first by
// the header functions one at a time (every archive form), then by the storage reader, which
// also checks the layout against the file before it serves anything.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageSource.h"

using namespace ArchiveStorageHeader;

namespace
{
void ReadWithHeaderFunctions(const uint8_t* data, size_t size)
{
    ArchiveMemoryStream stream(data, size);
    IsArchiveFile(stream);
    stream.Seek(0, kArchiveSeekBegin);

    Header header;
    BlocksInfo blocks;
    DirectoryInfo directory;
    if (ReadHeaderSignature(stream, header) != 0)
        return;
    if (CanReadAll(header))
    {
        ReadAll(stream, header, blocks, directory);
        return;
    }
    if (CanReadHeaderAndBlocksInfo(header))
    {
        if (ReadHeaderAndBlocksInfo(stream, header, blocks) == 0
            && stream.Seek(static_cast<int64_t>(header.compressedInfoSize), kArchiveSeekBegin))
            ReadDirectoryInfo(stream, header, directory);
        return;
    }
    if (ReadHeader(stream, header) != 0)
        return;
    GetHeaderSize(header);
    GetSizeRequiredToParseHeaderAndBlocksInfo(header);
    const uint64_t infoOffset = GetBlocksInfoOffset(header);
    // Stored info only: the compressed kinds go through the storage reader below.
    if (infoOffset == ~uint64_t(0) || (header.flags & kInfoCompressionMask) != kCompressionNone
        || infoOffset > static_cast<uint64_t>(INT64_MAX)
        || !stream.Seek(static_cast<int64_t>(infoOffset), kArchiveSeekBegin))
        return;
    if (ReadBlocksInfo(stream, header, blocks) == 0 && (header.flags & kInfoHoldsDirectory))
        ReadDirectoryInfo(stream, header, directory);
}

void ReadWithStorageReader(const uint8_t* data, size_t size)
{
    ArchiveStorageReader* reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(VELTO_NEW(ArchiveMemorySource, kMemFile)(data, size, "fuzz.archive"), 0) == 0)
    {
        reader->HasStreamBlocks();
        reader->GetDataStreamSize();
        for (const Node& node : reader->m_DirectoryInfo.nodes)
            reader->FindNode(node.path.c_str());
        reader->MakeStorageUnused();
    }
    reader->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    ReadWithHeaderFunctions(data, size);
    ReadWithStorageReader(data, size);
    return 0;
}
