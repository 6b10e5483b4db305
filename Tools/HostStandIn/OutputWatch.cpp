#include "Tools/HostStandIn/OutputWatch.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

bool OutputWatch::Start()
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    fflush(stdout);
    m_RealOutput = dup(STDOUT_FILENO);
    if (m_RealOutput < 0 || dup2(ends[1], STDOUT_FILENO) < 0)
    {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    close(ends[1]);
    m_ReadEnd = ends[0];
    m_Copier = std::thread(&OutputWatch::Copy, this);
    return true;
}

void OutputWatch::Stop()
{
    if (!m_Copier.joinable())
        return;
    fflush(stdout);
    // Putting the real output back closes the pipe's last writing end: the copier drains and ends.
    dup2(m_RealOutput, STDOUT_FILENO);
    m_Copier.join();
    close(m_ReadEnd);
    close(m_RealOutput);
}

bool OutputWatch::WaitFor(const std::string& text, double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Printed.wait_for(lock, std::chrono::duration<double>(seconds),
               [&] { return m_Ended || m_Seen.find(text) != std::string::npos; })
        && m_Seen.find(text) != std::string::npos;
}

void OutputWatch::Copy()
{
    char buffer[4096];
    std::string partial;
    for (;;)
    {
        const ssize_t count = read(m_ReadEnd, buffer, sizeof(buffer));
        if (count <= 0)
            break;
        for (ssize_t written = 0; written < count;)
        {
            const ssize_t step = write(m_RealOutput, buffer + written, count - written);
            if (step <= 0)
                break;
            written += step;
        }
        partial.append(buffer, count);
        const size_t lastLineEnd = partial.rfind('\n');
        if (lastLineEnd == std::string::npos)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Seen.append(partial, 0, lastLineEnd + 1);
        }
        partial.erase(0, lastLineEnd + 1);
        m_Printed.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Seen += partial;
    m_Ended = true;
    m_Printed.notify_all();
}
