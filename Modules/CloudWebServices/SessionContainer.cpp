#include "Modules/CloudWebServices/SessionContainer.h"

#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudServiceClock.h"
#include "Modules/JSONSerialize/JSONStringWriter.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"

#include <cinttypes>
#include <cstdio>

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
const uint64_t kFolderNameSeed = 305419896; // 0x12345678
const char kEventsFileName[] = "e";
const char kSessionHeaderFileName[] = "s";
const char kGroupHeaderFileName[] = "g";
const char kDispatchedFileName[] = "d";

std::string JoinArchivePath(const std::string& folder, const char* name)
{
    return folder + "/" + name;
}

// Deletes one file of a folder that would not go; false when it stays. A first failure records
// the lock state, and the file is cut to one line feed before the second try.
bool DeleteArchivedFile(const std::string& path, bool& locked)
{
    if (!IsFileCreated(path))
        return true;
    if (DeleteFile(path))
        return true;
    locked = IsFileOrDirectoryInUse(path);
    const char lineFeed = '\n';
    WriteBytesToFile(&lineFeed, 1, path);
    return DeleteFile(path) || !IsFileCreated(path);
}

bool DeleteFolderOnce(const std::string& path)
{
    DeleteFileOrDirectoryIfExists(path.c_str(), true);
    return !IsDirectoryCreated(path);
}
} // namespace

uint16_t SessionContainer::s_FolderCounter = 0;

