#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
bool IsName(unsigned name)
{
    return name != 0 && name != gl::kDeletedName;
}

// The number of mip levels of a width x height x depth texture.
int MipCount3D(int width, int height, int depth)
{
    int largest = std::max(width, std::max(height, depth));
    int levels = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++levels;
    }
    return levels;
}
} // namespace

// Framebuffers.

unsigned ApiGLES::CreateFramebuffer()
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    return framebuffer;
}

void ApiGLES::BindFramebuffer(gl::FramebufferTarget target, unsigned framebuffer)
{
    // Compared whatever the cache says: Invalidate forgets both bindings instead.
    if (m_FramebufferBindings[target] == framebuffer)
        return;
    const GLenum glTarget = translate->FramebufferTarget(target);
    if (glTarget == GL_FRAMEBUFFER)
    {
        m_FramebufferBindings[gl::kDrawFramebuffer] = framebuffer;
        m_FramebufferBindings[gl::kReadFramebuffer] = framebuffer;
    }
    else
        m_FramebufferBindings[target] = framebuffer;
    glBindFramebuffer(glTarget, framebuffer);
}

void ApiGLES::DeleteFramebuffer(unsigned& framebuffer, unsigned fallback)
{
    if (IsName(framebuffer))
    {
        const unsigned rebindTo = fallback == framebuffer ? 0 : fallback;
        for (int target = 0; target < gl::kFramebufferTargetCount; ++target)
        {
            if (m_FramebufferBindings[target] == framebuffer)
                BindFramebuffer(static_cast<gl::FramebufferTarget>(target), rebindTo);
        }
        glDeleteFramebuffers(1, &framebuffer);
    }
    framebuffer = gl::kDeletedName;
}

void ApiGLES::BindFramebufferDrawBuffers(unsigned framebuffer, int count, const unsigned* buffers)
{
    BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    if (count > 1 || (m_Level >= kGfxLevelES2 && m_Level <= kGfxLevelES31AEP))
        glDrawBuffers(count, buffers);
    else
        glDrawBuffer(buffers[0]);
}

namespace
{
const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "INCOMPLETE_DIMENSIONS";
    case 0x8CDA:
        return "INCOMPLETE_FORMATS";
    case 0x8CDB:
        return "INCOMPLETE_DRAW_BUFFER";
    case 0x8CDC:
        return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default:
        return "unknown error";
    }
}
} // namespace

bool ApiGLES::CheckFramebuffer(unsigned framebuffer, bool report)
{
    const unsigned previous = m_FramebufferBindings[gl::kDrawFramebuffer];
    BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && report)
    {
        std::string text = "OPENGL ERROR, framebuffer fail: ";
        text += FramebufferStatusName(status);
        text += "\nDetailed description:\n";
        auto describe = [&](const char* name, GLenum attachment)
        {
            GLint type = GL_NONE;
            GLint value = 0;
            glGetFramebufferAttachmentParameteriv(
                GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type == GL_NONE)
                return;
            glGetFramebufferAttachmentParameteriv(
                GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &value);
            char line[128];
            snprintf(line, sizeof(line), "%s Type:%s Value:%d\n", name,
                type == GL_TEXTURE ? "GL_TEXTURE" : (type == GL_RENDERBUFFER ? "GL_RENDERBUFFER" : "GL_NONE"), value);
            text += line;
        };
        for (int color = 0; color < GetGraphicsCaps().maxMRTs; ++color)
        {
            char name[32];
            snprintf(name, sizeof(name), "GL_COLOR_ATTACHMENT%d", color);
            describe(name, GL_COLOR_ATTACHMENT0 + color);
        }
        describe("GL_DEPTH_ATTACHMENT", GL_DEPTH_ATTACHMENT);
        describe("GL_STENCIL_ATTACHMENT", GL_STENCIL_ATTACHMENT);
        ErrorString(text.c_str());
    }
    BindFramebuffer(gl::kDrawFramebuffer, previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

ApiGLES::FramebufferInfo ApiGLES::GetFramebufferInfo() const
{
    FramebufferInfo info;
    memset(&info, 0, sizeof(info));
    glGetIntegerv(GL_RED_BITS, &info.redBits);
    glGetIntegerv(GL_GREEN_BITS, &info.greenBits);
    glGetIntegerv(GL_BLUE_BITS, &info.blueBits);
    glGetIntegerv(GL_ALPHA_BITS, &info.alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &info.depthBits);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasStencil)
        glGetIntegerv(GL_STENCIL_BITS, &info.stencilBits);
    if (caps.hasMultiSample)
    {
        glGetIntegerv(GL_SAMPLES, &info.samples);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &info.sampleBuffers);
    }
    if (caps.gles.hasNVCoverageSample)
    {
        glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &info.coverageSamples);
        glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &info.coverageBuffers);
    }
    return info;
}

