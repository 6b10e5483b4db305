#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>

ShaderPropertySheet::ShaderPropertySheet()
    : m_Properties(kMemShader)
    , m_Values(kMemShader)
{
}

int ShaderPropertySheet::FindPropertyOffset(RavidoDev::FastPropertyName name, int type) const
{
    for (const Property& property : m_Properties)
    {
        if (property.name == name && property.type == type)
            return property.offset;
    }
    return -1;
}

int ShaderPropertySheet::Place(RavidoDev::FastPropertyName name, int type, size_t size)
{
    const int existing = FindPropertyOffset(name, type);
    if (existing >= 0)
        return existing;
    // Every value starts on a 16-byte boundary so vectors and matrices are read in place.
    const uint32_t offset = (m_Values.size() + 15u) & ~15u;
    m_Values.resize_initialized(offset + static_cast<uint32_t>(size), 0);
    m_Properties.push_back(Property { name, type, static_cast<int32_t>(offset) });
    return static_cast<int>(offset);
}

void ShaderPropertySheet::SetFloat(RavidoDev::FastPropertyName name, float value)
{
    const int offset = Place(name, kPropFloat, sizeof(float));
    memcpy(m_Values.data() + offset, &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(RavidoDev::FastPropertyName name, const Vector4f& value)
{
    const int offset = Place(name, kPropVector, sizeof(Vector4f));
    memcpy(m_Values.data() + offset, &value, sizeof(value));
}

void ShaderPropertySheet::SetMatrix(RavidoDev::FastPropertyName name, const Matrix4x4f& value)
{
    const int offset = Place(name, kPropMatrix, sizeof(Matrix4x4f));
    memcpy(m_Values.data() + offset, &value, sizeof(value));
}

void ShaderPropertySheet::SetTexture(RavidoDev::FastPropertyName name, TextureID texture, TextureDimension dimension)
{
    const int offset = Place(name, kPropTexture, sizeof(RavidoDev::TexEnv));
    RavidoDev::TexEnv texEnv;
    texEnv.textureID = texture;
    texEnv.dimension = dimension;
    texEnv.declaredDimension = dimension;
    texEnv.name = name;
    memcpy(m_Values.data() + offset, &texEnv, sizeof(texEnv));
}

void ShaderPropertySheet::SetComputeBuffer(RavidoDev::FastPropertyName name, ComputeBufferID buffer)
{
    const int offset = Place(name, kPropComputeBuffer, sizeof(ComputeBufferID));
    memcpy(m_Values.data() + offset, &buffer, sizeof(buffer));
}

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

// Local first, then global; fills the location and returns the sheet, or null.
const ShaderPropertySheet* Lookup(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    FastPropertyName name, int type, PropertyLocation& location)
{
    const ShaderPropertySheet* sheets[2] = { local, global };
    for (int kind = kLocal; kind <= kGlobal; ++kind)
    {
        if (sheets[kind] == nullptr)
            continue;
        const int offset = sheets[kind]->FindPropertyOffset(name, type);
        if (offset >= 0)
        {
            location = PropertyLocation { offset, kind };
            return sheets[kind];
        }
    }
    location = PropertyLocation { -1, kNotFound };
    return nullptr;
}

bool IsInvalid(FastPropertyName name, PropertyLocation& location)
{
    if (name.IsValid())
        return false;
    location = PropertyLocation { -1, kInvalidName };
    return true;
}

const Vector4f kZeroVector(0, 0, 0, 0);
} // namespace

float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location)
{
    if (IsInvalid(name, location))
        return 0.0f;
    if (name.IsBuiltinVector())
    {
        location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
        return GetBuiltins().GetVectorParam(name.BuiltinIndex()).x;
    }
    const ShaderPropertySheet* sheet = Lookup(local, global, name, ShaderPropertySheet::kPropFloat, location);
    return sheet != nullptr ? sheet->GetValueAt<float>(location.index) : 0.0f;
}

const Vector4f& GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location)
{
    if (IsInvalid(name, location))
        return kZeroVector;
    if (name.IsBuiltinVector())
    {
        location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
        return GetBuiltins().GetVectorParam(name.BuiltinIndex());
    }
    const ShaderPropertySheet* sheet = Lookup(local, global, name, ShaderPropertySheet::kPropVector, location);
    return sheet != nullptr ? sheet->GetValueAt<Vector4f>(location.index) : kZeroVector;
}

