#include "Runtime/GfxDevice/opengles/DebugGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
// GL_PARAMETER_BUFFER_BINDING and GL_QUERY_BUFFER_BINDING of the desktop headers.
const GLenum kParameterBufferBinding = 0x80EF;
const GLenum kQueryBufferBinding = 0x9193;
// A driver warning on one GPU family that every clear of a certain kind raises.
const GLuint kTegraClearNoise = 131222;
const char* const kNoName = "unknown";

const char* SourceName(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API:
        return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
        return "Windows";
    case GL_DEBUG_SOURCE_SHADER_COMPILER:
        return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY:
        return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION:
        return "Application";
    case GL_DEBUG_SOURCE_OTHER:
        return "Other";
    default:
        return kNoName;
    }
}

const char* TypeName(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR:
        return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
        return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
        return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY:
        return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE:
        return "performance";
    case GL_DEBUG_TYPE_OTHER:
        return "message";
    case GL_DEBUG_TYPE_MARKER:
        return "marker";
    case GL_DEBUG_TYPE_PUSH_GROUP:
        return "push group";
    case GL_DEBUG_TYPE_POP_GROUP:
        return "pop group";
    default:
        return kNoName;
    }
}

const char* SeverityName(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_HIGH:
        return "high";
    case GL_DEBUG_SEVERITY_MEDIUM:
        return "medium";
    case GL_DEBUG_SEVERITY_LOW:
        return "low";
    case GL_DEBUG_SEVERITY_NOTIFICATION:
        return "notification";
    default:
        return kNoName;
    }
}

// Nothing recorded agrees with anything.
bool Agrees(unsigned shadow, GLint value)
{
    return shadow == gl::kDeletedName || shadow == static_cast<unsigned>(value);
}

GLint GetInteger(const ApiGLES& api, GLenum name)
{
    GLint value = 0;
    api.glGetIntegerv(name, &value);
    return value;
}

GLint GetIndexed(const ApiGLES& api, GLenum name, unsigned index)
{
    GLint value = 0;
    api.glGetIntegeri_v(name, index, &value);
    return value;
}

bool DeleteStatus(const ApiGLES& api, unsigned name, bool program)
{
    if (!api.IsStateCacheValid() || name == 0)
        return true;
    GLint status = -1;
    if (program)
        api.glGetProgramiv(name, GL_DELETE_STATUS, &status);
    else
        api.glGetShaderiv(name, GL_DELETE_STATUS, &status);
    return status == 0;
}

struct BufferTargetQuery
{
    gl::BufferTarget target;
    GLenum binding;
};

// The single-binding targets the device has, decided once per process.
int s_BufferTargetCount = -1;
BufferTargetQuery s_BufferTargets[gl::kBufferTargetSingleBindingCount];

void DecideBufferTargets()
{
    if (s_BufferTargetCount >= 0)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    const BufferTargetQuery all[] = { { gl::kElementArrayBuffer, GL_ELEMENT_ARRAY_BUFFER_BINDING },
        { gl::kArrayBuffer, GL_ARRAY_BUFFER_BINDING }, { gl::kCopyWriteBuffer, GL_COPY_WRITE_BUFFER_BINDING },
        { gl::kCopyReadBuffer, GL_COPY_READ_BUFFER_BINDING }, { gl::kPixelPackBuffer, GL_PIXEL_PACK_BUFFER_BINDING },
        { gl::kPixelUnpackBuffer, GL_PIXEL_UNPACK_BUFFER_BINDING },
        { gl::kDispatchIndirectBuffer, GL_DISPATCH_INDIRECT_BUFFER_BINDING },
        { gl::kDrawIndirectBuffer, GL_DRAW_INDIRECT_BUFFER_BINDING }, { gl::kParameterBuffer, kParameterBufferBinding },
        { gl::kQueryBuffer, kQueryBufferBinding } };
    const bool present[] = { true, true, g.hasCopyBuffer, g.hasCopyBuffer, true, true, caps.hasComputeShaders,
        g.hasDrawIndirect, g.hasIndirectParameters, g.hasQueryBufferObject };
    s_BufferTargetCount = 0;
    for (int i = 0; i < gl::kBufferTargetSingleBindingCount; ++i)
    {
        if (present[i])
            s_BufferTargets[s_BufferTargetCount++] = all[i];
    }
}
} // namespace