unsigned ApiGLES::CreateRenderbuffer(int samples, gl::TexFormat format, int width, int height)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    const GLenum internalFormat = translate->GetFormatDesc(format).internalFormat;
    if (samples > 1 && GetGraphicsCaps().hasMultiSample)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void ApiGLES::DeleteRenderbuffer(unsigned& renderbuffer)
{
    if (IsName(renderbuffer))
    {
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
    renderbuffer = gl::kDeletedName;
}

// Textures.

void ApiGLES::ActiveTextureUnit(unsigned unit)
{
    if (m_StateCacheValid && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void ApiGLES::BindTexture(unsigned texture, TextureDimension dimension)
{
    const unsigned unit = m_ActiveTextureUnit < kMaxTextureUnits ? m_ActiveTextureUnit : 0;
    if (m_StateCacheValid && m_TextureBindings[unit] == texture)
        return;
    m_TextureBindings[unit] = texture;
    m_TextureDimensions[unit] = dimension;
    glBindTexture(translate->GetTextureTarget(dimension), texture);
}

void ApiGLES::BindTexture(unsigned unit, unsigned texture, TextureDimension dimension)
{
    ActiveTextureUnit(unit);
    BindTexture(texture, dimension);
}

unsigned ApiGLES::GenTexture(TextureDimension)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

void ApiGLES::DeleteTexture(unsigned& texture)
{
    if (IsName(texture))
    {
        const unsigned previousUnit = m_ActiveTextureUnit;
        const int units = std::min(GetGraphicsCaps().maxTexCoords, static_cast<int>(kMaxTextureUnits));
        for (int unit = 0; unit < units; ++unit)
        {
            if (m_TextureBindings[unit] == texture)
                BindTexture(unit, 0, m_TextureDimensions[unit]);
        }
        if (previousUnit != gl::kDeletedName)
            ActiveTextureUnit(previousUnit);
        glDeleteTextures(1, &texture);
    }
    texture = gl::kDeletedName;
}

bool ApiGLES::IsMultisampledTexture(TextureDimension dimension, int samples) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return samples > 1 && dimension == kTexDim2D && !caps.hasMultiSampleAutoResolve && caps.gles.hasMultisampleTexture
        && glTexStorage2DMultisample != nullptr;
}

int ApiGLES::CreateTexture(unsigned texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int count,
    int width, int height, int depth)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    if (IsMultisampledTexture(dimension, count))
    {
        // Bound on its own target only: once bound as a 2D texture it could never be multisampled.
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
        glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, count, desc.internalFormat, width, height, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        return 1;
    }
    if (mipCount > 1)
    {
        // Levels smaller than one compression block cannot be stored.
        int block = 1;
        if (desc.flags & gl::FormatDesc::kCompressedBlock4x4)
            block = 4;
        else if (format == 39 || format == 40 || format == 43 || format == 44)
            block = 16;
        else if (format == 41 || format == 42 || format == 45 || format == 46)
            block = dimension == kTexDim2D ? 8 : 16;
        const int blockLevels = MipCount3D(block, block, depth);
        mipCount = mipCount > blockLevels - 1 ? mipCount - (blockLevels - 1) : 1;
    }

    const unsigned unit = m_ActiveTextureUnit < kMaxTextureUnits ? m_ActiveTextureUnit : 0;
    const unsigned savedTexture = m_TextureBindings[unit];
    const TextureDimension savedDimension = m_TextureDimensions[unit];
    BindTexture(texture, dimension);
    const GLenum target = translate->GetTextureTarget(dimension);
    const GraphicsCaps& caps = GetGraphicsCaps();

    GLint immutable = 0;
    if (caps.gles.hasTextureStorage)
        glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    if (immutable != 1)
    {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (caps.gles.hasTextureBaseLevel)
            glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        if (caps.hasMipMaxLevel)
            glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
        const bool es2 = m_Level == kGfxLevelES2;
        const GLenum internalFormat = es2 ? desc.externalFormat : desc.internalFormat;
        if (desc.flags & gl::FormatDesc::kUseStorage)
        {
            if (dimension == kTexDim3D)
                glTexStorage3D(target, mipCount, desc.internalFormat, width, height, depth);
            else
                glTexStorage2D(target, mipCount, desc.internalFormat, width, height);
        }
        else if (desc.flags & gl::FormatDesc::kCompressed)
        {
            const int size = 0;
            if (dimension == kTexDim3D)
                glTexImage3D(
                    target, 0, desc.internalFormat, width, height, depth, 0, desc.externalFormat, desc.type, nullptr);
            else if (dimension == kTexDimCUBE)
            {
                for (int face = 0; face < 6; ++face)
                    glCompressedTexImage2D(
                        GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, desc.internalFormat, width, height, 0, size, nullptr);
            }
            else
                glCompressedTexImage2D(target, 0, desc.internalFormat, width, height, 0, size, nullptr);
        }
        else
        {
            if (dimension == kTexDim3D)
                glTexImage3D(
                    target, 0, internalFormat, width, height, depth, 0, desc.externalFormat, desc.type, nullptr);
            else if (dimension == kTexDimCUBE)
            {
                for (int face = 0; face < 6; ++face)
                    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internalFormat, width, height, 0,
                        desc.externalFormat, desc.type, nullptr);
            }
            else
                glTexImage2D(target, 0, internalFormat, width, height, 0, desc.externalFormat, desc.type, nullptr);
            if (mipCount > 1)
                glGenerateMipmap(target);
        }
    }
    BindTexture(savedTexture, savedDimension);
    return mipCount;
}

