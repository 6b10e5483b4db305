#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"

#include <cstdint>

// The interned render states of the OpenGL ES device, each with its GL translation. Each begins
// with the device interface's state, so a pointer to one is the pointer the interface hands out;
// only that leading part is compared when states are interned.

struct DeviceDepthStateGLES : public DeviceDepthState
{
    uint16_t glFunc;
};

struct DeviceStencilStateGLES : public DeviceStencilState
{
    DeviceStencilStateGLES() = default;
    explicit DeviceStencilStateGLES(const GfxStencilState& state);

    uint16_t glFuncFront;
    uint16_t glPassFront;
    uint16_t glFailFront;
    uint16_t glZFailFront;
    uint16_t glFuncBack;
    uint16_t glPassBack;
    uint16_t glFailBack;
    uint16_t glZFailBack;
};

struct DeviceBlendStateGLES : public DeviceBlendState
{
    enum Flags : uint16_t
    {
        kBlendMinMax = 1,
        kBlendAdvanced = 2
    };

    DeviceBlendStateGLES() = default;
    explicit DeviceBlendStateGLES(const GfxBlendState& state);

    uint16_t glSrcColor;
    uint16_t glDstColor;
    uint16_t glSrcAlpha;
    uint16_t glDstAlpha;
    uint16_t glEquationColor;
    uint16_t glEquationAlpha;
    uint16_t flags;
};

struct DeviceRasterStateGLES : public DeviceRasterState
{
};
