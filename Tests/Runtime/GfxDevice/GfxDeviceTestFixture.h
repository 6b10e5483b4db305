#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

// A recording device installed as the main device for the test, and the previous one put back.
class GfxDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeBuiltinShaderParamNames();
        m_Previous = GetUncheckedGfxDevice();
        m_Device.reset(new RecordingGfxDevice());
        SetGfxDevice(m_Device.get());
    }

    void TearDown() override
    {
        SetGfxDevice(m_Previous);
        m_Device.reset();
    }

    RecordingGfxDevice& Device() { return *m_Device; }

private:
    std::unique_ptr<RecordingGfxDevice> m_Device;
    GfxDevice* m_Previous = nullptr;
};