unsigned ApiGLES::CreateTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int count, int width,
    int height, int depth, int* mipCountUsed)
{
    const unsigned texture = GenTexture(dimension);
    const int used = CreateTexture(texture, dimension, format, mipCount, count, width, height, depth);
    if (mipCountUsed != nullptr)
        *mipCountUsed = used;
    return texture;
}

void ApiGLES::TextureImage(unsigned texture, TextureDimension dimension, int face, gl::TexFormat format, int level,
    int width, int height, int depth, int imageSize, const void* data)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const unsigned unit = m_ActiveTextureUnit < kMaxTextureUnits ? m_ActiveTextureUnit : 0;
    const unsigned savedTexture = m_TextureBindings[unit];
    const TextureDimension savedDimension = m_TextureDimensions[unit];
    BindTexture(texture, dimension);
    const GLenum target = face < 0 ? translate->GetTextureTarget(dimension)
                                   : static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
    const bool compressed = (desc.flags & gl::FormatDesc::kCompressed) != 0;
    if (desc.flags & gl::FormatDesc::kUseStorage)
    {
        if (compressed)
            glCompressedTexSubImage2D(target, level, 0, 0, width, height, desc.internalFormat, imageSize, data);
        else if (dimension == kTexDim3D)
            glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, data);
        else
            glTexSubImage2D(target, level, 0, 0, width, height, desc.externalFormat, desc.type, data);
    }
    else
    {
        const GLenum internalFormat = m_Level == kGfxLevelES2 ? desc.externalFormat : desc.internalFormat;
        if (compressed)
            glCompressedTexImage2D(target, level, desc.internalFormat, width, height, 0, imageSize, data);
        else if (dimension == kTexDim3D)
            glTexImage3D(target, level, internalFormat, width, height, depth, 0, desc.externalFormat, desc.type, data);
        else
            glTexImage2D(target, level, internalFormat, width, height, 0, desc.externalFormat, desc.type, data);
    }
    BindTexture(savedTexture, savedDimension);
}

