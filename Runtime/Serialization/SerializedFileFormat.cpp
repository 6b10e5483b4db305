#include "Runtime/Serialization/SerializedFileFormat.h"

#include "Runtime/Core/Utilities/BoundedReader.h"

#include <cstring>

const char* const kVeltoEngineVersion = "5.3.4z4";
const char* const kVeltoTextMagicString = "%YAML 1.1";

void Read4Alignment(const uint8_t* base, const uint8_t*& cursor, const uint8_t* end)
{
    const size_t offset = static_cast<size_t>(cursor - base);
    const size_t pad = ((offset + 3) & ~static_cast<size_t>(3)) - offset;
    cursor = static_cast<size_t>(end - cursor) < pad ? end : cursor + pad;
}

void Write4Alignment(dynamic_array<uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

bool ReadString(VeltoStr& text, BoundedReader& reader)
{
    const char* start;
    size_t length;
    if (!reader.ReadCString(start, length))
        return false;
    text.assign(start, length);
    return true;
}

bool ReadString(VeltoStr& text, const uint8_t*& cursor, const uint8_t* end)
{
    if (cursor >= end)
        return false;
    BoundedReader reader = BoundedReader::Between(cursor, end);
    if (!ReadString(text, reader))
        return false;
    cursor = reader.Cursor();
    return true;
}

int RemapClassIDToNewClassID(int classID, bool)
{
    switch (classID)
    {
    case 241:
        return 240;
    case 243:
        return 273;
    case 245:
        return 272;
    case 1012:
        return 1011;
    default:
        return classID;
    }
}
