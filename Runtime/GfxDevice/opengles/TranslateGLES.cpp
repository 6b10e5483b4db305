#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstring>

namespace
{
using gl::FormatDesc;

const uint32_t C = FormatDesc::kCompressed;
const uint32_t B = FormatDesc::kCompressed | FormatDesc::kCompressedBlock4x4;

// The descriptions of a device with sRGB, texture storage, packed depth-stencil and swizzles; the
// storage flag is added by InitFormat.
const FormatDesc kBaseFormats[gl::kTexFormatDescCount] = {
    { 0, 0, 0, 0, 0, 0 },
    { GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0, 3, 3 },
    { GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0, 3, 3 },
    { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 4, 4 },
    { GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 4, 4 },
    { GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0, 5, 3 },
    { GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0, 5, 3 },
    { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 6, 4 },
    { GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 6, 4 },
    { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 8, 4 },
    { GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 8, 4 },
    { GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0, 4, 4 },
    { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0, 1, 1 },
    { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0, 7, 1 },
    { GL_R16, GL_RED, GL_UNSIGNED_SHORT, 0, 7, 2 },
    { GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0, 3, 2 },
    { GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0, 4, 2 },
    { GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0, 4, 2 },
    { GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0, 6, 2 },
    { GL_R16F, GL_RED, GL_HALF_FLOAT, FormatDesc::kHalf, 1, 2 },
    { GL_RG16F, GL_RG, GL_HALF_FLOAT, FormatDesc::kHalf, 2, 4 },
    { GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, FormatDesc::kHalf, 4, 8 },
    { GL_R32F, GL_RED, GL_FLOAT, FormatDesc::kFloat, 1, 4 },
    { GL_RG32F, GL_RG, GL_FLOAT, FormatDesc::kFloat, 2, 8 },
    { GL_RGB32F, GL_RGB, GL_FLOAT, FormatDesc::kFloat, 3, 12 },
    { GL_RGBA32F, GL_RGBA, GL_FLOAT, FormatDesc::kFloat, 4, 16 },
    { GL_R32I, GL_RED_INTEGER, GL_INT, FormatDesc::kInteger, 1, 4 },
    { GL_RG32I, GL_RG_INTEGER, GL_INT, FormatDesc::kInteger, 2, 8 },
    { GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, FormatDesc::kInteger, 4, 16 },
    { GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, FormatDesc::kDepth, 4, 2 },
    { GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, FormatDesc::kDepth | FormatDesc::kStencil, 4, 3 },
    { GL_STENCIL_INDEX8, 0, 0, FormatDesc::kStencil, 4, 1 },
    { GL_COVERAGE_COMPONENT4_NV, 0, 0, 0, 4, 0 },
    { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, C, 3, 8 },
    { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, C, 3, 8 },
    { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, C, 3, 32 },
    { GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, C, 3, 32 },
    { GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, C, 3, 32 },
    { GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, C, 3, 32 },
    { GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, C, 4, 32 },
    { GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, C, 4, 32 },
    { GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, C, 4, 32 },
    { GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, C, 4, 32 },
    { GL_ATC_RGB_AMD, 0, 0, C, 3, 8 },
    { GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGB8_ETC2, 0, 0, B, 3, 16 },
    { GL_COMPRESSED_SRGB8_ETC2, 0, 0, B, 3, 16 },
    { GL_COMPRESSED_RGB8_ETC2, 0, 0, B, 3, 8 },
    { GL_COMPRESSED_SRGB8_ETC2, 0, 0, B, 3, 8 },
    { GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, B, 4, 8 },
    { GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, B, 4, 8 },
    { GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, B, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, B, 4, 16 },
    { GL_COMPRESSED_R11_EAC, 0, 0, B, 1, 8 },
    { GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, B, 1, 8 },
    { GL_COMPRESSED_RG11_EAC, 0, 0, B, 2, 16 },
    { GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, B, 2, 16 },
    { GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, C, 4, 16 },
    { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0, C, 4, 16 },
};

// TextureFormat 0..61 to a description.
const gl::TexFormat kTextureFormats[kTexFormatTotalCount]
    = { 0, 13, 18, 1, 3, 9, 25, 15, 5, 14, 33, 35, 37, 17, 7, 19, 20, 21, 22, 23, // 0..19
          25, 0, 0, 24, 0, 0, 0, 0, 0, 0, 39, 43, 41, 45, 49, 47, 48, 0, 0, 0, // 20..39
          0, 57, 58, 59, 60, 51, 53, 55, 61, 63, 65, 67, 69, 71, 61, 63, 65, 67, 69, 71, // 40..59
          0, 0 };

const gl::TexFormat kRenderTextureFormats[kRTFormatCount]
    = { 3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, gl::kTexFormatInvalid };

const gl::TexFormat kDepthFormats[3] = { 0, 29, 30 };

gl::TexFormat ToSRGB(gl::TexFormat format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 33:
    case 35:
    case 37:
    case 39:
    case 41:
    case 43:
    case 45:
    case 49:
    case 51:
    case 53:
    case 55:
    case 61:
    case 63:
    case 65:
    case 67:
    case 69:
    case 71:
        return format + 1;
    default:
        return format;
    }
}

