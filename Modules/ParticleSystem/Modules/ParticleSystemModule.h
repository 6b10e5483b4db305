#pragma once

#include "Runtime/Serialization/TransferFlags.h"

// A by-speed module's speed range is shown as one row (flow style).
const TransferMetaFlags kParticleSpeedRangeFlowStyle = 0x200000;

// Base of every particle module: only the enabled flag, written first.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled)
        : m_Enabled(enabled)
    {
    }
    virtual ~ParticleSystemModule() { }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

protected:
    bool m_Enabled;
};
