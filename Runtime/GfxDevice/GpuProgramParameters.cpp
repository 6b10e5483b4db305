#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
void WriteInt(GpuParameterBuffer& buffer, int32_t value)
{
    const uint32_t at = buffer.size();
    buffer.resize_uninitialized(at + 4, true);
    memcpy(buffer.data() + at, &value, 4);
}

void WriteBytes(GpuParameterBuffer& buffer, const void* data, uint32_t size)
{
    const uint32_t at = buffer.size();
    buffer.resize_uninitialized(at + size, true);
    memcpy(buffer.data() + at, data, size);
}

// A float is written as {f, 0, 0, 0}.
void WriteFloat(GpuParameterBuffer& buffer, float value)
{
    const float payload[4] = { value, 0, 0, 0 };
    WriteBytes(buffer, payload, sizeof(payload));
}

enum ValueKind
{
    kValueMatrix,
    kValueFloat,
    kValueVector
};

ValueKind KindOf(const GpuProgramParameters::ValueParameter& param)
{
    if (param.isMatrix || param.arraySize > 1)
        return kValueMatrix;
    return param.colCount == 1 ? kValueFloat : kValueVector;
}

void SortByName(GpuProgramParameters::ValueParameterArray& list)
{
    std::sort(list.begin(), list.end(),
        [](const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b)
        { return a.name.index < b.name.index; });
}

bool IsDeviceUnifiedGL()
{
    return IsGfxDevice() && IsUnifiedGLRenderer(GetRealGfxDevice().GetRenderer());
}
} // namespace

GpuProgramParameters::GpuProgramParameters()
    : m_Status(kStatusNew)
{
}

void GpuProgramParameters::AddToNames(const RavidoDev::FastPropertyName& name, PropertyNamesSet* names)
{
    if (names != nullptr && !name.IsBuiltin())
        names->names.insert(name.index);
}

GpuProgramParameters::ValueParameterArray& GpuProgramParameters::ListFor(int cbIndex)
{
    return cbIndex < 0 ? m_ValueParams : m_ConstantBuffers[cbIndex].valueParams;
}

