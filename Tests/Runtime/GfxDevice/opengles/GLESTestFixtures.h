#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/egl/TestContextEGL.h"
#include "Tests/Runtime/GfxDevice/opengles/FakeGL.h"

#include <gtest/gtest.h>

// The gateway on the recording fake GL. Tests script the fake's strings and limits, then Init at
// the level they need; the start-up lines are captured.
class FakeGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        fake.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 16;
        fake.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
        fake.integers[GL_MAX_TEXTURE_SIZE] = 4096;
        fake.integers[GL_MAX_UNIFORM_BUFFER_BINDINGS] = 36;
        fake.integers[GL_MAX_COLOR_ATTACHMENTS] = 4;
    }
    void TearDown() override { GetGraphicsCaps() = GraphicsCaps(); }

    // Init, then Invalidate, so the cache is valid; the calls so far are forgotten.
    GfxDeviceLevelGL InitAt(GfxDeviceLevelGL level)
    {
        api.Init(context, level);
        api.Invalidate(context);
        fake.ClearCalls();
        return level;
    }
    const GraphicsCaps& Caps() const { return GetGraphicsCaps(); }

    FakeGL fake;
    ConsoleCapture console;
    GfxContextGLES context;
    ApiGLES api;
};

// The gateway on the system's driver through the test process's headless context.
class DriverGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        if (TestContextEGL::Get() == nullptr)
            GTEST_SKIP() << TestContextEGL::SkipReason();
        context.nativeContext = TestContextEGL::Get()->context.GetContext();
    }
    void TearDown() override { GetGraphicsCaps() = GraphicsCaps(); }

    GfxDeviceLevelGL InitAt(GfxDeviceLevelGL level)
    {
        api.Init(context, level);
        api.Invalidate(context);
        return level;
    }
    const GraphicsCaps& Caps() const { return GetGraphicsCaps(); }

    ConsoleCapture console;
    GfxContextGLES context;
    ApiGLES api;
};
