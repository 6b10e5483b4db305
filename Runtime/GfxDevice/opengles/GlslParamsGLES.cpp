#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kNameBufferSize = 1024;
// Element suffixes have at most two digits.
const int kMaxArraySize = 99;
const char kDepthComparePrefix[] = "hlslcc_zcmp";

struct RemapEntry
{
    std::string glslName;
    const char* propertyName;
};

// Built once, in table order; the first exact match wins.
const std::vector<RemapEntry>& GetRemapTable()
{
    static const std::vector<RemapEntry> table = []
    {
        std::vector<RemapEntry> rows;
        rows.push_back({ "gl_ProjectionMatrix", GetBuiltinMatrixParamName(kShaderMatProj) });
        rows.push_back({ "gl_ModelViewProjectionMatrix", GetShaderInstanceMatrixParamName(kShaderInstanceMatMVP) });
        rows.push_back({ "gl_ModelViewMatrixTranspose", GetShaderInstanceMatrixParamName(kShaderInstanceMatTransMV) });
        rows.push_back(
            { "gl_ModelViewMatrixInverseTranspose", GetShaderInstanceMatrixParamName(kShaderInstanceMatInvTransMV) });
        rows.push_back({ "gl_ModelViewMatrix", GetShaderInstanceMatrixParamName(kShaderInstanceMatMV) });
        const struct
        {
            const char* member;
            int firstVector;
        } lightMembers[] = { { "diffuse", 0 }, { "position", 8 }, { "spotDirection", 16 }, { "atten", 24 } };
        for (const auto& member : lightMembers)
        {
            for (int light = 0; light < 4; ++light)
            {
                rows.push_back({ "_glesLightSource[" + std::to_string(light) + "]." + member.member,
                    GetBuiltinVectorParamName(member.firstVector + light) });
            }
        }
        rows.push_back({ "_glesLightModel.ambient", GetBuiltinVectorParamName(33) });
        return rows;
    }();
    return table;
}

// Writes the element index (one digit below 10, else two), optionally in brackets, and a zero.
void WriteIndexSuffix(char* at, int index, bool brackets)
{
    if (brackets)
        *at++ = '[';
    if (index >= 10)
        *at++ = static_cast<char>('0' + (index / 10) % 10);
    *at++ = static_cast<char>('0' + index % 10);
    if (brackets)
        *at++ = ']';
    *at = '\0';
}

void ReflectUniformBlocks(ApiGLES& api, unsigned program, GpuProgramParameters& params)
{
    GLint count = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
    params.SetConstantBufferCount(0);
    params.SetConstantBufferCount(static_cast<size_t>(count > 0 ? count : 0));
    for (GLint block = 0; block < count; ++block)
    {
        char name[kNameBufferSize] = {};
        api.glGetActiveUniformBlockName(program, block, kNameBufferSize, nullptr, name);
        GLint size = 0;
        api.glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        GpuProgramParameters::ConstantBuffer& buffer = params.GetConstantBuffer(static_cast<size_t>(block));
        buffer.name = RavidoDev::FastPropertyName(name);
        buffer.size = size;
        buffer.bindIndex = block;
        api.glUniformBlockBinding(program, block, block);
    }
}

// An atomic counter named after a storage block ("data_counter" for "data"), waiting to be
// paired with it.
struct BufferCounterCandidate
{
    std::string name;
    int binding;
    int offset;
};

struct StorageBlockEntry
{
    std::string name;
    int binding = 0;
    int counterBinding = -1;
    int counterOffset = -1;
};

bool HasAtomicCounters(ApiGLES& api)
{
    return GetGraphicsCaps().hasComputeShaders && api.glGetProgramInterfaceiv != nullptr
        && api.glGetProgramResourceiv != nullptr && api.glGetProgramResourceName != nullptr;
}

GLint ResourceProperty(ApiGLES& api, unsigned program, GLenum interface, GLuint index, GLenum property)
{
    GLint value = -1;
    api.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}

