#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStatesGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>
#include <cstring>

void ApiGLES::Invalidate(const GfxContextGLES& context)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    m_Context = context.nativeContext;
    if (m_Context == nullptr && HasEGL() && GetEGLFunctions().GetCurrentContext != nullptr)
        m_Context = GetEGLFunctions().GetCurrentContext();
    m_StateCacheValid = false;
    m_EnabledCaps = 0;

    Disable(gl::kDepthTest);
    Disable(gl::kBlend);
    Disable(gl::kStencilTest);
    Disable(gl::kPolygonOffsetFill);
    Disable(gl::kScissorTest);
    if (g.hasFramebufferSRGBEnable)
        Disable(gl::kFramebufferSRGB);
    Enable(gl::kDither);
    if (m_Level >= kGfxLevelCore32 && caps.hasMultiSample)
        Enable(gl::kMultisample);
    if (g.hasSeamlessCubemap)
        Enable(gl::kTextureCubeMapSeamless);
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 255);
    glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 255);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(255);
    m_CurrentStencilState = nullptr;
    m_CurrentStencilRef = 0;
    SetCullMode(kCullBack);
    glFrontFace(GL_CW);
    if (g.hasPolygonMode)
        SetPolygonMode(false);

    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        m_SamplerBindings[unit] = gl::kDeletedName;
    if (g.hasSamplerObject)
    {
        for (int unit = 0; unit < std::min(caps.maxTexUnits, static_cast<int>(kMaxTextureUnits)); ++unit)
            BindSampler(unit, 0);
    }

    InvalidateBufferBindings();
    m_PatchVertices = -1;

    m_CurrentProgram = gl::kDeletedName;
    BindProgram(0, false);
    m_ActiveTextureUnit = gl::kDeletedName;
    InvalidateTextureBindings();

    if ((m_Level >= kGfxLevelES3 && m_Level <= kGfxLevelES31AEP) || m_Level >= kGfxLevelCore32)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    m_FramebufferBindings[gl::kDrawFramebuffer] = gl::kDeletedName;
    BindFramebuffer(gl::kDrawFramebuffer, context.defaultFramebuffer);
    m_FramebufferBindings[gl::kReadFramebuffer] = gl::kDeletedName;
    BindFramebuffer(gl::kReadFramebuffer, 0);

    m_DefaultVertexArray = context.defaultVertexArray;
    if (g.hasVertexArrayObject)
    {
        m_CurrentVertexArray = gl::kDeletedName;
        BindVertexArray(m_DefaultVertexArray);
    }
    for (int attribute = 0; attribute < std::min(g.maxVertexAttributes, static_cast<int>(kMaxVertexAttributes));
         ++attribute)
        glDisableVertexAttribArray(attribute);
    m_EnabledVertexAttribs = 0;
    memset(m_VertexArrays, 0, sizeof(m_VertexArrays));
    m_StateCacheValid = true;
}

void ApiGLES::InvalidateBufferBindings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    gles::ForgetBindWrapperArrayBuffer();
    for (int target = 0; target < gl::kBufferTargetSingleBindingCount; ++target)
        m_BufferBindings[target] = gl::kDeletedName;
    auto bindZero = [this](gl::BufferTarget target)
    {
        m_BufferBindings[target] = 0;
        glBindBuffer(translate->GetBufferTarget(target), 0);
    };
    bindZero(gl::kArrayBuffer);
    bindZero(gl::kElementArrayBuffer);
    if (g.hasQueryBufferObject)
        bindZero(gl::kQueryBuffer);
    if (g.hasIndirectParameters)
        bindZero(gl::kParameterBuffer);
    if (g.hasDrawIndirect)
        bindZero(gl::kDrawIndirectBuffer);
    if (g.hasCopyBuffer)
    {
        bindZero(gl::kCopyReadBuffer);
        bindZero(gl::kCopyWriteBuffer);
    }
    if (g.hasUniformBuffer)
    {
        for (int index = 0; index < std::min(g.maxUniformBufferBindings, static_cast<int>(kMaxUniformBufferBindings));
             ++index)
        {
            m_UniformBufferBindings[index] = 0;
            glBindBufferBase(GL_UNIFORM_BUFFER, index, 0);
        }
    }
    if (caps.hasTransformFeedback)
    {
        for (int index = 0; index
             < std::min(g.maxTransformFeedbackBufferBindings, static_cast<int>(kMaxTransformFeedbackBufferBindings));
             ++index)
        {
            m_TransformFeedbackBufferBindings[index] = 0;
            glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, index, 0);
        }
    }
    if (caps.hasComputeShaders)
    {
        for (int index = 0;
             index < std::min(g.maxShaderStorageBufferBindings, static_cast<int>(kMaxShaderStorageBufferBindings));
             ++index)
        {
            m_ShaderStorageBufferBindings[index] = 0;
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, index, 0);
        }
        for (int index = 0;
             index < std::min(g.maxAtomicCounterBufferBindings, static_cast<int>(kMaxAtomicCounterBufferBindings));
             ++index)
        {
            m_AtomicCounterBufferBindings[index] = 0;
            glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, index, 0);
        }
        bindZero(gl::kDispatchIndirectBuffer);
    }
}

