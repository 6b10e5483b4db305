#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstring>

namespace RavidoDev
{
static DefaultTextureQuery s_DefaultTextureQuery = nullptr;

void SetDefaultTextureQuery(DefaultTextureQuery query)
{
    s_DefaultTextureQuery = query;
}

TextureID GetDefaultTextureForDimension(TextureDimension dimension)
{
    return s_DefaultTextureQuery != nullptr ? s_DefaultTextureQuery(dimension) : 0;
}

void TexEnv::PrepareData(int index, int samplerIndex, GfxTextureParam* out) const
{
    out->textureIndex = index;
    out->samplerIndex = samplerIndex;
    out->textureID = textureID != 0 ? textureID : GetDefaultTextureForDimension(dimension);
}
} // namespace RavidoDev

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    memset(m_Vectors, 0, sizeof(m_Vectors));
    memset(m_Matrices, 0, sizeof(m_Matrices));
    for (int light = 0; light < 8; ++light)
        m_Vectors[kShaderVecLightPosition0 + light].x = 1.0f;
    for (RavidoDev::TexEnv& texEnv : m_TexEnvs)
        texEnv.Reset();
}

BuiltinShaderParamIndices::BuiltinShaderParamIndices()
{
    for (MatrixParamData& data : mat)
        data = MatrixParamData { -1, 0, 0, 0 };
}

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbKey)
{
    int index = 0;
    if (!IsShaderInstanceMatrixParam(name, &index))
        return false;
    mat[index] = MatrixParamData { gpuIndex, static_cast<int16_t>(rows), static_cast<int16_t>(cols), cbKey };
    return true;
}
