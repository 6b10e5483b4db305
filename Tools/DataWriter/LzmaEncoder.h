#pragma once

// The engine only decodes LZMA; the data tools, tests and fuzz seeds make their LZMA data with this
// encoder.
#include <cstdint>
#include <lzma.h>
#include <vector>

// The 5 property bytes followed by the raw stream, the layout archive blocks use.
inline std::vector<uint8_t> LzmaEncode(const void* data, size_t size, uint32_t preset = 1)
{
    std::vector<uint8_t> result;
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        return result;
    lzma_filter filters[2] = { { LZMA_FILTER_LZMA1, &options }, { LZMA_VLI_UNKNOWN, nullptr } };
    uint8_t properties[5];
    if (lzma_properties_encode(&filters[0], properties) != LZMA_OK)
        return result;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return result;
    result.assign(properties, properties + 5);
    result.resize(5 + size + size / 2 + 4096);
    stream.next_in = static_cast<const uint8_t*>(data);
    stream.avail_in = size;
    stream.next_out = result.data() + 5;
    stream.avail_out = result.size() - 5;
    lzma_ret code = LZMA_OK;
    while (code == LZMA_OK)
        code = lzma_code(&stream, LZMA_FINISH);
    result.resize(code == LZMA_STREAM_END ? 5 + stream.total_out : 0);
    lzma_end(&stream);
    return result;
}
