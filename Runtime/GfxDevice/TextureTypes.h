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

// The pixel formats, by value: the values are stored in asset files and exchanged with scripts
// and the device, so they never change. 24-27 and 37-40 are unassigned; 21, 22, 60 and 61 are
// valid but unnamed. ABGR32 and Luminance8 are working formats of the pixel converters only.
typedef int TextureFormat;
enum
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatUnnamed21 = 21,
    kTexFormatRGBFloat = 23,
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_Signed = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_Signed = 44,
    kTexFormatETC2_RGB4 = 45,
    kTexFormatETC2_RGB4_A1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatTotalCount = 62,
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001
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
    kTexColorSpaceSRGB = 1,
    kTexColorSpaceSRGBXenon = 2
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

// The faces in the order of a cube's block and of the device's cube upload.
enum CubemapFace
{
    kCubeFaceUnknown = -1,
    kCubeFacePX = 0,
    kCubeFaceNX = 1,
    kCubeFacePY = 2,
    kCubeFaceNY = 3,
    kCubeFacePZ = 4,
    kCubeFaceNZ = 5,
    kCubeFaceCount = 6
};
