#include "Runtime/Files/Compression/LzmaDecompressor.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>
#include <lzma.h>
#include <new>

namespace
{
void* LzmaAlloc(void* /*opaque*/, size_t count, size_t size)
{
    // A failed allocation must come back as null so the decoder reports it instead of aborting.
    return malloc_internal(
        count * size, kDefaultMemoryAlignment, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void* /*opaque*/, void* pointer)
{
    if (pointer != nullptr)
        free_alloc_internal(pointer, kMemFile);
}

const lzma_allocator kLzmaAllocator = { LzmaAlloc, LzmaFree, nullptr };

// The dictionary never needs to exceed the output it can produce, and a crafted header may ask
// for up to 4 GiB; the decoder's minimum is 4 KiB.
const uint32_t kMinDictionarySize = 4096;

// Sets up a raw decoder from the 5 property bytes. maxOutput limits the dictionary when known (0: not known).
bool InitRawDecoder(lzma_stream& stream, const uint8_t* properties, uint64_t maxOutput)
{
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = nullptr;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    if (lzma_properties_decode(&filters[0], &kLzmaAllocator, properties, LzmaDecompressor::kPropertiesSize) != LZMA_OK)
        return false;
    lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
    if (maxOutput != 0 && options->dict_size > maxOutput)
        options->dict_size = static_cast<uint32_t>(std::max<uint64_t>(maxOutput, kMinDictionarySize));
    stream.allocator = &kLzmaAllocator;
    const lzma_ret result = lzma_raw_decoder(&stream, filters);
    LzmaFree(nullptr, options);
    return result == LZMA_OK;
}

struct LzmaStreamState
{
    lzma_stream stream;
    bool isSetUp;
    uint64_t outputLimit; // 0: not known
};

void EndStream(LzmaStreamState& state)
{
    if (state.isSetUp)
        lzma_end(&state.stream);
    state.stream = LZMA_STREAM_INIT;
    state.isSetUp = false;
}
} // namespace

bool LzmaDecompressor::DecompressMemory(
    const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const
{
    if (*sourceSize < kPropertiesSize)
        return false;
    const uint8_t* input = static_cast<const uint8_t*>(source);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (!InitRawDecoder(stream, input, std::max<uint32_t>(*destinationSize, 1)))
        return false;

    stream.next_in = input + kPropertiesSize;
    stream.avail_in = *sourceSize - kPropertiesSize;
    stream.next_out = static_cast<uint8_t*>(destination);
    stream.avail_out = *destinationSize;
    lzma_ret result = LZMA_OK;
    // Decoding stops when the output is full, the input is used up or the stream's end mark is met.
    while (result == LZMA_OK && stream.avail_out > 0 && stream.avail_in > 0)
        result = lzma_code(&stream, LZMA_RUN);
    const bool succeeded = result == LZMA_OK || result == LZMA_STREAM_END;
    if (succeeded)
    {
        *sourceSize = static_cast<uint32_t>(stream.total_in) + kPropertiesSize;
        *destinationSize = static_cast<uint32_t>(stream.total_out);
    }
    lzma_end(&stream);
    return succeeded;
}

bool LzmaDecompressor::DecompressStreamInit(void** state) const
{
    if (*state == nullptr)
    {
        LzmaStreamState* created = VELTO_NEW(LzmaStreamState, kMemFile);
        created->stream = LZMA_STREAM_INIT;
        created->isSetUp = false;
        created->outputLimit = 0;
        *state = created;
        return true;
    }
    EndStream(*static_cast<LzmaStreamState*>(*state));
    static_cast<LzmaStreamState*>(*state)->outputLimit = 0;
    return true;
}

void LzmaDecompressor::SetStreamOutputLimit(void* state, uint64_t limit) const
{
    if (state != nullptr)
        static_cast<LzmaStreamState*>(state)->outputLimit = limit;
}

void LzmaDecompressor::DecompressStreamDeinit(void* state) const
{
    if (state == nullptr)
        return;
    LzmaStreamState* streamState = static_cast<LzmaStreamState*>(state);
    EndStream(*streamState);
    velto_delete(streamState, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
    uint32_t* destinationSize, bool /*isLast*/) const
{
    if (state == nullptr)
        return false;
    LzmaStreamState& streamState = *static_cast<LzmaStreamState*>(state);
    const uint8_t* input = static_cast<const uint8_t*>(source);
    uint32_t consumed = 0;
    if (!streamState.isSetUp)
    {
        if (*sourceSize < kPropertiesSize)
            return false;
        if (!InitRawDecoder(streamState.stream, input, streamState.outputLimit))
        {
            streamState.stream = LZMA_STREAM_INIT;
            return false;
        }
        streamState.isSetUp = true;
        consumed = kPropertiesSize;
    }

    lzma_stream& stream = streamState.stream;
    const uint32_t space = *destinationSize;
    uint32_t produced = 0;
    // A stream without an end mark simply runs out of input: that is not an error here, the
    // caller decides from the sizes whether the block is complete.
    while (produced < space)
    {
        stream.next_in = input + consumed;
        stream.avail_in = *sourceSize - consumed;
        stream.next_out = static_cast<uint8_t*>(destination) + produced;
        stream.avail_out = space - produced;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const uint32_t usedIn = static_cast<uint32_t>((*sourceSize - consumed) - stream.avail_in);
        const uint32_t madeOut = static_cast<uint32_t>((space - produced) - stream.avail_out);
        consumed += usedIn;
        produced += madeOut;
        if (result == LZMA_STREAM_END || result == LZMA_BUF_ERROR)
            break;
        if (result != LZMA_OK)
            return false;
        if (stream.avail_in == 0 || (usedIn == 0 && madeOut == 0))
            break;
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}
