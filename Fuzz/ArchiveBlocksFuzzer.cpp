// Archive block decoding: the LZ4 and LZMA decoders on raw input, LZMA fed in pieces, and the
// storage reader's block path over a whole archive. The first byte picks the mode; the next
// control bytes pick output sizes and piece sizes.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageSource.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
enum Mode
{
    kModeLz4Memory,
    kModeLzmaMemory,
    kModeLzmaStream,
    kModeArchiveBlocks,
    kModeCount
};

// Decoded output a single run may ask for; enough for several blocks, small enough to stay fast.
const uint32_t kMaxOutput = 1 << 20;
const uint32_t kMaxPiecedOutput = 1 << 16;
const uint64_t kMaxArchiveBytesRead = 4 << 20;

void DecodeWhole(CompressionType type, FuzzInput& input)
{
    const uint32_t capacity = input.TakeU32() % (kMaxOutput + 1);
    IDecompressor* decompressor = CreateDecompressor(type, kMemFile);
    std::vector<uint8_t> output(capacity);
    uint32_t sourceSize = static_cast<uint32_t>(input.RestSize());
    uint32_t produced = capacity;
    if (decompressor->DecompressMemory(input.Rest(), &sourceSize, output.data(), &produced)
        && (sourceSize > input.RestSize() || produced > capacity))
        std::abort(); // a decoder claimed more than it was given
    DestroyDecompressor(decompressor, kMemFile);
}

// Decodes the same LZMA input in one call and in pieces: where both succeed, the bytes both
// produced must agree.
void DecodeLzmaInPieces(FuzzInput& input)
{
    // Pieces may be a byte each: a smaller output keeps such runs to milliseconds.
    const uint32_t capacity = input.TakeU32() % (kMaxPiecedOutput + 1);
    const uint32_t inputPiece = 1 + input.TakeByte() * 37u;
    const uint32_t outputPiece = 1 + input.TakeByte() * 257u;
    const uint8_t* source = input.Rest();
    const uint32_t sourceSize = static_cast<uint32_t>(input.RestSize());
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);

    std::vector<uint8_t> whole(capacity);
    uint32_t wholeIn = sourceSize;
    uint32_t wholeOut = capacity;
    const bool wholeOk = decompressor->DecompressMemory(source, &wholeIn, whole.data(), &wholeOut);

    std::vector<uint8_t> pieces(capacity);
    void* state = nullptr;
    bool piecesOk = decompressor->DecompressStreamInit(&state);
    // As the archive reader does: the stream can make no more than the block holds.
    decompressor->SetStreamOutputLimit(state, capacity);
    uint32_t consumed = 0;
    uint32_t produced = 0;
    while (piecesOk && produced < capacity)
    {
        // The first call must see the 5 property bytes together.
        const uint32_t minimum = consumed == 0 ? 5u : 1u;
        uint32_t available = std::min(std::max(inputPiece, minimum), sourceSize - consumed);
        uint32_t space = std::min(outputPiece, capacity - produced);
        const bool isLast = consumed + available == sourceSize;
        piecesOk = decompressor->DecompressStream(
            state, source + consumed, &available, pieces.data() + produced, &space, isLast);
        if (!piecesOk)
            break;
        if (available > sourceSize - consumed || space > capacity - produced)
            std::abort();
        consumed += available;
        produced += space;
        if (available == 0 && space == 0)
            break;
    }
    decompressor->DecompressStreamDeinit(state);
    DestroyDecompressor(decompressor, kMemFile);

    if (wholeOk && piecesOk)
    {
        const uint32_t common = std::min(wholeOut, produced);
        if (common > 0 && std::memcmp(whole.data(), pieces.data(), common) != 0)
            std::abort();
    }
}

// Reads the whole data stream of an archive in pieces of a chosen size, then every node.
void ReadArchiveBlocks(FuzzInput& input)
{
    const uint32_t piece = 1 + input.TakeU32() % 65536;
    ArchiveStorageReader* reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(VELTO_NEW(ArchiveMemorySource, kMemFile)(input.Rest(), input.RestSize(), "fuzz.archive"), 0)
        != 0)
    {
        reader->Release();
        return;
    }
    std::vector<uint8_t> buffer(piece);
    uint64_t budget = kMaxArchiveBytesRead;
    const uint64_t total = reader->GetDataStreamSize();
    for (uint64_t offset = 0; offset < total && budget > 0;)
    {
        uint64_t got = 0;
        if (!reader->Read(offset, piece, buffer.data(), &got) || got == 0)
            break;
        if (got > piece)
            std::abort();
        offset += got;
        budget -= std::min(budget, got);
    }
    for (const ArchiveStorageHeader::Node& node : reader->m_DirectoryInfo.nodes)
    {
        if (budget == 0)
            break;
        const uint64_t want = std::min<uint64_t>(node.size, piece);
        uint64_t got = 0;
        reader->Read(node.offset, want, buffer.data(), &got);
        if (got > want)
            std::abort();
        budget -= std::min(budget, want);
    }
    reader->MakeStorageUnused();
    reader->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    switch (input.TakeByte() % kModeCount)
    {
    case kModeLz4Memory:
        DecodeWhole(kCompressionLz4, input);
        break;
    case kModeLzmaMemory:
        DecodeWhole(kCompressionLzma, input);
        break;
    case kModeLzmaStream:
        DecodeLzmaInPieces(input);
        break;
    default:
        ReadArchiveBlocks(input);
        break;
    }
    return 0;
}