std::vector<GpuProgramParameters::AtomicCounterBuffer> ReflectAtomicCounterBuffers(ApiGLES& api, unsigned program)
{
    std::vector<GpuProgramParameters::AtomicCounterBuffer> buffers;
    GLint count = 0;
    api.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
        buffers.push_back({ ResourceProperty(api, program, GL_ATOMIC_COUNTER_BUFFER, i, GL_BUFFER_BINDING), 0 });
    return buffers;
}

bool IsImageType(GLenum type)
{
    switch (type)
    {
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        return true;
    default:
        return false;
    }
}

// Storage blocks become buffer parameters by binding, each with the atomic counter named after it;
// counters without a block become buffer parameters of their own.
void ReflectStorageBlocks(ApiGLES& api, unsigned program, std::vector<BufferCounterCandidate>& candidates,
    GpuProgramParameters& params, PropertyNamesSet* names)
{
    GLint count = 0;
    api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    std::vector<StorageBlockEntry> table;
    for (GLint i = 0; i < count; ++i)
    {
        char name[kNameBufferSize] = {};
        api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, i, kNameBufferSize, nullptr, name);
        const int binding = std::max(ResourceProperty(api, program, GL_SHADER_STORAGE_BLOCK, i, GL_BUFFER_BINDING), 0);
        StorageBlockEntry entry;
        entry.name = name;
        entry.binding = binding;
        entry.counterBinding = -1;
        entry.counterOffset = 0;
        for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate)
        {
            if (candidate->name == entry.name)
            {
                entry.counterBinding = candidate->binding;
                entry.counterOffset = candidate->offset;
                candidates.erase(candidate);
                break;
            }
        }
        if (table.size() < static_cast<size_t>(binding) + 1)
            table.resize(static_cast<size_t>(binding) + 1);
        table[binding] = entry;
    }
    for (const StorageBlockEntry& entry : table)
        params.AddBufferParam(entry.binding, entry.name.c_str(), names, entry.counterBinding, entry.counterOffset);
    for (const BufferCounterCandidate& candidate : candidates)
        params.AddBufferParam(-1, candidate.name.c_str(), names, candidate.binding, candidate.offset);
}
} // namespace

GlslUniformKindGLES ClassifyUniformGLES(unsigned type)
{
    switch (type)
    {
    case GL_FLOAT:
        return { GlslUniformKindGLES::kVector, kShaderParamFloat, 1, kTexDimNone };
    case GL_FLOAT_VEC2:
        return { GlslUniformKindGLES::kVector, kShaderParamFloat, 2, kTexDimNone };
    case GL_FLOAT_VEC3:
        return { GlslUniformKindGLES::kVector, kShaderParamFloat, 3, kTexDimNone };
    case GL_FLOAT_VEC4:
        return { GlslUniformKindGLES::kVector, kShaderParamFloat, 4, kTexDimNone };
    case GL_INT:
        return { GlslUniformKindGLES::kVector, kShaderParamInt, 1, kTexDimNone };
    case GL_INT_VEC2:
        return { GlslUniformKindGLES::kVector, kShaderParamInt, 2, kTexDimNone };
    case GL_INT_VEC3:
        return { GlslUniformKindGLES::kVector, kShaderParamInt, 3, kTexDimNone };
    case GL_INT_VEC4:
        return { GlslUniformKindGLES::kVector, kShaderParamInt, 4, kTexDimNone };
    case GL_UNSIGNED_INT:
        return { GlslUniformKindGLES::kVector, kShaderParamUInt, 1, kTexDimNone };
    case GL_UNSIGNED_INT_VEC2:
        return { GlslUniformKindGLES::kVector, kShaderParamUInt, 2, kTexDimNone };
    case GL_UNSIGNED_INT_VEC3:
        return { GlslUniformKindGLES::kVector, kShaderParamUInt, 3, kTexDimNone };
    case GL_UNSIGNED_INT_VEC4:
        return { GlslUniformKindGLES::kVector, kShaderParamUInt, 4, kTexDimNone };
    case GL_BOOL:
        return { GlslUniformKindGLES::kVector, kShaderParamBool, 1, kTexDimNone };
    case GL_BOOL_VEC2:
        return { GlslUniformKindGLES::kVector, kShaderParamBool, 2, kTexDimNone };
    case GL_BOOL_VEC3:
        return { GlslUniformKindGLES::kVector, kShaderParamBool, 3, kTexDimNone };
    case GL_BOOL_VEC4:
        return { GlslUniformKindGLES::kVector, kShaderParamBool, 4, kTexDimNone };
    case GL_FLOAT_MAT3:
        return { GlslUniformKindGLES::kMatrix, kShaderParamFloat, 3, kTexDimNone };
    case GL_FLOAT_MAT4:
        return { GlslUniformKindGLES::kMatrix, kShaderParamFloat, 4, kTexDimNone };
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
        return { GlslUniformKindGLES::kTexture, kShaderParamFloat, 0, kTexDim2D };
    case GL_SAMPLER_3D:
    case GL_INT_SAMPLER_3D:
        return { GlslUniformKindGLES::kTexture, kShaderParamFloat, 0, kTexDim3D };
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_CUBE:
        return { GlslUniformKindGLES::kTexture, kShaderParamFloat, 0, kTexDimCUBE };
    default:
        return { GlslUniformKindGLES::kIgnored, kShaderParamFloat, 0, kTexDimNone };
    }
}

