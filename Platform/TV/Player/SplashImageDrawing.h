#pragma once

#include "Platform/TV/Player/SplashScreen.h"

// The splash's image drawer on the OpenGL ES device: the decoded image goes up as a texture, the
// device's blit program copies it into the placement, and the texture goes again. It draws only
// on the thread that owns the real GL device (with the render thread, one that borrowed it).
void DrawSplashImageThroughDevice(const ImageReference& image, const SplashScreen::Placement& placement);
