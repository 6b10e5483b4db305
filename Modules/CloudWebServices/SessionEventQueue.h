#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace VeltoEngine
{
namespace CloudWebService
{
class CloudEventInfo;

// The events of one session container in queue order, each held by one reference, and how many
// of them close their container (flag bit 0).
class SessionEventQueue
{
public:
    SessionEventQueue() { }
    ~SessionEventQueue() { PurgeQueue(); }
    SessionEventQueue(const SessionEventQueue&) = delete;
    SessionEventQueue& operator=(const SessionEventQueue&) = delete;

    void AddEvent(CloudEventInfo& event);
    // Releases and removes the first min(count, size) events.
    void PurgeItems(size_t count);
    void PurgeQueue() { PurgeItems(m_Events.size()); }

    size_t GetSize() const { return m_Events.size(); }
    bool IsEmpty() const { return m_Events.empty(); }
    size_t GetFlaggedCount() const { return m_FlaggedCount; }
    const CloudEventInfo& GetEvent(size_t index) const { return *m_Events[index]; }

    // The events file: one line a record; false when the queue is empty or the write failed.
    bool SaveToFile(const std::string& path) const;
    // Replaces the queue with the records of the file, read through buffer in chunks of at most
    // bufferSize bytes; a last line without a line feed is dropped. False without a buffer, for
    // a missing or empty file or a failed read.
    bool RestoreFromFile(const std::string& path, char* buffer, size_t bufferSize);

    // One record's line, without its line feed: line feeds inside the data become blanks (JSON
    // allows a raw line feed only as white space), and data beginning "(" with flags 0 gets an
    // explicit "(0)", so no data reads back as flags.
    static std::string FormatRecord(const std::string& data, unsigned flags);
    // A line read back; false for an empty line.
    static bool ParseEventData(const std::string& line, std::string& data, unsigned& flags);

private:
    std::vector<CloudEventInfo*> m_Events;
    size_t m_FlaggedCount = 0;
};

// A header text kept whole in one file.
class SessionHeader
{
public:
    bool SaveToFile(const std::string& path) const;
    bool RestoreFromFile(const std::string& path);
    void Reset() { m_Text.clear(); }

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    bool IsEmpty() const { return m_Text.empty(); }

private:
    std::string m_Text;
};
} // namespace CloudWebService
} // namespace VeltoEngine