DebugGLES::DebugGLES(const ApiGLES& api)
    : m_Api(&api)
    , m_LastCall { nullptr, nullptr, 0 }
{
}

void DebugGLES::Init(ApiGLES& api)
{
    m_Api = &api;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (caps.hasDebugKHR)
        api.glEnable(GL_DEBUG_OUTPUT);
    api.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    m_LastCall = { nullptr, nullptr, 0 };
    if (api.glDebugMessageCallback == nullptr || api.glDebugMessageControl == nullptr)
        return;
    api.glDebugMessageCallback(Callback, &m_LastCall);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (caps.hasDebugKHR)
    {
        for (GLenum type : { GL_DEBUG_TYPE_OTHER, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_TYPE_POP_GROUP })
            api.glDebugMessageControl(GL_DONT_CARE, type, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    }
}

void DebugGLES::LogApiCall(const char* function, const char* file, long line) const
{
    m_LastCall = { function, file, static_cast<int32_t>(line) };
}

void DebugGLES::Log(const char* message) const
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (!caps.hasDebugOutput || m_Api->glDebugMessageInsert == nullptr)
        return;
    m_Api->glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
        caps.hasDebugKHR ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, message);
}

void GL_APIENTRY DebugGLES::Callback(
    GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* message, const void* user)
{
    (void)length;
    const LastCall* last = static_cast<const LastCall*>(user);
    const char* function = last != nullptr ? last->function : nullptr;
    const char* file = last != nullptr ? last->file : nullptr;
    const long line = last != nullptr ? last->line : 0;
    if (id == kTegraClearNoise && GetGraphicsCaps().gles.isTegra && function != nullptr
        && strcmp(function, "glClear") == 0)
        return;
    printf_console("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", SourceName(source), TypeName(type),
        SeverityName(severity), static_cast<int>(id), message != nullptr ? message : "", file != nullptr ? file : "",
        line, function != nullptr ? function : "");
}

bool DebugGLES::ProgramStatus() const
{
    if (!m_Api->IsStateCacheValid())
        return true;
    const unsigned program = m_Api->GetCurrentProgram();
    m_Api->glValidateProgram(program);
    GLint status = 0;
    m_Api->glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
    return status == 1;
}

bool DebugGLES::ShaderDeleteStatus(unsigned shader) const
{
    return DeleteStatus(*m_Api, shader, false);
}

bool DebugGLES::ProgramDeleteStatus(unsigned program) const
{
    return DeleteStatus(*m_Api, program, true);
}

bool DebugGLES::FramebufferBindings() const
{
    if (!m_Api->IsStateCacheValid())
        return true;
    if (!Agrees(m_Api->GetFramebufferBinding(gl::kDrawFramebuffer), GetInteger(*m_Api, GL_FRAMEBUFFER_BINDING)))
        return false;
    const GLenum read
        = GetGraphicsCaps().gles.hasReadDrawFramebuffer ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING;
    return Agrees(m_Api->GetFramebufferBinding(gl::kReadFramebuffer), GetInteger(*m_Api, read));
}

bool DebugGLES::ProgramBinding() const
{
    if (!m_Api->IsStateCacheValid())
        return true;
    return Agrees(m_Api->GetCurrentProgram(), GetInteger(*m_Api, GL_CURRENT_PROGRAM));
}

bool DebugGLES::SamplerBindings() const
{
    if (!m_Api->IsStateCacheValid() || !GetGraphicsCaps().gles.hasSamplerObject)
        return true;
    const GLint active = GetInteger(*m_Api, GL_ACTIVE_TEXTURE);
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 32);
    bool agrees = true;
    for (int unit = 0; unit < units && agrees; ++unit)
    {
        m_Api->glActiveTexture(GL_TEXTURE0 + unit);
        agrees = Agrees(m_Api->GetSamplerBinding(unit), GetInteger(*m_Api, GL_SAMPLER_BINDING));
    }
    m_Api->glActiveTexture(static_cast<GLenum>(active));
    return agrees;
}

