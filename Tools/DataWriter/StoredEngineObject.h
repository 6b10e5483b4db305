#pragma once

#include "Runtime/Serialization/TransferFlags.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <map>

// The file-side names of the objects a live engine object refers to: each instance id (of a live
// object, or any id made up for an object of another file) with the stored reference it is
// written as. Ids it does not hold are written as none.
class StoredReferenceMap
{
public:
    void Add(int instanceID, const StoredReference& reference) { m_References[instanceID] = reference; }
    StoredReference Find(int instanceID) const;

private:
    std::map<int, StoredReference> m_References;
};

// While it lives, the references an engine transfer writes are looked up in the map: the object
// layer asks the installed persistent-object provider, which is put back afterwards.
class StoredReferenceScope
{
public:
    explicit StoredReferenceScope(const StoredReferenceMap& references);
    ~StoredReferenceScope();
    StoredReferenceScope(const StoredReferenceScope&) = delete;
    StoredReferenceScope& operator=(const StoredReferenceScope&) = delete;

private:
    class Provider;
    Provider* m_Provider;
    class PersistentObjectProvider* m_Previous;
};

// A live engine object written whole by its own transfer, the references it holds (its game
// object's included) given their file-side names by the map, as a serialized file converts them.
template<class T>
struct StoredEngineObject
{
    static const char* GetTypeString() { return T::GetClassStringStatic(); }
    static bool MightContainPPtr() { return true; }

    T* object = nullptr;
    const StoredReferenceMap* references = nullptr;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredReferenceScope scope(*references);
        const TransferInstructionFlags flags = transfer.GetFlags();
        transfer.SetFlags(flags | kReadWriteFromSerializedFile);
        object->Transfer(transfer);
        transfer.SetFlags(flags);
    }
};

// A live engine component written as StoredEngineObject writes an object, on the game object given
// here: a component not on a game object in this process writes none of its own.
template<class T>
struct StoredEngineComponent
{
    static const char* GetTypeString() { return T::GetClassStringStatic(); }
    static bool MightContainPPtr() { return true; }

    StoredReference m_GameObject;
    T* component = nullptr;
    const StoredReferenceMap* references = nullptr;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredReferenceScope scope(*references);
        transfer.Transfer(m_GameObject, "m_GameObject");
        // The component leaves its own game-object reference out under this flag, as a clone does.
        const TransferInstructionFlags flags = transfer.GetFlags();
        transfer.SetFlags(flags | kReadWriteFromSerializedFile | kDontReadObjectsFromDiskBeforeWriting);
        component->Transfer(transfer);
        transfer.SetFlags(flags);
    }
};
