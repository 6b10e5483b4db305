#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ShaderTextureView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
using RavidoDev::FastPropertyName;

const uint32_t kHashSeed = 0x9747B28C;
// The nearest float to one millionth: closer than this to 1 (scale) or 0 (offset) snaps.
const float kPlacementSnap = 0.000001f;
const Vector4f kDefaultScaleOffset(1, 1, 0, 0);
const Vector4f kDefaultTexelSize(1, 1, 1, 1);

bool IsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

Vector4f GammaToLinearXYZ(const Vector4f& value)
{
    return Vector4f(GammaToLinearSpace(value.x), GammaToLinearSpace(value.y), GammaToLinearSpace(value.z), value.w);
}

Vector4f LinearToGammaXYZ(const Vector4f& value)
{
    return Vector4f(LinearToGammaSpace(value.x), LinearToGammaSpace(value.y), LinearToGammaSpace(value.z), value.w);
}

unsigned Pad4(unsigned count)
{
    return (count + 3u) & ~3u;
}

template<typename Array>
void MakeOwned(Array& array)
{
    if (array.owns_data())
        return;
    Array copy(array.get_label());
    copy.assign(array.begin(), array.end());
    array.swap(copy);
}

template<typename Array>
void Empty(Array& array, bool keepMemory)
{
    if (keepMemory && array.owns_data())
        array.resize_uninitialized(0);
    else
        array.clear();
}
} // namespace

const Vector4f ShaderPropertySheet::kNoTextureDecodeValues(1.0f, 0.01f, 0.0f, 0.0f);

ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label)
    : ThreadSharedObject(label)
    , m_Boundaries {}
    , m_Names(label)
    , m_Offsets(label)
    , m_Flags(label)
    , m_Values(label)
    , m_Hash(0)
    , m_Lookup(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label, const ShaderPropertySheet& other)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    memcpy(m_Boundaries, other.m_Boundaries, sizeof(m_Boundaries));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Lookup.assign(other.m_Lookup.begin(), other.m_Lookup.end());
    m_Hash = other.m_Hash;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    memset(m_Boundaries, 0, sizeof(m_Boundaries));
    m_Hash = 0;
    Empty(m_Names, keepMemory);
    Empty(m_Offsets, keepMemory);
    Empty(m_Flags, keepMemory);
    Empty(m_Values, keepMemory);
    Empty(m_Lookup, keepMemory);
}

void ShaderPropertySheet::ReservePropertyCount(int count)
{
    m_Names.reserve(count);
    m_Offsets.reserve(count);
    m_Flags.reserve(count);
    m_Lookup.reserve(count);
}

uint32_t ShaderPropertySheet::ComputeHash()
{
    const int count = GetPropertyCount();
    if (count == 0)
    {
        m_Hash = 0;
        return m_Hash;
    }
    uint32_t hash = MurmurHash2A(m_Names.data(), 4 * count, kHashSeed);
    hash = MurmurHash2A(m_Offsets.data(), 4 * count, hash);
    hash = MurmurHash2A(m_Flags.data(), count, hash);
    hash = MurmurHash2A(m_Values.data(), static_cast<int>(m_Values.size()), hash);
    m_Hash = hash;
    return m_Hash;
}

// Flat form: boundaries (24 bytes), names (4n), offsets (4n), flags (n, padded to 4), values, hash.
unsigned ShaderPropertySheet::GetSerializeSize() const
{
    const unsigned count = GetPropertyCount();
    return 28 + 8 * count + Pad4(count) + m_Values.size();
}

void ShaderPropertySheet::SerializeTo(uint8_t* destination) const
{
    const unsigned count = GetPropertyCount();
    memcpy(destination, m_Boundaries, sizeof(m_Boundaries));
    uint8_t* cursor = destination + sizeof(m_Boundaries);
    if (count != 0)
    {
        memcpy(cursor, m_Names.data(), 4 * count);
        memcpy(cursor + 4 * count, m_Offsets.data(), 4 * count);
        memcpy(cursor + 8 * count, m_Flags.data(), count);
    }
    cursor += 8 * count + Pad4(count);
    if (!m_Values.empty())
        memcpy(cursor, m_Values.data(), m_Values.size());
    cursor += m_Values.size();
    memcpy(cursor, &m_Hash, sizeof(m_Hash));
}

