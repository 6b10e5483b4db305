#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Shaders/RavidoDev/ParserValues.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RavidoDev
{
// One compiled variant of one program stage: its code (inline or a blob entry), its vertex
// inputs, keywords and parameter tables.
struct ParserSubProgram
{
    struct VectorParameter
    {
        std::string name;
        ShaderParamType type;
        int index;
        int dimension;
    };
    struct MatrixParameter
    {
        std::string name;
        ShaderParamType type;
        int index;
        int rowCount;
    };
    struct TextureParameter
    {
        std::string name;
        int index;
        int samplerIndex;
        TextureDimension dimension;
    };
    struct BufferBinding
    {
        std::string name;
        int index;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::vector<VectorParameter> vectorParams;
        std::vector<MatrixParameter> matrixParams;
        int size = 0;
    };

    ShaderGpuProgramType gpuProgramType = kShaderGpuProgramUnknown;
    dynamic_array<unsigned char> programCode { kMemShader };
    int gpuProgramIndex = -1;
    // The GLES form its block's platform names serve (see ClassifyGLESForm); 0 for other platforms.
    int glesForm = 0;
    // What the compiler noted about the code; kept with the record, not used when drawing.
    uint32_t flags = 0;
    ParserBindChannels channels;
    ShaderKeywordSet keywords;
    std::vector<VectorParameter> vectorParams;
    std::vector<MatrixParameter> matrixParams;
    std::vector<TextureParameter> textureParams;
    std::vector<BufferBinding> bufferParams;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<BufferBinding> constantBufferBindings;

    // Parameters go into the constant buffer declared last, or the sub-program's own list before
    // any is declared.
    void AddVectorParam(ShaderParamType type, int index, int dimension, const std::string& name);
    void AddMatrixParam(ShaderParamType type, int index, const std::string& name, int rowCount);
    void AddTextureParam(int index, const char* name, TextureDimension dimension, int samplerIndex);
    void SetConstBuffer(const char* name, int size);
    void BindCB(const char* name, int index);
    void AddBufferParam(int index, const char* name);
    void SetKeywords(const std::vector<std::string>& names);
};
} // namespace RavidoDev
