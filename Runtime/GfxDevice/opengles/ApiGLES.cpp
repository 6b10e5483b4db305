#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <cstring>

ApiGLES* gGL = nullptr;

namespace gl
{
void* GetCurrentContext()
{
    if (!HasEGL())
        return nullptr;
    const EGLFunctions& egl = GetEGLFunctions();
    return egl.GetCurrentContext != nullptr ? egl.GetCurrentContext() : nullptr;
}
} // namespace gl

namespace
{

bool IsESLevel3(GfxDeviceLevelGL level)
{
    return level >= kGfxLevelES3 && level <= kGfxLevelES31AEP;
}

bool IsDesktopLevel(GfxDeviceLevelGL level)
{
    return level >= kGfxLevelCore32 && level <= kGfxLevelCore45;
}

// For drivers that lose the array-buffer binding when an element-array buffer is bound.
PFNGLBINDBUFFERPROC s_RealBindBuffer = nullptr;
GLuint s_LastArrayBuffer = 0;

void GL_APIENTRY BindBufferRebindingArray(GLenum target, GLuint buffer)
{
    s_RealBindBuffer(target, buffer);
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        s_RealBindBuffer(GL_ARRAY_BUFFER, s_LastArrayBuffer);
    else if (target == GL_ARRAY_BUFFER)
        s_LastArrayBuffer = buffer;
}
} // namespace

void gles::ForgetBindWrapperArrayBuffer()
{
    s_LastArrayBuffer = 0;
}

ApiGLES::ApiGLES()
    : translate(VELTO_NEW(TranslateGLES, kMemGfxDevice)())
    , debug(VELTO_NEW(DebugGLES, kMemGfxDevice)(*this))
    , m_Level(kGfxLevelUninitialized)
    , m_CurrentProgram(0)
    , m_CurrentProgramUsesPatches(0)
    , m_CurrentVertexArray(0)
    , m_DefaultVertexArray(0)
    , m_EnabledVertexAttribs(0)
    , m_CullMode(kCullOff)
    , m_PatchVertices(0)
    , m_EnabledCaps(0)
    , m_CurrentStencilState(nullptr)
    , m_CurrentStencilRef(0)
    , m_PolygonModeWireframe(0)
    , m_ActiveTextureUnit(0)
    , m_Context(gl::GetCurrentContext())
    , m_StateCacheValid(false)
{
    GLFunctionTable& table = *this;
    memset(static_cast<void*>(&table), 0, sizeof(table));
    memset(m_FramebufferBindings, 0, sizeof(m_FramebufferBindings));
    memset(m_BufferBindings, 0, sizeof(m_BufferBindings));
    memset(m_UniformBufferBindings, 0, sizeof(m_UniformBufferBindings));
    memset(m_TransformFeedbackBufferBindings, 0, sizeof(m_TransformFeedbackBufferBindings));
    memset(m_ShaderStorageBufferBindings, 0, sizeof(m_ShaderStorageBufferBindings));
    memset(m_AtomicCounterBufferBindings, 0, sizeof(m_AtomicCounterBufferBindings));
    memset(m_VertexArrays, 0, sizeof(m_VertexArrays));
    memset(m_TextureBindings, 0, sizeof(m_TextureBindings));
    memset(m_SamplerBindings, 0, sizeof(m_SamplerBindings));
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        m_TextureDimensions[unit] = kTexDim2D;
}

ApiGLES::~ApiGLES()
{
    VELTO_DELETE(translate, kMemGfxDevice);
    VELTO_DELETE(debug, kMemGfxDevice);
    if (gGL == this)
        gGL = nullptr;
}

