#pragma once

#include "Runtime/Mono/MirroredNativeClasses.h"

// Script fields of the GUI's GUIStyle class: the style travels as its native record. After every
// read the managed style hears of its new data through "InternalOnAfterDeserialize", and
// reference passes reach its eight backgrounds and its font.

// Runs the managed style's "InternalOnAfterDeserialize" (searched in its base classes too) when
// the GUI's GUIStyle class has one; nothing for null.
void GUIStyleAfterDeserialize(MonoObject* style);

template<class TransferFunction>
void RemapGUIStyleReferences(TransferFunction& transfer, GUIStyle& style, TransferMetaFlags metaFlags)
{
    if (metaFlags != kNoTransferFlags)
        transfer.PushMetaFlag(metaFlags);
    style.ForEachReference([&transfer](int& instanceID) { transfer.TransferPPtr(instanceID); });
    if (metaFlags != kNoTransferFlags)
        transfer.PopMetaFlag();
}

template<class TransferFunction>
void TransferGUIStyleField(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.info;
    const bool hasStorage = info.object.instance != nullptr;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (!hasStorage)
            return;
        Converter_SimpleNativeClass<GUIStyle> converter(field.fieldClass, transfer.GetFlags());
        MonoObject* reference = info.object.GetValueFromField(field.offset);
        GUIStyle style;
        converter.ScriptingToNative(reference, style);
        RemapGUIStyleReferences(transfer, style, field.metaFlags);
        reference = info.object.GetValueFromField(field.offset);
        converter.NativeToScripting(style, reference);
        info.object.SetValueOnField(field.offset, reference);
        GUIStyleAfterDeserialize(reference);
    }
    else
    {
        TransferMirroredField<GUIStyle, TransferFunction>(arguments, info);
        if (ReadTheField(transfer) && hasStorage)
            GUIStyleAfterDeserialize(info.object.GetValueFromField(field.offset));
    }
}

template<class TransferFunction>
void TransferGUIStyleArray(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.info;
    typedef Converter_SimpleNativeClass<GUIStyle> Converter;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        NativeBuffer<Converter> buffer(field.klass, transfer.GetFlags());
        buffer.SetupForWriting(info.arrayInfo);
        for (GUIStyle& style : buffer.values)
            RemapGUIStyleReferences(transfer, style, field.metaFlags);
        buffer.ProcessAfterReading(info.arrayInfo);
    }
    else
    {
        TransferField_Array<TransferFunction, Converter, false>(arguments, info);
        if constexpr (TransferFunction::IsTypeTreeGeneration() || TransferFunction::IsWriting())
            return;
        if (!ReadTheField(transfer) || info.arrayInfo.array == nullptr)
            return;
    }
    const int elementSize = scripting_class_array_element_size(field.klass);
    for (int i = 0; i < info.arrayInfo.count; ++i)
    {
        MonoObject* element;
        memcpy(&element, ScriptingArrayElement(info.arrayInfo.array, i, elementSize), sizeof(element));
        GUIStyleAfterDeserialize(element);
    }
}
