#include "Runtime/Mono/SerializationCommandQueue.h"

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

namespace
{
const int kTypeAttributeSerializable = 0x2000;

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

// The serialization callbacks: the write and remap passes call OnBeforeSerialize, the reads and
// a remap pass that writes ids back call OnAfterDeserialize; type trees call neither.
template<class TransferFunction>
void TransferSerializationCallback(
    const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    bool invoke = false;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        invoke = arguments.isBeforeCallback || TransferOf<TransferFunction>(info).IsWriteBack();
    else if constexpr (TransferFunction::IsWriting())
        invoke = arguments.isBeforeCallback;
    else if constexpr (TransferFunction::IsReading())
        invoke = arguments.isAfterCallback;
    if (!invoke || info.object.instance == nullptr || !info.object.isReference)
        return;
    ScriptingInvocationNoArgs invocation(reinterpret_cast<MonoObject*>(info.object.instance), arguments.method);
    invocation.Invoke();
}

// A field holding a serializable managed object: its nested commands follow this one.
template<class TransferFunction>
void TransferManagedObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.info;
    SerializationCommandProvider nested = info.provider->TakeNested(arguments.nestedCount);
    GeneralMonoObject view;
    view.klass = field.fieldClass;
    if (info.object.instance == nullptr)
    {
        if (field.fieldTypeCode != kTypeCodeValueType)
            view.instance = reinterpret_cast<char*>(ScriptingInstantiateObject(field.fieldClass));
    }
    else if (field.fieldTypeCode == kTypeCodeValueType)
    {
        view.isReference = false;
        view.instance = info.object.AddressOfField(field.offset);
    }
    else
    {
        view = GetOrCreateObjectStoredInField(field.field, field.fieldClass, field.offset, info.object, true);
    }

