#pragma once

// The one call of stb_image_resize the image code makes; the library stays inside its own file.
// Returns stb's answer (1 on success).
int StbResize(const void* input, int inputWidth, int inputHeight, int inputStride, void* output, int outputWidth,
    int outputHeight, int outputStride, bool floatChannels, int channels, int alphaChannel, bool shrinkX, bool shrinkY,
    bool srgb);
