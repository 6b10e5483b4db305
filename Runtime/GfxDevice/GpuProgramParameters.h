#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>
#include <set>
#include <vector>

class GfxDevice;
class ShaderPropertySheet;

// The texture record of a parameter buffer (12 bytes).
struct GfxTextureParam
{
    int32_t textureIndex;
    int32_t samplerIndex;
    TextureID textureID;
};
static_assert(sizeof(GfxTextureParam) == 12, "texture records are packed in parameter buffers");

// Where a value of a recorded parameter buffer came from, so the buffer can be refreshed later.
struct GfxPatch
{
    int32_t source;
    int32_t name;
    int32_t bufferOffset;
    int32_t textureIndex;
    int32_t samplerIndex;
};

struct GfxPatchInfo
{
    enum PatchKind
    {
        kFloat,
        kVector,
        kMatrix,
        kTexture,
        kBuffer,
        kKindCount
    };
    dynamic_array<GfxPatch> patches[kKindCount];
};

// The names of a program's non-built-in properties.
struct PropertyNamesSet
{
    std::set<int32_t> names;
};

typedef dynamic_array<uint8_t, 4> GpuParameterBuffer;

// A GPU program's uniform layout: values, textures, buffers and constant buffers under property
// names and GPU locations, with the name index built on first use.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        RavidoDev::FastPropertyName name;
        int32_t index;
        int32_t arraySize;
        int32_t type;
        uint8_t rowCount;
        uint8_t colCount;
        uint8_t isMatrix;
        uint8_t spare;
    };
    typedef dynamic_array<ValueParameter> ValueParameterArray;

    struct NameToValueIndex
    {
        int32_t name;
        int16_t cbIndex;
        uint16_t valueIndex;
    };

    struct TextureParameter
    {
        RavidoDev::FastPropertyName name;
        int32_t index;
        int32_t samplerIndex;
        TextureDimension dimension;
    };

    struct BufferParameter
    {
        RavidoDev::FastPropertyName name;
        int32_t index;
        int32_t extra[2];
    };

    struct ConstantBuffer
    {
        RavidoDev::FastPropertyName name;
        ValueParameterArray valueParams;
        int32_t size = 0;
        int32_t bindIndex = 0;
    };

    struct ImageParameter
    {
        RavidoDev::FastPropertyName name;
        int32_t index;
    };

    struct AtomicCounterBuffer
    {
        int32_t index;
        int32_t size;
    };

    enum Status
    {
        kStatusNew = 0,
        kStatusChanged = 1,
        kStatusReady = 2
    };

    GpuProgramParameters();

    void AddValueParam(const ValueParameter& param);
    void AddTextureParam(const TextureParameter& param);
    void AddVectorParam(
        int index, ShaderParamType type, int dimension, const char* name, int cbIndex, PropertyNamesSet* names);
    void AddMatrixParam(
        int index, ShaderParamType type, const char* name, int rows, int cols, int cbIndex, PropertyNamesSet* names);
    void AddTextureParam(
        int index, int samplerIndex, const char* name, TextureDimension dimension, PropertyNamesSet* names);
    void AddBufferParam(int index, const char* name, PropertyNamesSet* names, int first, int second);
    void AddImageParam(int unit, const char* name, PropertyNamesSet* names);
    void SetAtomicCounterBuffers(const std::vector<AtomicCounterBuffer>& buffers) { m_AtomicCounterBuffers = buffers; }
    void SetConstantBufferCount(size_t count);
    ConstantBuffer& GetConstantBuffer(size_t index) { return m_ConstantBuffers[index]; }

    void MakeReady();
    const ValueParameterArray& GetValueParams() const;
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<ImageParameter>& GetImageParams() const { return m_ImageParams; }
    const std::vector<AtomicCounterBuffer>& GetAtomicCounterBuffers() const { return m_AtomicCounterBuffers; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    int GetStatus() const { return m_Status; }

    const ValueParameter* FindParam(const RavidoDev::FastPropertyName& name, int* cbIndex = nullptr) const;
    const TextureParameter* FindTextureParam(const RavidoDev::FastPropertyName& name, TextureDimension dimension) const;

    // Appends one program's parameter buffer: the value lists (position, payload; -1 after each),
    // the texture block (count, records) and the buffer list (position, id; -1).
    void PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global, GpuParameterBuffer& buffer,
        unsigned baseOffset = 0, GfxPatchInfo* patches = nullptr, bool* missingTextures = nullptr) const;
    // The same format holding only the values found in one sheet.
    void PrepareOverridingValues(const ShaderPropertySheet& sheet, GpuParameterBuffer& buffer) const;

private:
    void AddToNames(const RavidoDev::FastPropertyName& name, PropertyNamesSet* names);
    ValueParameterArray& ListFor(int cbIndex);

    ValueParameterArray m_ValueParams;
    // Filled by MakeReady, which a const reader may run first.
    mutable dynamic_array<NameToValueIndex> m_NamedParams;
    std::vector<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    dynamic_array<ImageParameter> m_ImageParams;
    std::vector<AtomicCounterBuffer> m_AtomicCounterBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    mutable int32_t m_Status;
};

// Reads the texture block at data (count n, then n records), binds it for the stage when n is not
// 0 and returns the position after the block.
const uint8_t* SetTextureParametersOnGfxDevice(
    const uint8_t* data, GfxDevice& device, ShaderType stage, const GpuProgramParameters& params);

// True when the name ends in "[0]" (stored through isArrayName when given) or the size is above 1.
bool IsShaderParameterArray(const char* name, unsigned length, int arraySize, bool* isArrayName);
