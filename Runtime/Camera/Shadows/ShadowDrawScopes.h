#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

// Wireframe off while the scope lasts (shadow maps and masks are never drawn as lines); the
// device's mode comes back when it ends.
class SetAndRestoreWireframeMode
{
public:
    explicit SetAndRestoreWireframeMode(GfxDevice& device)
        : m_Device(device)
        , m_Saved(device.GetWireframe())
    {
        device.SetWireframe(false);
    }
    ~SetAndRestoreWireframeMode() { m_Device.SetWireframe(m_Saved); }
    SetAndRestoreWireframeMode(const SetAndRestoreWireframeMode&) = delete;
    SetAndRestoreWireframeMode& operator=(const SetAndRestoreWireframeMode&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Saved;
};
