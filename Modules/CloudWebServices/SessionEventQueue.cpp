#include "Modules/CloudWebServices/SessionEventQueue.h"

#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"

#include <cstdio>

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
// The files of a container are created with these flags before they are written.
const uint32_t kArchiveFileFlags = 10;

bool WriteArchiveFile(const std::string& path, const std::string& bytes)
{
    if (!IsFileCreated(path))
        CreateFile(path);
    SetFileFlags(path, kArchiveFileFlags, kArchiveFileFlags);
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
} // namespace

void SessionEventQueue::AddEvent(CloudEventInfo& event)
{
    event.Retain();
    m_Events.push_back(&event);
    if ((event.GetFlags() & kCloudEventFlagHighPriority) != 0)
        ++m_FlaggedCount;
}

void SessionEventQueue::PurgeItems(size_t count)
{
    if (count > m_Events.size())
        count = m_Events.size();
    for (size_t index = 0; index < count; ++index)
    {
        if ((m_Events[index]->GetFlags() & kCloudEventFlagHighPriority) != 0)
            --m_FlaggedCount;
        m_Events[index]->Release();
    }
    m_Events.erase(m_Events.begin(), m_Events.begin() + count);
}

std::string SessionEventQueue::FormatRecord(const std::string& data, unsigned flags)
{
    std::string line;
    if (flags != 0 || (!data.empty() && data[0] == '('))
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "(%u)", flags);
        line = prefix;
    }
    line.reserve(line.size() + data.size());
    for (char c : data)
        line.push_back(c == '\n' ? ' ' : c);
    return line;
}

bool SessionEventQueue::ParseEventData(const std::string& line, std::string& data, unsigned& flags)
{
    if (line.empty())
        return false;
    flags = 0;
    data = line;
    const size_t close = line.find(')');
    if (line[0] != '(' || close == std::string::npos)
        return true;
    // The decimal flags right after "(": digits up to the first other character; without a digit
    // the line is data as a whole.
    size_t position = 1;
    unsigned long long number = 0;
    while (position < line.size() && line[position] >= '0' && line[position] <= '9')
    {
        if (number <= 0xFFFFFFFFull)
            number = number * 10 + static_cast<unsigned>(line[position] - '0');
        ++position;
    }
    if (position == 1)
        return true;
    flags = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(number);
    data = line.substr(close + 1);
    return true;
}

bool SessionEventQueue::SaveToFile(const std::string& path) const
{
    std::string bytes;
    for (const CloudEventInfo* event : m_Events)
    {
        bytes += FormatRecord(event->GetData(), event->GetFlags());
        bytes += '\n';
    }
    const bool written = WriteArchiveFile(path, bytes);
    return written && !m_Events.empty();
}

bool SessionEventQueue::RestoreFromFile(const std::string& path, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;
    PurgeQueue();
    File file;
    if (!file.Open(path, kReadPermission))
        return false;
    const uint64_t size = file.GetFileLength();
    if (size == 0)
        return false;
    std::string pending;
    uint64_t consumed = 0;
    bool succeeded = true;
    while (consumed < size)
    {
        const uint64_t wanted = size - consumed < bufferSize ? size - consumed : bufferSize;
        const uint64_t read = file.Read(buffer, wanted);
        if (read == 0)
        {
            succeeded = false;
            break;
        }
        consumed += read;
        size_t start = 0;
        for (size_t index = 0; index < read; ++index)
        {
            if (buffer[index] != '\n')
                continue;
            pending.append(buffer + start, index - start);
            std::string data;
            unsigned flags = 0;
            if (ParseEventData(pending, data, flags))
            {
                CloudEventInfo* event = CloudEventInfo::Create(data, std::string(), flags);
                AddEvent(*event);
                event->Release();
            }
            pending.clear();
            start = index + 1;
        }
        pending.append(buffer + start, read - start);
    }
    file.Close();
    return succeeded;
}

bool SessionHeader::SaveToFile(const std::string& path) const
{
    return WriteArchiveFile(path, m_Text);
}

bool SessionHeader::RestoreFromFile(const std::string& path)
{
    if (!IsFileCreated(path))
        return false;
    std::string text;
    if (!ReadStringFromFile(&text, path))
        return false;
    m_Text = text;
    return true;
}
} // namespace CloudWebService
} // namespace VeltoEngine