void ApiGLES::Init(const GfxContextGLES& context, GfxDeviceLevelGL& level)
{
    m_Context = context.nativeContext != nullptr ? context.nativeContext : gl::GetCurrentContext();
    gGL = this;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.featureLevel = level;
    m_Level = level;
    Load(level);
    gles::InitCaps(this, &caps, level);
    m_Level = level;
    translate->Init(caps, level);
    if (caps.gles.rebindArrayBufferAfterElementBind && glBindBuffer != BindBufferRebindingArray)
    {
        s_RealBindBuffer = glBindBuffer;
        glBindBuffer = BindBufferRebindingArray;
    }
    gles::InitRenderTextureFormatSupport(this, &caps);
    if (caps.gles.hasDebugOutput)
        debug->Init(*this);
}

namespace
{
typedef void* (*Resolver)(const char* name);

template<typename T>
void Fetch(T& slot, const char* name, Resolver resolver)
{
    slot = reinterpret_cast<T>(resolver(name));
}

// Fills the slot only while it is still empty.
template<typename T>
void FetchIfEmpty(T& slot, const char* name, Resolver resolver = gles::GetProcAddress)
{
    if (slot == nullptr)
        slot = reinterpret_cast<T>(resolver(name));
}
} // namespace

void ApiGLES::Load(GfxDeviceLevelGL level)
{
    m_Level = level;
    const Resolver core = gles::GetProcAddress_core;
    const Resolver ext = gles::GetProcAddress;
#define VELTO_GL_FETCH(name, type) Fetch(name, #name, core);
    VELTO_GLES_CORE_FUNCTIONS(VELTO_GL_FETCH)
    if (IsESLevel3(level))
    {
        VELTO_GLES3_FUNCTIONS(VELTO_GL_FETCH)
    }
#undef VELTO_GL_FETCH

    // The entry points of the higher levels that the device's compute, indirect-draw, uniform and
    // desktop paths call; their capabilities are cleared when these stay empty.
    if (level == kGfxLevelES31 || level == kGfxLevelES31AEP || level >= kGfxLevelCore32)
    {
        Resolver resolver = level >= kGfxLevelCore32 ? ext : core;
        FetchIfEmpty(glDispatchCompute, "glDispatchCompute", resolver);
        FetchIfEmpty(glDispatchComputeIndirect, "glDispatchComputeIndirect", resolver);
        FetchIfEmpty(glMemoryBarrier, "glMemoryBarrier", resolver);
        FetchIfEmpty(glBindImageTexture, "glBindImageTexture", resolver);
        FetchIfEmpty(glProgramUniform1i, "glProgramUniform1i", resolver);
        FetchIfEmpty(glProgramUniform1iv, "glProgramUniform1iv", resolver);
        FetchIfEmpty(glProgramUniform1fv, "glProgramUniform1fv", resolver);
        FetchIfEmpty(glProgramUniform4fv, "glProgramUniform4fv", resolver);
        FetchIfEmpty(glProgramUniform4iv, "glProgramUniform4iv", resolver);
        FetchIfEmpty(glProgramUniformMatrix4fv, "glProgramUniformMatrix4fv", resolver);
        FetchIfEmpty(glProgramUniform2fv, "glProgramUniform2fv", resolver);
        FetchIfEmpty(glProgramUniform3fv, "glProgramUniform3fv", resolver);
        FetchIfEmpty(glProgramUniform2iv, "glProgramUniform2iv", resolver);
        FetchIfEmpty(glProgramUniform3iv, "glProgramUniform3iv", resolver);
        FetchIfEmpty(glProgramUniform1uiv, "glProgramUniform1uiv", resolver);
        FetchIfEmpty(glProgramUniform2uiv, "glProgramUniform2uiv", resolver);
        FetchIfEmpty(glProgramUniform3uiv, "glProgramUniform3uiv", resolver);
        FetchIfEmpty(glProgramUniform4uiv, "glProgramUniform4uiv", resolver);
        FetchIfEmpty(glProgramUniformMatrix2fv, "glProgramUniformMatrix2fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix3fv, "glProgramUniformMatrix3fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix2x3fv, "glProgramUniformMatrix2x3fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix2x4fv, "glProgramUniformMatrix2x4fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix3x2fv, "glProgramUniformMatrix3x2fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix3x4fv, "glProgramUniformMatrix3x4fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix4x2fv, "glProgramUniformMatrix4x2fv", resolver);
        FetchIfEmpty(glProgramUniformMatrix4x3fv, "glProgramUniformMatrix4x3fv", resolver);
        FetchIfEmpty(glGetProgramInterfaceiv, "glGetProgramInterfaceiv", resolver);
        FetchIfEmpty(glGetProgramResourceName, "glGetProgramResourceName", resolver);
        FetchIfEmpty(glGetProgramResourceiv, "glGetProgramResourceiv", resolver);
        FetchIfEmpty(glDrawArraysIndirect, "glDrawArraysIndirect", resolver);
        FetchIfEmpty(glDrawElementsIndirect, "glDrawElementsIndirect", resolver);
        FetchIfEmpty(glTexStorage2DMultisample, "glTexStorage2DMultisample", resolver);
    }
    if (level == kGfxLevelES31AEP)
        FetchIfEmpty(glPatchParameteri, "glPatchParameteri", core);
    if (level >= kGfxLevelCore32)
    {
        FetchIfEmpty(glPatchParameteri, "glPatchParameteri", ext);
        FetchIfEmpty(glPolygonMode, "glPolygonMode", ext);
        FetchIfEmpty(glClearDepth, "glClearDepth", ext);
        FetchIfEmpty(glDrawBuffer, "glDrawBuffer", ext);
        FetchIfEmpty(glVertexAttribLPointer, "glVertexAttribLPointer", ext);
    }
    if (QueryExtension("GL_ARB_clear_buffer_object"))
    {
        FetchIfEmpty(glClearBufferData, "glClearBufferData");
        FetchIfEmpty(glClearBufferSubData, "glClearBufferSubData");
    }
    if (QueryExtension("GL_ARB_draw_indirect"))
    {
        FetchIfEmpty(glDrawArraysIndirect, "glDrawArraysIndirect");
        FetchIfEmpty(glDrawElementsIndirect, "glDrawElementsIndirect");
    }
    if (QueryExtension("GL_ARB_compute_shader"))
        FetchIfEmpty(glDispatchCompute, "glDispatchCompute");
    if (QueryExtension("GL_ARB_shader_image_load_store"))
    {
        FetchIfEmpty(glMemoryBarrier, "glMemoryBarrier");
        FetchIfEmpty(glBindImageTexture, "glBindImageTexture");
    }
    if (QueryExtension("GL_EXT_tessellation_shader") || QueryExtension("GL_OES_tessellation_shader"))
    {
        FetchIfEmpty(glPatchParameteri, "glPatchParameteriEXT");
        FetchIfEmpty(glPatchParameteri, "glPatchParameteriOES");
    }

    // Extension fallbacks, through the context's resolver.
    if (QueryExtension("GL_EXT_buffer_storage") || QueryExtension("GL_ARB_buffer_storage"))
    {
        FetchIfEmpty(glBufferStorage, "glBufferStorage");
        FetchIfEmpty(glBufferStorage, "glBufferStorageEXT");
    }
    if (QueryExtension("GL_EXT_multisampled_render_to_texture"))
    {
        // Replaces the core entry whenever found: the core one cannot render to textures.
        if (PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC found
            = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(ext("glRenderbufferStorageMultisampleEXT")))
            glRenderbufferStorageMultisample = found;
        FetchIfEmpty(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    }
    if (QueryExtension("GL_IMG_multisampled_render_to_texture"))
    {
        FetchIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
        FetchIfEmpty(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    }
    if (QueryExtension("GL_APPLE_framebuffer_multisample"))
    {
        FetchIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        FetchIfEmpty(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    }
    if (level == kGfxLevelES2 && QueryExtension("GL_NV_framebuffer_multisample")
        && QueryExtension("GL_NV_framebuffer_blit"))
        FetchIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    if (QueryExtension("GL_KHR_debug"))
    {
        const bool es = level >= kGfxLevelES2 && level <= kGfxLevelES31AEP;
        if (es || IsDesktopLevel(level))
        {
            FetchIfEmpty(glDebugMessageControl, es ? "glDebugMessageControlKHR" : "glDebugMessageControl");
            FetchIfEmpty(glDebugMessageCallback, es ? "glDebugMessageCallbackKHR" : "glDebugMessageCallback");
            FetchIfEmpty(glDebugMessageInsert, es ? "glDebugMessageInsertKHR" : "glDebugMessageInsert");
            FetchIfEmpty(glObjectLabel, es ? "glObjectLabelKHR" : "glObjectLabel");
            FetchIfEmpty(glGetObjectLabel, es ? "glGetObjectLabelKHR" : "glGetObjectLabel");
            FetchIfEmpty(glPushDebugGroup, es ? "glPushDebugGroupKHR" : "glPushDebugGroup");
            FetchIfEmpty(glPopDebugGroup, es ? "glPopDebugGroupKHR" : "glPopDebugGroup");
        }
    }
    if ((glDebugMessageControl == nullptr || glDebugMessageCallback == nullptr)
        && QueryExtension("GL_ARB_debug_output"))
    {
        FetchIfEmpty(glDebugMessageControl, "glDebugMessageControlARB");
        FetchIfEmpty(glDebugMessageCallback, "glDebugMessageCallbackARB");
        FetchIfEmpty(glDebugMessageInsert, "glDebugMessageInsertARB");
    }
    if (QueryExtension("GL_EXT_debug_marker"))
    {
        FetchIfEmpty(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
        FetchIfEmpty(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
    if (QueryExtension("GL_EXT_debug_label"))
    {
        FetchIfEmpty(glLabelObjectEXT, "glLabelObjectEXT");
        FetchIfEmpty(glGetObjectLabelEXT, "glGetObjectLabelEXT");
    }
    if (QueryExtension("GL_EXT_disjoint_timer_query"))
    {
        FetchIfEmpty(glGenQueries, "glGenQueriesEXT");
        FetchIfEmpty(glDeleteQueries, "glDeleteQueriesEXT");
        FetchIfEmpty(glBeginQuery, "glBeginQueryEXT");
        FetchIfEmpty(glEndQuery, "glEndQueryEXT");
        FetchIfEmpty(glQueryCounter, "glQueryCounterEXT");
        FetchIfEmpty(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
        FetchIfEmpty(glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    }
    if (QueryExtension("GL_NV_timer_query"))
    {
        FetchIfEmpty(glGenQueries, "glGenQueriesEXT");
        FetchIfEmpty(glDeleteQueries, "glDeleteQueriesEXT");
        FetchIfEmpty(glQueryCounter, "glQueryCounterNV");
        FetchIfEmpty(glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    }
    if (level == kGfxLevelES2)
    {
        if (QueryExtension("GL_OES_texture_3D"))
        {
            FetchIfEmpty(glTexImage3D, "glTexImage3DOES");
            FetchIfEmpty(glTexSubImage3D, "glTexSubImage3DOES");
        }
        if (QueryExtension("GL_OES_vertex_array_object"))
        {
            FetchIfEmpty(glBindVertexArray, "glBindVertexArrayOES");
            FetchIfEmpty(glDeleteVertexArrays, "glDeleteVertexArraysOES");
            FetchIfEmpty(glGenVertexArrays, "glGenVertexArraysOES");
        }
        if (QueryExtension("GL_EXT_disjoint_timer_query"))
            FetchIfEmpty(glGenQueries, "glGenQueriesEXT");
        if (QueryExtension("GL_EXT_draw_buffers"))
            FetchIfEmpty(glDrawBuffers, "glDrawBuffersEXT");
        else if (QueryExtension("GL_NV_draw_buffers"))
            FetchIfEmpty(glDrawBuffers, "glDrawBuffersNV");
        if (QueryExtension("GL_NV_read_buffer"))
            FetchIfEmpty(glReadBuffer, "glReadBufferNV");
        if (QueryExtension("GL_NV_framebuffer_blit"))
            FetchIfEmpty(glBlitFramebuffer, "glBlitFramebufferNV");
        if (QueryExtension("GL_EXT_discard_framebuffer"))
            FetchIfEmpty(glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
        if (QueryExtension("GL_EXT_map_buffer_range"))
        {
            FetchIfEmpty(glMapBufferRange, "glMapBufferRangeEXT");
            FetchIfEmpty(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
            FetchIfEmpty(glUnmapBuffer, "glUnmapBufferOES");
            FetchIfEmpty(glUnmapBuffer, "glUnmapBufferEXT");
        }
        if (QueryExtension("GL_OES_mapbuffer"))
        {
            FetchIfEmpty(glMapBuffer, "glMapBufferOES");
            FetchIfEmpty(glUnmapBuffer, "glUnmapBufferOES");
        }
        if (QueryExtension("GL_OES_get_program_binary"))
        {
            FetchIfEmpty(glGetProgramBinary, "glGetProgramBinaryOES");
            FetchIfEmpty(glProgramBinary, "glProgramBinaryOES");
        }
    }
    if (level < kGfxLevelES2 || level > kGfxLevelES31AEP)
        return;
    if (QueryExtension("GL_OES_draw_elements_base_vertex"))
    {
        FetchIfEmpty(glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        FetchIfEmpty(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (QueryExtension("GL_EXT_draw_elements_base_vertex"))
    {
        FetchIfEmpty(glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        FetchIfEmpty(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (QueryExtension("GL_ARB_sparse_texture"))
        FetchIfEmpty(glTexPageCommitment, "glTexPageCommitmentARB");
    else if (QueryExtension("GL_EXT_sparse_texture"))
        FetchIfEmpty(glTexPageCommitment, "glTexPageCommitmentEXT");
    if (QueryExtension("GL_EXT_texture_storage"))
    {
        FetchIfEmpty(glTexStorage2D, "glTexStorage2DEXT");
        FetchIfEmpty(glTexStorage3D, "glTexStorage3DEXT");
    }
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        FetchIfEmpty(glBlendBarrier, "glBlendBarrierKHR");
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        FetchIfEmpty(glBlendBarrier, "glBlendBarrierNV");
}

bool ApiGLES::QueryExtension(const char* name) const
{
    if (HasARGV("no-extensions") || glGetString == nullptr)
        return false;
    if (m_Level <= kGfxLevelES2 || glGetStringi == nullptr)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (extensions == nullptr)
            return false;
        const size_t length = strlen(name);
        for (const char* found = strstr(extensions, name); found != nullptr; found = strstr(found + 1, name))
        {
            // Only a whole name counts: the next character ends it. The character before is not
            // looked at.
            const char next = found[length];
            if (next == ' ' || next == '\0')
                return true;
        }
        return false;
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (extension != nullptr && strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

std::string ApiGLES::GetExtensionString() const
{
    if (glGetString == nullptr)
        return std::string();
    if (m_Level <= kGfxLevelES2 || glGetStringi == nullptr)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions != nullptr ? std::string(extensions) : std::string();
    }
    std::string result;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (extension == nullptr)
            continue;
        result += ' ';
        result += extension;
    }
    return result;
}

const char* ApiGLES::GetDriverString(gl::DriverQuery query) const
{
    const GLubyte* text = glGetString(GL_VENDOR + query);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int ApiGLES::QueryCap(unsigned cap) const
{
    // A query GL refuses leaves the value untouched.
    GLint value = 0;
    glGetIntegerv(cap, &value);
    return value;
}

bool ApiGLES::Check(unsigned, const char*, unsigned) const
{
    return m_Context == gl::GetCurrentContext() && m_Level != kGfxLevelUninitialized;
}
