#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <gtest/gtest.h>

// Reads data of another layout (an older version, former field names) into target through the
// stored data's own type tree, as the loader does for old files. Stored is a plain struct whose
// Transfer writes the old layout, with SetVersion for the old version. Check consistency after.
template<class Stored, class Target>
void ReadThroughTypeTree(Stored& stored, Target& target)
{
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Base", &tree, 0);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(stored, &bytes, 0));
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
