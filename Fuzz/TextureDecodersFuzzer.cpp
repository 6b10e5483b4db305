// The software texture decoders over arbitrary blocks, through the checked entry: byte 0 picks the
// format (of those with a decoder, modulo their count), bytes 1 and 2 the width and height (1 to
// 256), the rest is the block data. The destination is sized as the decode needs, with a guard
// behind it: a refusal or a decode that stays inside it, never a read past the data.
#include "Fuzz/FuzzSupport.h"
#include "Runtime/GfxDevice/TextureDecompression.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
const TextureFormat kFuzzDecoderFormats[] = { kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatPVRTC_RGB2,
    kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4, kTexFormatETC_RGB4, kTexFormatETC2_RGB4,
    kTexFormatETC2_RGB4_A1, kTexFormatETC2_RGBA8, kTexFormatATC_RGB4 };
const uint32_t kFuzzDecoderGuard = 0xA5A5A5A5u;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t formats = sizeof(kFuzzDecoderFormats) / sizeof(kFuzzDecoderFormats[0]);
    const TextureFormat format = kFuzzDecoderFormats[data[0] % formats];
    const int width = data[1] + 1, height = data[2] + 1;
    // The blocks get a buffer of their own, exactly as long, so a read past them is caught.
    std::vector<uint8_t> blocks(data + 3, data + size);
    const int destinationWidth = (width + 3) / 4 * 4, destinationHeight = (height + 3) / 4 * 4;
    std::vector<uint32_t> pixels(static_cast<size_t>(destinationWidth) * destinationHeight + 4, kFuzzDecoderGuard);
    DecompressTextureFormatChecked(format, width, height, blocks.empty() ? nullptr : blocks.data(), blocks.size(),
        destinationWidth, destinationHeight, pixels.data());
    for (size_t i = pixels.size() - 4; i < pixels.size(); ++i)
        if (pixels[i] != kFuzzDecoderGuard)
            abort();
    return 0;
}