// Process-wide: the first device to initialise decides them.
uint32_t s_VertexTypes[5];
uint32_t s_ObjectTypes[gl::kObjectTypeCount];
bool s_ProcessTablesReady = false;

const gl::FormatDesc& DescriptionThroughDevice(gl::TexFormat format)
{
    return gGL->translate->GetFormatDesc(format);
}
} // namespace

namespace gl
{
bool IsFormatDepthStencil(TexFormat format)
{
    const uint32_t both = FormatDesc::kDepth | FormatDesc::kStencil;
    return (DescriptionThroughDevice(format).flags & both) == both;
}
bool IsFormatFloat(TexFormat format)
{
    return (DescriptionThroughDevice(format).flags & FormatDesc::kFloat) != 0;
}
bool IsFormatHalf(TexFormat format)
{
    return (DescriptionThroughDevice(format).flags & FormatDesc::kHalf) != 0;
}
bool IsFormatIEEE754(TexFormat format)
{
    return (DescriptionThroughDevice(format).flags & (FormatDesc::kFloat | FormatDesc::kHalf)) != 0;
}
bool IsFormatInteger(TexFormat format)
{
    return (DescriptionThroughDevice(format).flags & FormatDesc::kInteger) != 0;
}
} // namespace gl

TranslateGLES::TranslateGLES()
{
    memset(m_FramebufferTargets, 0, sizeof(m_FramebufferTargets));
    memset(m_TextureTargets, 0, sizeof(m_TextureTargets));
    memcpy(m_Formats, kBaseFormats, sizeof(m_Formats));
    InitBufferTarget();
}

