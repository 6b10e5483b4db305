// stb_image_resize is compiled here, with its working memory from the engine's allocators.
#include "Runtime/GfxDevice/StbAllocator.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STBIR_MALLOC(size, context) stbAllocImpl(size, context)
#define STBIR_FREE(pointer, context) stbFreeImpl(pointer, context)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-declarations"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include "Runtime/GfxDevice/StbImageResize.h"

int StbResize(const void* input, int inputWidth, int inputHeight, int inputStride, void* output, int outputWidth,
    int outputHeight, int outputStride, bool floatChannels, int channels, int alphaChannel, bool shrinkX, bool shrinkY,
    bool srgb)
{
    StbAllocatorContext context = MakeTempAllocStbContext();
    return stbir_resize(input, inputWidth, inputHeight, inputStride, output, outputWidth, outputHeight, outputStride,
        floatChannels ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8, channels,
        alphaChannel < 0 ? STBIR_ALPHA_CHANNEL_NONE : alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
        shrinkX ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
        shrinkY ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
        srgb ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, &context);
}
