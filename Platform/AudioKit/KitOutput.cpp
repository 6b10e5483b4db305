#include "Platform/AudioKit/KitInternal.h"

#include <chrono>

// Outputs without a device: the offline output, whose mixer thread mixes exactly the blocks a test
// asks for (kept in the mix buffer, or dropped for the no-sound output), and the real-time
// no-sound output, which mixes a block each block's duration.
namespace audiokit
{
namespace
{
// An output whose own thread mixes; Main runs until Stop.
class ThreadedOutput : public Output
{
public:
    explicit ThreadedOutput(SystemImpl* system)
        : m_System(system)
    {
    }

    FMOD_RESULT Start() override
    {
        m_Stop = false;
        m_Thread = std::thread([this] { Main(); });
        return FMOD_OK;
    }

    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Stop = true;
            m_Wake.notify_all();
        }
        if (m_Thread.joinable())
            m_Thread.join();
    }

protected:
    virtual void Main() = 0;

    // Mixes one block of the system into block; answers the block's duration in seconds.
    double MixOne(std::vector<float>& block, bool keep)
    {
        std::lock_guard<std::recursive_mutex> systemLock(m_System->m_Lock);
        block.resize(static_cast<size_t>(m_System->m_BufferLength) * static_cast<size_t>(m_System->OutputChannels()));
        m_System->MixBlock(block.data());
        if (keep)
            m_System->m_MixBuffer.insert(m_System->m_MixBuffer.end(), block.begin(), block.end());
        return static_cast<double>(m_System->m_BufferLength) / m_System->m_Rate;
    }

    SystemImpl* m_System;
    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Stop = false;
};

class OfflineOutput : public ThreadedOutput
{
public:
    OfflineOutput(SystemImpl* system, bool keep)
        : ThreadedOutput(system)
        , m_Keep(keep)
    {
    }
    ~OfflineOutput() override { Stop(); }

    FMOD_RESULT MixBlocks(int count) override
    {
        if (count < 0)
            return FMOD_ERR_INVALID_PARAM;
        std::unique_lock<std::mutex> lock(m_Lock);
        if (m_Stop)
            return FMOD_ERR_UNINITIALIZED;
        m_Requested += static_cast<uint64_t>(count);
        m_Wake.notify_all();
        m_Done.wait(lock, [this] { return m_Mixed == m_Requested || m_Stop; });
        return FMOD_OK;
    }

private:
    void Main() override
    {
        std::vector<float> block;
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stop || m_Mixed < m_Requested; });
            if (m_Stop)
                break;
            lock.unlock();
            MixOne(block, m_Keep);
            lock.lock();
            ++m_Mixed;
            m_Done.notify_all();
        }
        m_Done.notify_all();
    }

    bool m_Keep;
    std::condition_variable m_Done;
    uint64_t m_Requested = 0;
    uint64_t m_Mixed = 0;
};

class TimerOutput : public ThreadedOutput
{
public:
    explicit TimerOutput(SystemImpl* system)
        : ThreadedOutput(system)
    {
    }
    ~TimerOutput() override { Stop(); }

    FMOD_RESULT MixBlocks(int) override { return FMOD_ERR_UNSUPPORTED; }

private:
    void Main() override
    {
        std::vector<float> block;
        auto next = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(m_Lock);
        while (!m_Stop)
        {
            lock.unlock();
            double seconds = MixOne(block, false);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds));
            lock.lock();
            m_Wake.wait_until(lock, next, [this] { return m_Stop; });
        }
    }
};
} // namespace

std::unique_ptr<Output> CreateOfflineOutput(SystemImpl* system, bool keep)
{
    return std::unique_ptr<Output>(new OfflineOutput(system, keep));
}

std::unique_ptr<Output> CreateTimerOutput(SystemImpl* system)
{
    return std::unique_ptr<Output>(new TimerOutput(system));
}
} // namespace audiokit
