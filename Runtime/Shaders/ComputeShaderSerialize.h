#pragma once

#include "Runtime/GfxDevice/ComputeShaderRecords.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Shaders/FastPropertyNameSerialize.h"

// The stored form of the device's compute records: each is a node of its own type name whose
// children are its fields in declaration order. The device's own fields (a constant buffer's
// reflected size) are not stored.

template<typename TransferFunction>
void TransferComputeRecord(ComputeShaderParam& data, TransferFunction& transfer)
{
    transfer.Transfer(data.name, "name");
    int32_t type = static_cast<int32_t>(data.type);
    transfer.Transfer(type, "type");
    if (transfer.IsReading())
        data.type = static_cast<ShaderParamType>(type);
    transfer.Transfer(data.offset, "offset");
    transfer.Transfer(data.arraySize, "arraySize");
    transfer.Transfer(data.rowCount, "rowCount");
    transfer.Transfer(data.colCount, "colCount");
}

template<typename TransferFunction>
void TransferComputeRecord(ComputeShaderCB& data, TransferFunction& transfer)
{
    transfer.Transfer(data.name, "name");
    transfer.Transfer(data.byteSize, "byteSize");
    transfer.Transfer(data.params, "params");
}

template<typename TransferFunction>
void TransferComputeRecord(ComputeShaderResourceCounter& data, TransferFunction& transfer)
{
    transfer.Transfer(data.bindpoint, "bindpoint");
    transfer.Transfer(data.offset, "offset");
}

template<typename TransferFunction>
void TransferComputeRecord(ComputeShaderResource& data, TransferFunction& transfer)
{
    transfer.Transfer(data.name, "name");
    transfer.Transfer(data.generatedName, "generatedName");
    transfer.Transfer(data.bindPoint, "bindPoint");
    transfer.Transfer(data.counter, "counter");
}

template<typename TransferFunction>
void TransferComputeRecord(ComputeShaderBuiltinSampler& data, TransferFunction& transfer)
{
    int32_t sampler = static_cast<int32_t>(data.sampler);
    transfer.Transfer(sampler, "sampler");
    if (transfer.IsReading())
        data.sampler = static_cast<uint32_t>(sampler);
    transfer.Transfer(data.bindPoint, "bindPoint");
}

template<typename TransferFunction>
void TransferComputeRecord(ComputeShaderKernel& data, TransferFunction& transfer)
{
    transfer.Transfer(data.name, "name");
    transfer.Transfer(data.cbs, "cbs");
    transfer.Transfer(data.textures, "textures");
    transfer.Transfer(data.builtinSamplers, "builtinSamplers");
    transfer.Transfer(data.inBuffers, "inBuffers");
    transfer.Transfer(data.outBuffers, "outBuffers");
    transfer.Transfer(data.code, "code");
    transfer.Align();
}

template<typename Record>
struct ComputeRecordSerializeTraits
{
    typedef Record value_type;
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(Record& data, TransferFunction& transfer)
    {
        TransferComputeRecord(data, transfer);
    }
};

#define VELTO_COMPUTE_RECORD_TRAITS(Type, TypeName)                                                                    \
    template<>                                                                                                         \
    struct SerializeTraits<Type> : ComputeRecordSerializeTraits<Type>                                                  \
    {                                                                                                                  \
        static const char* GetTypeString(const void*) { return TypeName; }                                             \
    };
VELTO_COMPUTE_RECORD_TRAITS(ComputeShaderParam, "ComputeShaderParam")
VELTO_COMPUTE_RECORD_TRAITS(ComputeShaderCB, "ComputeShaderCB")
VELTO_COMPUTE_RECORD_TRAITS(ComputeShaderResourceCounter, "ComputeBufferCounter")
VELTO_COMPUTE_RECORD_TRAITS(ComputeShaderResource, "ComputeShaderResource")
VELTO_COMPUTE_RECORD_TRAITS(ComputeShaderBuiltinSampler, "ComputeShaderBuiltinSampler")
VELTO_COMPUTE_RECORD_TRAITS(ComputeShaderKernel, "ComputeShaderKernel")
#undef VELTO_COMPUTE_RECORD_TRAITS