void TranslateGLES::Init(const GraphicsCaps& caps, GfxDeviceLevelGL level)
{
    InitFormat(caps, level);
    InitTextureTarget(caps);
    InitBufferTarget();
    if (!s_ProcessTablesReady)
    {
        s_ProcessTablesReady = true;
        const uint32_t vertexTypes[5] = { GL_FLOAT, uint32_t(level == kGfxLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT),
            GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT };
        memcpy(s_VertexTypes, vertexTypes, sizeof(vertexTypes));
        const bool khr = caps.gles.hasDebugKHR;
        const uint32_t objectTypes[gl::kObjectTypeCount] = { uint32_t(khr ? GL_BUFFER : GL_BUFFER_OBJECT_EXT),
            uint32_t(khr ? GL_SHADER : GL_SHADER_OBJECT_EXT), uint32_t(khr ? GL_PROGRAM : GL_PROGRAM_OBJECT_EXT),
            uint32_t(khr ? GL_VERTEX_ARRAY : GL_VERTEX_ARRAY_OBJECT_EXT),
            uint32_t(khr ? GL_QUERY : GL_QUERY_OBJECT_EXT),
            uint32_t(khr ? GL_PROGRAM_PIPELINE : GL_PROGRAM_PIPELINE_OBJECT_EXT), GL_TRANSFORM_FEEDBACK, GL_SAMPLER,
            GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER };
        memcpy(s_ObjectTypes, objectTypes, sizeof(objectTypes));
    }
    const bool separate = caps.gles.hasReadDrawFramebuffer;
    m_FramebufferTargets[gl::kDrawFramebuffer] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[gl::kReadFramebuffer] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

void TranslateGLES::InitFormat(const GraphicsCaps& caps, GfxDeviceLevelGL level)
{
    const GraphicsCapsGLES& g = caps.gles;
    const bool es2 = level == kGfxLevelES2;
    const bool desktop = level >= kGfxLevelCore32;
    FormatDesc formats[gl::kTexFormatDescCount];
    memcpy(formats, kBaseFormats, sizeof(formats));

    if (g.hasTextureStorage)
    {
        for (uint32_t i = 1; i < gl::kTexFormatDescCount; ++i)
        {
            bool storage = true;
            if (i == 13)
                storage = !es2 && g.textureSwizzleSupport != 0;
            else if (i >= 33 && i <= 38)
                storage = !g.noStorageForDXT;
            else if (i >= 49 && i <= 60)
                storage = !g.noStorageForETC2;
            if (storage)
                formats[i].flags |= FormatDesc::kUseStorage;
        }
    }
    if (!g.hasSRGB)
    {
        formats[2].internalFormat = formats[6].internalFormat = GL_RGB8;
        formats[4].internalFormat = formats[8].internalFormat = GL_RGBA8;
    }
    if (es2 && !g.hasTextureStorage)
    {
        formats[7].internalFormat = GL_RGBA;
        if (g.hasSRGB)
        {
            formats[2].internalFormat = formats[2].externalFormat = GL_SRGB_EXT;
            formats[4].internalFormat = formats[4].externalFormat = GL_SRGB_ALPHA_EXT;
            formats[6].internalFormat = formats[6].externalFormat = GL_SRGB_EXT;
            formats[8].internalFormat = GL_SRGB_ALPHA_EXT;
            formats[8].externalFormat = GL_RGBA;
        }
        else
        {
            formats[2].internalFormat = formats[6].internalFormat = GL_RGB;
            formats[4].internalFormat = formats[8].internalFormat = GL_RGBA;
        }
        formats[10].internalFormat = GL_SRGB_ALPHA_EXT;
    }
    if (g.textureSwizzleSupport == 1)
    {
        if (!desktop)
        {
            formats[7].internalFormat = g.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT;
            formats[7].externalFormat = GL_BGRA_EXT;
        }
        else
        {
            formats[7].internalFormat = GL_RGBA8;
            formats[7].externalFormat = GL_BGRA_EXT;
        }
        formats[8].externalFormat = GL_BGRA_EXT;
    }
    if (g.textureSwizzleSupport != 2)
    {
        formats[13].internalFormat = GL_ALPHA;
        formats[13].externalFormat = GL_ALPHA;
    }
    if (es2)
        formats[19].type = formats[20].type = formats[21].type = GL_HALF_FLOAT_OES;
    if (g.hasNVDepthNonlinear)
        formats[29].internalFormat = GL_DEPTH_COMPONENT16_NONLINEAR_NV;
    if (!g.hasPackedDepthStencil)
    {
        if (g.hasDepth24)
        {
            formats[30].internalFormat = GL_DEPTH_COMPONENT24;
            formats[30].externalFormat = GL_DEPTH_COMPONENT;
            formats[30].type = GL_UNSIGNED_INT;
        }
        else
        {
            formats[30].internalFormat = formats[29].internalFormat;
            formats[30].externalFormat = GL_DEPTH_COMPONENT;
            formats[30].type = GL_UNSIGNED_SHORT;
        }
    }
    if (!caps.hasStencil)
    {
        formats[30].flags &= ~FormatDesc::kStencil;
        formats[31].flags &= ~FormatDesc::kStencil;
    }
    if (g.hasSRGBS3TC)
    {
        formats[34].internalFormat = GL_COMPRESSED_SRGB_S3TC_DXT1_EXT;
        formats[36].internalFormat = GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT;
        formats[38].internalFormat = GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT;
    }
    if (g.hasSRGBPVRTC)
    {
        formats[40].internalFormat = GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT;
        formats[42].internalFormat = GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT;
        formats[44].internalFormat = GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT;
        formats[46].internalFormat = GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT;
    }
    if (es2)
        formats[49].internalFormat = formats[50].internalFormat = GL_ETC1_RGB8_OES;

    // One copy, so that a reader never sees a half-built table.
    memcpy(m_Formats, formats, sizeof(m_Formats));
}

void TranslateGLES::InitTextureTarget(const GraphicsCaps& caps)
{
    m_TextureTargets[0] = GL_TEXTURE_2D;
    m_TextureTargets[1] = caps.has3DTexture ? GL_TEXTURE_3D : gl::kInvalidValue;
    m_TextureTargets[2] = GL_TEXTURE_CUBE_MAP;
}

void TranslateGLES::InitBufferTarget()
{
    const uint32_t targets[gl::kBufferTargetCount] = { GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER,
        GL_COPY_READ_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER,
        GL_DRAW_INDIRECT_BUFFER, GL_PARAMETER_BUFFER, GL_QUERY_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER };
    memcpy(m_BufferTargets, targets, sizeof(targets));
}

const gl::FormatDesc& TranslateGLES::GetFormatDesc(gl::TexFormat format) const
{
    if (format >= gl::kTexFormatDescCount)
        return m_Formats[0];
    return m_Formats[format];
}

gl::TexFormat TranslateGLES::GetFormat(TextureFormat format, TextureColorSpace colorSpace) const
{
    if (format < 0 || format >= kTexFormatTotalCount)
        return gl::kTexFormatNone;
    const gl::TexFormat result = kTextureFormats[format];
    return colorSpace == kTexColorSpaceSRGB ? ToSRGB(result) : result;
}

gl::TexFormat TranslateGLES::GetFormatForRenderTexture(RenderTextureFormat format, TextureColorSpace colorSpace) const
{
    if (format < 0 || format >= kRTFormatCount)
        return gl::kTexFormatInvalid;
    const gl::TexFormat result = kRenderTextureFormats[format];
    return colorSpace == kTexColorSpaceSRGB ? ToSRGB(result) : result;
}

gl::TexFormat TranslateGLES::GetFormat(DepthBufferFormat format) const
{
    return format >= 0 && format <= 2 ? kDepthFormats[format] : gl::kTexFormatNone;
}

const gl::FormatDesc& TranslateGLES::GetFormatDesc(TextureFormat format, TextureColorSpace colorSpace) const
{
    return GetFormatDesc(GetFormat(format, colorSpace));
}

const gl::FormatDesc& TranslateGLES::GetFormatDesc(DepthBufferFormat format) const
{
    return GetFormatDesc(GetFormat(format));
}

gl::TexFormat TranslateGLES::GetFormatGLES(uint32_t glInternalFormat) const
{
    switch (glInternalFormat)
    {
    case GL_ALPHA:
    case GL_ALPHA8:
        return 13;
    case GL_ALPHA16:
        return 14;
    case GL_RGB8:
        return 1;
    case GL_RGB10_A2:
        return 11;
    case GL_RGBA4:
        return 17;
    case GL_RGB5_A1:
        return 16;
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
        return 29;
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH24_STENCIL8:
        return 30;
    case GL_R16:
    case GL_R16F:
        return 19;
    case GL_R32F:
        return 22;
    case GL_RG16F:
        return 20;
    case GL_RG32F:
        return 23;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        return 33;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
        return 35;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return 37;
    case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD:
        return 48;
    case GL_RGBA32F:
        return 25;
    case GL_RGB32F:
        return 24;
    case GL_RGBA16F:
        return 21;
    case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT:
        return 40;
    case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT:
        return 42;
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT:
        return 44;
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT:
        return 46;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
        return 41;
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
        return 39;
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
        return 45;
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
        return 43;
    case GL_SRGB8:
        return 2;
    case GL_SRGB_ALPHA_EXT:
    case GL_SRGB8_ALPHA8:
        return 4;
    case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT:
        return 34;
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT:
        return 36;
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT:
        return 38;
    case GL_ATC_RGB_AMD:
        return 47;
    case GL_RGB565:
        return 15;
    case GL_ETC1_RGB8_OES:
        return 49;
    case GL_COMPRESSED_R11_EAC:
        return 57;
    case GL_COMPRESSED_SIGNED_R11_EAC:
        return 58;
    case GL_COMPRESSED_RG11_EAC:
        return 59;
    case GL_COMPRESSED_SIGNED_RG11_EAC:
        return 60;
    case GL_COMPRESSED_RGB8_ETC2:
        return 51;
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
        return 53;
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
        return 55;
    case GL_BGRA8_EXT:
        return 7;
    default:
        break;
    }
    for (gl::TexFormat astc = 61; astc <= 72; ++astc)
    {
        if (kBaseFormats[astc].internalFormat == glInternalFormat)
            return astc;
    }
    return 3;
}

uint32_t TranslateGLES::GetTextureTarget(TextureDimension dimension) const
{
    if (dimension < kTexDim2D || dimension > kTexDimCUBE)
        return gl::kInvalidValue;
    return m_TextureTargets[dimension - kTexDim2D];
}

TextureDimension TranslateGLES::GetTextureTargetDimension(uint32_t glTarget) const
{
    switch (glTarget)
    {
    case GL_TEXTURE_2D:
        return kTexDim2D;
    case GL_TEXTURE_3D:
        return kTexDim3D;
    case GL_TEXTURE_CUBE_MAP:
        return kTexDimCUBE;
    default:
        return kTexDimUnknown;
    }
}

uint32_t TranslateGLES::VertexType(int vertexChannelFormat) const
{
    if (vertexChannelFormat < 0 || vertexChannelFormat > 4)
        return gl::kInvalidValue;
    return s_VertexTypes[vertexChannelFormat];
}

uint32_t TranslateGLES::ObjectType(gl::ObjectType type) const
{
    return type < gl::kObjectTypeCount ? s_ObjectTypes[type] : gl::kInvalidValue;
}

namespace
{
template<size_t N>
uint32_t Lookup(const uint32_t (&table)[N], int value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : gl::kInvalidValue;
}
} // namespace

uint32_t TranslateGLES::Func(int compareFunction)
{
    static const uint32_t kTable[]
        = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    return Lookup(kTable, compareFunction);
}

uint32_t TranslateGLES::StencilOperation(int stencilOp)
{
    static const uint32_t kTable[]
        = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP };
    return Lookup(kTable, stencilOp);
}

