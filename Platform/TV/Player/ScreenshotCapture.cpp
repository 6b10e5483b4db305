#include "Platform/TV/Player/ScreenshotCapture.h"

#include "Platform/TV/Player/SuperSizeRenderState.h"
#include "Runtime/Camera/CameraUtil.h"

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
// Takes the job and frees it.
bool StoreScreenshot(ScreenshotJob* job)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    std::string error = "the image could not be encoded";
    // Screenshots are opaque: the back buffer's alpha is dropped.
    job->image.ReformatImage(job->image.GetWidth(), job->image.GetHeight(), kTexFormatRGB24);
    bool stored = true;
    if (!ConvertImageToPNGBuffer(job->image, bytes) || !ReplaceFileWhole(job->path, bytes.data(), bytes.size(), &error))
    {
        ErrorString(Format("Failed to store screen shot '%s': %s", job->path.c_str(), error.c_str()).c_str());
        stored = false;
    }
    VELTO_DELETE(job, kMemDefault);
    return stored;
}

void* WriteImageAsyncThread(void* userData)
{
    StoreScreenshot(static_cast<ScreenshotJob*>(userData));
    return nullptr;
}

void CallSlot(int slot)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.slots[slot])
        callback();
}

bool ReadScreen(Image& image, const RectT<int>& rect)
{
    image.SetImage(rect.width, rect.height, kTexFormatRGBA32, true);
    return GetGfxDevice().ReadbackImage(image, rect.x, rect.y, rect.width, rect.height, 0, 0);
}

// The screen in device pixels.
RectT<int> ScreenCaptureRect()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const Rectf rect(0.0f, 0.0f, screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f,
        screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f);
    RectT<int> pixels = RectfToRectInt(rect);
    if (IsGfxDevice())
        ApplyViewportOffsetIfNeeded(GetGfxDevice(), pixels);
    return pixels;
}

// s x s tiles of the frame drawn again with the cameras shifted by a sub-pixel for each,
// interleaved so that tile (c, r) gives the result's pixels (x * s + c, y * s + r).
bool ReadSuperSizedScreen(Image& result, const RectT<int>& rect, int superSize)
{
    const int width = rect.width;
    const int height = rect.height;
    result.SetImage(width * superSize, height * superSize, kTexFormatRGBA32, true);
    Image tile;
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    SuperSizeRenderState state(superSize);
    PlayerLoopSteps* steps = GetPlayerLoopSteps();
    bool read = true;
    for (int row = 0; row < superSize && read; ++row)
        for (int column = 0; column < superSize && read; ++column)
        {
            state.OffsetCamerasForTile(column, row);
            CallSlot(kPlayerLoopCanvasAlignRectTransformsWithCamera);
            CallSlot(kPlayerLoopCanvasWillRenderCanvases);
            CallSlot(kPlayerLoopCanvasEmitScreenSpaceCameraGeometry);
            if (steps != nullptr)
                steps->RenderCameras();
            // The immediate-mode GUI draws its colours as they are.
            device.SetSRGBWrite(false);
            CallSlot(kPlayerLoopIMGUIRepaint);
            device.SetSRGBWrite(sRGBWrite);
            CallSlot(kPlayerLoopCanvasRenderOverlays);
            read = ReadScreen(tile, rect);
            if (!read)
                break;
            for (int y = 0; y < height; ++y)
            {
                const uint32_t* source = reinterpret_cast<const uint32_t*>(tile.GetRowPtr(y));
                uint32_t* destination = reinterpret_cast<uint32_t*>(result.GetRowPtr(y * superSize + row));
                for (int x = 0; x < width; ++x)
                    destination[x * superSize + column] = source[x];
            }
        }
    device.SetSRGBWrite(sRGBWrite);
    return read;
}
} // namespace

void UpdateCaptureScreenshot()
{
    std::string path;
    int superSize = 0;
    if (!TakeQueuedScreenshot(path, superSize))
        return;
    if (IsNullGfxDevice())
    {
        WarningStringMsg(
            "Cannot take the screen shot '%s': the player draws nothing without a graphics device", path.c_str());
        return;
    }
    const RectT<int> rect = ScreenCaptureRect();

    ScreenshotJob* job = VELTO_NEW(ScreenshotJob, kMemDefault)();
    job->path.swap(path);
    const bool captured = IsGfxDevice() && rect.width > 0 && rect.height > 0
        && (superSize <= 1 ? ReadScreen(job->image, rect) : ReadSuperSizedScreen(job->image, rect, superSize));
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

bool CaptureScreenshotImmediate(const std::string& path, int x, int y, int width, int height)
{
    const RectT<int> screen = ScreenCaptureRect();
    ScreenshotJob* job = VELTO_NEW(ScreenshotJob, kMemDefault)();
    job->path = path;
    const bool captured = IsGfxDevice() && width > 0 && height > 0
        && ReadScreen(job->image, RectT<int>(screen.x + x, screen.y + y, width, height));
    if (!captured)
    {
        ErrorString("Failed to capture screen shot");
        VELTO_DELETE(job, kMemDefault);
        return false;
    }
    // The caller waits for the file: it is written here, on its thread.
    return StoreScreenshot(job);
}

void FinishAllCaptureScreenshot()
{
    s_WriterThread.WaitForExit(false);
}
