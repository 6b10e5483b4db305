#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

class CachedReader;

// Names the stored object a reader fills while the object's transfer runs on this thread, so that
// the corrupted-file line of a read that runs short, or meets a length its data cannot hold, says
// which object of the file is damaged. The reader itself stays free of objects (it reads every
// kind of stored bytes); the object reader opens a scope around each transfer instead. Scopes
// nest, and each names only the reader it was opened for.
class ObjectReadScope
{
public:
    ObjectReadScope(const CachedReader& reader, long long pathID, const char* className);
    ~ObjectReadScope();
    ObjectReadScope(const ObjectReadScope&) = delete;
    ObjectReadScope& operator=(const ObjectReadScope&) = delete;

    // What reader found when a read left its range: "The object at path id 12 (class MeshFilter)
    // reads past its data: Position out of bounds!" while it fills an object on this thread, else
    // "Position out of bounds!".
    static VeltoStr DescribeOutOfBounds(const CachedReader& reader);

private:
    const CachedReader& m_Reader;
    long long m_PathID;
    const char* m_ClassName;
    ObjectReadScope* m_Outer;
};