bool ShaderPropertySheet::SerializeFromExternal(const uint8_t* data, unsigned size)
{
    Clear(false);
    int32_t boundaries[kPropTypeCount + 1];
    if (data == nullptr || size < 28)
        return false;
    memcpy(boundaries, data, sizeof(boundaries));
    bool ordered = boundaries[0] == 0;
    for (int kind = 0; kind < kPropTypeCount && ordered; ++kind)
        ordered = boundaries[kind] <= boundaries[kind + 1];
    const uint64_t count = ordered ? static_cast<uint32_t>(boundaries[kPropTypeCount]) : 0;
    if (!ordered || 28 + 8 * count + Pad4(static_cast<unsigned>(count)) > size)
    {
        AssertString("A flattened property sheet is cut short or out of order");
        return false;
    }
    memcpy(m_Boundaries, boundaries, sizeof(boundaries));
    const unsigned n = static_cast<unsigned>(count);
    uint8_t* cursor = const_cast<uint8_t*>(data) + sizeof(boundaries);
    FastPropertyName* names = reinterpret_cast<FastPropertyName*>(cursor);
    m_Names.assign_external(names, names + n);
    int32_t* offsets = reinterpret_cast<int32_t*>(cursor + 4 * n);
    m_Offsets.assign_external(offsets, offsets + n);
    m_Flags.assign_external(cursor + 8 * n, cursor + 9 * n);
    uint8_t* values = cursor + 8 * n + Pad4(n);
    uint8_t* end = const_cast<uint8_t*>(data) + size - sizeof(m_Hash);
    m_Values.assign_external(values, end);
    memcpy(&m_Hash, end, sizeof(m_Hash));
    RebuildLookup();
    return true;
}

void ShaderPropertySheet::LerpProperties(const ShaderPropertySheet& a, const ShaderPropertySheet& b, float t)
{
    const bool linear = IsLinear();
    for (int i = a.m_Boundaries[kPropFloat]; i < a.m_Boundaries[kPropFloat + 1]; ++i)
    {
        const float va = a.GetValueAt<float>(a.m_Offsets[i]);
        const int offsetB = b.FindPropertyOffset(a.m_Names[i], kPropFloat);
        const float vb = offsetB >= 0 ? b.GetValueAt<float>(offsetB) : 0.0f;
        float result = (1 - t) * va + t * vb;
        if (a.IsPropertysRGB(i) && linear)
            result = LinearToGammaSpace(result);
        SetFloat(a.m_Names[i], result, a.IsPropertysRGB(i));
    }
    for (int i = a.m_Boundaries[kPropVector]; i < a.m_Boundaries[kPropVector + 1]; ++i)
    {
        const Vector4f va = a.GetValueAt<Vector4f>(a.m_Offsets[i]);
        const int offsetB = b.FindPropertyOffset(a.m_Names[i], kPropVector);
        const Vector4f vb = offsetB >= 0 ? b.GetValueAt<Vector4f>(offsetB) : Vector4f(0, 0, 0, 0);
        Vector4f result(
            (1 - t) * va.x + t * vb.x, (1 - t) * va.y + t * vb.y, (1 - t) * va.z + t * vb.z, (1 - t) * va.w + t * vb.w);
        if (a.IsPropertysRGB(i) && linear)
            result = LinearToGammaXYZ(result);
        SetVector(a.m_Names[i], result, a.IsPropertysRGB(i));
    }
}

const ShaderPropertySheet::LookupEntry* ShaderPropertySheet::FindLookup(FastPropertyName name, int type) const
{
    const uint32_t key = static_cast<uint32_t>(name.index);
    const LookupEntry* first = m_Lookup.begin() + m_Boundaries[type];
    const LookupEntry* last = m_Lookup.begin() + m_Boundaries[type + 1];
    size_t count = last - first;
    while (count > 0)
    {
        const size_t half = count / 2;
        if (first[half].name < key)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    return first != last && first->name == key ? first : nullptr;
}

void ShaderPropertySheet::RebuildLookup()
{
    m_Lookup.resize_uninitialized(GetPropertyCount());
    for (int i = 0; i < GetPropertyCount(); ++i)
        m_Lookup[i] = LookupEntry { static_cast<uint32_t>(m_Names[i].index), i, m_Offsets[i] };
    for (int kind = 0; kind < kPropTypeCount; ++kind)
        std::sort(m_Lookup.begin() + m_Boundaries[kind], m_Lookup.begin() + m_Boundaries[kind + 1],
            [](const LookupEntry& a, const LookupEntry& b) { return a.name < b.name; });
}

int ShaderPropertySheet::FindPropertyIndex(FastPropertyName name, int type) const
{
    const LookupEntry* entry = FindLookup(name, type);
    return entry != nullptr ? entry->index : -1;
}

int ShaderPropertySheet::FindPropertyOffset(FastPropertyName name, int type) const
{
    const LookupEntry* entry = FindLookup(name, type);
    return entry != nullptr ? entry->offset : -1;
}

bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (FastPropertyName present : m_Names)
    {
        if (present == name)
            return true;
    }
    return false;
}

