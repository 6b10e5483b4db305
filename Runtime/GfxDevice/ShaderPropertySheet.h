#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>

// A set of named shader values (a material's, a renderer's property block, the global one). The
// values live in one byte buffer; a property is found by name and type and read at its offset.
// The shader layer completes the sheet (serialisation, arrays, keywords) around this core.
class ShaderPropertySheet
{
public:
    enum PropertyType
    {
        kPropFloat = 0,
        kPropVector = 1,
        kPropMatrix = 2,
        kPropTexture = 3,
        kPropComputeBuffer = 4
    };

    ShaderPropertySheet();

    void SetFloat(RavidoDev::FastPropertyName name, float value);
    void SetVector(RavidoDev::FastPropertyName name, const Vector4f& value);
    void SetMatrix(RavidoDev::FastPropertyName name, const Matrix4x4f& value);
    void SetTexture(RavidoDev::FastPropertyName name, TextureID texture, TextureDimension dimension);
    void SetComputeBuffer(RavidoDev::FastPropertyName name, ComputeBufferID buffer);

    // Byte offset of the named property's value of that type in the value bytes, or -1.
    int FindPropertyOffset(RavidoDev::FastPropertyName name, int type) const;
    const uint8_t* GetValueBytes() const { return m_Values.data(); }

    template<typename T>
    const T& GetValueAt(int offset) const
    {
        return *reinterpret_cast<const T*>(m_Values.data() + offset);
    }

    int GetPropertyCount() const { return static_cast<int>(m_Properties.size()); }

    // The sheet as bytes from which another thread rebuilds an equal sheet.
    unsigned GetSerializeSize() const;
    void SerializeTo(uint8_t* destination) const;
    // False when the bytes are not a serialised sheet; the sheet is then empty.
    bool SerializeFromExternal(const uint8_t* data, unsigned size);

private:
    struct Property
    {
        RavidoDev::FastPropertyName name;
        int32_t type;
        int32_t offset;
    };

    // The offset of a property's value, making room for size bytes when it is new.
    int Place(RavidoDev::FastPropertyName name, int type, size_t size);

    dynamic_array<Property> m_Properties;
    dynamic_array<uint8_t, 16> m_Values;
};

namespace RavidoDev
{
namespace shaderprops
{
// Where a fetched value came from.
enum PropertyLocationKind
{
    kLocal = 0,
    kGlobal = 1,
    kBuiltin = 2,
    kInvalidName = 3,
    kNotFound = 4
};

struct PropertyLocation
{
    // The value's byte offset in its sheet (local, global), the built-in index, or -1.
    int32_t index;
    int32_t kind;
};

// Built-in names answer from the main device's built-in values, others from the local sheet,
// else the global one, else the default (0, a zero vector, identity, buffer 0). Either sheet
// may be null.
float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location);
const Vector4f& GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location);
const Matrix4x4f& GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location);
const TexEnv& GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    TextureDimension dimension, PropertyLocation& location);
ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    FastPropertyName name, PropertyLocation& location);
} // namespace shaderprops
} // namespace RavidoDev
