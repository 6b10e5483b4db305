#pragma once

#include "Runtime/Files/FileHelpers.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <memory>
#include <string>

// Programs compiled by the system's driver: the gateway and a device state record on the test
// process's context, at OpenGL ES 2.0 unless a test asks for another level.
class GLESProgramTest : public DriverGLTest
{
protected:
    void SetUp() override
    {
        DriverGLTest::SetUp();
        if (IsSkipped())
            return;
        // The engine's start-up builds the built-in name lists the reflection reads.
        InitializeBuiltinShaderParamNames();
        Start(kGfxLevelES2);
    }
    void TearDown() override
    {
        program.reset();
        g_DeviceStateGLES = nullptr;
        DriverGLTest::TearDown();
    }

    void Start(GfxDeviceLevelGL level)
    {
        InitAt(level);
        state.api = &api;
        g_DeviceStateGLES = &state;
        gles::Invalidate(context, state);
    }

    // Compiles the text; the program keeps its parameters in output.
    GlslGpuProgramGLES& Compile(const std::string& source)
    {
        program.reset(new GlslGpuProgramGLES(kShaderGpuProgramGLES, source, output));
        return *program;
    }
    const GpuProgramParameters& Params() const { return *output.GetParams(); }
    const GpuProgramParameters::ValueParameter* FindValue(const char* name) const
    {
        return Params().FindParam(RavidoDev::FastPropertyName(name));
    }

    DeviceStateGLES state;
    CreateGpuProgramOutput output;
    std::unique_ptr<GlslGpuProgramGLES> program;
};
