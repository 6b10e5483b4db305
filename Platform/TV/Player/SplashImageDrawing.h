#pragma once

#include "Platform/TV/Player/SplashScreen.h"

// The splash's image drawer on the OpenGL ES device: the decoded image goes up as a texture, the
// device's blit program copies it into the placement, and the texture goes again. It draws only
// when the main thread owns the real GL device (not through the render thread's client).
void DrawSplashImageThroughDevice(const ImageReference& image, const SplashScreen::Placement& placement);
