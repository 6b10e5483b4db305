#include "Modules/CloudWebServices/CloudJobScheduler.h"

namespace VeltoEngine
{
namespace CloudWebService
{
bool CloudJobScheduler::Initialize()
{
    m_Initialized = true;
    return true;
}

bool CloudJobScheduler::Close()
{
    const bool wasInitialized = m_Initialized;
    m_Initialized = false;
    return wasInitialized;
}

bool CloudJobScheduler::ScheduleJob(JobFunction function, void* userData)
{
    if (function != nullptr)
        function(userData);
    return true;
}
} // namespace CloudWebService
} // namespace VeltoEngine
