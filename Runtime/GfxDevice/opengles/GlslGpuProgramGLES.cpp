#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"

#include <cstring>
#include <vector>

namespace
{
int32_t ReadInt(const uint8_t*& cursor)
{
    int32_t value;
    memcpy(&value, cursor, sizeof(value));
    cursor += sizeof(value);
    return value;
}

// A parameter value record's payload size, as the parameter buffer writer lays it out: a single
// float takes a whole vector ({f, 0, 0, 0}) like any other vector.
size_t PayloadSize(const GpuProgramParameters::ValueParameter& param)
{
    return param.isMatrix || param.arraySize > 1 ? 64 : 16;
}

// The bytes of that payload a constant buffer holds for the parameter: one float of a float, so
// that its neighbours in the buffer stay untouched.
size_t ConstantSize(const GpuProgramParameters::ValueParameter& param)
{
    return !param.isMatrix && param.arraySize <= 1 && param.colCount == 1 ? 4 : PayloadSize(param);
}

bool MapGeometryInput(GLint glType, GfxPrimitiveType& out)
{
    switch (glType)
    {
    case GL_POINTS:
        out = kPrimitivePoints;
        return true;
    case GL_LINES:
        out = kPrimitiveLines;
        return true;
    case GL_LINE_STRIP:
        out = kPrimitiveLineStrip;
        return true;
    case GL_TRIANGLES:
        out = kPrimitiveTriangles;
        return true;
    case GL_TRIANGLE_STRIP:
        out = kPrimitiveTriangleStrip;
        return true;
    default:
        return false;
    }
}

// A binary keeps the attribute locations of the link that made it: each input the program reads
// must sit where this program's vertex streams feed it (an entry written with other bindings
// would read the wrong stream, or none).
bool BinaryKeepsAttributeLocations(ApiGLES& api, unsigned program, const std::vector<GlslAttributeBinding>& bindings)
{
    for (const GlslAttributeBinding& binding : bindings)
    {
        const GLint location = api.glGetAttribLocation(program, binding.name.c_str());
        if (location >= 0 && location != binding.location)
            return false;
    }
    return true;
}

// A binary under this program's name may be another program's (a copied or renamed entry): every
// input and uniform it declares must be named in this program's texts.
bool BinaryMatchesSources(ApiGLES& api, unsigned program, const std::string& texts)
{
    char name[256];
    for (GLenum kind : { GLenum(GL_ACTIVE_ATTRIBUTES), GLenum(GL_ACTIVE_UNIFORMS) })
    {
        GLint count = 0;
        api.glGetProgramiv(program, kind, &count);
        for (GLint i = 0; i < count; ++i)
        {
            GLint size = 0;
            GLenum type = 0;
            name[0] = '\0';
            if (kind == GL_ACTIVE_ATTRIBUTES)
                api.glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
            else
                api.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
            name[sizeof(name) - 1] = '\0';
            std::string base(name);
            base = base.substr(0, base.find_first_of("[."));
            if (base.compare(0, 3, "gl_") != 0 && texts.find(base) == std::string::npos)
                return false;
        }
    }
    return true;
}

const char* StageOrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}
} // namespace

GlslGpuProgramGLES::GlslGpuProgramGLES(
    ShaderGpuProgramType type, const std::string& source, CreateGpuProgramOutput& output)
    : m_Shaders()
    , m_StagePresent()
    , m_Program(0)
    , m_GeometryInput(kPrimitiveTriangles)
    , m_PatchVertices(0)
    , m_LoadedFromCache(false)
{
    m_ImplementationKind = kProgramTypeGLSL;
    if (source.empty())
        return;
    m_NotSupported = true;
    if (!Create(type, source, output.CreateChannelAssigns()))
    {
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", "<unknown>");
        return;
    }
    GpuProgramParameters& params = output.CreateParams();
    FillParams(m_Program, params, output.GetNames());
    m_UniformCache.Create(&params);
    if (static_cast<int>(params.GetTextureParams().size()) <= GetGraphicsCaps().maxTexUnits)
        m_NotSupported = false;
    else
        printf_console(
            "Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", "<unknown>");
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (gGL != nullptr)
    {
        for (unsigned& shader : m_Shaders)
            gGL->DeleteShader(shader);
        gGL->DeleteProgram(m_Program);
    }
    m_UniformCache.Destroy();
}

void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    (void)params;
    (void)buffer;
}

bool GlslGpuProgramGLES::Create(ShaderGpuProgramType type, const std::string& source, ChannelAssigns& channels)
{
    m_ImplementationKind = kProgramTypeGLSL;
    (void)type;
    const GlslStageSources stages = SplitGLSLStages(source);
    return CompileProgram(stages.vertex, stages.fragment, stages.geometry, stages.hull, stages.domain, channels);
}

