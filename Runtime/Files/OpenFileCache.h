#pragma once

#include "Runtime/Files/File.h"

#include <string>

// Keeps the last few files of the read thread open so consecutive block reads do not reopen
// them; the least recently used one is closed to make room. Only the read thread uses it.
class OpenFileCache
{
public:
    enum
    {
        kSlotCount = 5
    };

    OpenFileCache()
        : m_UseCounter(0)
    {
    }
    ~OpenFileCache() { ForceCloseAll(); }

    // The open file for the path, or null (logged) when it can not be opened for reading.
    File* OpenCached(const std::string& path);
    void ForceClose(const std::string& path);
    void ForceCloseAll();
    bool IsOpen(const std::string& path) const;

private:
    struct Slot
    {
        File file;
        std::string path;
        int stamp = 0;
    };
    void CloseSlot(Slot& slot);

    Slot m_Slots[kSlotCount];
    int m_UseCounter;
};
