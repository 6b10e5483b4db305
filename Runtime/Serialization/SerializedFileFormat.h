#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class BoundedReader;

// Facts of the serialized-file format shared by its reader and its writer.
enum
{
    kSerializedFileHeaderSize = 20,
    kSerializedFileMinVersion = 2,
    kSerializedFileMaxVersion = 15,
    kScriptComponentClassID = 114
};

// What opening a serialized file gives; callers that keep the number compare with these values.
enum SerializedFileOpenResult
{
    kSerializedFileInvalid = -1, // malformed, cut short or made for another build
    kSerializedFileOpened = 0,
    kSerializedFileNewerFormat = 1 // a format version this reader does not know yet
};

extern const char* const kVeltoEngineVersion; // "5.3.4z4"
extern const char* const kVeltoTextMagicString; // "%YAML 1.1"

inline bool HasScriptTypeIndex(int version)
{
    return version > 10;
}
inline bool HasTypeTreeHashes(int version)
{
    return version > 12;
}
inline bool CanHaveStrippedObject(int version)
{
    return version > 14;
}
inline bool IsTypeIDScript(int typeID)
{
    return typeID < 0;
}
inline bool StoresTypeTreeAsBlob(int version)
{
    return version == 10 || version >= 12;
}

// Advances cursor so that cursor - base is a multiple of 4 (never past end).
void Read4Alignment(const uint8_t* base, const uint8_t*& cursor, const uint8_t* end);
void Write4Alignment(dynamic_array<uint8_t>& bytes);
// A zero-terminated string; false when no zero byte lies before end.
bool ReadString(VeltoStr& text, const uint8_t*& cursor, const uint8_t* end);
// The same from a reader; a missing terminator fails the reader.
bool ReadString(VeltoStr& text, BoundedReader& reader);

int RemapClassIDToNewClassID(int classID, bool);
