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
    // The host may ask while the player is still starting and has no storage folder yet: its
    // path is made by the frame that takes the request, and handed back through hostPath.
    bool intoStorageFolder = false;
    std::string path;
    int superSize = 0;
    std::string hostPath;
};

ScreenshotRequest& GetRequest()
{
    static ScreenshotRequest s_Request;
    return s_Request;
}

std::string GetHostScreenshotPath()
{
    return PathToAbsolutePath(ZRKSystemInfo::GetAppStoragePath() + kHostScreenshotName);
}

void QueueHostScreenshot()
{
    ScreenshotRequest& request = GetRequest();
    Mutex::AutoLock lock(request.mutex);
    request.path.clear();
    request.hostPath.clear();
    request.superSize = 0;
    request.intoStorageFolder = true;
    request.queued = true;
}

// Where the host's request went; empty when it was dropped or replaced before a frame took it.
std::string GetTakenHostScreenshotPath()
{
    ScreenshotRequest& request = GetRequest();
    Mutex::AutoLock lock(request.mutex);
    return request.hostPath;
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
    request.intoStorageFolder = false;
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
    if (request.intoStorageFolder)
    {
        request.path = GetHostScreenshotPath();
        request.hostPath = request.path;
        request.intoStorageFolder = false;
    }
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
    request.intoStorageFolder = false;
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
    QueueHostScreenshot();
    WaitForScreenshotCapture();
    std::string path = GetTakenHostScreenshotPath();
    if (path.empty())
        path = GetHostScreenshotPath();
    if (buffer != nullptr && length > 0)
    {
        const size_t copied = std::min(path.size(), static_cast<size_t>(length - 1));
        memcpy(buffer, path.data(), copied);
        buffer[copied] = '\0';
    }
    return buffer;
}
