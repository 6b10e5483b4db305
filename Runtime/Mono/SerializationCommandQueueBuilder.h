#pragma once

#include "Runtime/Core/Interfaces/IIMGUI.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/GUIStyleFieldFunctions.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Mono/SerializationCommandQueue.h"
#include "Runtime/Mono/SerializationFieldRules.h"

// The queue builder as templates over the transfer class, so a module with a transfer class of
// its own (the JSON module) builds its queues with the same field rules and function choice. A
// transfer class names its kind by a specialization of ScriptSerialization::TransferKindOf.

// Whether a class may be a nested serialized object: serializable, concrete, from a loaded script
// assembly.
bool IsSerializableManagedClass(MonoClass* klass);

namespace ScriptSerialization
{

template<class TransferFunction>
struct TransferKindOf;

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
    else if constexpr (TransferFunction::IsTextDOMTransfer())
    {
        // One member object under the field's name holds the nested fields.
        transfer.TransferNestedObject(field.fieldName, field.metaFlags, view.GetTypeName(),
            [&]() { ExecuteSerializationCommands(nested, info.transfer, view); });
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
            // Text documents have a boolean of their own for single fields; elements stay bytes.
            if constexpr (TransferFunction::IsTextDOMTransfer() && !kCollection)
                return BuiltinAlign<bool>();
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
        // Without the immediate-mode GUI a GUIStyle field takes the managed-object rules.
        if (IIMGUI* imgui = GetIIMGUI(); imgui != nullptr && klass == imgui->GetGUIStyleScriptingClass())
        {
            mayHoldReferences = true;
            if constexpr (kCollection)
                return &TransferGUIStyleArray<TransferFunction>;
            else
                return &TransferGUIStyleField<TransferFunction>;
        }
        if (typeCode == kTypeCodeClass && core.object != nullptr && scripting_class_has_parent(klass, core.object))
        {
            mayHoldReferences = true;
            return EngineObject();
        }
        return nullptr;
    }
};

inline StaticTransferFieldInfo StaticInfoFor(const TransferField_Info& info)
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
} // namespace ScriptSerialization

template<class TransferFunction>
void BuildSerializationCommandQueueFor(
    const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder, bool isBaseClass)
{
    const CoreScriptingClasses& core = *args.core;
    if (!isBaseClass)
        ScriptSerialization::AddCallbackCommand<TransferFunction>(args, builder, true);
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
            ScriptSerialization::EmitSerializationCommandsForField<TransferFunction>(info, builder);
    }
    if (!isBaseClass)
        ScriptSerialization::AddCallbackCommand<TransferFunction>(args, builder, false);
}

template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* cache)
{
    if (klass == nullptr)
        return;
    TransferRequestSignature signature;
    signature.kind = static_cast<uint8_t>(ScriptSerialization::TransferKindOf<TransferFunction>::kKind);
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
