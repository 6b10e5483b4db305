#pragma once

#include "Runtime/GfxDevice/egl/EGLFunctions.h"

#include <vector>

// A scripted EGL display: its configs, whether it can create ES 3.1 contexts, and what a swap
// answers. Installed as the EGL table while it lives.
struct ScriptedConfig
{
    int renderable;
    int red, green, blue, alpha;
    int depth;
    int stencil;
    int samples;
    int id;
};

class ScriptedEGL
{
public:
    ScriptedEGL();
    ~ScriptedEGL();

    std::vector<ScriptedConfig> configs;
    bool supportsES31 = true;
    EGLint swapError = EGL_SUCCESS;
    int contextCreations = 0;
    int surfaceCreations = 0;
    int surfaceDestructions = 0;
    // A window surface request fails with EGL_BAD_NATIVE_WINDOW.
    bool refuseWindowSurface = false;
    int chooseConfigCalls = 0;
    // Fences: each created one is numbered from 1; waits and destructions list those numbers.
    int fenceCreations = 0;
    std::vector<int> fenceWaits;
    std::vector<int> fenceDestructions;

    EGLDisplay Display() const { return reinterpret_cast<EGLDisplay>(0x1000); }
    // Makes the display an EGL 1.4 one, without fences.
    void RemoveFences();

private:
    EGLFunctions m_Functions;
};
