#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstring>

// Streams a value through the real transfer classes, in either byte order, and reads it back the
// streamed way or through its own type tree.
namespace MeshTestSupport
{
template<bool kSwap, typename T>
dynamic_array<uint8_t> WriteStream(T& value, TransferInstructionFlags flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags | (kSwap ? kSwapEndianess : 0), BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(value, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// True when the whole stream was read and nothing past it.
template<bool kSwap, typename T>
bool ReadStream(T& value, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(flags | (kSwap ? kSwapEndianess : 0), kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    const size_t end = reader.GetCachedReader().End();
    return end == bytes.size() && !reader.GetCachedReader().IsOutOfBounds();
}

// Reads bytes written by WriteStream<false> from stored, through stored's type tree.
template<typename Stored, typename T>
void ReadSafe(Stored& stored, const dynamic_array<uint8_t>& bytes, T& value)
{
    const char* typeName = SerializeTraits<T>::GetTypeString(&value);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, typeName, &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.TransferWithTypeString(value, "Base", typeName);
    reader.GetCachedReader().End();
}

inline bool SameBytes(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    return a.size() == b.size() && (a.size() == 0 || memcmp(a.data(), b.data(), a.size()) == 0);
}
} // namespace MeshTestSupport

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"

namespace MeshTestSupport
{
// Reads bytes of stored's class into target through stored's type tree, as for an old file.
inline void ReadObjectSafe(Object& stored, const dynamic_array<uint8_t>& bytes, Object& target)
{
    TypeTree tree;
    GenerateTypeTree(stored, &tree);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
} // namespace MeshTestSupport
