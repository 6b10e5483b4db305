#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TypeTree.h"

bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* bytes, TransferInstructionFlags flags)
{
    bytes->clear();
    MemoryCacheWriter memory(*bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(flags, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    const bool completed = writer.GetCachedWriter().CompleteWriting();
    if (!completed || writer.GetCachedWriter().GetPosition() != bytes->size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(flags, object->GetMemoryLabel());
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    object->VirtualRedirectTransfer(reader);
    const size_t end = reader.GetCachedReader().End();
    if (end > bytes.size() || reader.GetCachedReader().IsOutOfBounds())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

void CompletedReadObjectFromVector(Object& object)
{
    object.CheckConsistency();
    object.AwakeFromLoad(kDefaultAwakeFromLoad);
}

bool CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return false;
    }
    if (source.GetNeedsPerObjectTypeTree())
    {
        TypeTree sourceTree(kMemTypeTree);
        TypeTree destinationTree(kMemTypeTree);
        GenerateTypeTree(source, &sourceTree, kDontReadObjectsFromDiskBeforeWriting);
        GenerateTypeTree(destination, &destinationTree, kDontReadObjectsFromDiskBeforeWriting);
        if (!IsStreamedBinaryCompatible(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString("Source and Destination Types do not match");
            return false;
        }
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteObjectToVector(source, &bytes, kDontReadObjectsFromDiskBeforeWriting))
        return false;
    const bool read = ReadObjectFromVector(&destination, bytes, kDontReadObjectsFromDiskBeforeWriting);
    destination.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return read;
}

void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags)
{
    tree->Reset();
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    const int size = rtti != nullptr ? rtti->size : 0;
    ProxyTransfer proxy(*tree, flags, &object, size);
    object.VirtualRedirectTransfer(proxy);
}
