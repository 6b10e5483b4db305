#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

class ApiGLES;

namespace gles
{
// The format whose pixels reach GL for an engine format on this device.
TextureFormat GetUploadFormat(TextureFormat format);
// Uploads every face and level, converting on the CPU where GL cannot take the format; the
// bytes uploaded (in the upload format, all faces). A format that needs CPU decompression is
// refused with an error and uploads nothing (0).
int UploadTexture(ApiGLES* api, unsigned texture, TextureDimension dimension, TextureFormat format, const void* data,
    int faceDataSize, int width, int height, int depth, int mipCount, unsigned uploadFlags,
    TextureColorSpace colorSpace, TextureUsageMode usage);
// Replaces a rectangle of one level of a 2D texture; false (with an error) for a format that
// needs CPU decompression, whose blocks are no pixels.
bool UploadTexture2DSubData(ApiGLES* api, unsigned texture, TextureFormat format, const void* data, int mipLevel, int x,
    int y, int width, int height, TextureColorSpace colorSpace);
} // namespace gles
