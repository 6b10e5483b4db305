#pragma once

// The texture enumerations the device's interface takes. The texture layer sits above the device
// and completes the rest of its vocabulary around these.

enum TextureDimension
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimDeprecated1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
    kTexDimCount = 6
};

// The pixel formats, by value; the texture layer names them.
typedef int TextureFormat;
enum
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatTotalCount = 62
};

// Values 0 to 21.
typedef int RenderTextureFormat;
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatCount = 22
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};

enum TextureColorSpace
{
    kTexColorSpaceLinear = 0,
    kTexColorSpaceSRGB = 1
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1
};

// The texture layer names the modes; a streamed texture's packed word holds up to 15.
enum TextureUsageMode
{
    kTexUsageNone = 0,
    kTexUsageMaxPacked = 15
};

enum ShadowSamplingMode
{
    kShadowSamplingCompareDepths = 0,
    kShadowSamplingRawDepth = 1,
    kShadowSamplingNone = 2
};

enum CubemapFace
{
    kCubeFaceUnknown = -1
};
