#pragma once

#include "Modules/CloudWebServices/SessionEventQueue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
class SessionEventManager;

// The events of one session gathered for sending, and their folder under the service's
// "ArchivedEvents" folder: "e" (events), "s" (session header), "g" (group header, only when not
// empty) and "d" (dispatched marker), so events survive a quit.
class SessionContainer
{
public:
    SessionContainer() { ResetData(); }
    SessionContainer(const SessionContainer&) = delete;
    SessionContainer& operator=(const SessionContainer&) = delete;

    // Appends the event; the first one dates the container. Sets the dirty flag.
    bool AddEvent(CloudEventInfo& event);
    void PurgeEvents(size_t count);
    void PurgeAllEvents();
    // Everything but the archive path, the owner and the slot index.
    void ResetData();

    // Writes the folder (named on the first write); true when "e" or "s" was written.
    bool Archive();
    // Reads the folder of that name back; true when the events or the session header were read.
    bool Restore(const std::string& folderName, char* buffer, size_t bufferSize);
    // Deletes the folder, retrying and then deleting its files one by one; records why it failed.
    bool DeleteArchive(const std::string& folderName);
    bool MarkAsDispatched(const std::string& folderName) const;
    bool IsDispatched(const std::string& folderName) const;

    // {"<header>":<session header>,"<events>":[<event data>,...]} over the first maxEvents events;
    // the number put in the array (0 builds nothing for maxEvents 0) and how many close their
    // container. The texts are the scripts' own JSON, inserted as they are.
    size_t GetJsonDataBlock(size_t maxEvents, const std::string& headerKey, const std::string& eventsKey,
        std::string& text, size_t& flaggedCount) const;
    // The same shape around one "delete_failed" error event describing the last failed deletion.
    size_t GetDeleteErrorJsonDataBlock(
        const std::string& headerKey, const std::string& eventsKey, std::string& text) const;

    static uint16_t GetIndexFromDataId(uint64_t id) { return static_cast<uint16_t>(id & 0xFFFF); }
    // "<first-event id>.<8 hex digits of the session header's hash>"; dates the container first
    // when it has no event yet.
    std::string MakeFolderName();

    const std::string& GetArchivePath() const { return m_ArchivePath; }
    void SetArchivePath(const std::string& path) { m_ArchivePath = path; }
    const std::string& GetFolderName() const { return m_FolderName; }
    SessionEventManager* GetOwner() const { return m_Owner; }
    void SetOwner(SessionEventManager* owner) { m_Owner = owner; }
    SessionHeader& GetGroupHeader() { return m_GroupHeader; }
    SessionHeader& GetSessionHeader() { return m_SessionHeader; }
    const SessionEventQueue& GetEventQueue() const { return m_EventQueue; }
    size_t GetEventCount() const { return m_EventQueue.GetSize(); }

    bool IsInUse() const { return m_InUse; }
    void SetInUse(bool inUse) { m_InUse = inUse; }
    bool IsDirty() const { return m_Dirty; }
    bool IsHeld() const { return m_Held; }
    void SetHeld(bool held) { m_Held = held; }
    bool IsExpiryTimerStarted() const { return m_ExpiryTimerStarted; }
    void SetExpiryTimerStarted(bool started) { m_ExpiryTimerStarted = started; }
    bool IsExpiryTimerFired() const { return m_ExpiryTimerFired; }
    void SetExpiryTimerFired(bool fired) { m_ExpiryTimerFired = fired; }

    uint64_t GetFirstEventId() const { return m_FirstEventId; }
    uint64_t GetFirstEventTime() const { return m_FirstEventTime; }
    uint16_t GetSlotIndex() const { return m_SlotIndex; }
    void SetSlotIndex(uint16_t index) { m_SlotIndex = index; }

    // The diagnostics of the last DeleteArchive.
    bool WasFolderLocked() const { return m_FolderLocked; }
    bool WasEventsFileDeleted() const { return m_EventsFileDeleted; }
    bool WasEventsFileLocked() const { return m_EventsFileLocked; }
    bool WasHeaderFileDeleted() const { return m_HeaderFileDeleted; }
    bool WasHeaderFileLocked() const { return m_HeaderFileLocked; }

    // The process-wide counter that separates containers dated in the same second.
    static uint16_t s_FolderCounter;

private:
    void UpdateFirstAddEventTime();
    std::string FolderPath(const std::string& folderName) const;
    void HandleDeleteArchivedFolderError(const std::string& folderPath);

    std::string m_ArchivePath;
    std::string m_FolderName;
    SessionEventManager* m_Owner = nullptr;
    SessionHeader m_GroupHeader;
    SessionHeader m_SessionHeader;
    SessionEventQueue m_EventQueue;
    bool m_InUse = false;
    bool m_Dirty = false;
    bool m_Held = false;
    bool m_ExpiryTimerStarted = false;
    bool m_ExpiryTimerFired = false;
    uint64_t m_FirstEventId = 0;
    uint16_t m_SlotIndex = 0;
    // 64-bit Unix seconds: the container's date stays right past 2038.
    uint64_t m_FirstEventTime = 0;
    uint16_t m_FolderCounterValue = 0;
    bool m_FolderLocked = false;
    bool m_EventsFileDeleted = false;
    bool m_EventsFileLocked = false;
    bool m_HeaderFileDeleted = false;
    bool m_HeaderFileLocked = false;
};

// A JSON string literal of the text, quotes included.
std::string EscapeJsonString(const std::string& text);
} // namespace CloudWebService
} // namespace VeltoEngine
