#pragma once

#include "Runtime/Core/ExportMacros.h"

#include <string>

// The one pending screenshot: requested from any thread (the host's, or a script's on the main
// thread), taken by the frame that captures it. A new request replaces the queued one. The request
// is read, taken and replaced under a lock, so a path is never read while another thread frees it.

// The path is made absolute now (relative to the current directory); the super-size factor is
// clamped to 0..16.
void QueueScreenshot(const std::string& path, int superSize);
bool IsScreenshotQueued();
// Takes the pending request away; false when there is none.
bool TakeQueuedScreenshot(std::string& path, int& superSize);
// Forgets the pending request without capturing it.
void DropQueuedScreenshot();

// Polls every 1/60 s until a frame has taken the request. While the player is paused or closing no
// frame will take it: the wait stops and the request is dropped. True when a frame took it.
bool WaitForScreenshotCapture();

// The host's request for "<storage>/screenshot.png": returns once a frame has captured it (or the
// player can no longer), with the path copied into the buffer (cut to length - 1 characters and
// terminated). The path is made when the frame takes the request, so a request made while the
// player is still starting goes into the storage folder it is given. Returns the buffer. Never on
// the main thread.
VELTO_EXPORT_C char* GetScreenshotFilePath(char* buffer, int length);
