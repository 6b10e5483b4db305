#include "Runtime/Objects/ObjectModel/PPtr.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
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

namespace
{
// The table's name, so the message reads the same before the registry knows the class.
const char* ReferenceClassName(ClassIDType classID)
{
    const ClassTableEntry* entry = FindClassTableEntry(classID);
    return entry != nullptr ? entry->name : "an unknown class";
}

// Whether this (object, expected class) pair is refused for the first time: a damaged reference
// is used every frame, and one line about it is enough. The last pairs are remembered without
// allocating; a damaged file with more bad references than that may repeat a line.
bool IsFirstRefusal(int instanceID, ClassIDType expectedClassID)
{
    struct Refusal
    {
        int instanceID;
        ClassIDType expectedClassID;
    };
    static const unsigned kRemembered = 64;
    static Refusal s_Refused[kRemembered];
    static unsigned s_Count = 0;
    static Mutex s_Lock;
    Mutex::AutoLock lock(s_Lock);
    const unsigned known = s_Count < kRemembered ? s_Count : kRemembered;
    for (unsigned i = 0; i < known; ++i)
    {
        if (s_Refused[i].instanceID == instanceID && s_Refused[i].expectedClassID == expectedClassID)
            return false;
    }
    s_Refused[s_Count % kRemembered] = Refusal { instanceID, expectedClassID };
    ++s_Count;
    return true;
}
} // namespace

Object* RefuseReferenceOfOtherClass(const Object& object, ClassIDType expectedClassID)
{
    if (IsFirstRefusal(object.GetInstanceID(), expectedClassID))
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, object.GetInstanceID(),
            "A reference to a %s names an object of class %s (instance id %d); it is taken as no object.",
            ReferenceClassName(expectedClassID), ReferenceClassName(object.GetClassID()), object.GetInstanceID());
    return nullptr;
}

PPtrTypeName::PPtrTypeName(const char* className)
{
    snprintf(text, sizeof(text), "PPtr<%s>", className != nullptr ? className : "");
}
