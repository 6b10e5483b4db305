#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

// An object's fields as the plain binary stream writes them, and read back from such bytes.
inline dynamic_array<uint8_t> WriteObjectStream(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// A stored record (a tool's stand-in for an object) as the plain binary stream writes it.
template<class T>
dynamic_array<uint8_t> WriteStoredStream(T& stored)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(stored, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// False when the read left the bytes.
inline bool ReadObjectStream(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return !reader.GetCachedReader().IsOutOfBounds();
}

// Reads a stored record written by WriteStoredStream; false when the read left the bytes.
template<class T>
bool ReadStoredStream(T& stored, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(stored, "Base");
    reader.GetCachedReader().End();
    return !reader.GetCachedReader().IsOutOfBounds();
}
