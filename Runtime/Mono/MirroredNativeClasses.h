#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/SerializationArrayFunctions.h"

// Managed classes that are thin shells around a native value (their first field points at it):
// AnimationCurve, Gradient and RectOffset. Their script fields travel as the native value with
// its own transfer; reading copies the native value back into the managed object.

struct RectOffset
{
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    bool operator==(const RectOffset& other) const
    {
        return m_Left == other.m_Left && m_Right == other.m_Right && m_Top == other.m_Top && m_Bottom == other.m_Bottom;
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// The gradient names its stored type here; the other two name theirs in their classes.
template<>
struct SerializeTraits<GradientNEW>
{
    typedef GradientNEW value_type;
    static const char* GetTypeString(const GradientNEW*) { return "GradientNEW"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(GradientNEW& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// The native value behind a managed shell (its first field).
void* GetMirroredNativePointer(MonoObject* object);
// A new shell of the class, constructor run (exceptions logged); the constructor makes the value.
MonoObject* CreateMirroredObject(MonoClass* klass);

template<class N>
struct Converter_SimpleNativeClass
{
    typedef N Native;
    static const bool kMayHoldReferences = false;
    Converter_SimpleNativeClass(MonoClass* klass, TransferInstructionFlags)
        : m_Class(klass)
    {
    }
    Native Prototype() { return Native(); }

    // A null reference gets a new shell first (and *reference becomes it).
    void ScriptingToNative(MonoObject*& reference, Native& out)
    {
        if (reference == nullptr)
            reference = CreateMirroredObject(m_Class);
        const N* value = static_cast<const N*>(GetMirroredNativePointer(reference));
        if (value != nullptr)
            out = *value;
    }
    void NativeToScripting(const Native& value, MonoObject*& reference)
    {
        if (reference == nullptr)
            reference = CreateMirroredObject(m_Class);
        N* target = static_cast<N*>(GetMirroredNativePointer(reference));
        if (target != nullptr)
            *target = value;
    }
    // Array elements: a null element keeps the default value when writing.
    void ScriptingToNative(const char* storage, Native& out)
    {
        MonoObject* reference;
        memcpy(&reference, storage, sizeof(reference));
        if (reference != nullptr)
            ScriptingToNative(reference, out);
    }
    void NativeToScripting(const Native& value, char* storage)
    {
        MonoObject* reference;
        memcpy(&reference, storage, sizeof(reference));
        NativeToScripting(value, reference);
        memcpy(storage, &reference, sizeof(reference));
    }

    MonoClass* m_Class;
};

template<class N, class TransferFunction>
void TransferMirroredField(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(info);
        const StaticTransferFieldInfo& field = arguments.info;
        Converter_SimpleNativeClass<N> converter(field.fieldClass, transfer.GetFlags());
        const bool hasStorage = info.object.instance != nullptr;
        N value;
        if (TransferFunction::IsWriting() && hasStorage)
        {
            // A null field writes a fresh object's values and stays null.
            MonoObject* reference = info.object.GetValueFromField(field.offset);
            converter.ScriptingToNative(reference, value);
        }
        const char* typeName = SerializeTraits<N>::GetTypeString(&value);
        if constexpr (TransferFunction::IsTypeTreeGeneration())
            transfer.TransferWithTypeString(value, field.fieldName, typeName, field.metaFlags);
        else
            transfer.TransferWithTypeString(value, field.fieldName, typeName, kNoTransferFlags);
        if (ReadTheField(transfer) && hasStorage)
        {
            MonoObject* reference = info.object.GetValueFromField(field.offset);
            converter.NativeToScripting(value, reference);
            info.object.SetValueOnField(field.offset, reference);
        }
    }
}