uint32_t TranslateGLES::BlendFactor(int blendMode)
{
    static const uint32_t kTable[]
        = { GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
              GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA };
    return Lookup(kTable, blendMode);
}

uint32_t TranslateGLES::BlendEquation(int blendOp)
{
    static const uint32_t kAdvanced[] = { GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR,
        GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR,
        GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR };
    static const uint32_t kBasic[] = { GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX };
    if (blendOp >= 21)
        return Lookup(kAdvanced, blendOp - 21);
    return Lookup(kBasic, blendOp);
}

uint32_t TranslateGLES::Topology(GfxPrimitiveType type)
{
    static const uint32_t kTable[]
        = { GL_TRIANGLES, GL_TRIANGLE_STRIP, gl::kInvalidValue, GL_LINES, GL_LINE_STRIP, GL_POINTS };
    return Lookup(kTable, type);
}

uint32_t TranslateGLES::FilterMag(TextureFilterMode filter)
{
    static const uint32_t kTable[] = { GL_NEAREST, GL_LINEAR, GL_LINEAR };
    return Lookup(kTable, filter);
}

uint32_t TranslateGLES::FilterMin(TextureFilterMode filter, bool hasMips)
{
    static const uint32_t kMips[] = { GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR };
    static const uint32_t kNoMips[] = { GL_NEAREST, GL_LINEAR, gl::kInvalidValue };
    return hasMips ? Lookup(kMips, filter) : Lookup(kNoMips, filter);
}