float ShaderPropertySheet::GetFloatValueInsRGBSpace(int index) const
{
    const float stored = GetValueAt<float>(m_Offsets[index]);
    return IsPropertysRGB(index) && IsLinear() ? LinearToGammaSpace(stored) : stored;
}

Vector4f ShaderPropertySheet::GetVectorValueInsRGBSpace(int index) const
{
    const Vector4f& stored = GetValueAt<Vector4f>(m_Offsets[index]);
    return IsPropertysRGB(index) && IsLinear() ? LinearToGammaXYZ(stored) : stored;
}

uint8_t* ShaderPropertySheet::MutableValue(int offset)
{
    MakeOwned(m_Values);
    return m_Values.data() + offset;
}

uint8_t* ShaderPropertySheet::MutableFlags()
{
    MakeOwned(m_Flags);
    return m_Flags.data();
}

int ShaderPropertySheet::AddNewProperty(FastPropertyName name, int type, int size, uint8_t flags)
{
    const int32_t kindBegin = m_Boundaries[type];
    const int32_t at = m_Boundaries[type + 1];
    for (int kind = type + 1; kind <= kPropTypeCount; ++kind)
        ++m_Boundaries[kind];
    const int32_t offset = static_cast<int32_t>(m_Values.size());
    m_Names.insert(m_Names.begin() + at, name);
    m_Offsets.insert(m_Offsets.begin() + at, offset);
    m_Flags.insert(m_Flags.begin() + at, flags);
    m_Values.resize_initialized(offset + size, 0);

    MakeOwned(m_Lookup);
    for (LookupEntry& entry : m_Lookup)
    {
        if (entry.index >= at)
            ++entry.index;
    }
    const LookupEntry added { static_cast<uint32_t>(name.index), at, offset };
    LookupEntry* position = std::lower_bound(m_Lookup.begin() + kindBegin, m_Lookup.begin() + at, added,
        [](const LookupEntry& a, const LookupEntry& b) { return a.name < b.name; });
    m_Lookup.insert(position, added);
    return offset;
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value, bool sRGB)
{
    StoreFloat(name, value, sRGB);
}

int ShaderPropertySheet::StoreFloat(FastPropertyName name, float value, bool sRGB)
{
    int index = FindPropertyIndex(name, kPropFloat);
    if (index < 0)
    {
        AddNewProperty(name, kPropFloat, sizeof(float), sRGB ? kPropFlagSRGB : 0);
        index = FindPropertyIndex(name, kPropFloat);
    }
    else if (sRGB)
        MutableFlags()[index] |= kPropFlagSRGB;
    const float stored = IsPropertysRGB(index) && IsLinear() ? GammaToLinearSpace(value) : value;
    memcpy(MutableValue(m_Offsets[index]), &stored, sizeof(stored));
    return index;
}

void ShaderPropertySheet::StoreVector(int index, const Vector4f& value)
{
    const Vector4f stored = IsPropertysRGB(index) && IsLinear() ? GammaToLinearXYZ(value) : value;
    memcpy(MutableValue(m_Offsets[index]), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, bool sRGB)
{
    StoreVectorByName(name, value, sRGB);
}

int ShaderPropertySheet::StoreVectorByName(FastPropertyName name, const Vector4f& value, bool sRGB)
{
    int index = FindPropertyIndex(name, kPropVector);
    if (index < 0)
    {
        AddNewProperty(name, kPropVector, sizeof(Vector4f), sRGB ? kPropFlagSRGB : 0);
        index = FindPropertyIndex(name, kPropVector);
    }
    else if (sRGB)
        MutableFlags()[index] |= kPropFlagSRGB;
    StoreVector(index, value);
    return index;
}

void ShaderPropertySheet::SetVectorIndexed(
    FastPropertyName name, int component, float value, const Vector4f& initial, bool sRGB)
{
    int index = FindPropertyIndex(name, kPropVector);
    if (index < 0)
    {
        SetVector(name, initial, sRGB);
        index = FindPropertyIndex(name, kPropVector);
    }
    else if (sRGB)
        MutableFlags()[index] |= kPropFlagSRGB;
    const float stored = component < 3 && IsPropertysRGB(index) && IsLinear() ? GammaToLinearSpace(value) : value;
    memcpy(MutableValue(m_Offsets[index] + component * static_cast<int>(sizeof(float))), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    int offset = FindPropertyOffset(name, kPropMatrix);
    if (offset < 0)
        offset = AddNewProperty(name, kPropMatrix, sizeof(Matrix4x4f), 0);
    memcpy(MutableValue(offset), &value, sizeof(value));
}

void ShaderPropertySheet::SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer)
{
    int offset = FindPropertyOffset(name, kPropComputeBuffer);
    if (offset < 0)
        offset = AddNewProperty(name, kPropComputeBuffer, sizeof(ComputeBufferID), 0);
    memcpy(MutableValue(offset), &buffer, sizeof(buffer));
}

int ShaderPropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    const int offset = FindPropertyOffset(name, kPropTexture);
    return offset >= 0 ? offset : AddTextureFromInfo(name);
}

