#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

// In-memory serialization of any value with a transfer function: the whole value is the stream.
// The object forms (WriteObjectToVector and friends) build on these.
template<typename T>
bool WriteValueToVector(T& value, dynamic_array<uint8_t>* bytes, TransferInstructionFlags flags)
{
    bytes->clear();
    MemoryCacheWriter memory(*bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(flags, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(value, "Base");
    const bool completed = writer.GetCachedWriter().CompleteWriting();
    if (!completed || writer.GetCachedWriter().GetPosition() != bytes->size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

template<typename T>
bool ReadValueFromVector(T& value, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags,
    MemLabelIdentifier label = kMemBaseObject)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(flags, label);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    const size_t end = reader.GetCachedReader().End();
    if (end > bytes.size() || reader.GetCachedReader().IsOutOfBounds())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

// Appends the characters and a terminating zero byte.
void WriteString(const VeltoStr& text, dynamic_array<uint8_t>& bytes);