uint32_t TranslateGLES::Wrap(TextureWrapMode wrap)
{
    static const uint32_t kTable[] = { GL_REPEAT, GL_CLAMP_TO_EDGE };
    return Lookup(kTable, wrap);
}

uint32_t TranslateGLES::FramebufferRead(gl::FramebufferRead read)
{
    static const uint32_t kTable[] = { GL_NONE, gl::kInvalidValue, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
        GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6,
        GL_COLOR_ATTACHMENT7 };
    return Lookup(kTable, read);
}

uint32_t TranslateGLES::FramebufferMask(gl::FramebufferMask mask)
{
    static const uint32_t kTable[] = { GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT };
    return Lookup(kTable, mask);
}

uint32_t TranslateGLES::Enable(gl::EnabledCap cap)
{
    static const uint32_t kTable[] = { GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT,
        GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP, GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH,
        GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH,
        GL_PRIMITIVE_RESTART, GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE,
        GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST, GL_STENCIL_TEST,
        GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE };
    return Lookup(kTable, cap);
}

namespace
{
const uint32_t kShaderStages[] = { GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER };
}

uint32_t TranslateGLES::GetShaderStage(gl::ShaderStage stage)
{
    return Lookup(kShaderStages, stage);
}

uint32_t TranslateGLES::GetShaderStageFromGL(uint32_t glStage)
{
    for (uint32_t stage = 0; stage < gl::kShaderStageCount; ++stage)
    {
        if (kShaderStages[stage] == glStage)
            return stage;
    }
    return gl::kInvalidValue;
}