bool GlslGpuProgramGLES::LoadFromBinaryCache(
    const std::string& path, const std::string& vertex, const std::string& fragment, ChannelAssigns& channels)
{
    CachedProgramBinary entry;
    if (ReadCachedProgramBinary(path, entry) != kCachedProgramFound)
        return false;
    ApiGLES& api = *gGL;
    unsigned program = api.CreateProgram();
    // The channels are the caller's only once the binary is taken: a refused binary leaves them
    // as they were for the compile from source, which binds them again.
    ChannelAssigns bound;
    std::vector<GlslAttributeBinding> bindings;
    if (!GetGLSLAttributeBindings(vertex, bound, bindings))
    {
        api.DeleteProgram(program);
        return false;
    }
    api.glProgramBinary(program, entry.format, entry.binary.data(), static_cast<GLsizei>(entry.binary.size()));
    GLint linked = 0;
    api.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE || !BinaryMatchesSources(api, program, vertex + fragment)
        || !BinaryKeepsAttributeLocations(api, program, bindings))
    {
        // A driver that refuses the binary raises an error; it is no fault of this program.
        while (api.glGetError() != GL_NO_ERROR)
        {
        }
        api.DeleteProgram(program);
        return false;
    }
    m_Program = program;
    channels = bound;
    return true;
}

