// The internal calls of the managed NetworkView component and of the BitStream a script's
// OnSerializeNetworkView reads or writes.
#include "NetworkingBindings.gen.h"

#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkingBindingSupport.h"
#include "Runtime/Bindings/BoundObjectAccess.h"

#include <string>

namespace
{
typedef ReadOnlyScriptingObjectOfType<NetworkView> NetworkViewArg;
typedef ScriptingObjectWithIntPtrField<BitstreamPacker> BitStreamArg;

// The packer the stream was made for; null with NullReferenceException "CHECK_PTR" pending once
// the stream's call has returned (or for a stream a script made itself).
BitstreamPacker* PackerOf(BitStreamArg self)
{
    BitstreamPacker* packer = self.GetPtr();
    if (packer == nullptr)
        Scripting::RaiseNullException("CHECK_PTR");
    return packer;
}

// Serializes a value of the packer's own type in place.
template<class T>
void SerializeInPlace(BitStreamArg self, T& value)
{
    if (BitstreamPacker* packer = PackerOf(self))
        packer->Serialize(value);
}

template<class T>
void SerializeInPlace(BitStreamArg self, T& value, float maxDelta)
{
    if (BitstreamPacker* packer = PackerOf(self))
        packer->Serialize(value, maxDelta);
}
} // namespace

// ---- NetworkView ----

void NetworkView_CUSTOM_Internal_RPC(NetworkViewArg self, const ICallString& name, int mode, MonoArray* args)
{
    const std::string method = ICallStringToUTF8(name);
    ChangeBoundObject(self, [&](NetworkView& view) { view.RPCCall(method, mode, args); });
}

void NetworkView_CUSTOM_Internal_RPC_Target(NetworkViewArg self, const ICallString& name, int target, MonoArray* args)
{
    const std::string method = ICallStringToUTF8(name);
    ChangeBoundObject(self, [&](NetworkView& view) { view.RPCCallSpecificTarget(method, target, args); });
}

void NetworkView_CUSTOM_Internal_GetViewID(NetworkViewArg self, NetworkViewID& viewID)
{
    viewID = ReadBoundObject<NetworkViewID>(self, [](NetworkView& view) { return view.GetViewID(); });
}

MonoObject* NetworkView_CUSTOM_INTERNAL_CALL_Find(const NetworkViewID& viewID)
{
    return Scripting::ScriptingWrapperFor(NetworkingBindingSupport::ReadManager<NetworkView*>(
        [&](NetworkManager& manager) { return manager.ViewIDToNetworkView(viewID); }));
}

// ---- BitStream ----

void BitStream_CUSTOM_Serializeb(BitStreamArg self, int& value)
{
    BitstreamPacker* packer = PackerOf(self);
    if (packer == nullptr)
        return;
    bool flag = value != 0;
    packer->Serialize(flag);
    value = flag ? 1 : 0;
}

void BitStream_CUSTOM_Serializec(BitStreamArg self, uint16_t& value)
{
    BitstreamPacker* packer = PackerOf(self);
    if (packer == nullptr)
        return;
    // Only the character's low byte travels; a read replaces it and keeps the high byte.
    uint8_t low = static_cast<uint8_t>(value & 0xFF);
    packer->Serialize(low);
    if (packer->IsReading())
        value = static_cast<uint16_t>((value & 0xFF00) | low);
}

void BitStream_CUSTOM_Serializes(BitStreamArg self, int16_t& value)
{
    SerializeInPlace(self, value);
}

void BitStream_CUSTOM_Serializei(BitStreamArg self, int& value)
{
    BitstreamPacker* packer = PackerOf(self);
    if (packer == nullptr)
        return;
    uint32_t bits = static_cast<uint32_t>(value);
    packer->Serialize(bits);
    value = static_cast<int>(bits);
}

void BitStream_CUSTOM_Serializef(BitStreamArg self, float& value, float maxDelta)
{
    SerializeInPlace(self, value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(BitStreamArg self, Quaternionf& value, float maxDelta)
{
    SerializeInPlace(self, value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializev(BitStreamArg self, Vector3f& value, float maxDelta)
{
    SerializeInPlace(self, value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializen(BitStreamArg self, NetworkViewID& viewID)
{
    SerializeInPlace(self, viewID);
}

bool BitStream_Get_Custom_PropIsReading(BitStreamArg self)
{
    BitstreamPacker* packer = PackerOf(self);
    return packer != nullptr && packer->IsReading();
}

bool BitStream_Get_Custom_PropIsWriting(BitStreamArg self)
{
    BitstreamPacker* packer = PackerOf(self);
    return packer != nullptr && packer->IsWriting();
}

void BitStream_CUSTOM_Serialize(BitStreamArg self, MonoObject*& value)
{
    BitstreamPacker* packer = PackerOf(self);
    if (packer == nullptr)
        return;
    std::string text;
    if (packer->IsWriting())
        text = scripting_cpp_string_for(reinterpret_cast<MonoString*>(value));
    packer->Serialize(text);
    if (packer->IsReading())
        value = reinterpret_cast<MonoObject*>(ScriptingStringFromUTF8(text));
}
