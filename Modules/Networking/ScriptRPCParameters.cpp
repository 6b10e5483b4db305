#include "Modules/Networking/ScriptRPCParameters.h"

#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstring>
#include <string>

namespace
{
const size_t kMaxRPCStringBytes = 4095;

// The values a parameter may hold; arrays hold one of the fixed-size ones.
enum RPCValueKind
{
    kRPCUnsupported,
    kRPCBool,
    kRPCByte,
    kRPCInt,
    kRPCFloat,
    kRPCString,
    kRPCPlayer,
    kRPCViewID,
    kRPCVector3,
    kRPCQuaternion,
    kRPCMessageInfo
};

struct RPCParameterType
{
    RPCValueKind kind = kRPCUnsupported;
    bool array = false;
    // The parameter's class; for an array, its element class.
    MonoClass* klass = nullptr;
};

RPCValueKind KindOfClass(MonoClass* klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr)
        return kRPCUnsupported;
    if (klass == mono_get_boolean_class())
        return kRPCBool;
    if (klass == mono_get_byte_class())
        return kRPCByte;
    if (klass == mono_get_int32_class())
        return kRPCInt;
    if (klass == mono_get_single_class())
        return kRPCFloat;
    if (klass == mono_get_string_class())
        return kRPCString;
    if (klass == core.networkPlayer)
        return kRPCPlayer;
    if (klass == core.networkViewID)
        return kRPCViewID;
    if (klass == core.vector3)
        return kRPCVector3;
    if (klass == core.quaternion)
        return kRPCQuaternion;
    if (klass == core.networkMessageInfo)
        return kRPCMessageInfo;
    return kRPCUnsupported;
}

// Bytes of one array element in the array's storage; 0 for what arrays may not carry (strings
// are references, not text, so both ends refuse string arrays).
size_t ArrayElementSize(RPCValueKind kind)
{
    switch (kind)
    {
    case kRPCBool:
    case kRPCByte:
        return 1;
    case kRPCInt:
    case kRPCFloat:
    case kRPCPlayer:
        return 4;
    case kRPCViewID:
    case kRPCVector3:
        return 12;
    case kRPCQuaternion:
        return 16;
    default:
        return 0;
    }
}

RPCParameterType TypeOfParameter(const ScriptingMethodMono& method, int index)
{
    RPCParameterType type;
    MonoType* declared = scripting_method_get_nth_argumenttype(method, index);
    if (declared == nullptr)
        return type;
    MonoClass* klass = mono_class_from_mono_type(declared);
    if (scripting_type_get_type(declared) == MONO_TYPE_SZARRAY)
    {
        type.array = true;
        type.klass = klass != nullptr ? mono_class_get_element_class(klass) : nullptr;
        const RPCValueKind element = KindOfClass(type.klass);
        type.kind = ArrayElementSize(element) != 0 ? element : kRPCUnsupported;
        return type;
    }
    type.klass = klass;
    type.kind = KindOfClass(klass);
    // A single byte has no encoding of its own; only arrays carry bytes.
    if (type.kind == kRPCByte)
        type.kind = kRPCUnsupported;
    return type;
}

const char* ClassName(MonoClass* klass)
{
    return klass != nullptr ? scripting_class_get_name(klass) : "null";
}

template<class T>
T Unboxed(MonoObject* boxed)
{
    T value;
    memcpy(&value, mono_object_unbox(boxed), sizeof(T));
    return value;
}

// Writes one checked argument; false, with the error logged, when it may not be sent.
bool WriteArgument(const RPCParameterType& type, MonoObject* argument, BitstreamPacker& packer, Object* context)
{
    if (type.array)
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(argument);
        uint32_t count = static_cast<uint32_t>(scripting_array_length(array));
        const size_t elementSize = ArrayElementSize(type.kind);
        packer.Serialize(count);
        int bytes = static_cast<int>(count * elementSize);
        if (count != 0)
            packer.Serialize(scripting_array_element_ptr(array, 0, static_cast<int>(elementSize)), bytes);
        return true;
    }
    switch (type.kind)
    {
    case kRPCBool:
    {
        bool value = Unboxed<MonoBoolean>(argument) != 0;
        packer.Serialize(value);
        return true;
    }
    case kRPCInt:
    case kRPCPlayer:
    {
        uint32_t value = static_cast<uint32_t>(Unboxed<int32_t>(argument));
        packer.Serialize(value);
        return true;
    }
    case kRPCFloat:
    {
        float value = Unboxed<float>(argument);
        packer.Serialize(value, 0.0f);
        return true;
    }
    case kRPCString:
    {
        std::string value = MonoStringToCpp(reinterpret_cast<MonoString*>(argument));
        if (value.size() > kMaxRPCStringBytes)
            NetworkError(context, "Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
        packer.Serialize(value);
        return true;
    }
    case kRPCViewID:
    {
        NetworkViewID value = Unboxed<NetworkViewID>(argument);
        // An id without a wire form would be written as nothing and shift everything behind it.
        if (!value.IsEncodable())
        {
            NetworkError(context, "RPC not sent: view ID %s cannot be sent.", value.ToString().c_str());
            return false;
        }
        packer.Serialize(value);
        return true;
    }
    case kRPCVector3:
    {
        Vector3f value = Unboxed<Vector3f>(argument);
        packer.Serialize(value, 0.0f);
        return true;
    }
    case kRPCQuaternion:
    {
        Quaternionf value = Unboxed<Quaternionf>(argument);
        packer.Serialize(value, 0.0f);
        return true;
    }
    default:
        return false;
    }
}