void ApiGLES::InvalidateTextureBindings()
{
    const int units = std::min(GetGraphicsCaps().maxTexUnits, static_cast<int>(kMaxTextureUnits));
    for (int unit = units - 1; unit >= 0; --unit)
        BindTexture(unit, 0, kTexDim2D);
}

// Programs.

unsigned ApiGLES::CreateShader(gl::ShaderStage stage, const char* source)
{
    const GLuint shader = glCreateShader(TranslateGLES::GetShaderStage(stage));
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

bool ApiGLES::CheckShader(unsigned& shader, bool reportSource)
{
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 1)
    {
        std::string log(static_cast<size_t>(logLength), '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, &log[0]);
        printf_console("-------- Shader compilation failed\n%s\n", log.c_str());
        if (reportSource)
        {
            GLint sourceLength = 0;
            glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
            if (sourceLength > 1)
            {
                std::string source(static_cast<size_t>(sourceLength), '\0');
                glGetShaderSource(shader, sourceLength, nullptr, &source[0]);
                printf_console("%s\n", source.c_str());
            }
        }
        printf_console("-------- failed compiling:\n");
    }
    else
    {
        ErrorString("GLSL compilation failed, no infolog provided");
    }
    DeleteShader(shader);
    return false;
}

bool ApiGLES::CheckProgram(unsigned& program)
{
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 1)
    {
        std::string log(static_cast<size_t>(logLength), '\0');
        glGetProgramInfoLog(program, logLength, nullptr, &log[0]);
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, 0, "-------- GLSL link error: %s\n\n", log.c_str());
    }
    else
    {
        ErrorString("-------- GLSL link failed, no info log provided.");
    }
    DeleteProgram(program);
    return false;
}

void ApiGLES::DeleteShader(unsigned& shader)
{
    if (shader != 0 && shader != gl::kDeletedName)
        glDeleteShader(shader);
    shader = gl::kDeletedName;
}

void ApiGLES::DeleteProgram(unsigned& program)
{
    if (program != 0 && program != gl::kDeletedName)
    {
        if (program == m_CurrentProgram)
            BindProgram(0, false);
        glDeleteProgram(program);
    }
    program = gl::kDeletedName;
}

unsigned ApiGLES::CreateProgram()
{
    return glCreateProgram();
}

void ApiGLES::LinkProgram(unsigned program)
{
    glLinkProgram(program);
}

unsigned ApiGLES::CreateGraphicsProgram(
    unsigned vertex, unsigned tessControl, unsigned tessEvaluation, unsigned geometry, unsigned fragment)
{
    const GLuint program = glCreateProgram();
    if (GetGraphicsCaps().gles.hasProgramBinary && glProgramParameteri != nullptr)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, 1);
    const unsigned shaders[] = { vertex, tessControl, tessEvaluation, geometry, fragment };
    for (unsigned shader : shaders)
    {
        if (shader != 0)
            glAttachShader(program, shader);
    }
    return program;
}

unsigned ApiGLES::CreateComputeProgram(unsigned shader)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    return program;
}