void ApiGLES::TextureSubImage(unsigned texture, TextureDimension dimension, gl::TexFormat format, int level, int x,
    int y, int z, int width, int height, int depth, int imageSize, const void* data)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const unsigned unit = m_ActiveTextureUnit < kMaxTextureUnits ? m_ActiveTextureUnit : 0;
    const unsigned savedTexture = m_TextureBindings[unit];
    const TextureDimension savedDimension = m_TextureDimensions[unit];
    BindTexture(texture, dimension);
    const GLenum target = translate->GetTextureTarget(dimension);
    if (desc.flags & gl::FormatDesc::kCompressed)
        glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, imageSize, data);
    else if (dimension == kTexDim3D)
        glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, data);
    else
        glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, data);
    BindTexture(savedTexture, savedDimension);
}

void ApiGLES::GenerateMipmap(unsigned texture, TextureDimension dimension)
{
    const unsigned unit = m_ActiveTextureUnit < kMaxTextureUnits ? m_ActiveTextureUnit : 0;
    const unsigned savedTexture = m_TextureBindings[unit];
    const TextureDimension savedDimension = m_TextureDimensions[unit];
    BindTexture(texture, dimension);
    glGenerateMipmap(translate->GetTextureTarget(dimension));
    BindTexture(savedTexture, savedDimension);
}

void ApiGLES::TextureSampler(unsigned, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
    int anisotropy, float mipBias, bool hasMipmaps, ShadowSamplingMode shadow, gl::TextureSrgbDecode decode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = translate->GetTextureTarget(dimension);
    const GLint glWrap = TranslateGLES::Wrap(wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.has3DTexture)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, glWrap);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, TranslateGLES::FilterMag(filter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, TranslateGLES::FilterMin(filter, hasMipmaps));
    if (caps.hasAnisoFilter && anisotropy > 0)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisotropy));
    if (caps.hasMipLevelBias)
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);
    if (caps.hasNativeShadowMap)
    {
        if (shadow == kShadowSamplingRawDepth)
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        else if (shadow == kShadowSamplingCompareDepths)
        {
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.gles.hasTextureSRGBDecode)
    {
        if (decode == gl::kTextureSrgbDecode)
            glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_DECODE_EXT);
        else if (decode == gl::kTextureSrgbSkipDecode)
            glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
}

void ApiGLES::TextureSwizzle(unsigned, TextureDimension dimension, gl::TextureSwizzleFunc swizzle)
{
    const GLenum target = translate->GetTextureTarget(dimension);
    const int32_t* sources = TranslateGLES::GetTextureSwizzle(swizzle);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, sources[0]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, sources[1]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, sources[2]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, sources[3]);
}

unsigned ApiGLES::CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int anisotropy)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLint glWrap = TranslateGLES::Wrap(wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.has3DTexture)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, TranslateGLES::FilterMag(filter));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, TranslateGLES::FilterMin(filter, false));
    if (caps.hasAnisoFilter && anisotropy > 0)
        glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisotropy));
    return sampler;
}

void ApiGLES::DeleteSampler(unsigned& sampler)
{
    if (IsName(sampler))
    {
        for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        {
            if (m_SamplerBindings[unit] == sampler)
                m_SamplerBindings[unit] = gl::kDeletedName;
        }
        glDeleteSamplers(1, &sampler);
    }
    sampler = gl::kDeletedName;
}

void ApiGLES::BindSampler(unsigned unit, unsigned sampler)
{
    if (m_StateCacheValid && m_SamplerBindings[unit] == sampler)
        return;
    m_SamplerBindings[unit] = sampler;
    glBindSampler(unit, sampler);
}

// Buffers.

unsigned ApiGLES::BindMemoryBuffer(unsigned buffer, gl::BufferTarget target)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.useActualBufferTargetForUploads)
        target = static_cast<gl::BufferTarget>(g.bufferUploadTarget);
    const GLenum glTarget = translate->GetBufferTarget(target);
    if (target < gl::kBufferTargetSingleBindingCount)
    {
        if (m_StateCacheValid && m_BufferBindings[target] == buffer)
            return glTarget;
        m_BufferBindings[target] = buffer;
    }
    glBindBuffer(glTarget, buffer);
    return glTarget;
}

