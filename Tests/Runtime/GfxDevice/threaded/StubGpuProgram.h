#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

// A program that applies nothing: the threaded tests only follow it through the command stream.
class StubProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override
    {
        (void)params, (void)buffer;
    }
};