std::string EscapeJsonString(const std::string& text)
{
    JSONStringBuffer buffer;
    JSONStringWriter writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool SessionContainer::AddEvent(CloudEventInfo& event)
{
    m_EventQueue.AddEvent(event);
    if (m_FirstEventId == 0)
        UpdateFirstAddEventTime();
    m_Dirty = true;
    return true;
}

void SessionContainer::PurgeEvents(size_t count)
{
    if (m_EventQueue.IsEmpty())
        return;
    m_EventQueue.PurgeItems(count);
    m_Dirty = true;
}

void SessionContainer::PurgeAllEvents()
{
    if (m_EventQueue.IsEmpty())
        return;
    m_EventQueue.PurgeQueue();
    m_Dirty = true;
}

void SessionContainer::ResetData()
{
    m_FolderName.clear();
    m_GroupHeader.Reset();
    m_SessionHeader.Reset();
    m_EventQueue.PurgeQueue();
    m_InUse = false;
    m_Dirty = false;
    m_Held = false;
    m_ExpiryTimerStarted = false;
    m_ExpiryTimerFired = false;
    m_FirstEventId = 0;
    m_FirstEventTime = 0;
    m_FolderCounterValue = 0;
}

void SessionContainer::UpdateFirstAddEventTime()
{
    m_FirstEventTime = GetCloudWallClockSeconds();
    m_FolderCounterValue = s_FolderCounter++;
    m_FirstEventId = m_FirstEventTime * 100000 + m_FolderCounterValue;
}

std::string SessionContainer::MakeFolderName()
{
    if (m_FirstEventId == 0)
        UpdateFirstAddEventTime();
    uint64_t hash1 = kFolderNameSeed;
    uint64_t hash2 = kFolderNameSeed;
    const std::string& header = m_SessionHeader.GetText();
    SpookyHash::Hash128(header.data(), header.size(), &hash1, &hash2);
    char name[64];
    std::snprintf(name, sizeof(name), "%" PRIu64 ".%08x", m_FirstEventId, static_cast<unsigned>(hash1 & 0xFFFFFFFFu));
    return name;
}

std::string SessionContainer::FolderPath(const std::string& folderName) const
{
    return m_ArchivePath + "/" + folderName;
}

bool SessionContainer::Archive()
{
    if (m_FolderName.empty())
        m_FolderName = MakeFolderName();
    const std::string folder = FolderPath(m_FolderName);
    if (!IsDirectoryCreated(folder) && !CreateDirectory(folder))
        return false;
    const bool eventsWritten = m_EventQueue.SaveToFile(JoinArchivePath(folder, kEventsFileName));
    const bool headerWritten = m_SessionHeader.SaveToFile(JoinArchivePath(folder, kSessionHeaderFileName));
    if (!m_GroupHeader.IsEmpty())
        m_GroupHeader.SaveToFile(JoinArchivePath(folder, kGroupHeaderFileName));
    const bool succeeded = eventsWritten || headerWritten;
    if (succeeded)
        m_Dirty = false;
    return succeeded;
}

bool SessionContainer::Restore(const std::string& folderName, char* buffer, size_t bufferSize)
{
    m_FolderName = folderName;
    const std::string folder = FolderPath(folderName);
    const bool eventsRead = m_EventQueue.RestoreFromFile(JoinArchivePath(folder, kEventsFileName), buffer, bufferSize);
    const bool headerRead = m_SessionHeader.RestoreFromFile(JoinArchivePath(folder, kSessionHeaderFileName));
    if (!m_GroupHeader.RestoreFromFile(JoinArchivePath(folder, kGroupHeaderFileName)))
        m_GroupHeader.Reset();
    const bool succeeded = eventsRead || headerRead;
    if (succeeded)
        m_Dirty = false;
    return succeeded;
}

bool SessionContainer::DeleteArchive(const std::string& folderName)
{
    m_FolderLocked = false;
    m_EventsFileDeleted = false;
    m_EventsFileLocked = false;
    m_HeaderFileDeleted = false;
    m_HeaderFileLocked = false;
    const std::string folder = FolderPath(folderName);
    if (DeleteFolderOnce(folder) || DeleteFolderOnce(folder))
        return true;
    HandleDeleteArchivedFolderError(folder);
    return DeleteFolderOnce(folder);
}

void SessionContainer::HandleDeleteArchivedFolderError(const std::string& folderPath)
{
    if (!IsDirectoryCreated(folderPath))
        return;
    m_FolderLocked = IsFileOrDirectoryInUse(folderPath);
    m_EventsFileDeleted = DeleteArchivedFile(JoinArchivePath(folderPath, kEventsFileName), m_EventsFileLocked);
    m_HeaderFileDeleted = DeleteArchivedFile(JoinArchivePath(folderPath, kSessionHeaderFileName), m_HeaderFileLocked);
}

bool SessionContainer::MarkAsDispatched(const std::string& folderName) const
{
    return CreateFile(JoinArchivePath(FolderPath(folderName), kDispatchedFileName));
}

bool SessionContainer::IsDispatched(const std::string& folderName) const
{
    return IsFileCreated(JoinArchivePath(FolderPath(folderName), kDispatchedFileName));
}

size_t SessionContainer::GetJsonDataBlock(size_t maxEvents, const std::string& headerKey, const std::string& eventsKey,
    std::string& text, size_t& flaggedCount) const
{
    flaggedCount = 0;
    if (maxEvents == 0)
        return 0;
    const size_t count = maxEvents < m_EventQueue.GetSize() ? maxEvents : m_EventQueue.GetSize();
    // Sized once and appended in place: a block is built for every post, and the pieces are
    // copied only into the text.
    size_t length = headerKey.size() + m_SessionHeader.GetText().size() + eventsKey.size() + 16;
    for (size_t index = 0; index < count; ++index)
        length += m_EventQueue.GetEvent(index).GetData().size() + 1;
    text.clear();
    text.reserve(length);
    text += '{';
    if (!m_SessionHeader.IsEmpty())
    {
        text += '"';
        text += headerKey;
        text += "\":";
        text += m_SessionHeader.GetText();
        text += ',';
    }
    text += '"';
    text += eventsKey;
    text += "\":[";
    // Both counts tell what the array holds: an event without data is taken but not put in.
    size_t put = 0;
    for (size_t index = 0; index < count; ++index)
    {
        const CloudEventInfo& event = m_EventQueue.GetEvent(index);
        if (event.GetData().empty())
            continue;
        if (put != 0)
            text += ",";
        text += event.GetData();
        ++put;
        if ((event.GetFlags() & kCloudEventFlagHighPriority) != 0)
            ++flaggedCount;
    }
    text += "]}";
    return put;
}

size_t SessionContainer::GetDeleteErrorJsonDataBlock(
    const std::string& headerKey, const std::string& eventsKey, std::string& text) const
{
    // The path and the folder come from the file system: escaped, so any character in the
    // persistent path keeps the block valid JSON.
    std::string error = "{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":"
        + EscapeJsonString(m_ArchivePath) + ",\"folder\":" + EscapeJsonString(m_FolderName) + ",\"files\":[";
    error += "{\"name\":" + EscapeJsonString(kEventsFileName) + ",\"result\":" + (m_EventsFileDeleted ? "1" : "0")
        + ",\"locked\":" + (m_EventsFileLocked ? "1" : "0") + "},";
    error += "{\"name\":" + EscapeJsonString(kSessionHeaderFileName) + ",\"result\":"
        + (m_HeaderFileDeleted ? "1" : "0") + ",\"locked\":" + (m_HeaderFileLocked ? "1" : "0") + "}]}}";
    text = "{";
    if (!m_SessionHeader.IsEmpty())
        text += "\"" + headerKey + "\":" + m_SessionHeader.GetText() + ",";
    text += "\"" + eventsKey + "\":[" + error + "]}";
    return 1;
}
} // namespace CloudWebService
} // namespace VeltoEngine
