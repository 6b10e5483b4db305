#include "Modules/CloudWebServices/CloudEventInfo.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace VeltoEngine
{
namespace CloudWebService
{
CloudEventInfo::CloudEventInfo(const std::string& data, const std::string& groupData, CloudEventFlags flags)
    : m_Data(data)
    , m_GroupData(groupData)
    , m_Flags(flags)
    , m_Owner(nullptr)
    , m_RefCount(1)
{
}

CloudEventInfo* CloudEventInfo::Create(const std::string& data, const std::string& groupData, CloudEventFlags flags)
{
    return VELTO_NEW(CloudEventInfo, kMemCloudService)(data, groupData, flags);
}

void CloudEventInfo::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        CloudEventInfo* self = this;
        VELTO_DELETE(self, kMemCloudService);
    }
}
} // namespace CloudWebService
} // namespace VeltoEngine