const char* TranslateGLES::GetShaderTitle(gl::ShaderStage stage)
{
    static const char* const kTitles[]
        = { "vertex shader", "tessellation control shader", "tessellation evaluation shader",
              "geometry evaluation shader", "fragment evaluation shader", "compute evaluation shader" };
    return stage >= 0 && stage < gl::kShaderStageCount ? kTitles[stage] : "";
}

const int32_t* TranslateGLES::GetTextureSwizzle(gl::TextureSwizzleFunc swizzle)
{
    static const int32_t kSwizzles[gl::kTextureSwizzleFuncCount][4] = {
        { GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE },
        { GL_RED, GL_ZERO, GL_ZERO, GL_ONE },
        { GL_RED, GL_GREEN, GL_ZERO, GL_ONE },
        { GL_RED, GL_GREEN, GL_BLUE, GL_ONE },
        { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA },
        { GL_BLUE, GL_GREEN, GL_RED, GL_ONE },
        { GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA },
        { GL_ZERO, GL_ZERO, GL_ZERO, GL_RED },
        { GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE },
    };
    const int index = swizzle >= 0 && swizzle < gl::kTextureSwizzleFuncCount ? swizzle : 4;
    return kSwizzles[index];
}

uint8_t TranslateGLES::VertexArrayKindBitfield(gl::VertexArrayAttribKind kind)
{
    return static_cast<uint8_t>(kind & 3);
}

uint8_t TranslateGLES::VertexArraySizeBitfield(int size)
{
    return static_cast<uint8_t>(((size - 1) & 3) << 2);
}

uint8_t TranslateGLES::VertexArrayTypeBitfield(int vertexChannelFormat)
{
    static const uint8_t kTable[] = { 0, 16, 48, 32, 64 };
    return vertexChannelFormat >= 0 && vertexChannelFormat <= 4 ? kTable[vertexChannelFormat] : 0;
}

uint32_t TranslateGLES::MemoryBarrierBits(gl::MemoryBarrierType type)
{
    static const uint32_t kTable[] = { GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,
        GL_UNIFORM_BARRIER_BIT, GL_TEXTURE_FETCH_BARRIER_BIT, GL_SHADER_IMAGE_ACCESS_BARRIER_BIT,
        GL_COMMAND_BARRIER_BIT, GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT,
        GL_BUFFER_UPDATE_BARRIER_BIT, GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT,
        GL_ATOMIC_COUNTER_BARRIER_BIT, GL_SHADER_STORAGE_BARRIER_BIT };
    return Lookup(kTable, type);
}