const char* GetGLSLPropertyNameRemapGLES(const char* name)
{
    for (const RemapEntry& entry : GetRemapTable())
    {
        if (entry.glslName == name)
            return entry.propertyName;
    }
    const size_t prefixLength = sizeof(kDepthComparePrefix) - 1;
    if (strncmp(name, kDepthComparePrefix, prefixLength) == 0)
        return name + prefixLength;
    return nullptr;
}

void AddSizedVectorParamGLES(GpuProgramParameters& params, ShaderParamType type, unsigned program, int columns,
    int location, int arraySize, int bufferIndex, const char* propertyName, char* nameBuffer, int baseLength,
    PropertyNamesSet* names)
{
    if (arraySize <= 1)
    {
        params.AddVectorParam(location, type, columns, propertyName, bufferIndex, names);
        return;
    }
    nameBuffer[baseLength] = '\0';
    const std::string baseName = nameBuffer;
    const GLint base = gGL->glGetUniformLocation(program, baseName.c_str());
    params.AddVectorParam(base >= 0 ? base : location, type, 0, baseName.c_str(), bufferIndex, names);
    for (int element = 0; element < arraySize; ++element)
    {
        GLint elementLocation = location + 16 * element;
        if (base >= 0)
        {
            WriteIndexSuffix(nameBuffer + baseLength, element, true);
            elementLocation = gGL->glGetUniformLocation(program, nameBuffer);
        }
        WriteIndexSuffix(nameBuffer + baseLength, element, false);
        params.AddVectorParam(elementLocation, type, columns, nameBuffer, bufferIndex, names);
    }
}

void AddSizedMatrixParamGLES(GpuProgramParameters& params, unsigned program, int rows, int columns, int location,
    int arraySize, int bufferIndex, const char* propertyName, char* nameBuffer, int baseLength, PropertyNamesSet* names)
{
    if (arraySize <= 1)
    {
        params.AddMatrixParam(location, kShaderParamFloat, propertyName, rows, columns, bufferIndex, names);
        return;
    }
    for (int element = 0; element < arraySize; ++element)
    {
        WriteIndexSuffix(nameBuffer + baseLength, element, true);
        const GLint elementLocation = gGL->glGetUniformLocation(program, nameBuffer);
        WriteIndexSuffix(nameBuffer + baseLength, element, false);
        params.AddMatrixParam(elementLocation, kShaderParamFloat, nameBuffer, rows, columns, bufferIndex, names);
    }
}

