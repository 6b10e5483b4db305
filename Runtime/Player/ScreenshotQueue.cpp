#include "Runtime/Player/ScreenshotQueue.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Runtime/Player/SystemInfo.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kMaxSuperSize = 16;
const double kPollInterval = 1.0 / 60.0;
const char* const kHostScreenshotName = "/screenshot.png";

struct ScreenshotRequest
{
    Mutex mutex;
    bool queued = false;
    std::string path;
    int superSize = 0;
};

ScreenshotRequest& GetRequest()
{
    static ScreenshotRequest s_Request;
    return s_Request;
}

// No frame will run to take the request.
bool IsPlayerStoppedForScreenshots()
{
    return IsPlayerClosing() || GetPlayerPause() == kPlayerPaused || IsInputManagerQuitting();
}
} // namespace

void QueueScreenshot(const std::string& path, int superSize)
{
    const std::string absolute = PathToAbsolutePath(path);
    ScreenshotRequest& request = GetRequest();
    Mutex::AutoLock lock(request.mutex);
    request.path = absolute;
    request.superSize = std::min(std::max(superSize, 0), kMaxSuperSize);
    request.queued = true;
}

bool IsScreenshotQueued()
{
    ScreenshotRequest& request = GetRequest();
    Mutex::AutoLock lock(request.mutex);
    return request.queued;
}

bool TakeQueuedScreenshot(std::string& path, int& superSize)
{
    ScreenshotRequest& request = GetRequest();
    Mutex::AutoLock lock(request.mutex);
    if (!request.queued)
        return false;
    path.swap(request.path);
    request.path.clear();
    superSize = request.superSize;
    request.queued = false;
    return true;
}

void DropQueuedScreenshot()
{
    ScreenshotRequest& request = GetRequest();
    Mutex::AutoLock lock(request.mutex);
    request.queued = false;
    request.path.clear();
}

bool WaitForScreenshotCapture()
{
    while (IsScreenshotQueued())
    {
        if (IsPlayerStoppedForScreenshots())
        {
            DropQueuedScreenshot();
            return false;
        }
        Thread::Sleep(kPollInterval);
    }
    return true;
}

VELTO_EXPORT_C char* GetScreenshotFilePath(char* buffer, int length)
{
    const std::string path = ZRKSystemInfo::GetAppStoragePath() + kHostScreenshotName;
    if (buffer != nullptr && length > 0)
    {
        const size_t copied = std::min(path.size(), static_cast<size_t>(length - 1));
        memcpy(buffer, path.data(), copied);
        buffer[copied] = '\0';
    }
    QueueScreenshot(path, 0);
    WaitForScreenshotCapture();
    return buffer;
}
