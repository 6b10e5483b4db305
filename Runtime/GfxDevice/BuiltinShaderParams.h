#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

struct GfxTextureParam;

namespace RavidoDev
{
// One texture binding: a property sheet's texture value and a built-in texture environment alike.
// Stored inside flattened sheets, so it holds no pointer.
struct TexEnv
{
    TextureID textureID = 0;
    // The dimension of the bound texture.
    TextureDimension dimension = kTexDimNone;
    // The dimension the property was declared with; 5 accepts any.
    TextureDimension declaredDimension = kTexDimAny;
    // The default texture the shader named for the property ("white", "bump"), -1 for none.
    FastPropertyName defaultName;

    void Reset() { *this = TexEnv(); }
    // Records the texture and its dimension; a texture whose dimension the property does not accept
    // is still recorded, with an error naming both dimensions and the property.
    void SetTextureInfo(TextureID id, TextureDimension textureDimension, const FastPropertyName& propertyName);
    // {parameter index, sampler index, texture id}; a texture id of 0 becomes the default texture
    // of the binding's dimension.
    void PrepareData(int index, int samplerIndex, GfxTextureParam* out) const;
};

// The binding of the default texture of a dimension, for names bound nowhere. The texture layer
// installs the query with its default textures; until then every dimension has texture 0.
typedef const TexEnv& (*DefaultTextureQuery)(TextureDimension dimension);
void SetDefaultTextureQuery(DefaultTextureQuery query);
const TexEnv& GetDefaultTexEnvForDimension(TextureDimension dimension);
TextureID GetDefaultTextureForDimension(TextureDimension dimension);
const char* GetTextureDimensionName(TextureDimension dimension);
} // namespace RavidoDev

// The values of the engine's reserved uniforms: one contiguous block so that a whole context is
// copied with one memory copy and an element is found from its index alone.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    Vector4f& GetWritableVectorParam(int index) { return m_Vectors[index]; }
    void SetVectorParam(int index, const Vector4f& value) { m_Vectors[index] = value; }
    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    Matrix4x4f& GetWritableMatrixParam(int index) { return m_Matrices[index]; }
    void SetMatrixParam(int index, const Matrix4x4f& value) { m_Matrices[index] = value; }
    const RavidoDev::TexEnv& GetTexEnvParam(int index) const { return m_TexEnvs[index]; }
    RavidoDev::TexEnv& GetWritableTexEnvParam(int index) { return m_TexEnvs[index]; }

private:
    Vector4f m_Vectors[kBuiltinVectorParamCount];
    Matrix4x4f m_Matrices[kBuiltinMatrixParamCount];
    RavidoDev::TexEnv m_TexEnvs[kBuiltinTexEnvParamCount];
};

// Where a GPU program reads each per-object matrix; -1 when it does not use it.
struct BuiltinShaderParamIndices
{
    struct MatrixParamData
    {
        int32_t gpuIndex;
        int16_t rows;
        int16_t cols;
        int32_t cbKey;
    };

    MatrixParamData mat[kShaderInstanceMatrixCount];

    BuiltinShaderParamIndices();
    // Fills the record of one of the six per-object matrices; false (nothing changed) otherwise.
    bool CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbKey);
};