void FillParamsBaseGLES(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    ApiGLES& api = *gGL;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (caps.hasUniformBuffer)
        ReflectUniformBlocks(api, program, params);
    const bool atomicCounters = HasAtomicCounters(api);
    std::vector<GpuProgramParameters::AtomicCounterBuffer> counterBuffers;
    if (atomicCounters)
    {
        counterBuffers = ReflectAtomicCounterBuffers(api, program);
        if (!counterBuffers.empty())
            params.SetAtomicCounterBuffers(counterBuffers);
    }
    std::vector<BufferCounterCandidate> candidates;

    GLint uniformCount = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    // Room for the longest name GL hands out and an element suffix after it.
    char name[kNameBufferSize + 8];
    for (GLint i = 0; i < uniformCount; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        api.glGetActiveUniform(program, static_cast<GLuint>(i), kNameBufferSize, &length, &size, &type, name);
        name[kNameBufferSize - 1] = '\0';
        length = static_cast<GLsizei>(strlen(name));
        if (strncmp(name, "gl_", 3) == 0)
            continue;
        const char* remapped = GetGLSLPropertyNameRemapGLES(name);
        const bool hasRemap = remapped != nullptr;
        const std::string remap = hasRemap ? remapped : "";

        GLint location = api.glGetUniformLocation(program, name);
        int bufferIndex = -1;
        if (location == -1 && caps.hasUniformBuffer)
        {
            const GLuint index = static_cast<GLuint>(i);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &bufferIndex);
            if (bufferIndex < 0 && atomicCounters)
                bufferIndex = ResourceProperty(api, program, GL_UNIFORM, index, GL_ATOMIC_COUNTER_BUFFER_INDEX);
        }

        int baseLength = length;
        bool isArrayName = false;
        if (IsShaderParameterArray(name, static_cast<unsigned>(length), size, &isArrayName))
        {
            if (size > kMaxArraySize)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = kMaxArraySize;
            }
            if (isArrayName)
            {
                baseLength = length - 3;
                name[baseLength] = '0';
                name[baseLength + 1] = '\0';
            }
        }
        const std::string propertyName = hasRemap ? remap : name;

        if (IsImageType(type))
        {
            GLint unit = 0;
            api.glGetUniformiv(program, location, &unit);
            params.AddImageParam(unit, name, names);
            continue;
        }
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            const size_t suffix = sizeof("_counter") - 1;
            const size_t nameLength = strlen(name);
            if (atomicCounters && nameLength >= 9 && strcmp(name + nameLength - suffix, "_counter") == 0)
            {
                const int binding = bufferIndex >= 0 && static_cast<size_t>(bufferIndex) < counterBuffers.size()
                    ? counterBuffers[bufferIndex].index
                    : -1;
                candidates.push_back({ std::string(name, nameLength - suffix), binding, location });
            }
            continue;
        }
        const GlslUniformKindGLES kind = ClassifyUniformGLES(type);
        switch (kind.kind)
        {
        case GlslUniformKindGLES::kVector:
            AddSizedVectorParamGLES(params, kind.type, program, kind.columns, location, size, bufferIndex,
                propertyName.c_str(), name, baseLength, names);
            break;
        case GlslUniformKindGLES::kMatrix:
            AddSizedMatrixParamGLES(params, program, kind.columns, kind.columns, location, size, bufferIndex,
                propertyName.c_str(), name, baseLength, names);
            break;
        case GlslUniformKindGLES::kTexture:
        {
            const int unit = static_cast<int>(params.GetTextureParams().size());
            api.glUniform1i(location, unit);
            params.AddTextureParam(unit, -1, propertyName.c_str(), kind.dimension, names);
            break;
        }
        case GlslUniformKindGLES::kIgnored:
            break;
        }
    }
    if (atomicCounters)
        ReflectStorageBlocks(api, program, candidates, params, names);
}
