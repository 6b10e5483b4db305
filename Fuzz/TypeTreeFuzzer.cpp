// Type-tree reading in both stored forms. The first byte picks the form, the file version and
// the byte order; the tree comes next and whatever follows it is object data. A tree that reads
// is walked in every direction, written as a blob and read back (it must come back the same),
// and then drives the safe reader over the object data.
#include "Fuzz/FuzzRecord.h"
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstdlib>
#include <cstring>

namespace
{
// File versions by form: the blob form of versions 10 and 12 on, the recursive form before.
const int kBlobVersions[] = { 10, 12, 13, 14, 15 };
const int kRecursiveVersions[] = { 2, 3, 4, 5, 6, 7, 8, 9, 11 };

enum Form
{
    kFormBlob,
    kFormRecursive,
    kFormVersionedRecursive, // the form that carries its own version in front
    kFormCount
};

void Walk(const TypeTree& tree)
{
    const uint32_t count = tree.Nodes().size();
    for (uint32_t i = 0; i < count; ++i)
    {
        const TypeTreeIterator it(&tree, i);
        it.Name();
        it.Type();
        it.ByteOffset();
        it.IsBasicDataType();
        it.Last();
        const TypeTreeIterator father = it.Father();
        if (i > 0 && (father.IsNull() || father.GetNodeIndex() >= i))
            std::abort(); // every node but the root has a father before it
        GetTypeChildrenCount(it);
        GetContainerElementType(it);
        ExtractPPtrClassName(it);
        ExtractMonoPPtrClassName(it);
    }
    const TypeTreeIterator root = tree.Root();
    if (root.IsNull())
        return;
    VeltoStr text;
    root.DebugPrint(text, 0);
    FindAttributeInTypeTreeNoArrays(root, "name");
    FindAttributeInTypeTreeNoArrays(root, "elements.Array.data");
    if (!IsStreamedBinaryCompatible(root, root))
        std::abort(); // a tree always matches itself
}

void CheckBlobRoundTrip(const TypeTree& tree, bool swap)
{
    dynamic_array<uint8_t> bytes(kMemTypeTree);
    tree.BlobWrite(bytes, swap);
    TypeTree copy(kMemTypeTree);
    const uint8_t* cursor = bytes.data();
    if (!copy.BlobRead(cursor, bytes.data() + bytes.size(), 15, swap) || cursor != bytes.data() + bytes.size())
        std::abort();
    if (copy.Nodes().size() != tree.Nodes().size() || copy.StringBuffer().size() != tree.StringBuffer().size()
        || (tree.Nodes().size() > 0
            && std::memcmp(copy.Nodes().data(), tree.Nodes().data(), tree.Nodes().size() * sizeof(TypeTreeNode)) != 0)
        || (tree.StringBuffer().size() > 0
            && std::memcmp(copy.StringBuffer().data(), tree.StringBuffer().data(), tree.StringBuffer().size()) != 0))
        std::abort();
}

void ReadObjectData(const TypeTree& tree, const uint8_t* data, size_t size, bool swap)
{
    if (tree.Root().IsNull())
        return;
    MemoryCacheReader source(data, size);
    TransferInstructionFlags flags = kReadWriteFromSerializedFile;
    if (swap)
        flags |= kSwapEndianess;
    FuzzRecord record;
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), flags, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    reader.Transfer(record, CommonString::gLiteral_Base);
    reader.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const bool swap = (control & 0x80) != 0;
    const int form = (control & 0x7F) % kFormCount;
    const int pick = input.TakeByte();
    const uint8_t* cursor = input.Rest();
    const uint8_t* end = cursor + input.RestSize();

    TypeTree tree(kMemTypeTree);
    bool read = false;
    switch (form)
    {
    case kFormBlob:
        read = ReadTypeTree(tree, cursor, end, kBlobVersions[pick % 5], swap);
        break;
    case kFormRecursive:
        read = ReadTypeTree(tree, cursor, end, kRecursiveVersions[pick % 9], swap);
        break;
    default:
        read = ReadVersionedTypeTreeFromVector(tree, cursor, end, swap);
        break;
    }
    if (cursor < input.Rest() || cursor > end)
        std::abort(); // the cursor left the input
    if (!read)
        return 0;
    Walk(tree);
    CheckBlobRoundTrip(tree, swap);
    ReadObjectData(tree, cursor, static_cast<size_t>(end - cursor), swap);
    return 0;
}