void ApiGLES::BindProgram(unsigned program, bool usesPatches)
{
    if (m_StateCacheValid && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    m_CurrentProgramUsesPatches = usesPatches ? 1 : 0;
    glUseProgram(program);
}

// Draws.

void ApiGLES::DrawArrays(GfxPrimitiveType type, int first, int count, int instanceCount)
{
    const GLenum topology = m_CurrentProgramUsesPatches ? GL_PATCHES : TranslateGLES::Topology(type);
    if (GetGraphicsCaps().hasInstancing && instanceCount > 1)
        glDrawArraysInstanced(topology, first, count, instanceCount);
    else
        glDrawArrays(topology, first, count);
}

void ApiGLES::DrawElements(GfxPrimitiveType type, const void* indices, int count, int baseVertex, int instanceCount)
{
    const GLenum topology = m_CurrentProgramUsesPatches ? GL_PATCHES : TranslateGLES::Topology(type);
    const bool instanced = GetGraphicsCaps().hasInstancing && instanceCount > 1;
    if (GetGraphicsCaps().gles.hasDrawBaseVertex && baseVertex != 0)
    {
        if (instanced)
            glDrawElementsInstancedBaseVertex(topology, count, GL_UNSIGNED_SHORT, indices, instanceCount, baseVertex);
        else
            glDrawElementsBaseVertex(topology, count, GL_UNSIGNED_SHORT, indices, baseVertex);
    }
    else if (instanced)
        glDrawElementsInstanced(topology, count, GL_UNSIGNED_SHORT, indices, instanceCount);
    else
        glDrawElements(topology, count, GL_UNSIGNED_SHORT, indices);
}

void ApiGLES::DrawCapture(GfxPrimitiveType type, int count)
{
    glBeginTransformFeedback(TranslateGLES::Topology(type));
    DrawArrays(type, 0, count, 1);
    glEndTransformFeedback();
}

void ApiGLES::DrawIndirect(GfxPrimitiveType type, intptr_t offset)
{
    glDrawArraysIndirect(TranslateGLES::Topology(type), reinterpret_cast<const void*>(offset));
}

void ApiGLES::Dispatch(unsigned x, unsigned y, unsigned z)
{
    glDispatchCompute(x, y, z);
}

void ApiGLES::Clear(unsigned glMask, const ColorRGBAf& color, float depth, int stencil)
{
    if (glMask == 0)
        return;
    if (glMask & GL_COLOR_BUFFER_BIT)
        glClearColor(color.r, color.g, color.b, color.a);
    if (glMask & GL_DEPTH_BUFFER_BIT)
    {
        if (GetGraphicsCaps().gles.hasClearDepthf)
            glClearDepthf(depth);
        else
            glClearDepth(depth);
    }
    if (glMask & GL_STENCIL_BUFFER_BIT)
        glClearStencil(stencil);
    glClear(glMask);
}

void ApiGLES::Submit(gl::SubmitMode mode)
{
    if (mode == gl::kSubmitFlush)
        glFlush();
    else if (mode == gl::kSubmitFinish)
        glFinish();
}

// Fixed-function state.

void ApiGLES::Enable(gl::EnabledCap cap)
{
    const uint64_t bit = 1ull << cap;
    if (m_StateCacheValid && (m_EnabledCaps & bit) != 0)
        return;
    m_EnabledCaps |= bit;
    glEnable(TranslateGLES::Enable(cap));
}

void ApiGLES::Disable(gl::EnabledCap cap)
{
    const uint64_t bit = 1ull << cap;
    if (m_StateCacheValid && (m_EnabledCaps & bit) == 0)
        return;
    m_EnabledCaps &= ~bit;
    glDisable(TranslateGLES::Enable(cap));
}

void ApiGLES::BindStencilState(const DeviceStencilStateGLES* state, int reference)
{
    // Compared whatever the cache says: Invalidate forgets the state instead.
    if (state == m_CurrentStencilState && reference == m_CurrentStencilRef)
        return;
    m_CurrentStencilState = state;
    m_CurrentStencilRef = reference;
    const GfxStencilState& source = state->sourceState;
    // The test switch is reissued with the rest, so GL always ends up with the whole state.
    const uint64_t bit = 1ull << gl::kStencilTest;
    if (source.stencilEnable)
    {
        m_EnabledCaps |= bit;
        glEnable(GL_STENCIL_TEST);
    }
    else
    {
        m_EnabledCaps &= ~bit;
        glDisable(GL_STENCIL_TEST);
    }
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        glStencilFuncSeparate(GL_FRONT, state->glFuncFront, reference, source.readMask);
        glStencilFuncSeparate(GL_BACK, state->glFuncBack, reference, source.readMask);
        glStencilOpSeparate(GL_FRONT, state->glFailFront, state->glZFailFront, state->glPassFront);
        glStencilOpSeparate(GL_BACK, state->glFailBack, state->glZFailBack, state->glPassBack);
    }
    else
    {
        glStencilFunc(state->glFuncFront, reference, source.readMask);
        glStencilOp(state->glFailFront, state->glZFailFront, state->glPassFront);
    }
    glStencilMask(source.writeMask);
}

