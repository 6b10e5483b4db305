#pragma once

namespace HostSDL
{
class GLESBackend;
}

// The player's OpenGL ES context and drawing surface, made through the host's video mode. One per
// process; the device creates it when it starts and destroys it with itself.
class ContextGLES
{
public:
    // Sets the host's GLES attributes from the player settings, sets the video mode and makes its
    // context current. False when the mode cannot be set ("SetVideoMode failed"): the context is
    // then not valid and the device cannot start.
    static bool Create(int apiLevel);
    static void Destroy();
    static bool Acquire();
    static void Release();
    // Forces the shown alpha to 1 unless the game keeps it, then swaps.
    static void Present();
    static bool IsValid();
    // Whether the context can be drawn with; reload is left as it was.
    static bool HandleInvalidState(bool* reload);

    // The surface behind the video mode; null goes back to the EGL pbuffer backend (tests share
    // their process's context through a backend of their own).
    static void SetBackend(HostSDL::GLESBackend* backend);
};
