#include "Runtime/Textures/DXTCompression.h"

#include <algorithm>
#include <cstring>

// The block compressor is compiled here with file-local linkage, so no other copy can clash.
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace
{
// The source columns that pad a row of c pixels to four: 0 0 0 0, 0 1 0 1, 0 1 2 1.
const int kDXTPadColumns[4][4] = { { 0, 1, 2, 3 }, { 0, 0, 0, 0 }, { 0, 1, 0, 1 }, { 0, 1, 2, 1 } };
} // namespace

void FastCompressImage(int width, int height, const unsigned char* src, unsigned char* dst, bool alpha, bool dither)
{
    (void)dither;
    if (width <= 0 || height <= 0 || src == nullptr || dst == nullptr)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char block[16 * 4];
    for (int y = 0; y < height; y += 4)
    {
        const int rows = std::min(4, height - y);
        for (int x = 0; x < width; x += 4)
        {
            const int columns = std::min(4, width - x);
            const int* pad = kDXTPadColumns[columns & 3];
            for (int j = 0; j < 4; ++j)
            {
                // Missing rows repeat the rows there are: row j copies row j - rows.
                const int sourceRow = j < rows ? j : j % rows;
                const unsigned char* line
                    = src + static_cast<size_t>(y + sourceRow) * rowBytes + static_cast<size_t>(x) * 4;
                for (int i = 0; i < 4; ++i)
                    std::memcpy(block + (j * 4 + i) * 4, line + pad[i] * 4, 4);
            }
            stb_compress_dxt_block(dst, block, alpha ? 1 : 0, STB_DXT_NORMAL);
            dst += alpha ? 16 : 8;
        }
    }
}
