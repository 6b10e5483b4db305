#pragma once

class Object;

// Destruction runs in two steps. Step 1 must run on the main thread: it tells the object's
// subscribers, takes it out of the id map, lets the class release main-thread resources and
// detaches the managed wrapper. Step 2 (destructor and free) may run on any thread.
void delete_object_internal_step1(Object* object);
void delete_object_internal_step2(Object* object);
// Both steps at once; nothing for null.
void delete_object_internal(Object* object);

// Both steps under the object-creation lock. The object stays in its file and can be loaded
// again under the same id.
void UnloadObject(Object* object);
// As UnloadObject, but a persistent object is first removed from its file.
void DestroySingleObject(Object* object);
// Forgets the id's file record without touching the file, then unloads the object if loaded.
// Never loads anything.
void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID);

// Immediate destruction is refused while set: code that runs script callbacks from inside physics,
// animation and text generation sets it around them and restores the previous value.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