const Matrix4x4f& GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location)
{
    if (IsInvalid(name, location))
        return Matrix4x4f::identity;
    if (name.IsBuiltinMatrix())
    {
        location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
        return GetBuiltins().GetMatrixParam(name.BuiltinIndex());
    }
    const ShaderPropertySheet* sheet = Lookup(local, global, name, ShaderPropertySheet::kPropMatrix, location);
    return sheet != nullptr ? sheet->GetValueAt<Matrix4x4f>(location.index) : Matrix4x4f::identity;
}

const TexEnv& GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    TextureDimension dimension, PropertyLocation& location)
{
    // The default environment of each dimension, for names found nowhere.
    static TexEnv s_Defaults[kTexDimCount];
    if (!IsInvalid(name, location))
    {
        if (name.IsBuiltinTexEnv())
        {
            location = PropertyLocation { name.BuiltinIndex(), kBuiltin };
            return GetBuiltins().GetTexEnvParam(name.BuiltinIndex());
        }
        const ShaderPropertySheet* sheets[2] = { local, global };
        for (int kind = kLocal; kind <= kGlobal; ++kind)
        {
            if (sheets[kind] == nullptr)
                continue;
            const int offset = sheets[kind]->FindPropertyOffset(name, ShaderPropertySheet::kPropTexture);
            if (offset < 0)
                continue;
            const TexEnv& texEnv = sheets[kind]->GetValueAt<TexEnv>(offset);
            if (texEnv.dimension != dimension && dimension != kTexDimAny)
                continue;
            location = PropertyLocation { offset, kind };
            return texEnv;
        }
        location = PropertyLocation { -1, kNotFound };
    }
    const int slot = dimension >= 0 && dimension < kTexDimCount ? dimension : 0;
    s_Defaults[slot].dimension = static_cast<TextureDimension>(slot);
    s_Defaults[slot].textureID = GetDefaultTextureForDimension(static_cast<TextureDimension>(slot));
    return s_Defaults[slot];
}

ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    FastPropertyName name, PropertyLocation& location)
{
    if (IsInvalid(name, location))
        return 0;
    const ShaderPropertySheet* sheet = Lookup(local, global, name, ShaderPropertySheet::kPropComputeBuffer, location);
    return sheet != nullptr ? sheet->GetValueAt<ComputeBufferID>(location.index) : 0;
}
} // namespace shaderprops
} // namespace RavidoDev

// Layout: property count, value byte count (u32 each), the property records, the value bytes.
unsigned ShaderPropertySheet::GetSerializeSize() const
{
    return 2 * sizeof(uint32_t) + m_Properties.size() * sizeof(Property) + m_Values.size();
}

void ShaderPropertySheet::SerializeTo(uint8_t* destination) const
{
    const uint32_t counts[2] = { m_Properties.size(), m_Values.size() };
    memcpy(destination, counts, sizeof(counts));
    destination += sizeof(counts);
    if (!m_Properties.empty())
        memcpy(destination, m_Properties.data(), m_Properties.size() * sizeof(Property));
    destination += m_Properties.size() * sizeof(Property);
    if (!m_Values.empty())
        memcpy(destination, m_Values.data(), m_Values.size());
}

bool ShaderPropertySheet::SerializeFromExternal(const uint8_t* data, unsigned size)
{
    m_Properties.clear();
    m_Values.clear();
    uint32_t counts[2];
    if (data == nullptr || size < sizeof(counts))
        return false;
    memcpy(counts, data, sizeof(counts));
    const uint64_t needed = sizeof(counts) + uint64_t(counts[0]) * sizeof(Property) + counts[1];
    if (needed > size)
        return false;
    data += sizeof(counts);
    m_Properties.resize_uninitialized(counts[0]);
    if (counts[0] != 0)
        memcpy(m_Properties.data(), data, counts[0] * sizeof(Property));
    data += counts[0] * sizeof(Property);
    m_Values.resize_uninitialized(counts[1]);
    if (counts[1] != 0)
        memcpy(m_Values.data(), data, counts[1]);
    return true;
}
