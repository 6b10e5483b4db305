#include "Runtime/Mono/SerializationCommandQueue.h"
#include "Runtime/Mono/SerializationCommandQueueBuilder.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

#include <vector>

namespace ScriptSerialization
{
template<class TransferFunction>
struct TransferKindOf;
template<>
struct TransferKindOf<StreamedBinaryRead<false>>
{
    static const int kKind = kScriptTransferStreamedRead;
};
template<>
struct TransferKindOf<StreamedBinaryRead<true>>
{
    static const int kKind = kScriptTransferStreamedReadSwapped;
};
template<>
struct TransferKindOf<StreamedBinaryWrite<false>>
{
    static const int kKind = kScriptTransferStreamedWrite;
};
template<>
struct TransferKindOf<SafeBinaryRead>
{
    static const int kKind = kScriptTransferSafeRead;
};
template<>
struct TransferKindOf<ProxyTransfer>
{
    static const int kKind = kScriptTransferTypeTree;
};
template<>
struct TransferKindOf<RemapPPtrTransfer>
{
    static const int kKind = kScriptTransferRemap;
};

} // namespace ScriptSerialization

namespace
{
const int kTypeAttributeSerializable = 0x2000;
}

bool IsSerializableManagedClass(MonoClass* klass)
{
    if (klass == nullptr || (scripting_class_get_flags(klass) & kTypeAttributeSerializable) == 0)
        return false;
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    MonoImage* image = scripting_class_get_image(klass);
    if (image == scripting_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != -1;
}

void ExecuteSerializationCommands(
    SerializationCommandProvider& provider, void* transfer, const GeneralMonoObject& object)
{
    RuntimeSerializationCommandInfo info;
    info.object = object;
    info.provider = &provider;
    info.transfer = transfer;
    while (!provider.AtEnd())
    {
        const SerializationCommand& command = provider.Provide();
        command.function(command.arguments, info);
    }
}

GeneralMonoObject SetupManagedObjectElement(
    ArrayInfo& array, int index, MonoClass* elementClass, int elementSize, ScriptingDefaultConstructor& constructor)
{
    GeneralMonoObject view;
    view.klass = elementClass;
    char* storage = ScriptingArrayElement(array.array, index, elementSize);
    if (scripting_class_is_valuetype(elementClass))
    {
        // Array elements are raw struct storage, without an object header.
        view.isReference = false;
        view.instance = storage;
        return view;
    }
    MonoObject* element;
    memcpy(&element, storage, sizeof(element));
    if (element == nullptr)
    {
        element = ScriptingInstantiateObject(elementClass);
        RuntimeObjectInitLogException(element, constructor);
        memcpy(storage, &element, sizeof(element));
    }
    view.instance = reinterpret_cast<char*>(element);
    return view;
}

void ResizeManagedObjectArray(ArrayInfo& array, int count, MonoClass* elementClass, int elementSize)
{
    if (array.array != nullptr && count == array.count)
        return;
    array.array = scripting_array_new(elementClass, elementSize, static_cast<uintptr_t>(count));
    array.count = count;
}

const char* FormatMonoPPtrTypeName(char* buffer, MonoClass* klass)
{
    snprintf(buffer, MonoPPtr::kTypeNameSize, "PPtr<$%s>", klass != nullptr ? scripting_class_get_name(klass) : "");
    return buffer;
}

void ScriptingStringToNative(MonoString* string, std::string& text)
{
    if (string == nullptr)
    {
        text.clear();
        return;
    }
    const std::string converted = scripting_cpp_string_for(string);
    text.assign(converted.c_str());
}

void BuildSerializationCommandQueueForSignature(
    MonoClass* klass, TransferRequestSignature signature, SerializationCommandQueueBuilder& builder)
{
    BuildSerializationCommandQueueArgs args;
    args.klass = klass;
    args.builtFor = klass;
    args.core = &GetCoreScriptingClasses();
    args.signature = signature;
    switch (signature.kind)
    {
    case kScriptTransferStreamedRead:
        BuildSerializationCommandQueueFor<StreamedBinaryRead<false>>(args, builder, false);
        break;
    case kScriptTransferStreamedReadSwapped:
        BuildSerializationCommandQueueFor<StreamedBinaryRead<true>>(args, builder, false);
        break;
    case kScriptTransferStreamedWrite:
        BuildSerializationCommandQueueFor<StreamedBinaryWrite<false>>(args, builder, false);
        break;
    case kScriptTransferSafeRead:
        BuildSerializationCommandQueueFor<SafeBinaryRead>(args, builder, false);
        break;
    case kScriptTransferTypeTree:
        BuildSerializationCommandQueueFor<ProxyTransfer>(args, builder, false);
        break;
    case kScriptTransferRemap:
        BuildSerializationCommandQueueFor<RemapPPtrTransfer>(args, builder, false);
        break;
    default:
        break;
    }
}

#define VELTO_INSTANTIATE_SCRIPT_TRANSFER(TransferFunction)                                                            \
    template void TransferScriptingObject<TransferFunction>(                                                           \
        TransferFunction&, MonoObject*, MonoClass*, MonoScriptCache*);                                                 \
    template void BuildSerializationCommandQueueFor<TransferFunction>(                                                 \
        const BuildSerializationCommandQueueArgs&, SerializationCommandQueueBuilder&, bool);
VELTO_INSTANTIATE_SCRIPT_TRANSFER(StreamedBinaryRead<false>)
VELTO_INSTANTIATE_SCRIPT_TRANSFER(StreamedBinaryRead<true>)
VELTO_INSTANTIATE_SCRIPT_TRANSFER(StreamedBinaryWrite<false>)
VELTO_INSTANTIATE_SCRIPT_TRANSFER(SafeBinaryRead)
VELTO_INSTANTIATE_SCRIPT_TRANSFER(ProxyTransfer)
VELTO_INSTANTIATE_SCRIPT_TRANSFER(RemapPPtrTransfer)
#undef VELTO_INSTANTIATE_SCRIPT_TRANSFER
