#pragma once

namespace VeltoEngine
{
namespace CloudWebService
{
// Runs a service's jobs. This player runs each job at once on the calling thread, so all the
// service's work stays on the main thread.
class ICloudJobScheduler
{
public:
    typedef void (*JobFunction)(void* userData);

    virtual bool Initialize() = 0;
    virtual bool Close() = 0;
    virtual bool ScheduleJob(JobFunction function, void* userData) = 0;
    virtual ~ICloudJobScheduler() { }
};

class CloudJobScheduler : public ICloudJobScheduler
{
public:
    bool Initialize() override;
    bool Close() override;
    // Runs the job now; true.
    bool ScheduleJob(JobFunction function, void* userData) override;
    bool IsInitialized() const { return m_Initialized; }

private:
    bool m_Initialized = false;
};
} // namespace CloudWebService
} // namespace VeltoEngine