void ApiGLES::SetCullMode(CullMode mode)
{
    if (m_StateCacheValid && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == kCullOff)
    {
        Disable(gl::kCullFace);
        return;
    }
    glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
    Enable(gl::kCullFace);
}

void ApiGLES::SetPolygonMode(bool wireframe)
{
    if (!GetGraphicsCaps().gles.hasPolygonMode)
        return;
    if (m_StateCacheValid && m_PolygonModeWireframe == static_cast<int>(wireframe))
        return;
    m_PolygonModeWireframe = wireframe ? 1 : 0;
    if (wireframe)
    {
        Enable(gl::kPolygonOffsetLine);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(gl::kPolygonOffsetLine);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void ApiGLES::SetPatchVertices(int count)
{
    if (m_StateCacheValid && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    glPatchParameteri(GL_PATCH_VERTICES, count);
}

// Vertex arrays.

unsigned ApiGLES::CreateVertexArray()
{
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

void ApiGLES::DeleteVertexArray(unsigned& vertexArray)
{
    if (vertexArray != 0 && vertexArray != gl::kDeletedName)
    {
        if (m_CurrentVertexArray == vertexArray)
            BindVertexArray(m_DefaultVertexArray);
        glDeleteVertexArrays(1, &vertexArray);
    }
    vertexArray = 0;
}

void ApiGLES::BindVertexArray(unsigned vertexArray)
{
    if (m_StateCacheValid && m_CurrentVertexArray == vertexArray)
        return;
    m_CurrentVertexArray = vertexArray;
    glBindVertexArray(vertexArray);
}

bool ApiGLES::IsVertexArray(unsigned vertexArray) const
{
    return glIsVertexArray != nullptr && glIsVertexArray(vertexArray) == GL_TRUE;
}

void ApiGLES::EnableVertexArrayAttrib(unsigned index, unsigned buffer, gl::VertexArrayAttribKind kind, int size,
    int vertexChannelFormat, int stride, const void* pointer)
{
    const uint32_t bit = 1u << index;
    if (!m_StateCacheValid || (m_EnabledVertexAttribs & bit) == 0)
    {
        glEnableVertexAttribArray(index);
        m_EnabledVertexAttribs |= bit;
    }
    VertexArray record;
    record.pointer = pointer;
    record.stride = stride;
    record.buffer = buffer;
    record.bits = static_cast<uint8_t>(TranslateGLES::VertexArrayKindBitfield(kind)
        | TranslateGLES::VertexArraySizeBitfield(size) | TranslateGLES::VertexArrayTypeBitfield(vertexChannelFormat));
    if (m_StateCacheValid && record == m_VertexArrays[index])
        return;
    m_VertexArrays[index] = record;
    BindArrayBuffer(buffer);
    const GLenum type = translate->VertexType(vertexChannelFormat);
    switch (kind)
    {
    case gl::kVertexArrayAttribSNorm:
    case gl::kVertexArrayAttribNormalized:
        glVertexAttribPointer(index, size, type, kind == gl::kVertexArrayAttribNormalized, stride, pointer);
        break;
    case gl::kVertexArrayAttribInteger:
        glVertexAttribIPointer(index, size, type, stride, pointer);
        break;
    case gl::kVertexArrayAttribLong:
        glVertexAttribLPointer(index, size, type, stride, pointer);
        break;
    default:
        break;
    }
}

void ApiGLES::DisableVertexArrayAttrib(unsigned index)
{
    const uint32_t bit = 1u << index;
    if (m_StateCacheValid && (m_EnabledVertexAttribs & bit) == 0)
        return;
    m_EnabledVertexAttribs &= ~bit;
    glDisableVertexAttribArray(index);
}
