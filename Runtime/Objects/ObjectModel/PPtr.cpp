#include "Runtime/Objects/ObjectModel/PPtr.h"

#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"

#include <cstdio>

Object* ReadObjectFromPersistentManager(int instanceID)
{
    if (instanceID < 1)
        return nullptr;
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    return provider != nullptr ? provider->ReadObject(instanceID) : nullptr;
}

Object* InstanceIDToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    // A runtime id missing from the map names a destroyed object: that gives null here.
    return ReadObjectFromPersistentManager(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    return provider != nullptr && provider->IsObjectAvailable(instanceID);
}

Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointerThreadSafe(instanceID))
        return object;
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    return provider != nullptr ? provider->GetPartiallyLoadedObject(instanceID) : nullptr;
}

Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    return provider != nullptr ? provider->PreallocateObjectThreaded(instanceID) : nullptr;
}

void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result)
{
    result = LocalSerializedObjectIdentifier();
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    if (instanceID != 0 && provider != nullptr)
        provider->InstanceIDToLocalSerializedObjectIdentifier(instanceID, result);
}

void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result)
{
    result = 0;
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    if (id.localIdentifierInFile != 0 && provider != nullptr)
        provider->LocalSerializedObjectIdentifierToInstanceID(id, result);
}

PPtrTypeName::PPtrTypeName(const char* className)
{
    snprintf(text, sizeof(text), "PPtr<%s>", className != nullptr ? className : "");
}
