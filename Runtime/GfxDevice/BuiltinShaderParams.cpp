#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstring>

namespace RavidoDev
{
namespace
{
DefaultTextureQuery s_DefaultTextureQuery = nullptr;

const TexEnv& NoDefaultTexEnv(TextureDimension dimension)
{
    static TexEnv s_Defaults[kTexDimCount];
    const int slot = dimension >= 0 && dimension < kTexDimCount ? dimension : 0;
    s_Defaults[slot].dimension = static_cast<TextureDimension>(slot);
    return s_Defaults[slot];
}
} // namespace

void SetDefaultTextureQuery(DefaultTextureQuery query)
{
    s_DefaultTextureQuery = query;
}

const TexEnv& GetDefaultTexEnvForDimension(TextureDimension dimension)
{
    return s_DefaultTextureQuery != nullptr ? s_DefaultTextureQuery(dimension) : NoDefaultTexEnv(dimension);
}

TextureID GetDefaultTextureForDimension(TextureDimension dimension)
{
    return GetDefaultTexEnvForDimension(dimension).textureID;
}

const char* GetTextureDimensionName(TextureDimension dimension)
{
    static const char* const kNames[kTexDimCount] = { "None", "1D", "2D", "3D", "Cube", "Any" };
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "Unknown";
}

void TexEnv::SetTextureInfo(TextureID id, TextureDimension textureDimension, const FastPropertyName& propertyName)
{
    if ((id != 0 || textureDimension != kTexDimNone) && declaredDimension != kTexDimAny
        && declaredDimension != textureDimension)
        ErrorStringMsg("Error assigning %s texture to %s texture property '%s': Dimensions must match",
            GetTextureDimensionName(textureDimension), GetTextureDimensionName(declaredDimension),
            propertyName.GetName());
    textureID = id;
    dimension = textureDimension;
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
