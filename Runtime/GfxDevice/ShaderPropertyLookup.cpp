// The per-draw road of a named value: the local sheet, then the global sheet, then the device's
// built-in values; built-in names go to the device at once and never search a sheet.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace RavidoDev
{
namespace shaderprops
{
namespace
{
const BuiltinShaderParamValues& GetBuiltins()
{
    // Without a device the built-ins are their defaults.
    static const BuiltinShaderParamValues s_Defaults;
    return IsGfxDevice() ? GetGfxDevice().GetBuiltinParamValues() : s_Defaults;
}

const Vector4f kZeroVector(0, 0, 0, 0);
const ComputeBufferID kNoComputeBuffer = 0;

// Local first, then global; fills the location and returns the sheet, or null.
const ShaderPropertySheet* FindInSheets(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    FastPropertyName name, int type, PropertyLocation& location)
{
    if (local != nullptr)
    {
        const int offset = local->FindPropertyOffset(name, type);
        if (offset >= 0)
        {
            location = PropertyLocation { offset, kLocal };
            return local;
        }
    }
    if (global != nullptr)
    {
        const int offset = global->FindPropertyOffset(name, type);
        if (offset >= 0)
        {
            location = PropertyLocation { offset, kGlobal };
            return global;
        }
    }
    location = PropertyLocation { -1, kNotFound };
    return nullptr;
}

bool IsUnset(FastPropertyName name, PropertyLocation& location)
{
    if (name.IsValid())
        return false;
    location = PropertyLocation { -1, kInvalidName };
    return true;
}

bool Matches(const TexEnv& texEnv, TextureDimension dimension)
{
    return texEnv.textureID != 0 && (texEnv.dimension == dimension || dimension == kTexDimAny);
}

// A sheet's texture entry: its own binding when it matches, else the device's binding of the
// entry's default texture when that one matches; null when neither does.
const TexEnv* FromSheet(const ShaderPropertySheet* sheet, int kind, FastPropertyName name, TextureDimension dimension,
    PropertyLocation& location)
{
    if (sheet == nullptr)
        return nullptr;
    const int offset = sheet->FindPropertyOffset(name, ShaderPropertySheet::kPropTexture);
    if (offset < 0)
        return nullptr;
    const TexEnv& texEnv = sheet->GetValueAt<TexEnv>(offset);
    if (Matches(texEnv, dimension))
    {
        location = PropertyLocation { offset, kind };
        return &texEnv;
    }
    if (!texEnv.defaultName.IsBuiltinTexEnv())
        return nullptr;
    const int slot = texEnv.defaultName.BuiltinIndex();
    const TexEnv& fallback = GetBuiltins().GetTexEnvParam(slot);
    if (!Matches(fallback, dimension))
        return nullptr;
    location = PropertyLocation { slot, kBuiltin };
    return &fallback;
}
} // namespace

float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location)
{
    if (IsUnset(name, location))
        return 0.0f;
    if (name.IsBuiltinVector())
    {
        location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
        return GetBuiltins().GetVectorParam(name.BuiltinIndex()).x;
    }
    const ShaderPropertySheet* sheet = FindInSheets(local, global, name, ShaderPropertySheet::kPropFloat, location);
    return sheet != nullptr ? sheet->GetValueAt<float>(location.index) : 0.0f;
}

float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name)
{
    PropertyLocation location;
    return GetFloat(local, global, name, location);
}

const Vector4f& GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location)
{
    if (IsUnset(name, location))
        return kZeroVector;
    if (name.IsBuiltinVector())
    {
        location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
        return GetBuiltins().GetVectorParam(name.BuiltinIndex());
    }
    const ShaderPropertySheet* sheet = FindInSheets(local, global, name, ShaderPropertySheet::kPropVector, location);
    return sheet != nullptr ? sheet->GetValueAt<Vector4f>(location.index) : kZeroVector;
}

const Matrix4x4f& GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location)
{
    if (IsUnset(name, location))
        return Matrix4x4f::identity;
    if (name.IsBuiltinMatrix())
    {
        location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
        return GetBuiltins().GetMatrixParam(name.BuiltinIndex());
    }
    const ShaderPropertySheet* sheet = FindInSheets(local, global, name, ShaderPropertySheet::kPropMatrix, location);
    return sheet != nullptr ? sheet->GetValueAt<Matrix4x4f>(location.index) : Matrix4x4f::identity;
}

const TexEnv& GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    TextureDimension dimension, PropertyLocation& location)
{
    if (IsUnset(name, location))
        return GetDefaultTexEnvForDimension(dimension);
    if (name.IsBuiltinTexEnv())
    {
        const TexEnv& builtin = GetBuiltins().GetTexEnvParam(name.BuiltinIndex());
        if (Matches(builtin, dimension))
        {
            location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
            return builtin;
        }
    }
    if (const TexEnv* found = FromSheet(local, kLocal, name, dimension, location))
        return *found;
    if (const TexEnv* found = FromSheet(global, kGlobal, name, dimension, location))
        return *found;
    location = PropertyLocation { -1, kNotFound };
    return GetDefaultTexEnvForDimension(dimension);
}

ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    FastPropertyName name, PropertyLocation& location)
{
    if (IsUnset(name, location))
        return kNoComputeBuffer;
    const ShaderPropertySheet* sheets[2] = { local, global };
    for (int kind = kLocal; kind <= kGlobal; ++kind)
    {
        if (sheets[kind] == nullptr)
            continue;
        const int offset = sheets[kind]->FindPropertyOffset(name, ShaderPropertySheet::kPropComputeBuffer);
        // A zero handle counts as unset and falls through to the next sheet.
        if (offset >= 0 && sheets[kind]->GetValueAt<ComputeBufferID>(offset) != 0)
        {
            location = PropertyLocation { offset, kind };
            return sheets[kind]->GetValueAt<ComputeBufferID>(offset);
        }
    }
    location = PropertyLocation { -1, kNotFound };
    return kNoComputeBuffer;
}
} // namespace shaderprops
} // namespace RavidoDev
