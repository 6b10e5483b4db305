#include "Runtime/Objects/SceneGraph/CloneObject.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

namespace
{
// Component links were set while producing the copies; the streams leave them alone.
const TransferInstructionFlags kCloneTransferFlags = kDontReadObjectsFromDiskBeforeWriting;
// Only the cloning reads set this bit, so classes can tell a clone from a load.
const TransferInstructionFlags kReadForCloneFlag = 1u << 28;

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table)
        : m_Table(table)
    {
    }
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags) override
    {
        TempRemapTable::const_iterator found = m_Table.find(oldInstanceID);
        return found == m_Table.end() ? oldInstanceID : found->second;
    }

private:
    const TempRemapTable& m_Table;
};

void CopySerializedState(Object& source, Object& copy, BlockMemoryCacheWriter& blocks, RemapPPtrTransfer& remap)
{
    blocks.Rewind();
    StreamedBinaryWrite<false> writer;
    writer.Init(kCloneTransferFlags, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(blocks);
    source.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();

    MemoryCacherReadBlocks stream(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kCacheSize);
    StreamedBinaryRead<false> reader;
    reader.Init(kCloneTransferFlags | kReadForCloneFlag, copy.GetMemoryLabel());
    reader.GetCachedReader().InitRead(stream, 0, blocks.GetFileLength());
    copy.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();

    copy.VirtualRedirectTransfer(remap);
}

Object& CloneWithoutAwake(Object& source, TempRemapTable& remapTable)
{
    CollectAndProduceClonedIsland(source, remapTable);

    BlockMemoryCacheWriter blocks(kMemTempAlloc, 256);
    RemapFunctorTempRemapTable functor(remapTable);
    RemapPPtrTransfer remap(kCloneTransferFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const TempRemapTable::value_type& pair : remapTable)
    {
        Object* original = Object::IDToPointer(pair.first);
        Object* copy = Object::IDToPointer(pair.second);
        if (original == nullptr || copy == nullptr)
            continue;
        // Game objects and plain transforms were filled while they were produced; a rect
        // transform carries more and is copied like any other component.
        const int classID = original->GetClassID();
        if (classID == kClassIDGameObject || classID == kClassIDTransform)
            continue;
        CopySerializedState(*original, *copy, blocks, remap);
    }
    return *Object::IDToPointer(remapTable.find(source.GetInstanceID())->second);
}

void AppendCloneToName(Object& copy)
{
    copy.SetName(Format("%s(Clone)", copy.GetName()).c_str());
}

Velto::Transform* FindTransformOfCopy(Object& copy)
{
    Velto::GameObject* gameObject = nullptr;
    if (copy.GetClassID() == kClassIDGameObject)
        gameObject = static_cast<Velto::GameObject*>(&copy);
    else if (copy.IsDerivedFrom(kClassIDComponent))
        gameObject = static_cast<Velto::Component&>(copy).GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
} // namespace

Object& ProduceClone(Object& source)
{
    Object* copy = Object::Produce(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    if (source.GetClassID() == kClassIDMonoBehaviour)
    {
        if (ScriptBehaviourBridge* scripts = GetScriptBehaviourBridge())
            scripts->SetScriptingDataFrom(
                static_cast<Velto::Component&>(*copy), static_cast<Velto::Component&>(source));
    }
    return *copy;
}

Object& CollectAndProduceSingleObject(Object& source, TempRemapTable& remapTable)
{
    Object& copy = ProduceClone(source);
    remapTable.push_unsorted(source.GetInstanceID(), copy.GetInstanceID());
    return copy;
}

Velto::GameObject& CollectAndProduceGameObjectHierarchy(
    Velto::GameObject& gameObject, Velto::Transform* transform, TempRemapTable& remapTable)
{
    Velto::GameObject& copy = static_cast<Velto::GameObject&>(ProduceClone(gameObject));
    remapTable.push_unsorted(gameObject.GetInstanceID(), copy.GetInstanceID());
    gameObject.CopyProperties(copy);

    Velto::GameObject::Container& components = copy.GetComponentContainerInternal();
    components.resize_uninitialized(gameObject.GetComponentCount());
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velto::Component& original = *gameObject.GetComponentPtrAtIndex(i);
        Velto::Component& component = static_cast<Velto::Component&>(ProduceClone(original));
        new (&components[i]) Velto::GameObject::ComponentPair(gameObject.GetComponentClassIDAtIndex(i), &component);
        component.SetGameObjectInternal(&copy);
        remapTable.push_unsorted(original.GetInstanceID(), component.GetInstanceID());
    }

    if (transform != nullptr)
    {
        Velto::Transform* transformCopy = copy.QueryComponentTransform();
        transformCopy->CopyTRSNoNotification(*transform);
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Velto::Transform& child = transform->GetChild(i);
            Velto::GameObject& childCopy
                = CollectAndProduceGameObjectHierarchy(child.GetGameObject(), &child, remapTable);
            // The copy is not awake yet: link it silently, keeping the local values just copied.
            childCopy.QueryComponentTransform()->SetParent(transformCopy,
                static_cast<Velto::Transform::SetParentOption>(
                    Velto::Transform::kLocalPositionStays | Velto::Transform::kDisableNotifications));
        }
    }
    return copy;
}

Object* CollectAndProduceClonedIsland(Object& source, TempRemapTable& remapTable)
{
    Velto::GameObject* root = nullptr;
    if (source.GetClassID() == kClassIDGameObject)
        root = static_cast<Velto::GameObject*>(&source);
    else if (source.IsDerivedFrom(kClassIDComponent))
        root = static_cast<Velto::Component&>(source).GetGameObjectPtr();

    remapTable.reserve(64);
    // The loading thread must not create objects between the copies.
    Object::LockObjectCreation();
    Object* island = root != nullptr
        ? &CollectAndProduceGameObjectHierarchy(*root, root->QueryComponentTransform(), remapTable)
        : &CollectAndProduceSingleObject(source, remapTable);
    Object::UnlockObjectCreation();
    remapTable.sort_clear_duplicates();
    return island;
}

void AwakeAndActivateClonedObjects(const TempRemapTable& remapTable)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(remapTable.size());
    for (const TempRemapTable::value_type& pair : remapTable)
    {
        Object* copy = Object::IDToPointer(pair.second);
        if (copy == nullptr)
            continue;
        copy->SetHideFlags(0);
        queue.Add(*copy);
    }
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad, false);
}

Object& CloneObject(Object& source)
{
    TempRemapTable remapTable;
    Object& copy = CloneWithoutAwake(source, remapTable);
    AppendCloneToName(copy);
    AwakeAndActivateClonedObjects(remapTable);
    return copy;
}

Object& InstantiateObject(
    Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remapTable)
{
    Object& copy = CloneWithoutAwake(source, remapTable);
    AppendCloneToName(copy);
    if (Velto::Transform* transform = FindTransformOfCopy(copy))
    {
        if (transform->GetClassID() == kClassIDRectTransform)
            transform->AwakeFromLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return copy;
}

Object& InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remapTable;
    Object& copy = InstantiateObject(source, position, rotation, remapTable);
    AwakeAndActivateClonedObjects(remapTable);
    return copy;
}
