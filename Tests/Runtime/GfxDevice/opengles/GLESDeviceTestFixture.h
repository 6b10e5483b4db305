#pragma once

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/egl/SurfaceBackendEGL.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/egl/TestContextEGL.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <gtest/gtest.h>

#include <memory>

// The OpenGL ES device on the system's driver, through the test process's context: the video
// mode's surface is a pbuffer of the mode's size on that context's display. The device is the
// main and the real device while the test runs.
class GLESDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        TestContextEGL* shared = TestContextEGL::Get();
        if (shared == nullptr)
            GTEST_SKIP() << TestContextEGL::SkipReason();
        backend.reset(
            new SurfaceBackendEGL(shared->display, shared->config, shared->context.GetContext(), shared->surface));
        ContextGLES::SetBackend(backend.get());
        HostSDLTest::Reset();
        // The engine's start-up builds the built-in name lists the programs' reflection reads.
        InitializeBuiltinShaderParamNames();
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        DestroyDevice();
        ContextGLES::SetBackend(nullptr);
        HostSDL::SetGLESBackend(nullptr);
        backend.reset();
        GetGraphicsCaps() = GraphicsCaps();
    }

    GfxDeviceGLES& StartDevice()
    {
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES20, false));
        if (device != nullptr)
        {
            SetGfxDevice(device);
            SetRealGfxDevice(device);
        }
        return *device;
    }
    // The device at a level above the player's (OpenGL ES 3.x, where compute and skinning live).
    bool StartDeviceAt(GfxDeviceLevelGL level)
    {
        device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
        if (!device->Init(level))
            return false;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        return true;
    }
    void DestroyDevice()
    {
        if (device == nullptr)
            return;
        // The mesh formats keep the declarations they made on this device for the whole run: a
        // later test's device would find them freed.
        GetMeshVertexFormatManager().ReleaseAll();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        // The shared mesh formats keep the declarations this device made; the next device's
        // draws must not find them.
        GetMeshVertexFormatManager().ReleaseAll();
        VELTO_DELETE(device, kMemGfxDevice);
        device = nullptr;
    }

    ConsoleCapture console;
    std::unique_ptr<SurfaceBackendEGL> backend;
    GfxDeviceGLES* device = nullptr;
};

// A video mode with nothing behind it: the device then runs on the recording fake GL.
class NullGLESBackend : public HostSDL::GLESBackend
{
public:
    virtual ~NullGLESBackend() = default;
    bool CreateSurface(int, int, const int (&)[HostSDL::kGLESAttributeCount]) override { return true; }
    void DestroySurface() override { }
    void SwapBuffers() override { }
};

// The OpenGL ES device on the recording fake GL, which tests script before StartDevice.
class FakeGLESDeviceTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        ContextGLES::SetBackend(&backend);
        HostSDLTest::Reset();
        InitializeBuiltinShaderParamNames();
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
            VELTO_DELETE(device, kMemGfxDevice);
        }
        ContextGLES::SetBackend(nullptr);
        HostSDL::SetGLESBackend(nullptr);
        FakeGLTest::TearDown();
    }

    GfxDeviceGLES& StartDevice()
    {
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES20, false));
        EXPECT_NE(nullptr, device);
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        fake.ClearCalls();
        return *device;
    }

    NullGLESBackend backend;
    GfxDeviceGLES* device = nullptr;
};