void ApiGLES::UnbindMemoryBuffer(gl::BufferTarget target)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.useActualBufferTargetForUploads)
        target = static_cast<gl::BufferTarget>(g.bufferUploadTarget);
    if (target < gl::kBufferTargetSingleBindingCount)
        m_BufferBindings[target] = 0;
    glBindBuffer(translate->GetBufferTarget(target), 0);
}

namespace
{
void BindFiltered(ApiGLES& api, bool cacheValid, unsigned* bindings, gl::BufferTarget target, unsigned buffer)
{
    if (cacheValid && bindings[target] == buffer)
        return;
    bindings[target] = buffer;
    api.glBindBuffer(api.translate->GetBufferTarget(target), buffer);
}
} // namespace

void ApiGLES::BindElementArrayBuffer(unsigned buffer)
{
    if (m_StateCacheValid && m_BufferBindings[gl::kElementArrayBuffer] == buffer)
        return;
    BindFiltered(*this, false, m_BufferBindings, gl::kElementArrayBuffer, buffer);
    // The built-in matrices are sent again with the next draw after an index-buffer change.
    if (g_DeviceStateGLES != nullptr)
        g_DeviceStateGLES->transformState.dirtyFlags |= TransformStateGLES::kAllDirty;
}

void ApiGLES::BindArrayBuffer(unsigned buffer)
{
    BindFiltered(*this, m_StateCacheValid, m_BufferBindings, gl::kArrayBuffer, buffer);
}

void ApiGLES::BindReadBuffer(unsigned buffer)
{
    BindFiltered(*this, m_StateCacheValid, m_BufferBindings, gl::kCopyReadBuffer, buffer);
}

void ApiGLES::BindDrawIndirectBuffer(unsigned buffer)
{
    BindFiltered(*this, m_StateCacheValid, m_BufferBindings, gl::kDrawIndirectBuffer, buffer);
}

namespace
{
void BindIndexed(ApiGLES& api, bool cacheValid, unsigned* bindings, GLenum target, unsigned index, unsigned buffer)
{
    if (cacheValid && bindings[index] == buffer)
        return;
    bindings[index] = buffer;
    api.glBindBufferBase(target, index, buffer);
}
} // namespace

void ApiGLES::BindUniformBuffer(unsigned index, unsigned buffer)
{
    BindIndexed(*this, m_StateCacheValid, m_UniformBufferBindings, GL_UNIFORM_BUFFER, index, buffer);
}

void ApiGLES::BindTransformFeedbackBuffer(unsigned index, unsigned buffer)
{
    BindIndexed(
        *this, m_StateCacheValid, m_TransformFeedbackBufferBindings, GL_TRANSFORM_FEEDBACK_BUFFER, index, buffer);
}

void ApiGLES::BindShaderStorageBuffer(unsigned index, unsigned buffer)
{
    BindIndexed(*this, m_StateCacheValid, m_ShaderStorageBufferBindings, GL_SHADER_STORAGE_BUFFER, index, buffer);
}

void ApiGLES::BindAtomicCounterBuffer(unsigned index, unsigned buffer)
{
    BindIndexed(*this, m_StateCacheValid, m_AtomicCounterBufferBindings, GL_ATOMIC_COUNTER_BUFFER, index, buffer);
}

unsigned ApiGLES::CreateBuffer(gl::BufferTarget target, ptrdiff_t size, const void* data, unsigned usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferData(glTarget, size, data, usage);
    if (GetGraphicsCaps().gles.unbindBufferAfterUpload)
        UnbindMemoryBuffer(target);
    return buffer;
}

void ApiGLES::RecreateBuffer(unsigned buffer, gl::BufferTarget target, ptrdiff_t size, const void* data, unsigned usage)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferData(glTarget, size, data, usage);
    if (GetGraphicsCaps().gles.unbindBufferAfterUpload)
        UnbindMemoryBuffer(target);
}

void ApiGLES::UploadBufferSubData(
    unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t size, const void* data)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferSubData(glTarget, offset, size, data);
    if (GetGraphicsCaps().gles.unbindBufferAfterUpload)
        UnbindMemoryBuffer(target);
}

