#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>
#include <cstring>

class ShaderTextureView;

// A set of named shader values: a shader's defaults, a material's live values, a renderer's
// overrides or the global ones. Properties are grouped by kind (floats, vectors, matrices,
// textures, compute buffers) in three parallel arrays (names, value offsets, flags) over one value
// buffer, so copying, hashing and flattening are block operations; a sorted (name, kind) look-up
// beside them finds a property without scanning. The value buffer only grows, so an offset stays
// valid until Clear. Shared between threads by reference count, read-only; the render thread
// reads the flat form in place.
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    enum PropertyType
    {
        kPropFloat = 0,
        kPropVector = 1,
        kPropMatrix = 2,
        kPropTexture = 3,
        kPropComputeBuffer = 4,
        kPropTypeCount = 5
    };

    enum PropertyFlags
    {
        // The value is a colour authored in gamma space; sticky until Clear.
        kPropFlagSRGB = 1,
        // A vector that exists for a texture property (its _ST, _TexelSize or _HDR).
        kPropFlagTextureCompanion = 2
    };

    // A texture property's value: its binding and the value offsets of its three companion
    // vectors in the same sheet, -1 for one that does not exist.
    struct TextureProperty
    {
        RavidoDev::TexEnv texEnv;
        int32_t scaleOffsetValue;
        int32_t texelSizeValue;
        int32_t hdrDecodeValue;
    };

    // What a texture of usage mode 0 decodes with in gamma space: the HDR companion of a property
    // with no texture.
    static const Vector4f kNoTextureDecodeValues;

    explicit ShaderPropertySheet(MemLabelIdentifier label = kMemShader);
    // A copy whose arrays own their memory.
    ShaderPropertySheet(MemLabelIdentifier label, const ShaderPropertySheet& other);

    void CopyFrom(const ShaderPropertySheet& other);
    // keepMemory keeps owned capacity for reuse; borrowed memory is always let go.
    void Clear(bool keepMemory);
    void ReservePropertyCount(int count);
    // Setters never update the hash; owners compute it when they need it.
    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }

    // The flat form: boundaries, names, offsets, flags, values and hash in one buffer.
    unsigned GetSerializeSize() const;
    void SerializeTo(uint8_t* destination) const;
    // Reads a flat form in place: the buffer must outlive the sheet's reads and stay unchanged.
    // False (and an empty sheet) when the bytes cannot be a flat sheet.
    bool SerializeFromExternal(const uint8_t* data, unsigned size);

    // This sheet's floats and vectors become (1 - t) a + t b, b's missing values counting as 0.
    void LerpProperties(const ShaderPropertySheet& a, const ShaderPropertySheet& b, float t);

    int FindPropertyIndex(RavidoDev::FastPropertyName name, int type) const;
    // Byte offset of the named property's value of that type in the value bytes, or -1.
    int FindPropertyOffset(RavidoDev::FastPropertyName name, int type) const;
    bool HasProperty(RavidoDev::FastPropertyName name) const;
    bool IsPropertysRGB(int index) const { return (m_Flags[index] & kPropFlagSRGB) != 0; }
    float GetFloatValueInsRGBSpace(int index) const;
    Vector4f GetVectorValueInsRGBSpace(int index) const;

    // Adds a zero-filled value; returns its offset.
    int AddNewProperty(RavidoDev::FastPropertyName name, int type, int size, uint8_t flags);
    void SetFloat(RavidoDev::FastPropertyName name, float value, bool sRGB = false);
    // SetFloat (not sRGB) for an owner that keeps in indexHint where the name was found last time
    // (-1 at first): a hint that still names this float, with a plain owned value, is written
    // without the look-up; any other goes through SetFloat and is renewed. The names are checked
    // on every call, so a hint from before a copy, a clear or a new property is harmless.
    void SetFloatWithHint(RavidoDev::FastPropertyName name, float value, int& indexHint)
    {
        const int index = indexHint;
        if (index >= m_Boundaries[kPropFloat] && index < m_Boundaries[kPropFloat + 1] && m_Names[index] == name
            && (m_Flags[index] & kPropFlagSRGB) == 0 && m_Values.owns_data())
            memcpy(m_Values.data() + m_Offsets[index], &value, sizeof(value));
        else
            indexHint = StoreFloat(name, value, false);
    }
    void SetVector(RavidoDev::FastPropertyName name, const Vector4f& value, bool sRGB = false);
    // SetVector (not sRGB) with a hint kept as for SetFloatWithHint.
    void SetVectorWithHint(RavidoDev::FastPropertyName name, const Vector4f& value, int& indexHint)
    {
        const int index = indexHint;
        if (index >= m_Boundaries[kPropVector] && index < m_Boundaries[kPropVector + 1] && m_Names[index] == name
            && (m_Flags[index] & kPropFlagSRGB) == 0 && m_Values.owns_data())
            memcpy(m_Values.data() + m_Offsets[index], &value, sizeof(value));
        else
            indexHint = StoreVectorByName(name, value, false);
    }
    void SetVectorIndexed(
        RavidoDev::FastPropertyName name, int component, float value, const Vector4f& initial, bool sRGB = false);
    void SetMatrix(RavidoDev::FastPropertyName name, const Matrix4x4f& value);
    void SetComputeBuffer(RavidoDev::FastPropertyName name, ComputeBufferID buffer);

    // Textures. Each setter works on the property's entry, made with its companions when missing.
    // The offset of the texture entry, made when missing.
    int GetOrCreateTextureProperty(RavidoDev::FastPropertyName name);
    // The entry of a declared texture property with its three companions at their defaults.
    int AddTextureFromInfo(RavidoDev::FastPropertyName name, TextureDimension declaredDimension = kTexDimAny,
        RavidoDev::FastPropertyName defaultName = RavidoDev::FastPropertyName());
    void SetTexture(RavidoDev::FastPropertyName name, const ShaderTextureView* texture);
    void SetTextureWithPlacement(RavidoDev::FastPropertyName name, const ShaderTextureView* texture,
        const Vector2f& scale, const Vector2f& offset);
    void SetTextureUnscaled(RavidoDev::FastPropertyName name, const ShaderTextureView* texture, const Vector2f& scale,
        const Vector2f& offset);
    void SetTextureWithExplicitSize(RavidoDev::FastPropertyName name, TextureID texture, int width, int height,
        float texelWidth, float texelHeight);
    void SetTextureScaleAndOffset(RavidoDev::FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetIndexed(RavidoDev::FastPropertyName name, int component, float value);
    void SetTextureProperty(RavidoDev::FastPropertyName name, const TextureProperty& property);
    // The binding alone: no companion is made or written.
    void SetTextureWithNoAuxiliaryProperties(
        RavidoDev::FastPropertyName name, TextureID texture, TextureDimension dimension);

    int GetPropertyCount() const { return m_Boundaries[kPropTypeCount]; }
    // Properties of a kind occupy indices GetKindBegin(kind) up to GetKindBegin(kind + 1).
    int GetKindBegin(int type) const { return m_Boundaries[type]; }
    RavidoDev::FastPropertyName GetName(int index) const { return m_Names[index]; }
    int GetValueOffset(int index) const { return m_Offsets[index]; }
    uint8_t GetFlags(int index) const { return m_Flags[index]; }
    const uint8_t* GetValueBytes() const { return m_Values.data(); }
    unsigned GetValueSize() const { return m_Values.size(); }

    template<typename T>
    const T& GetValueAt(int offset) const
    {
        return *reinterpret_cast<const T*>(m_Values.data() + offset);
    }

private:
    // One per property; within each kind's range (the same boundaries as the arrays) sorted by name.
    struct LookupEntry
    {
        uint32_t name;
        int32_t index;
        int32_t offset;
    };
    const LookupEntry* FindLookup(RavidoDev::FastPropertyName name, int type) const;
    // SetFloat; the float's index afterwards.
    int StoreFloat(RavidoDev::FastPropertyName name, float value, bool sRGB);
    void RebuildLookup();

    // Writable values; a borrowed value buffer is copied first so the external buffer stays as it was.
    uint8_t* MutableValue(int offset);
    uint8_t* MutableFlags();
    TextureProperty& MutableTexture(int entryOffset)
    {
        return *reinterpret_cast<TextureProperty*>(MutableValue(entryOffset));
    }
    void StoreVector(int index, const Vector4f& value);
    // SetVector; the vector's index afterwards.
    int StoreVectorByName(RavidoDev::FastPropertyName name, const Vector4f& value, bool sRGB);
    int AddFreshTexture(RavidoDev::FastPropertyName name, int32_t companionOffset);

    void UpdateTextureInfo(
        int entryOffset, RavidoDev::FastPropertyName name, const ShaderTextureView* texture, bool useDeviceSize);
    void UpdateTextureST(
        int entryOffset, RavidoDev::FastPropertyName name, float scaleX, float scaleY, float offsetX, float offsetY);
    int CreateTextureAuxProperty(RavidoDev::FastPropertyName name, const char* suffix);
    void SetTextureCompanion(int entryOffset, RavidoDev::FastPropertyName name, int32_t TextureProperty::*companion,
        const char* suffix, const Vector4f& value);

    int32_t m_Boundaries[kPropTypeCount + 1];
    dynamic_array<RavidoDev::FastPropertyName> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<uint8_t, 4> m_Values;
    uint32_t m_Hash;
    // Not part of the flat form or the hash.
    dynamic_array<LookupEntry> m_Lookup;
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
    // The value's byte offset in its sheet (local, global), the built-in slot, or -1.
    int32_t index;
    int32_t kind;
};

// Built-in names answer from the main device's built-in values, others from the local sheet,
// else the global one, else the default (0, a zero vector, identity, buffer 0). Either sheet
// may be null.
float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location);
float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name);
const Vector4f& GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location);
const Matrix4x4f& GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    PropertyLocation& location);
// A binding matches when it holds a texture of the dimension asked for (5: any). A local or global
// entry that does not match answers the device's binding of its default texture when that one
// matches.
const TexEnv& GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
    TextureDimension dimension, PropertyLocation& location);
ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    FastPropertyName name, PropertyLocation& location);
} // namespace shaderprops
} // namespace RavidoDev
