#pragma once

#include "Runtime/Serialization/LocalSerializedObjectIdentifier.h"

class Object;

enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1
};

// What the object layer asks of the persistent manager, which lives in a layer above it. The
// persistent manager installs itself when it is created; with none installed no object has a
// file: nothing loads, nothing is available, and every conversion yields 0.
class PersistentObjectProvider
{
public:
    virtual ~PersistentObjectProvider() { }
    // Loads the object synchronously (main thread); null when no file holds it.
    virtual Object* ReadObject(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;
    // The object produced on the loading thread and not yet integrated, or null.
    virtual Object* GetPartiallyLoadedObject(int instanceID) = 0;
    // On the loading thread: the object for the id, produced (not yet read) when missing.
    virtual Object* PreallocateObjectThreaded(int instanceID) = 0;
    virtual void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result)
        = 0;
    virtual void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result)
        = 0;
    // Nothing for a loaded object that is not persistent; otherwise forgets the id's file record
    // (and removes the object from its file with kDestroyFromFile) and clears the persistent flag.
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) = 0;
};

PersistentObjectProvider* GetPersistentObjectProvider();
// Null uninstalls.
void SetPersistentObjectProvider(PersistentObjectProvider* provider);