void GpuProgramParameters::AddValueParam(const ValueParameter& param)
{
    m_ValueParams.push_back(param);
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddTextureParam(const TextureParameter& param)
{
    m_TextureParams.push_back(param);
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddVectorParam(
    int index, ShaderParamType type, int dimension, const char* name, int cbIndex, PropertyNamesSet* names)
{
    const RavidoDev::FastPropertyName property(name);
    ListFor(cbIndex).push_back(ValueParameter { property, index, 1, type, 1, static_cast<uint8_t>(dimension), 0, 0 });
    AddToNames(property, names);
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddMatrixParam(
    int index, ShaderParamType type, const char* name, int rows, int cols, int cbIndex, PropertyNamesSet* names)
{
    int cbKey = 0;
    if (cbIndex >= 0)
        cbKey = m_ConstantBuffers[cbIndex].name.index | (m_ConstantBuffers[cbIndex].size << 16);
    // The per-object matrices are computed per draw: only their location is kept.
    if (m_BuiltinParams.CheckMatrixParam(name, index, rows, cols, cbKey))
        return;
    const RavidoDev::FastPropertyName property(name);
    ListFor(cbIndex).push_back(
        ValueParameter { property, index, 1, type, static_cast<uint8_t>(rows), static_cast<uint8_t>(cols), 1, 0 });
    AddToNames(property, names);
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddTextureParam(
    int index, int samplerIndex, const char* name, TextureDimension dimension, PropertyNamesSet* names)
{
    const RavidoDev::FastPropertyName property(name);
    m_TextureParams.push_back(TextureParameter { property, index, samplerIndex, dimension });
    AddToNames(property, names);
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddImageParam(int unit, const char* name, PropertyNamesSet* names)
{
    const RavidoDev::FastPropertyName property(name);
    m_ImageParams.push_back(ImageParameter { property, unit });
    AddToNames(property, names);
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, PropertyNamesSet* names, int first, int second)
{
    const RavidoDev::FastPropertyName property(name);
    const BufferParameter record = { property, index, { first, second } };
    if (IsDeviceUnifiedGL() && index >= 0)
    {
        // Indexed by binding; the gaps hold filler records.
        RavidoDev::FastPropertyName none;
        while (m_BufferParams.size() < static_cast<uint32_t>(index) + 1)
            m_BufferParams.push_back(BufferParameter { none, 0, { -1, -1 } });
        m_BufferParams[index] = record;
    }
    else
    {
        m_BufferParams.push_back(record);
    }
    AddToNames(property, names);
}

void GpuProgramParameters::SetConstantBufferCount(size_t count)
{
    m_ConstantBuffers.resize(count);
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusChanged)
    {
        m_NamedParams.clear();
        SortByName(m_ValueParams);
        for (uint32_t i = 0; i < m_ValueParams.size(); ++i)
            m_NamedParams.push_back(NameToValueIndex { m_ValueParams[i].name.index, -1, static_cast<uint16_t>(i) });
        for (size_t cb = 0; cb < m_ConstantBuffers.size(); ++cb)
        {
            ValueParameterArray& list = m_ConstantBuffers[cb].valueParams;
            SortByName(list);
            for (uint32_t i = 0; i < list.size(); ++i)
                m_NamedParams.push_back(
                    NameToValueIndex { list[i].name.index, static_cast<int16_t>(cb), static_cast<uint16_t>(i) });
        }
        std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
            [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.name < b.name; });
    }
    m_Status = kStatusReady;
}

const GpuProgramParameters::ValueParameterArray& GpuProgramParameters::GetValueParams() const
{
    if (m_Status == kStatusChanged)
        const_cast<GpuProgramParameters*>(this)->MakeReady();
    return m_ValueParams;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindParam(
    const RavidoDev::FastPropertyName& name, int* cbIndex) const
{
    GetValueParams();
    for (const NameToValueIndex& entry : m_NamedParams)
    {
        if (entry.name != name.index)
            continue;
        if (cbIndex != nullptr)
            *cbIndex = entry.cbIndex;
        const ValueParameterArray& list
            = entry.cbIndex < 0 ? m_ValueParams : m_ConstantBuffers[entry.cbIndex].valueParams;
        return &list[entry.valueIndex];
    }
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(
    const RavidoDev::FastPropertyName& name, TextureDimension dimension) const
{
    for (const TextureParameter& param : m_TextureParams)
    {
        if (param.name == name && param.dimension == dimension)
            return &param;
    }
    return nullptr;
}

namespace
{
using namespace RavidoDev::shaderprops;

void AddPatch(GfxPatchInfo* patches, GfxPatchInfo::PatchKind kind, const PropertyLocation& location, int32_t name,
    uint32_t offset, int32_t textureIndex = 0, int32_t samplerIndex = 0)
{
    patches->patches[kind].push_back(
        GfxPatch { location.index, name, static_cast<int32_t>(offset), textureIndex, samplerIndex });
}

bool IsPatchable(const PropertyLocation& location)
{
    return location.kind == kGlobal || location.kind == kBuiltin || location.kind == kNotFound;
}

void PrepareValueList(const GpuProgramParameters::ValueParameterArray& list, const ShaderPropertySheet* local,
    const ShaderPropertySheet* global, GpuParameterBuffer& buffer, unsigned baseOffset, GfxPatchInfo* patches)
{
    // Room for the largest record of every parameter at once, so the writes below never grow it.
    buffer.reserve(buffer.size() + list.size() * (4 + sizeof(Matrix4x4f)) + 4);
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& param = list[i];
        const uint32_t position = buffer.size();
        WriteInt(buffer, static_cast<int32_t>(i));
        PropertyLocation location;
        GfxPatchInfo::PatchKind kind;
        switch (KindOf(param))
        {
        case kValueMatrix:
            WriteBytes(buffer, &GetMatrix(local, global, param.name, location), sizeof(Matrix4x4f));
            kind = GfxPatchInfo::kMatrix;
            break;
        case kValueFloat:
            WriteFloat(buffer, GetFloat(local, global, param.name, location));
            kind = GfxPatchInfo::kFloat;
            break;
        default:
            WriteBytes(buffer, &GetVector(local, global, param.name, location), sizeof(Vector4f));
            kind = GfxPatchInfo::kVector;
            break;
        }
        if (patches != nullptr && IsPatchable(location))
            AddPatch(patches, kind, location, param.name.index, position + baseOffset + 4);
    }
    WriteInt(buffer, -1);
}

// The value lists found in one sheet only; absent properties are skipped entirely.
void PrepareOverridingList(
    const GpuProgramParameters::ValueParameterArray& list, const ShaderPropertySheet& sheet, GpuParameterBuffer& buffer)
{
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& param = list[i];
        const ValueKind kind = KindOf(param);
        const int type = kind == kValueMatrix ? ShaderPropertySheet::kPropMatrix
            : kind == kValueFloat             ? ShaderPropertySheet::kPropFloat
                                              : ShaderPropertySheet::kPropVector;
        const int offset = sheet.FindPropertyOffset(param.name, type);
        if (offset < 0)
            continue;
        WriteInt(buffer, static_cast<int32_t>(i));
        if (kind == kValueMatrix)
            WriteBytes(buffer, &sheet.GetValueAt<Matrix4x4f>(offset), sizeof(Matrix4x4f));
        else if (kind == kValueFloat)
            WriteFloat(buffer, sheet.GetValueAt<float>(offset));
        else
            WriteBytes(buffer, &sheet.GetValueAt<Vector4f>(offset), sizeof(Vector4f));
    }
    WriteInt(buffer, -1);
}

void WriteCountAt(GpuParameterBuffer& buffer, uint32_t position, int32_t count)
{
    memcpy(buffer.data() + position, &count, 4);
}
} // namespace

void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
    GpuParameterBuffer& buffer, unsigned baseOffset, GfxPatchInfo* patches, bool* missingTextures) const
{
    GetValueParams();
    PrepareValueList(m_ValueParams, local, global, buffer, baseOffset, patches);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        PrepareValueList(cb.valueParams, local, global, buffer, baseOffset, patches);

    bool missing = false;
    const uint32_t countPosition = buffer.size();
    WriteInt(buffer, 0);
    int32_t textureCount = 0;
    for (const TextureParameter& param : m_TextureParams)
    {
        PropertyLocation location;
        const RavidoDev::TexEnv& texEnv = GetTexEnv(local, global, param.name, param.dimension, location);
        const uint32_t recordPosition = buffer.size();
        GfxTextureParam record;
        texEnv.PrepareData(param.index, param.samplerIndex, &record);
        WriteBytes(buffer, &record, sizeof(record));
        ++textureCount;
        if (location.kind == kNotFound)
            missing = true;
        if (patches != nullptr && (location.kind == kGlobal || location.kind == kBuiltin))
        {
            {
                const int32_t name = location.kind == kBuiltin
                    ? static_cast<int32_t>(
                        static_cast<uint32_t>(location.index) | RavidoDev::FastPropertyName::kBuiltinTexEnvBits)
                    : param.name.index;
                AddPatch(patches, GfxPatchInfo::kTexture, location, name, recordPosition + baseOffset, param.index,
                    param.samplerIndex);
            }
        }
    }
    WriteCountAt(buffer, countPosition, textureCount);

    for (uint32_t j = 0; j < m_BufferParams.size(); ++j)
    {
        const BufferParameter& param = m_BufferParams[j];
        PropertyLocation location;
        const ComputeBufferID id = GetComputeBuffer(local, global, param.name, location);
        const uint32_t position = buffer.size();
        WriteInt(buffer, static_cast<int32_t>(j));
        WriteInt(buffer, static_cast<int32_t>(id));
        if (patches != nullptr && IsPatchable(location))
            AddPatch(patches, GfxPatchInfo::kBuffer, location, param.name.index, position + baseOffset + 4);
    }
    WriteInt(buffer, -1);
    if (missingTextures != nullptr)
        *missingTextures = missing;
}

void GpuProgramParameters::PrepareOverridingValues(const ShaderPropertySheet& sheet, GpuParameterBuffer& buffer) const
{
    GetValueParams();
    PrepareOverridingList(m_ValueParams, sheet, buffer);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        PrepareOverridingList(cb.valueParams, sheet, buffer);

    const uint32_t countPosition = buffer.size();
    WriteInt(buffer, 0);
    int32_t textureCount = 0;
    for (const TextureParameter& param : m_TextureParams)
    {
        const int offset = sheet.FindPropertyOffset(param.name, ShaderPropertySheet::kPropTexture);
        if (offset < 0)
            continue;
        const RavidoDev::TexEnv& texEnv = sheet.GetValueAt<RavidoDev::TexEnv>(offset);
        if (texEnv.textureID == 0 || (texEnv.dimension != param.dimension && param.dimension != kTexDimAny))
            continue;
        GfxTextureParam record;
        texEnv.PrepareData(param.index, param.samplerIndex, &record);
        WriteBytes(buffer, &record, sizeof(record));
        ++textureCount;
    }
    WriteCountAt(buffer, countPosition, textureCount);
    WriteInt(buffer, -1);
}

const uint8_t* SetTextureParametersOnGfxDevice(
    const uint8_t* data, GfxDevice& device, ShaderType stage, const GpuProgramParameters& params)
{
    (void)params;
    int32_t count = 0;
    memcpy(&count, data, 4);
    data += 4;
    if (count != 0)
        device.SetTextures(stage, count, reinterpret_cast<const GfxTextureParam*>(data));
    return data + count * sizeof(GfxTextureParam);
}

bool IsShaderParameterArray(const char* name, unsigned length, int arraySize, bool* isArrayName)
{
    const bool arrayName = length >= 4 && strncmp(name + length - 3, "[0]", 3) == 0;
    if (isArrayName != nullptr)
        *isArrayName = arrayName;
    return arrayName || arraySize > 1;
}