void* ApiGLES::MapBuffer(unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t length, unsigned access)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    void* mapped = glMapBufferRange(glTarget, offset, length, access);
    if (GetGraphicsCaps().gles.unbindBufferAfterUpload)
        UnbindMemoryBuffer(target);
    return mapped;
}

void ApiGLES::UnmapBuffer(unsigned buffer, gl::BufferTarget target)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glUnmapBuffer(glTarget);
    if (GetGraphicsCaps().gles.unbindBufferAfterUpload)
        UnbindMemoryBuffer(target);
}

void ApiGLES::FlushBuffer(unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t length)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glFlushMappedBufferRange(glTarget, offset, length);
    if (GetGraphicsCaps().gles.unbindBufferAfterUpload)
        UnbindMemoryBuffer(target);
}

void ApiGLES::CopyBufferSubData(
    unsigned source, unsigned destination, ptrdiff_t sourceOffset, ptrdiff_t destinationOffset, ptrdiff_t size)
{
    BindFiltered(*this, m_StateCacheValid, m_BufferBindings, gl::kCopyWriteBuffer, destination);
    BindReadBuffer(source);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sourceOffset, destinationOffset, size);
}

void ApiGLES::ClearBuffer(unsigned buffer, gl::BufferTarget target)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    const uint32_t zero = 0;
    glClearBufferData(glTarget, GL_R32UI, GL_RED, GL_UNSIGNED_INT, &zero);
}

void ApiGLES::ClearBufferSubData(unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t size)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (g.hasClearBufferObject)
    {
        const GLenum glTarget = BindMemoryBuffer(buffer, target);
        const uint32_t zero = 0;
        glClearBufferSubData(glTarget, GL_R32UI, offset, size, GL_RED, GL_UNSIGNED_INT, &zero);
    }
    else if (g.hasMapbufferRange)
    {
        void* mapped = MapBuffer(buffer, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        if (mapped != nullptr)
            memset(mapped, 0, static_cast<size_t>(size) & ~static_cast<size_t>(3));
        UnmapBuffer(buffer, target);
    }
}

void ApiGLES::DeleteBuffer(unsigned& buffer)
{
    if (IsName(buffer))
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        const GraphicsCapsGLES& g = caps.gles;
        auto unbind = [&](gl::BufferTarget target, bool available)
        {
            if (available && m_BufferBindings[target] == buffer)
            {
                m_BufferBindings[target] = 0;
                glBindBuffer(translate->GetBufferTarget(target), 0);
            }
        };
        unbind(gl::kArrayBuffer, true);
        unbind(gl::kElementArrayBuffer, true);
        unbind(gl::kQueryBuffer, g.hasQueryBufferObject);
        unbind(gl::kParameterBuffer, g.hasIndirectParameters);
        unbind(gl::kCopyReadBuffer, g.hasCopyBuffer);
        unbind(gl::kCopyWriteBuffer, g.hasCopyBuffer);
        unbind(gl::kDispatchIndirectBuffer, caps.hasComputeShaders);
        unbind(gl::kDrawIndirectBuffer, g.hasDrawIndirect);
        auto unbindIndexed = [&](unsigned* bindings, int count, GLenum target, bool available)
        {
            for (int index = 0; available && index < count; ++index)
            {
                if (bindings[index] == buffer)
                {
                    bindings[index] = 0;
                    glBindBufferBase(target, index, 0);
                }
            }
        };
        unbindIndexed(m_UniformBufferBindings, kMaxUniformBufferBindings, GL_UNIFORM_BUFFER, g.hasUniformBuffer);
        unbindIndexed(m_TransformFeedbackBufferBindings, kMaxTransformFeedbackBufferBindings,
            GL_TRANSFORM_FEEDBACK_BUFFER, caps.hasTransformFeedback);
        unbindIndexed(m_ShaderStorageBufferBindings, kMaxShaderStorageBufferBindings, GL_SHADER_STORAGE_BUFFER,
            caps.hasComputeShaders);
        unbindIndexed(m_AtomicCounterBufferBindings, kMaxAtomicCounterBufferBindings, GL_ATOMIC_COUNTER_BUFFER,
            caps.hasComputeShaders);
        glDeleteBuffers(1, &buffer);
    }
    buffer = gl::kDeletedName;
}