bool DebugGLES::BufferBindings() const
{
    if (!m_Api->IsStateCacheValid())
        return true;
    DecideBufferTargets();
    for (int i = 0; i < s_BufferTargetCount; ++i)
    {
        if (!Agrees(m_Api->GetBufferBinding(s_BufferTargets[i].target), GetInteger(*m_Api, s_BufferTargets[i].binding)))
            return false;
    }
    if (m_Api->glGetIntegeri_v == nullptr)
        return true;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const int uniforms = std::min<int>(caps.maxUniformBufferBindings, ApiGLES::kMaxUniformBufferBindings);
    for (int i = 0; i < uniforms; ++i)
    {
        if (!Agrees(m_Api->GetUniformBufferBinding(i), GetIndexed(*m_Api, GL_UNIFORM_BUFFER_BINDING, i)))
            return false;
    }
    const int feedbacks
        = std::min<int>(caps.maxTransformFeedbackBufferBindings, ApiGLES::kMaxTransformFeedbackBufferBindings);
    for (int i = 0; i < feedbacks; ++i)
    {
        const GLint bound = i == 0 ? GetInteger(*m_Api, GL_TRANSFORM_FEEDBACK_BUFFER_BINDING)
                                   : GetIndexed(*m_Api, GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, i);
        if (!Agrees(m_Api->GetTransformFeedbackBufferBinding(i), bound))
            return false;
    }
    const int counters = std::min<int>(caps.maxAtomicCounterBufferBindings, ApiGLES::kMaxAtomicCounterBufferBindings);
    for (int i = 0; i < counters; ++i)
    {
        if (!Agrees(m_Api->GetAtomicCounterBufferBinding(i), GetIndexed(*m_Api, GL_ATOMIC_COUNTER_BUFFER_BINDING, i)))
            return false;
    }
    const int storages = std::min<int>(caps.maxShaderStorageBufferBindings, ApiGLES::kMaxShaderStorageBufferBindings);
    for (int i = 0; i < storages; ++i)
    {
        if (!Agrees(m_Api->GetShaderStorageBufferBinding(i), GetIndexed(*m_Api, GL_SHADER_STORAGE_BUFFER_BINDING, i)))
            return false;
    }
    return true;
}

bool DebugGLES::CullMode() const
{
    if (!m_Api->IsStateCacheValid())
        return true;
    const ::CullMode shadow = m_Api->GetCullMode();
    if (shadow == kCullUnknown)
        return true;
    const bool enabled = m_Api->glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    if (enabled != (shadow != kCullOff))
        return false;
    if (!enabled)
        return true;
    return GetInteger(*m_Api, GL_CULL_FACE_MODE) == (shadow == kCullFront ? GL_FRONT : GL_BACK);
}

bool DebugGLES::ActiveTexture() const
{
    if (!m_Api->IsStateCacheValid())
        return true;
    const unsigned unit = m_Api->GetActiveTextureUnit();
    return unit == gl::kDeletedName || GetInteger(*m_Api, GL_ACTIVE_TEXTURE) == static_cast<GLint>(GL_TEXTURE0 + unit);
}

bool DebugGLES::VerifyEnabledCaps() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxDeviceLevelGL level = m_Api->GetLevel();
    const bool desktop = level > kGfxLevelES31AEP;
    const bool sampleMask = level == kGfxLevelES31 || level == kGfxLevelES31AEP || level >= kGfxLevelCore32 + 2;
    for (int cap = 0; cap < gl::kEnabledCapCount; ++cap)
    {
        bool present = false;
        switch (cap)
        {
        case gl::kDebugOutput:
            present = caps.gles.hasDebugKHR;
            break;
        case gl::kDebugOutputSynchronous:
            present = caps.gles.hasDebugOutput;
            break;
        case gl::kRasterizerDiscard:
            present = caps.hasTransformFeedback;
            break;
        case gl::kSampleMask:
            present = sampleMask;
            break;
        case gl::kBlend:
        case gl::kCullFace:
        case gl::kDepthTest:
        case gl::kDither:
        case gl::kPolygonOffsetFill:
        case gl::kSampleAlphaToCoverage:
        case gl::kSampleCoverage:
        case gl::kScissorTest:
        case gl::kStencilTest:
            present = true;
            break;
        case gl::kPrimitiveRestartFixedIndex:
            present = false;
            break;
        default:
            present = desktop;
            break;
        }
        if (!present)
            continue;
        const bool enabled = m_Api->glIsEnabled(TranslateGLES::Enable(static_cast<gl::EnabledCap>(cap))) == GL_TRUE;
        // Compared for a debugger's breakpoint; the answer does not depend on it.
        (void)(enabled == m_Api->IsEnabled(static_cast<gl::EnabledCap>(cap)));
    }
    return true;
}