int ShaderPropertySheet::AddFreshTexture(FastPropertyName name, int32_t companionOffset)
{
    const int offset = AddNewProperty(name, kPropTexture, sizeof(TextureProperty), 0);
    TextureProperty& entry = MutableTexture(offset);
    entry.texEnv = RavidoDev::TexEnv();
    entry.scaleOffsetValue = entry.texelSizeValue = entry.hdrDecodeValue = companionOffset;
    return offset;
}

int ShaderPropertySheet::AddTextureFromInfo(
    FastPropertyName name, TextureDimension declaredDimension, FastPropertyName defaultName)
{
    const int scaleOffset = CreateTextureAuxProperty(name, "_ST");
    memcpy(MutableValue(scaleOffset), &kDefaultScaleOffset, sizeof(Vector4f));
    const int texelSize = CreateTextureAuxProperty(name, "_TexelSize");
    memcpy(MutableValue(texelSize), &kDefaultTexelSize, sizeof(Vector4f));
    const int hdrDecode = CreateTextureAuxProperty(name, "_HDR");
    memcpy(MutableValue(hdrDecode), &kNoTextureDecodeValues, sizeof(Vector4f));

    const int offset = AddFreshTexture(name, -1);
    TextureProperty& entry = MutableTexture(offset);
    entry.texEnv.declaredDimension = declaredDimension;
    entry.texEnv.defaultName = defaultName;
    entry.scaleOffsetValue = scaleOffset;
    entry.texelSizeValue = texelSize;
    entry.hdrDecodeValue = hdrDecode;
    return offset;
}

int ShaderPropertySheet::CreateTextureAuxProperty(FastPropertyName name, const char* suffix)
{
    const std::string text = std::string(name.GetName()) + suffix;
    const FastPropertyName companion(text.c_str());
    const int index = FindPropertyIndex(companion, kPropVector);
    if (index < 0)
        return AddNewProperty(companion, kPropVector, sizeof(Vector4f), kPropFlagTextureCompanion);
    MutableFlags()[index] |= kPropFlagTextureCompanion;
    return m_Offsets[index];
}

void ShaderPropertySheet::SetTextureCompanion(int entryOffset, FastPropertyName name,
    int32_t TextureProperty::*companion, const char* suffix, const Vector4f& value)
{
    int32_t valueOffset = GetValueAt<TextureProperty>(entryOffset).*companion;
    if (valueOffset < 0)
    {
        // Creating the companion can move the value buffer: the entry is found again by its offset.
        valueOffset = CreateTextureAuxProperty(name, suffix);
        MutableTexture(entryOffset).*companion = valueOffset;
    }
    memcpy(MutableValue(valueOffset), &value, sizeof(value));
}

