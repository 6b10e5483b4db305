#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

class Object;
class TypeTree;

// In-memory serialization of any value with a transfer function: the whole value is the stream.
// The object forms (WriteObjectToVector and friends) are built on these.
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

// ---- objects ----

// Replaces bytes with the object's serialized state (native byte order). False, with "Error while
// writing serialized data.", when the writer could not complete.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* bytes, TransferInstructionFlags flags = 0);
// Reads the object's fields from bytes. False, with "Error while reading serialized data.", when
// the transfer wanted more bytes than there are (the object keeps what was read).
bool ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0);
// What a caller runs once the object read from a vector is complete: consistency check, then awake.
void CompletedReadObjectFromVector(Object& object);

// Copies the source's serialized state into the destination, keeping the destination's links to
// its game object and components; the destination is then awakened as created from code.
// Objects of different classes (or of incompatible per-object layouts) are refused with
// "Source and Destination Types do not match" and the destination is left unchanged.
bool CopySerialized(Object& source, Object& destination);

// The object's type tree: its class's transfer function run through a ProxyTransfer, the root
// named "Base" with the class name as its type.
void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags = 0);
