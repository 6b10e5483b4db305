#include "Platform/TV/Player/ScreenshotCapture.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/WholeFileReplacement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenshotQueue.h"
#include "Runtime/Textures/ImageEncoding.h"

#include <string>

namespace
{
// What the writer thread owns until it has stored the file.
struct ScreenshotJob
{
    std::string path;
    Image image;
};

Thread s_WriterThread;

// The file is written beside and renamed into place, so a full disk never leaves a cut-off
// screenshot for the host to read.
void* WriteImageAsyncThread(void* userData)
{
    ScreenshotJob* job = static_cast<ScreenshotJob*>(userData);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    std::string error = "the image could not be encoded";
    // Screenshots are opaque: the back buffer's alpha is dropped.
    job->image.ReformatImage(job->image.GetWidth(), job->image.GetHeight(), kTexFormatRGB24);
    if (!ConvertImageToPNGBuffer(job->image, bytes) || !ReplaceFileWhole(job->path, bytes.data(), bytes.size(), &error))
        ErrorString(Format("Failed to store screen shot '%s': %s", job->path.c_str(), error.c_str()).c_str());
    VELTO_DELETE(job, kMemDefault);
    return nullptr;
}

void CallSlot(int slot)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.slots[slot])
        callback();
}

bool ReadScreen(Image& image, int width, int height)
{
    image.SetImage(width, height, kTexFormatRGBA32, true);
    return GetGfxDevice().ReadbackImage(image, 0, 0, width, height, 0, 0);
}

// s x s tiles of the frame drawn again, interleaved so that tile (c, r) gives the result's pixels
// (x * s + c, y * s + r). The cameras would be offset by a sub-pixel for each tile; until cameras
// render, every tile shows the same frame.
bool ReadSuperSizedScreen(Image& result, int width, int height, int superSize)
{
    result.SetImage(width * superSize, height * superSize, kTexFormatRGBA32, true);
    Image tile;
    PlayerLoopSteps* steps = GetPlayerLoopSteps();
    for (int row = 0; row < superSize; ++row)
        for (int column = 0; column < superSize; ++column)
        {
            CallSlot(kPlayerLoopCanvasAlignRectTransformsWithCamera);
            CallSlot(kPlayerLoopCanvasWillRenderCanvases);
            CallSlot(kPlayerLoopCanvasEmitScreenSpaceCameraGeometry);
            if (steps != nullptr)
                steps->RenderCameras();
            CallSlot(kPlayerLoopIMGUIRepaint);
            CallSlot(kPlayerLoopCanvasRenderOverlays);
            if (!ReadScreen(tile, width, height))
                return false;
            for (int y = 0; y < height; ++y)
            {
                const uint32_t* source = reinterpret_cast<const uint32_t*>(tile.GetRowPtr(y));
                uint32_t* destination = reinterpret_cast<uint32_t*>(result.GetRowPtr(y * superSize + row));
                for (int x = 0; x < width; ++x)
                    destination[x * superSize + column] = source[x];
            }
        }
    return true;
}
} // namespace

void UpdateCaptureScreenshot()
{
    std::string path;
    int superSize = 0;
    if (!TakeQueuedScreenshot(path, superSize))
        return;
    const ScreenManager* screen = GetScreenManagerPtr();
    const int width = screen != nullptr ? screen->GetWidth() : 0;
    const int height = screen != nullptr ? screen->GetHeight() : 0;

    ScreenshotJob* job = VELTO_NEW(ScreenshotJob, kMemDefault)();
    job->path.swap(path);
    const bool captured = IsGfxDevice() && width > 0 && height > 0
        && (superSize <= 1 ? ReadScreen(job->image, width, height)
                           : ReadSuperSizedScreen(job->image, width, height, superSize));
    if (!captured)
    {
        ErrorString("Failed to capture screen shot");
        VELTO_DELETE(job, kMemDefault);
        return;
    }
    // One writer at a time: the next capture waits for the previous file.
    s_WriterThread.WaitForExit(false);
    s_WriterThread.SetName("CaptureScreenshot");
    s_WriterThread.Run(&WriteImageAsyncThread, job);
}

void FinishAllCaptureScreenshot()
{
    s_WriterThread.WaitForExit(false);
}