// Reads one value into the slot and points the argument at it (or at the new managed object).
bool ReadArgument(const RPCParameterType& type, BitstreamPacker& packer, const RakNet::BitStream& stream,
    const NetworkMessageInfo& info, RPCValueSlot& slot, void*& argument)
{
    argument = slot.bytes;
    if (type.array)
    {
        uint32_t count = 0;
        packer.Serialize(count);
        const size_t elementSize = ArrayElementSize(type.kind);
        // The count comes from the peer: no array is made for more than the message still holds.
        const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
        if (!packer.IsValid() || bytes > stream.GetNumberOfUnreadBits() / 8)
            return false;
        MonoArray* array = scripting_array_new(type.klass, static_cast<int>(elementSize), count);
        int size = static_cast<int>(bytes);
        if (count != 0)
            packer.Serialize(scripting_array_element_ptr(array, 0, static_cast<int>(elementSize)), size);
        argument = array;
        return packer.IsValid();
    }
    switch (type.kind)
    {
    case kRPCBool:
    {
        bool value = false;
        packer.Serialize(value);
        const MonoBoolean stored = value ? 1 : 0;
        memcpy(slot.bytes, &stored, sizeof(stored));
        return true;
    }
    case kRPCInt:
    case kRPCPlayer:
    {
        uint32_t value = 0;
        packer.Serialize(value);
        memcpy(slot.bytes, &value, sizeof(value));
        return true;
    }
    case kRPCFloat:
    {
        float value = 0.0f;
        packer.Serialize(value, 0.0f);
        memcpy(slot.bytes, &value, sizeof(value));
        return true;
    }
    case kRPCString:
    {
        std::string value;
        packer.Serialize(value);
        argument = MonoStringNewLength(value.c_str(), value.size());
        return true;
    }
    case kRPCViewID:
    {
        NetworkViewID value;
        packer.Serialize(value);
        memcpy(slot.bytes, &value, sizeof(value));
        return true;
    }
    case kRPCVector3:
    {
        Vector3f value(0.0f, 0.0f, 0.0f);
        packer.Serialize(value, 0.0f);
        memcpy(slot.bytes, &value, sizeof(value));
        return true;
    }
    case kRPCQuaternion:
    {
        Quaternionf value(0.0f, 0.0f, 0.0f, 1.0f);
        packer.Serialize(value, 0.0f);
        memcpy(slot.bytes, &value, sizeof(value));
        return true;
    }
    case kRPCMessageInfo:
        static_assert(sizeof(NetworkMessageInfo) <= sizeof(RPCValueSlot), "the message info fits a slot");
        memcpy(slot.bytes, &info, sizeof(info));
        return true;
    default:
        return false;
    }
}
} // namespace

bool PackRPCArguments(
    const ScriptingMethodMono& method, MonoArray* arguments, BitstreamPacker& packer, bool write, Object* context)
{
    const char* name = scripting_method_get_name(method);
    const int declared = scripting_method_get_argument_count(method);
    const size_t supplied = scripting_array_length_safe(arguments);
    if (static_cast<size_t>(declared) != supplied && static_cast<size_t>(declared) != supplied + 1)
    {
        NetworkError(context,
            "Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc declaration. "
            "Expected %d but got %zd parameters.",
            name, declared, supplied);
        return false;
    }
    for (int index = 0; index < declared; ++index)
    {
        const RPCParameterType type = TypeOfParameter(method, index);
        if (static_cast<size_t>(index) == supplied)
        {
            // The one parameter nobody supplies: the receiver fills it in.
            if (type.kind == kRPCMessageInfo && !type.array)
                return true;
            NetworkError(context,
                "Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC declaration. "
                "Expected %d but got %zd parameters.",
                name, declared, supplied);
            return false;
        }
        MonoObject* argument = *reinterpret_cast<MonoObject**>(
            scripting_array_element_ptr(arguments, static_cast<uintptr_t>(index), sizeof(MonoObject*)));
        if (argument == nullptr)
        {
            NetworkError(context, "Sending RPC failed because '%s' parameter %d was null", name, index);
            return false;
        }
        MonoClass* given = mono_object_get_class(argument);
        MonoClass* expected = mono_class_from_mono_type(scripting_method_get_nth_argumenttype(method, index));
        if (given != expected)
        {
            NetworkError(context,
                "Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected '%s' but got "
                "'%s'",
                name, index, ClassName(expected), ClassName(given));
            return false;
        }
        if (type.kind == kRPCUnsupported || type.kind == kRPCMessageInfo || index >= kMaxRPCParameters)
        {
            NetworkError(context, "Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, index,
                ClassName(given));
            return false;
        }
        if (write && !WriteArgument(type, argument, packer, context))
            return false;
    }
    return true;
}

bool UnpackRPCArguments(const ScriptingMethodMono& method, RakNet::BitStream& stream, const NetworkMessageInfo& info,
    RPCValueSlot* slots, void** arguments)
{
    BitstreamPacker packer(stream, true);
    const int declared = scripting_method_get_argument_count(method);
    if (declared > kMaxRPCParameters)
        return false;
    for (int index = 0; index < declared; ++index)
    {
        const RPCParameterType type = TypeOfParameter(method, index);
        if (type.kind == kRPCUnsupported || (type.array && type.kind == kRPCMessageInfo))
            return false;
        if (!ReadArgument(type, packer, stream, info, slots[index], arguments[index]))
            return false;
    }
    return packer.IsValid();
}
