#pragma once

// The OpenGL ES device the GL benchmarks run on: the system's driver (llvmpipe, headless) at the
// OpenGL ES 3.0 level, made on first use and kept for the process.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <cstdlib>

// Null when the machine has no OpenGL ES context to give.
inline GfxDeviceGLES* GLESBenchmarkDevice()
{
    static GfxDeviceGLES* s_Device = []() -> GfxDeviceGLES*
    {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        // The driver's own shader cache stays on: the driver keeps program binaries only with it,
        // and the source path it speeds up is the one a player meets on a second run anyway.
        InitializeBuiltinShaderParamNames();
        TextureIdMap::Initialize();
        if (!FileSystemIsMounted())
            FileSystem::Start();
        // OpenGL ES 3.0, where the driver keeps program binaries.
        GfxDeviceGLES* device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
        if (!device->Init(kGfxLevelES3))
        {
            VELTO_DELETE(device, kMemGfxDevice);
            return nullptr;
        }
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        return device;
    }();
    return s_Device;
}
