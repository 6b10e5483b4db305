#pragma once

#include "Modules/VeltoAnalytics/CloudEventFlags.h"

#include <atomic>
#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
class SessionEventManager;

// One queued event, shared by reference: its creator holds the first reference, each queue and
// job holding it one more; the last release frees it.
class CloudEventInfo
{
public:
    CloudEventInfo(const std::string& data, const std::string& groupData, CloudEventFlags flags);
    // Only the last Release destroys an event.
    ~CloudEventInfo() { }

    static CloudEventInfo* Create(const std::string& data, const std::string& groupData, CloudEventFlags flags);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    const std::string& GetData() const { return m_Data; }
    const std::string& GetGroupData() const { return m_GroupData; }
    CloudEventFlags GetFlags() const { return m_Flags; }
    SessionEventManager* GetOwner() const { return m_Owner; }
    void SetOwner(SessionEventManager* owner) { m_Owner = owner; }

    CloudEventInfo(const CloudEventInfo&) = delete;
    CloudEventInfo& operator=(const CloudEventInfo&) = delete;

private:
    std::string m_Data;
    std::string m_GroupData;
    CloudEventFlags m_Flags;
    SessionEventManager* m_Owner;
    std::atomic<int> m_RefCount;
};
} // namespace CloudWebService
} // namespace VeltoEngine
