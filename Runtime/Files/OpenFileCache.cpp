#include "Runtime/Files/OpenFileCache.h"

#include "Runtime/Core/Logging/LogAssert.h"

void OpenFileCache::CloseSlot(Slot& slot)
{
    slot.file.Close();
    slot.path.clear();
    slot.stamp = 0;
}

File* OpenFileCache::OpenCached(const std::string& path)
{
    ++m_UseCounter;
    for (Slot& slot : m_Slots)
    {
        if (slot.stamp != 0 && slot.path == path)
        {
            slot.stamp = m_UseCounter;
            return &slot.file;
        }
    }
    Slot* oldest = &m_Slots[0];
    for (Slot& slot : m_Slots)
    {
        if (slot.stamp < oldest->stamp)
            oldest = &slot;
    }
    if (oldest->file.IsValid())
        CloseSlot(*oldest);
    if (oldest->file.Open(path, kReadPermission, File::kNoBehavior))
    {
        oldest->stamp = m_UseCounter;
        oldest->path = path;
        return &oldest->file;
    }
    std::string message = "Could not open file " + path + " for read";
    ErrorString(message.c_str());
    oldest->stamp = 0;
    oldest->path.clear();
    return nullptr;
}

void OpenFileCache::ForceClose(const std::string& path)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.stamp != 0 && slot.path == path)
        {
            CloseSlot(slot);
            return;
        }
    }
}

void OpenFileCache::ForceCloseAll()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.file.IsValid())
            CloseSlot(slot);
    }
}

bool OpenFileCache::IsOpen(const std::string& path) const
{
    for (const Slot& slot : m_Slots)
    {
        if (slot.stamp != 0 && slot.path == path)
            return true;
    }
    return false;
}
