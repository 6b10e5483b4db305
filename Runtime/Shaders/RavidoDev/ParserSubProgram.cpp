#include "Runtime/Shaders/RavidoDev/ParserSubProgram.h"

#include "Runtime/Shaders/ShaderKeywords.h"

namespace RavidoDev
{
void ParserSubProgram::AddVectorParam(ShaderParamType type, int index, int dimension, const std::string& name)
{
    std::vector<VectorParameter>& target = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    target.push_back(VectorParameter { name, type, index, dimension });
}

void ParserSubProgram::AddMatrixParam(ShaderParamType type, int index, const std::string& name, int rowCount)
{
    std::vector<MatrixParameter>& target = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    target.push_back(MatrixParameter { name, type, index, rowCount });
}

void ParserSubProgram::AddTextureParam(int index, const char* name, TextureDimension dimension, int samplerIndex)
{
    textureParams.push_back(TextureParameter { name, index, samplerIndex, dimension });
}

void ParserSubProgram::SetConstBuffer(const char* name, int size)
{
    constantBuffers.emplace_back();
    constantBuffers.back().name = name;
    constantBuffers.back().size = size;
}

void ParserSubProgram::BindCB(const char* name, int index)
{
    constantBufferBindings.push_back(BufferBinding { name, index });
}

void ParserSubProgram::AddBufferParam(int index, const char* name)
{
    bufferParams.push_back(BufferBinding { name, index });
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(keywords::Create(name.c_str()));
}
} // namespace RavidoDev
