#include "Platform/TV/Player/ScreenshotCapture.h"

#include "Runtime/Player/ScreenshotQueue.h"

#include <string>

void UpdateCaptureScreenshot()
{
    std::string path;
    int superSize = 0;
    if (!TakeQueuedScreenshot(path, superSize))
        return;
}

void FinishAllCaptureScreenshot() { }
