#pragma once

// The parameters of the scripts' RPC methods on the wire: each declared managed type has one
// encoding, checked against the arguments a script supplied when sending and read into managed
// values when receiving.
#include "Modules/Networking/NetworkMessageInfo.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class BitstreamPacker;
class Object;
namespace RakNet
{
class BitStream;
}

// A method takes at most this many parameters over RPC; their values live on the stack while the
// call runs, where the collector sees them.
const int kMaxRPCParameters = 32;

// One read value, big enough for the largest (a NetworkMessageInfo).
struct alignas(8) RPCValueSlot
{
    unsigned char bytes[24];
};

// Checks the supplied arguments (a managed object array) against the method's parameters and,
// when write is set, writes them; false, with the error logged, when the call may not be sent.
bool PackRPCArguments(
    const ScriptingMethodMono& method, MonoArray* arguments, BitstreamPacker& packer, bool write, Object* context);

// Reads one value per declared parameter from the stream's read position into slots and arguments
// (the runtime's argument list); a NetworkMessageInfo parameter takes info and reads nothing. False
// when a type is not supported, the method declares too many parameters or the data ran out.
bool UnpackRPCArguments(const ScriptingMethodMono& method, RakNet::BitStream& stream, const NetworkMessageInfo& info,
    RPCValueSlot* slots, void** arguments);
