#pragma once

// Takes the queued screenshot at the end of a rendered frame: the screen is read back on the main
// thread and a writer thread stores it as a PNG file.
void UpdateCaptureScreenshot();
// Waits until no writer thread is left.
void FinishAllCaptureScreenshot();