void GlslGpuProgramGLES::StoreInBinaryCache(const std::string& path)
{
    ApiGLES& api = *gGL;
    GLint length = 0;
    api.glGetProgramiv(m_Program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    api.glGetProgramBinary(m_Program, length, &written, &format, binary.data());
    if (written <= 0)
        return;
    WriteCachedProgramBinary(path, format, binary.data(), static_cast<size_t>(written));
}

bool GlslGpuProgramGLES::CompileProgram(const std::string& vertex, const std::string& fragment,
    const std::string& geometry, const std::string& hull, const std::string& domain, ChannelAssigns& channels)
{
    ApiGLES& api = *gGL;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    std::string cachePath;
    m_LoadedFromCache = false;
    if (caps.hasProgramBinaryCache && !GetShaderCachePathGLES().empty())
    {
        char name[33];
        GetCachedBinaryName(StageOrNull(vertex), StageOrNull(fragment), StageOrNull(geometry), StageOrNull(hull),
            StageOrNull(domain), name);
        cachePath = GetShaderCachePathGLES() + name;
        m_LoadedFromCache = LoadFromBinaryCache(cachePath, vertex, fragment, channels);
    }

    if (!m_LoadedFromCache)
    {
        std::string vertexText = vertex;
        std::string fragmentText = fragment;
        if (ContainsSubstring(vertexText, "clamp"))
            vertexText = InsertDefineAfterVersion(vertexText);
        if (ContainsSubstring(fragmentText, "clamp"))
            fragmentText = InsertDefineAfterVersion(fragmentText);

        if (!vertexText.empty())
        {
            if (!caps.hasVertexTextures
                && (ContainsSubstring(vertexText, "texture2D") || ContainsSubstring(vertexText, "tex2D")))
            {
                ErrorString("GLES20: vprog textures are used, but not supported.\n");
            }
            else
            {
                std::string patched;
                m_Shaders[kShaderVertex] = api.CreateShader(gl::kVertexShaderStage,
                    PatchGLSLForAdrenoES3(vertexText, patched) ? patched.c_str() : vertexText.c_str());
            }
        }
        if (!fragmentText.empty())
            m_Shaders[kShaderFragment]
                = api.CreateShader(gl::kFragmentShaderStage, PatchGLSLFragmentText(fragmentText).c_str());
        if (!geometry.empty() && caps.hasGeometryShader)
            m_Shaders[kShaderGeometry] = api.CreateShader(gl::kGeometryShaderStage, geometry.c_str());
        if (!hull.empty() && caps.hasTessellationShader)
            m_Shaders[kShaderHull] = api.CreateShader(gl::kTessControlShaderStage, hull.c_str());
        if (!domain.empty() && caps.hasTessellationShader)
            m_Shaders[kShaderDomain] = api.CreateShader(gl::kTessEvaluationShaderStage, domain.c_str());

        bool compiled = true;
        for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
        {
            if (m_Shaders[stage] != 0 && !api.CheckShader(m_Shaders[stage], true))
                compiled = false;
        }
        if (!compiled)
            return false;

        m_Program = api.CreateGraphicsProgram(m_Shaders[kShaderVertex], m_Shaders[kShaderHull],
            m_Shaders[kShaderDomain], m_Shaders[kShaderGeometry], m_Shaders[kShaderFragment]);
        const bool bound = BindGLSLAttributes(vertexText, channels, m_Program);
        api.LinkProgram(m_Program);
        if (!bound || !api.CheckProgram(m_Program))
        {
            api.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
        if (!cachePath.empty())
            StoreInBinaryCache(cachePath);
    }

    m_StagePresent[kShaderVertex] = true;
    m_StagePresent[kShaderFragment] = true;
    m_StagePresent[kShaderGeometry] = !geometry.empty();
    m_StagePresent[kShaderHull] = !hull.empty();
    m_StagePresent[kShaderDomain] = !domain.empty();
    if (m_StagePresent[kShaderHull])
        api.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_StagePresent[kShaderGeometry])
    {
        GLint input = 0;
        api.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        if (!MapGeometryInput(input, m_GeometryInput))
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            api.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
    }
    return true;
}

void GlslGpuProgramGLES::FillParams(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    if (program == 0)
        return;
    gles::UseGLSLProgram(*g_DeviceStateGLES, program, UsesPatches(), m_PatchVertices);
    FillParamsBaseGLES(program, params, names);
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
    {
        for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
            device->SetConstantBufferInfo(buffer.name.index, buffer.size);
    }
    params.MakeReady();
}

void GlslGpuProgramGLES::ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer)
{
    if (m_Program == 0)
        return;
    gles::UseGLSLProgram(*g_DeviceStateGLES, m_Program, UsesPatches(), m_PatchVertices);
    ApiGLES& api = *gGL;
    const GpuProgramParameters::ValueParameterArray& values = params.GetValueParams();
    const uint8_t* cursor = buffer;
    for (int32_t index = ReadInt(cursor); index != -1; index = ReadInt(cursor))
    {
        const GpuProgramParameters::ValueParameter& param = values[static_cast<uint32_t>(index)];
        const size_t size = PayloadSize(param);
        if (!param.isMatrix && param.arraySize <= 1)
        {
            // Four floats whatever the payload, so that every component count reads a whole vector.
            float vector[4] = { 0, 0, 0, 0 };
            memcpy(vector, cursor, size);
            const ShaderParamType type = static_cast<ShaderParamType>(param.type);
            switch (param.colCount)
            {
            case 1:
                CachedUniform1(&m_UniformCache, type, param.index, vector);
                break;
            case 2:
                CachedUniform2(&m_UniformCache, type, param.index, vector);
                break;
            case 3:
                CachedUniform3(&m_UniformCache, type, param.index, vector);
                break;
            case 4:
                CachedUniform4(&m_UniformCache, type, param.index, vector);
                break;
            default:
                break;
            }
        }
        else
        {
            float matrix[16];
            memcpy(matrix, cursor, sizeof(matrix));
            if (param.rowCount == 3 && param.colCount == 3)
            {
                const float upperLeft[9] = { matrix[0], matrix[1], matrix[2], matrix[4], matrix[5], matrix[6],
                    matrix[8], matrix[9], matrix[10] };
                api.glUniformMatrix3fv(param.index, 1, GL_FALSE, upperLeft);
            }
            else
            {
                api.glUniformMatrix4fv(param.index, 1, GL_FALSE, matrix);
            }
        }
        cursor += size;
    }
    // Values of constant buffers follow, one list per buffer: they go into the buffer's CPU copy,
    // which the constant-buffer manager uploads before the next draw.
    ConstantBuffersGLES& constantBuffers = g_DeviceStateGLES->constantBuffers;
    constantBuffers.ResetBinds();
    for (const GpuProgramParameters::ConstantBuffer& constantBuffer : params.GetConstantBuffers())
    {
        const int bound
            = constantBuffers.FindAndBindCB(constantBuffer.name.index, constantBuffer.bindIndex, constantBuffer.size);
        for (int32_t index = ReadInt(cursor); index != -1; index = ReadInt(cursor))
        {
            const GpuProgramParameters::ValueParameter& param
                = constantBuffer.valueParams[static_cast<uint32_t>(index)];
            const size_t size = ConstantSize(param);
            if (bound >= 0 && param.index >= 0 && param.index + static_cast<int>(size) <= constantBuffer.size)
                constantBuffers.SetCBConstant(bound, param.index, cursor, static_cast<int>(size));
            cursor += PayloadSize(param);
        }
    }
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        SetTextureParametersOnGfxDevice(cursor, *device, kShaderFragment, params);
}

GpuProgram* CreateGlslGpuProgramGLES(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output)
{
    const std::string text(reinterpret_cast<const char*>(source.data()), source.size());
    return VELTO_NEW(GlslGpuProgramGLES, kMemShader)(type, text, output);
}
