#pragma once

#include <string>

// Takes the queued screenshot at the end of a rendered frame: the screen is read back on the main
// thread and a writer thread stores it as a PNG file.
void UpdateCaptureScreenshot();
// Waits until no writer thread is left.
void FinishAllCaptureScreenshot();
// Reads the rectangle (relative to the screen) back now and writes the PNG on this thread; false
// when it could not be read or stored.
bool CaptureScreenshotImmediate(const std::string& path, int x, int y, int width, int height);
