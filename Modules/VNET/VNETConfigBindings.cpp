// The configuration wrappers' internal calls: each wrapper owns one native record, created by its
// initialiser and deleted by Dispose, which also clears the wrapper's pointer.
#include "VNETworkingBindings.gen.h"

#include "Modules/VNET/VNETConfig.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace
{
// Replaces the wrapper's record (a second initialiser must not leak the first).
template<typename T>
void VNETAdoptRecord(const ScriptingObjectWithIntPtrField<T>& self, T* record)
{
    if (self.IsNull())
    {
        VELTO_DELETE(record, kMemVnet);
        return;
    }
    T* previous = self.GetPtr();
    self.SetPtr(record);
    if (previous != nullptr)
        VELTO_DELETE(previous, kMemVnet);
}

template<typename T>
void VNETDisposeRecord(const ScriptingObjectWithIntPtrField<T>& self)
{
    T* record = self.GetPtr();
    if (record == nullptr)
        return;
    self.SetPtr(nullptr);
    VELTO_DELETE(record, kMemVnet);
}
} // namespace

void ConnectionSimulatorConfig_CUSTOM__ctor(ScriptingObjectWithIntPtrField<VNETConnectionSimulatorConfig> self,
    int outMinDelay, int outAvgDelay, int inMinDelay, int inAvgDelay, float packetLossPercentage)
{
    VNETConnectionSimulatorConfig* record = VELTO_NEW(VNETConnectionSimulatorConfig, kMemVnet)();
    record->OutMinDelay = outMinDelay;
    record->OutAvgDelay = outAvgDelay;
    record->InMinDelay = inMinDelay;
    record->InAvgDelay = inAvgDelay;
    record->PacketLossPercentage = packetLossPercentage;
    VNETAdoptRecord(self, record);
}

void ConnectionSimulatorConfig_CUSTOM_Dispose(ScriptingObjectWithIntPtrField<VNETConnectionSimulatorConfig> self)
{
    VNETDisposeRecord(self);
}

void ConnectionConfigInternal_CUSTOM_InitWrapper(ScriptingObjectWithIntPtrField<VNETConnectionConfig> self)
{
    VNETAdoptRecord(self, VELTO_NEW(VNETConnectionConfig, kMemVnet)());
}

int ConnectionConfigInternal_CUSTOM_GetChannel(ScriptingObjectWithIntPtrField<VNETConnectionConfig> self, int i)
{
    VNETConnectionConfig* config = self.GetReference();
    if (config == nullptr)
        return 0;
    if (i < 0 || i >= config->GetChannelSize())
    {
        Scripting::RaiseOutOfRangeException("requested channel greater than channel size");
        return 0;
    }
    return config->GetChannel(static_cast<uint8_t>(i));
}

void ConnectionConfigInternal_CUSTOM_InitPacketSize(
    ScriptingObjectWithIntPtrField<VNETConnectionConfig> self, uint16_t value)
{
    VNETConnectionConfig* config = self.GetReference();
    if (config != nullptr && !config->SetPacketSize(value))
        Scripting::RaiseOutOfRangeException("PacketSize is too small");
}

void ConnectionConfigInternal_CUSTOM_Dispose(ScriptingObjectWithIntPtrField<VNETConnectionConfig> self)
{
    VNETDisposeRecord(self);
}

// A topology copies its default configuration, so without one nothing is created and the script
// gets the wrapper's null-reference exception.
void HostTopologyInternal_CUSTOM_InitWrapper(ScriptingObjectWithIntPtrField<VNETHostTopology> self,
    ScriptingObjectWithIntPtrField<VNETConnectionConfig> defaultConfig, int maxDefaultConnections)
{
    VNETConnectionConfig* config = defaultConfig.GetReference();
    if (config == nullptr)
        return;
    VNETAdoptRecord(self, VELTO_NEW(VNETHostTopology, kMemVnet)(*config, static_cast<uint16_t>(maxDefaultConnections)));
}

int HostTopologyInternal_CUSTOM_AddSpecialConnectionConfigWrapper(
    ScriptingObjectWithIntPtrField<VNETHostTopology> self, ScriptingObjectWithIntPtrField<VNETConnectionConfig> config)
{
    VNETHostTopology* topology = self.GetReference();
    VNETConnectionConfig* special = topology != nullptr ? config.GetReference() : nullptr;
    return special != nullptr ? topology->AddSpecialConnectionConfig(*special) : 0;
}

void HostTopologyInternal_CUSTOM_Dispose(ScriptingObjectWithIntPtrField<VNETHostTopology> self)
{
    VNETDisposeRecord(self);
}

void GlobalConfigInternal_CUSTOM_InitWrapper(ScriptingObjectWithIntPtrField<VNETGlobalProfile> self)
{
    VNETAdoptRecord(self, VELTO_NEW(VNETGlobalProfile, kMemVnet)());
}

void GlobalConfigInternal_CUSTOM_Dispose(ScriptingObjectWithIntPtrField<VNETGlobalProfile> self)
{
    VNETDisposeRecord(self);
}
