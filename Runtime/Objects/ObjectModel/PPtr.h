#pragma once

#include "Runtime/Objects/ObjectModel/ClassTreeRanges.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <type_traits>

// ---- resolution of instance ids ----

// Null for ids below 1 (no file supplies them); otherwise the persistent manager's load.
Object* ReadObjectFromPersistentManager(int instanceID);
// The id map's object, else whatever the persistent manager can load for the id.
Object* InstanceIDToObject(int instanceID);
bool IsObjectAvailable(int instanceID);
// From the loading thread (threaded true): the id map under the lock, else the partially loaded
// object; never loads.
Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded);
Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded);
void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result);
void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result);

// Logs, once per object, that a reference expecting expectedClassID names an object of another
// class; always null. Out of line: only damaged data gets here.
Object* RefuseReferenceOfOtherClass(const Object& object, ClassIDType expectedClassID);

// The object a reference resolved to, as a T when its class is T or derives from it; otherwise
// null (and the refusal logged). References come from data, and a damaged file may name an object
// of any class: a wrong pointer type must never reach the caller. A reference to Object takes
// every object.
template<class T>
T* CheckedReferenceCast(Object* object)
{
    if (object == nullptr || T::GetClassIDStatic() == kClassIDObject
        || IsClassInTableTree(object->GetClassID(), T::GetClassIDStatic()))
        return static_cast<T*>(object);
    return static_cast<T*>(RefuseReferenceOfOtherClass(*object, T::GetClassIDStatic()));
}

// Transfers one reference held as an instance id: "m_FileID" (int) then "m_PathID" (SInt64).
// Transfer classes that treat references specially (the remapping transfer) provide their own
// overload of this function for their class.
template<class TransferFunction>
void TransferPPtr(int& instanceID, TransferFunction& transfer)
{
    const bool convert = (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
    LocalSerializedObjectIdentifier local;
    int fileID = 0;
    if (transfer.IsWriting())
    {
        if (convert)
            InstanceIDToLocalSerializedObjectIdentifier(instanceID, local);
        else
            local.localSerializedFileIndex = instanceID;
        fileID = local.localSerializedFileIndex;
    }
    // The file index is "int" and the path id "SInt64" in type trees: 12 bytes in the stream.
    int64_t pathID = local.localIdentifierInFile;
    transfer.Transfer(fileID, "m_FileID", kHideInEditorMask);
    transfer.Transfer(pathID, "m_PathID", kHideInEditorMask);
    local.localSerializedFileIndex = fileID;
    local.localIdentifierInFile = pathID;
    if (transfer.IsReading())
    {
        if (convert)
            LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
        else
            instanceID = local.localSerializedFileIndex;
    }
}

// A reference to an object by instance id, resolved on every use. Resolution answers null for an
// object of another class than T (CheckedReferenceCast).
template<class T>
class PPtr
{
public:
    PPtr()
        : m_InstanceID(0)
    {
    }
    explicit PPtr(int instanceID)
        : m_InstanceID(instanceID)
    {
    }
    PPtr(const T* object) { AssignObject(object); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }

    void AssignObject(const Object* object) { m_InstanceID = object != nullptr ? object->GetInstanceID() : 0; }
    PPtr& operator=(const T* object)
    {
        AssignObject(object);
        return *this;
    }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    int GetInstanceID() const { return m_InstanceID; }

    T* Resolve() const { return CheckedReferenceCast<T>(InstanceIDToObject(m_InstanceID)); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }
    bool IsValid() const { return Resolve() != nullptr; }
    bool IsNull() const { return m_InstanceID == 0; }

    friend bool operator==(const PPtr& left, const PPtr& right) { return left.m_InstanceID == right.m_InstanceID; }
    friend bool operator!=(const PPtr& left, const PPtr& right) { return left.m_InstanceID != right.m_InstanceID; }
    friend bool operator<(const PPtr& left, const PPtr& right) { return left.m_InstanceID < right.m_InstanceID; }

private:
    int m_InstanceID;
};

// Whether a transfer class is the remapping pass (classes without the query are not).
template<class TransferFunction, class = void>
struct IsRemappingTransfer : std::false_type
{
};
template<class TransferFunction>
struct IsRemappingTransfer<TransferFunction, std::enable_if_t<TransferFunction::IsRemapPPtrTransfer()>> : std::true_type
{
};

template<class T>
T* dynamic_pptr_cast(Object* object);

// A reference resolved once, when it is read; used where a lookup per use costs too much.
template<class T>
class ImmediatePtr
{
public:
    ImmediatePtr()
        : m_Object(nullptr)
    {
    }
    ImmediatePtr(T* object)
        : m_Object(object)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int instanceID = GetInstanceID();
        TransferPPtr(instanceID, transfer);
        if constexpr (IsRemappingTransfer<TransferFunction>::value)
        {
            // A remapping pass that rewrote the id: hold the object it names now.
            if (instanceID != GetInstanceID())
                AssignObjectFromInstanceID(instanceID, false);
        }
        else if (transfer.IsReading())
        {
            const bool convert = (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
            const bool threaded = convert && (transfer.GetFlags() & kThreadedSerialization) != 0;
            AssignObjectFromInstanceID(instanceID, threaded);
        }
    }

    void AssignObjectFromInstanceID(int instanceID, bool threaded)
    {
        // A damaged file may name an object of another class: that reads as no object.
        m_Object = CheckedReferenceCast<T>(PreallocateObjectFromPersistentManager(instanceID, threaded));
    }
    ImmediatePtr& operator=(T* object)
    {
        m_Object = object;
        return *this;
    }
    int GetInstanceID() const { return m_Object != nullptr ? m_Object->GetInstanceID() : 0; }
    T* GetPointer() const { return m_Object; }
    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }

private:
    T* m_Object;
};

// The object as a T when its class is T or derives from it, else null.
template<class T>
T* dynamic_pptr_cast(Object* object)
{
    if (object != nullptr && Object::IsDerivedFromClassID(object->GetClassID(), T::GetClassIDStatic()))
        return static_cast<T*>(object);
    return nullptr;
}

template<class T>
const T* dynamic_pptr_cast(const Object* object)
{
    return dynamic_pptr_cast<T>(const_cast<Object*>(object));
}

template<class T, class U>
T* dynamic_pptr_cast(const PPtr<U>& reference)
{
    return dynamic_pptr_cast<T>(static_cast<Object*>(InstanceIDToObject(reference.GetInstanceID())));
}

// The stored type name of a reference field, "PPtr<ClassName>", made once per class.
struct PPtrTypeName
{
    explicit PPtrTypeName(const char* className);
    char text[128];
};

template<class T>
const char* GetPPtrTypeString()
{
    static const PPtrTypeName s_Name(T::GetClassStringStatic());
    return s_Name.text;
}

// A reference is stored as "m_FileID" (int) and "m_PathID" (SInt64): 12 bytes, no padding.
template<class Reference, class T>
struct SerializeTraitsForReference
{
    typedef Reference value_type;
    static const char* GetTypeString(const void*) { return GetPPtrTypeString<T>(); }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 12; }
    template<typename TransferFunction>
    static void Transfer(Reference& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<class T>
struct SerializeTraits<PPtr<T>> : SerializeTraitsForReference<PPtr<T>, T>
{
};

template<class T>
struct SerializeTraits<ImmediatePtr<T>> : SerializeTraitsForReference<ImmediatePtr<T>, T>
{
};