void ShaderPropertySheet::UpdateTextureInfo(
    int entryOffset, FastPropertyName name, const ShaderTextureView* texture, bool useDeviceSize)
{
    if (texture == nullptr)
    {
        MutableTexture(entryOffset).texEnv.SetTextureInfo(0, kTexDimNone, name);
        SetTextureCompanion(entryOffset, name, &TextureProperty::texelSizeValue, "_TexelSize", kDefaultTexelSize);
        SetTextureCompanion(entryOffset, name, &TextureProperty::hdrDecodeValue, "_HDR", kNoTextureDecodeValues);
        return;
    }
    const TextureID id = useDeviceSize ? texture->GetTextureID() : texture->GetUnscaledTextureID();
    const int width = useDeviceSize ? texture->GetGLWidth() : texture->GetDataWidth();
    const int height = useDeviceSize ? texture->GetGLHeight() : texture->GetDataHeight();
    MutableTexture(entryOffset).texEnv.SetTextureInfo(id, texture->GetDimension(), name);
    const Vector4f texelSize(
        texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(width), static_cast<float>(height));
    SetTextureCompanion(entryOffset, name, &TextureProperty::texelSizeValue, "_TexelSize", texelSize);
    const int colorSpace = IsLinear() ? texture->GetStoredColorSpace() : 0;
    SetTextureCompanion(
        entryOffset, name, &TextureProperty::hdrDecodeValue, "_HDR", texture->GetDecodeValues(colorSpace));
}

void ShaderPropertySheet::UpdateTextureST(
    int entryOffset, FastPropertyName name, float scaleX, float scaleY, float offsetX, float offsetY)
{
    if (std::fabs(scaleX - 1.0f) <= kPlacementSnap && std::fabs(scaleY - 1.0f) <= kPlacementSnap)
        scaleX = scaleY = 1.0f;
    if (std::fabs(offsetX) <= kPlacementSnap && std::fabs(offsetY) <= kPlacementSnap)
        offsetX = offsetY = 0.0f;
    SetTextureCompanion(
        entryOffset, name, &TextureProperty::scaleOffsetValue, "_ST", Vector4f(scaleX, scaleY, offsetX, offsetY));
}

void ShaderPropertySheet::SetTexture(FastPropertyName name, const ShaderTextureView* texture)
{
    UpdateTextureInfo(GetOrCreateTextureProperty(name), name, texture, true);
}

void ShaderPropertySheet::SetTextureWithPlacement(
    FastPropertyName name, const ShaderTextureView* texture, const Vector2f& scale, const Vector2f& offset)
{
    const int entry = GetOrCreateTextureProperty(name);
    UpdateTextureInfo(entry, name, texture, true);
    UpdateTextureST(entry, name, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::SetTextureUnscaled(
    FastPropertyName name, const ShaderTextureView* texture, const Vector2f& scale, const Vector2f& offset)
{
    const int entry = GetOrCreateTextureProperty(name);
    UpdateTextureInfo(entry, name, texture, false);
    UpdateTextureST(entry, name, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::SetTextureWithExplicitSize(
    FastPropertyName name, TextureID texture, int width, int height, float texelWidth, float texelHeight)
{
    const int entry = GetOrCreateTextureProperty(name);
    if (texture != 0)
    {
        MutableTexture(entry).texEnv.SetTextureInfo(texture, kTexDim2D, name);
        SetTextureCompanion(entry, name, &TextureProperty::texelSizeValue, "_TexelSize",
            Vector4f(texelWidth, texelHeight, static_cast<float>(width), static_cast<float>(height)));
    }
    else
    {
        MutableTexture(entry).texEnv.SetTextureInfo(0, kTexDimNone, name);
        SetTextureCompanion(entry, name, &TextureProperty::texelSizeValue, "_TexelSize", kDefaultTexelSize);
    }
    SetTextureCompanion(entry, name, &TextureProperty::hdrDecodeValue, "_HDR", kNoTextureDecodeValues);
}

void ShaderPropertySheet::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    UpdateTextureST(GetOrCreateTextureProperty(name), name, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value)
{
    const int entry = GetOrCreateTextureProperty(name);
    const int32_t current = GetValueAt<TextureProperty>(entry).scaleOffsetValue;
    Vector4f placement = current >= 0 ? GetValueAt<Vector4f>(current) : kDefaultScaleOffset;
    (&placement.x)[component] = value;
    UpdateTextureST(entry, name, placement.x, placement.y, placement.z, placement.w);
}

void ShaderPropertySheet::SetTextureProperty(FastPropertyName name, const TextureProperty& property)
{
    const TextureProperty copy = property;
    MutableTexture(GetOrCreateTextureProperty(name)) = copy;
}

void ShaderPropertySheet::SetTextureWithNoAuxiliaryProperties(
    FastPropertyName name, TextureID texture, TextureDimension dimension)
{
    int entry = FindPropertyOffset(name, kPropTexture);
    if (entry < 0)
        entry = AddFreshTexture(name, -1);
    MutableTexture(entry).texEnv.SetTextureInfo(texture, dimension, name);
}