    if constexpr (TransferFunction::IsTypeTreeGeneration())
    {
        transfer.BeginTransfer(field.fieldName, field.className, nullptr, field.metaFlags);
        ExecuteSerializationCommands(nested, info.transfer, view);
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        ConversionFunction converter;
        if (transfer.BeginTransfer(field.fieldName, field.className, &converter, true) == SafeBinaryRead::kNotFound)
            return;
        ExecuteSerializationCommands(nested, info.transfer, view);
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (field.metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(field.metaFlags);
        ExecuteSerializationCommands(nested, info.transfer, view);
        if (field.metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
    }
    else
    {
        ExecuteSerializationCommands(nested, info.transfer, view);
    }
}

// The function of a single field or of a collection's elements (kCollection), by the field's
// type; adds the meta flags of bool and char fields and says whether the value can hold a
// reference. Null for nested managed objects and unsupported types.
template<class TransferFunction, bool kCollection>
struct SerializationFunctionHelper
{
    template<class T>
    static SerializationCommandFunction Builtin()
    {
        if constexpr (kCollection)
            return &TransferField_Array<TransferFunction, Converter_Primitive<T>, false>;
        else
            return &Transfer_Builtin<T, TransferFunction>;
    }
    template<class T>
    static SerializationCommandFunction BuiltinAlign()
    {
        if constexpr (kCollection)
            return &TransferField_Array<TransferFunction, Converter_Primitive<T>, true>;
        else
            return &Transfer_Builtin_Align<T, TransferFunction>;
    }
    static SerializationCommandFunction String()
    {
        if constexpr (kCollection)
            return &TransferField_Array<TransferFunction, Converter_String, false>;
        else
            return &Transfer_String<TransferFunction>;
    }
    static SerializationCommandFunction EngineObject()
    {
        if constexpr (kCollection)
            return &TransferField_Array<TransferFunction, Converter_VeltoEngineObject, false>;
        else
            return &Transfer_VeltoEngineObject<TransferFunction>;
    }
    template<class N>
    static SerializationCommandFunction Mirrored()
    {
        if constexpr (kCollection)
            return &TransferField_Array<TransferFunction, Converter_SimpleNativeClass<N>, false>;
        else
            return &TransferMirroredField<N, TransferFunction>;
    }

    static SerializationCommandFunction For(MonoClass* klass, int typeCode, const CoreScriptingClasses& core,
        TransferMetaFlags& metaFlags, bool& mayHoldReferences, const TransferField_Info& field)
    {
        mayHoldReferences = false;
        switch (typeCode)
        {
        case kTypeCodeString:
            return String();
        case kTypeCodeChar:
            metaFlags |= kScriptCharMetaFlag;
            return BuiltinAlign<unsigned short>();
        case kTypeCodeSByte:
            return BuiltinAlign<signed char>();
        case kTypeCodeByte:
            return BuiltinAlign<unsigned char>();
        case kTypeCodeInt16:
            return BuiltinAlign<short>();
        case kTypeCodeUInt16:
            return BuiltinAlign<unsigned short>();
        case kTypeCodeInt32:
            return Builtin<int>();
        case kTypeCodeUInt32:
            return Builtin<unsigned int>();
        case kTypeCodeInt64:
            return Builtin<long long>();
        case kTypeCodeUInt64:
            return Builtin<unsigned long long>();
        case kTypeCodeSingle:
            return Builtin<float>();
        case kTypeCodeDouble:
            return Builtin<double>();
        case kTypeCodeBoolean:
            metaFlags |= kScriptBoolMetaFlag;
            return BuiltinAlign<unsigned char>();
        default:
            break;
        }
        if (klass == nullptr)
            return nullptr;
        if (klass == core.vector3)
            return Builtin<Vector3f>();
        if (klass == core.vector2)
            return Builtin<Vector2f>();
        if (klass == core.vector4)
            return Builtin<Vector4f>();
        if (klass == core.rect)
            return Builtin<Rectf>();
        if (klass == core.quaternion)
            return Builtin<Quaternionf>();
        if (klass == core.matrix4x4)
            return Builtin<Matrix4x4f>();
        if (klass == core.bounds)
            return Builtin<AABB>();
        if (klass == core.color)
            return Builtin<ColorRGBAf>();
        if (klass == core.color32)
            return Builtin<ColorRGBA32>();
        if (klass == core.layerMask)
            return Builtin<BitField>();
        if (scripting_class_is_enum(klass))
        {
            const int base = scripting_type_get_type(scripting_class_enum_basetype(klass));
            if (base == kTypeCodeByte)
                return BuiltinAlign<unsigned char>();
            if (base == kTypeCodeInt32)
                return Builtin<int>();
            MonoClass* declaring = scripting_field_get_parent(field.field);
            DebugStringToFile(
                Format("Unsupported enum type '%s' used for field '%s' in class '%s'", scripting_class_get_name(klass),
                    field.name, declaring != nullptr ? scripting_class_get_name(declaring) : "")
                    .c_str(),
                0, __FILE__, __LINE__, kLogModeError);
            return nullptr;
        }
        if (klass == core.animationCurve)
            return Mirrored<AnimationCurve>();
        if (klass == core.gradient)
            return Mirrored<GradientNEW>();
        if (klass == core.rectOffset)
            return Mirrored<RectOffset>();
        // A GUIStyle field takes the managed-object rules until the immediate-mode GUI exists.
        if (typeCode == kTypeCodeClass && core.object != nullptr && scripting_class_has_parent(klass, core.object))
        {
            mayHoldReferences = true;
            return EngineObject();
        }
        return nullptr;
    }
};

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

StaticTransferFieldInfo StaticInfoFor(const TransferField_Info& info)
{
    StaticTransferFieldInfo result;
    result.SetField(info.field);
    result.metaFlags = info.metaFlags;
    result.klass = info.fieldClass;
    result.typeCode = info.typeCode;
    return result;
}

template<class TransferFunction>
void AddCallbackCommand(
    const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder, bool before)
{
    const CoreScriptingClasses& core = *args.core;
    if (core.iSerializationCallbackReceiver == nullptr
        || !scripting_class_is_subclass_of(args.klass, core.iSerializationCallbackReceiver))
        return;
    const ScriptingMethodMono& declared = before ? core.onBeforeSerialize : core.onAfterDeserialize;
    if (declared.IsNull())
        return;
    // An instance only resolves the class's override; its constructor is not run.
    MonoObject* probe = ScriptingInstantiateObject(args.klass);
    if (probe == nullptr)
        return;
    const ScriptingMethodMono method = scripting_object_get_virtual_method(probe, declared);
    if (method.IsNull())
        return;
    SerializationCommand command;
    command.function = &TransferSerializationCallback<TransferFunction>;
    command.arguments.method = method;
    command.arguments.isBeforeCallback = before;
    command.arguments.isAfterCallback = !before;
    builder.Add(command);
}

template<class TransferFunction>
void EmitSerializationCommandsForManagedObjectField(
    const TransferField_Info& info, SerializationCommandQueueBuilder& builder)
{
    if (!IsSerializableManagedClass(info.fieldClass))
        return;
    BuildSerializationCommandQueueArgs args;
    args.klass = info.fieldClass;
    args.builtFor = info.fieldClass;
    args.core = info.core;
    args.depth = info.depth + 1;
    args.signature = info.signature;
    SerializationCommandQueueBuilder nested;
    nested.depthReported = builder.depthReported;
    BuildSerializationCommandQueueFor<TransferFunction>(args, nested, false);
    builder.depthReported = builder.depthReported || nested.depthReported;
    if (info.signature.referencesOnly != 0 && nested.commands.empty())
        return;
    SerializationCommand command;
    command.function = &TransferManagedObject<TransferFunction>;
    command.arguments.info = StaticInfoFor(info);
    command.arguments.nestedCount = static_cast<int>(nested.commands.size());
    builder.Add(command);
    builder.Add(nested.commands);
}

template<class TransferFunction>
void EmitSerializationCommandsForLinearCollectionField(
    const TransferField_Info& info, SerializationCommandQueueBuilder& builder)
{
    TransferArrayField_Info array;
    static_cast<TransferField_Info&>(array) = info;
    array.elementClass = GetLinearCollectionElementClass(info.fieldClass);
    if (array.elementClass == nullptr)
        return;
    array.elementTypeCode = scripting_type_get_type(scripting_class_get_type(array.elementClass));
    array.depth = info.depth + 1;

    SerializationCommand command;
    command.function = &TransferField_LinearCollection<TransferFunction>;
    command.arguments.info.SetField(info.field);
    command.arguments.info.metaFlags = info.metaFlags;
    command.arguments.info.klass = array.elementClass;
    command.arguments.info.typeCode = array.elementTypeCode;

    bool mayHoldReferences = false;
    const SerializationCommandFunction element
        = SerializationFunctionHelper<TransferFunction, true>::For(array.elementClass, array.elementTypeCode,
            *info.core, command.arguments.info.metaFlags, mayHoldReferences, info);
    if (element != nullptr)
    {
        if (info.signature.referencesOnly != 0 && !mayHoldReferences)
            return;
        command.arguments.elementFunction = element;
        builder.Add(command);
        return;
    }
    if ((array.elementTypeCode != kTypeCodeClass && array.elementTypeCode != kTypeCodeValueType)
        || !IsSerializableManagedClass(array.elementClass))
        return;
    BuildSerializationCommandQueueArgs args;
    args.klass = array.elementClass;
    args.builtFor = array.elementClass;
    args.core = info.core;
    args.depth = array.depth;
    args.signature = info.signature;
    // A fresh flag: a depth error inside a collection is reported again.
    SerializationCommandQueueBuilder nested;
    BuildSerializationCommandQueueFor<TransferFunction>(args, nested, false);
    if (info.signature.referencesOnly != 0 && nested.commands.empty())
        return;
    command.arguments.elementFunction = &TransferArrayOfManagedObjects<TransferFunction>;
    command.arguments.nestedCount = static_cast<int>(nested.commands.size());
    command.arguments.elementClassName = scripting_class_get_name(array.elementClass);
    builder.Add(command);
    builder.Add(nested.commands);
}

template<class TransferFunction>
void EmitSerializationCommandsForField(TransferField_Info& info, SerializationCommandQueueBuilder& builder)
{
    if (IsLinearCollection(info.fieldClass))
    {
        EmitSerializationCommandsForLinearCollectionField<TransferFunction>(info, builder);
        return;
    }
    bool mayHoldReferences = false;
    const SerializationCommandFunction function = SerializationFunctionHelper<TransferFunction, false>::For(
        info.fieldClass, info.typeCode, *info.core, info.metaFlags, mayHoldReferences, info);
    if (function != nullptr)
    {
        if (info.signature.referencesOnly != 0 && !mayHoldReferences)
            return;
        SerializationCommand command;
        command.function = function;
        command.arguments.info = StaticInfoFor(info);
        builder.Add(command);
        return;
    }
    if (info.typeCode == kTypeCodeValueType || info.typeCode == kTypeCodeClass)
        EmitSerializationCommandsForManagedObjectField<TransferFunction>(info, builder);
}
} // namespace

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

GeneralMonoObject SetupManagedObjectElement(ArrayInfo& array, int index, MonoClass* elementClass, int elementSize)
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
        RuntimeObjectInitLogException(element);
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

template<class TransferFunction>
void BuildSerializationCommandQueueFor(
    const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder, bool isBaseClass)
{
    const CoreScriptingClasses& core = *args.core;
    if (!isBaseClass)
        AddCallbackCommand<TransferFunction>(args, builder, true);
    MonoClass* parent = scripting_class_get_parent(args.klass);
    if (parent != nullptr && parent != core.monoBehaviour && parent != core.scriptableObject && parent != core.object)
    {
        BuildSerializationCommandQueueArgs parentArgs = args;
        parentArgs.klass = parent;
        BuildSerializationCommandQueueFor<TransferFunction>(parentArgs, builder, true);
    }
    std::vector<MonoClassField*> fields;
    scripting_class_get_fields(args.klass, fields);
    for (MonoClassField* field : fields)
    {
        TransferField_Info info;
        if (InitializeTransferFieldFromScriptingField(info, field, args, builder))
            EmitSerializationCommandsForField<TransferFunction>(info, builder);
    }
    if (!isBaseClass)
        AddCallbackCommand<TransferFunction>(args, builder, false);
}

template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* cache)
{
    if (klass == nullptr)
        return;
    TransferRequestSignature signature;
    signature.kind = static_cast<uint8_t>(TransferKindOf<TransferFunction>::kKind);
    signature.referencesOnly = TransferFunction::IsRemapPPtrTransfer() ? 1 : 0;
    bool reported = false;
    const SerializationCommandArray* commands = FindCommandsInCache(cache, signature, reported);
    SerializationCommandQueueBuilder local;
    if (commands == nullptr)
    {
        // Byte-swapped reads, and classes without a script cache, build their queue for this run.
        BuildSerializationCommandQueueArgs args;
        args.klass = klass;
        args.builtFor = klass;
        args.core = &GetCoreScriptingClasses();
        args.signature = signature;
        local.depthReported = reported;
        BuildSerializationCommandQueueFor<TransferFunction>(args, local, false);
        commands = &local.commands;
    }
    SerializationCommandProvider provider(*commands);
    GeneralMonoObject view;
    view.instance = reinterpret_cast<char*>(instance);
    view.klass = klass;
    ExecuteSerializationCommands(provider, &transfer, view);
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
