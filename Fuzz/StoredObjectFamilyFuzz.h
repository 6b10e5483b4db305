#pragma once

#include "Fuzz/FuzzSupport.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

class Object;

// The targets of loaders that read one object of a family of stored classes share this driver.
// An input's first byte picks the class (its value mod the family's size) and the reader (its
// value / the size, mod 3: the streamed readers in either byte order, or the safe reader over the
// class's own type tree); the rest is the object as it stores itself, a component's own fields
// without its link to a game object. The object is checked and put where the player puts it (a
// component on an active game object, a global or a scene's manager in its slot of the manager
// context for the input's length), awakened, handed to the family's exercise and destroyed. Any bytes may be
// there: the object loads, is repaired or refused, and nothing reads outside the data.
struct StoredObjectFamily
{
    const ClassIDType* classes;
    int classCount;
    // Around each input's object, for what the family needs beside it (a manager, a device); null
    // when nothing.
    void (*begin)();
    void (*end)();
    // What the player does with an awakened object of the family; null when nothing more.
    void (*exercise)(Object& object);
};

int FuzzStoredObjectFamily(const StoredObjectFamily& family, const uint8_t* data, size_t size);

template<int kCount>
StoredObjectFamily MakeStoredObjectFamily(const ClassIDType (&classes)[kCount], void (*begin)() = nullptr,
    void (*end)() = nullptr, void (*exercise)(Object&) = nullptr)
{
    return StoredObjectFamily { classes, kCount, begin, end, exercise };
}

// Begin and end hooks for families that draw or make graphics resources: the tests' recording
// device stands in for the graphics device around the input.
void FuzzBeginRecordingDevice();
void FuzzEndRecordingDevice();

// The control byte that picks the class at `index` of a family of `classCount` and the reader.
inline uint8_t StoredObjectFamilyControl(int index, int classCount, FuzzObjectForm form)
{
    return static_cast<uint8_t>(index + classCount * form);
}
