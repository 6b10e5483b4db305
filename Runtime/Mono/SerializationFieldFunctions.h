#pragma once

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/SerializationCommands.h"
#include "Runtime/Mono/SerializationFieldRules.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"

#include <cstdio>
#include <string>

// The functions that move one managed field between the object and a transfer, one template per
// value family, instantiated for each transfer kind. Values are copied through locals: managed
// storage carries the runtime's alignment, not the native types'.

template<class TransferFunction>
TransferFunction& TransferOf(RuntimeSerializationCommandInfo& info)
{
    return *static_cast<TransferFunction*>(info.transfer);
}

// A layer mask's native form.
struct BitField
{
    uint32_t m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// The native form of a reference field: the instance id and, for type names, the field's class.
struct MonoPPtr
{
    enum
    {
        kTypeNameSize = 256
    };
    int m_InstanceID = 0;
    char* m_Buffer = nullptr;
    MonoClass* m_Class = nullptr;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }
};

// "PPtr<$" + class name + ">", or "PPtr<$>" without class; buffer holds kTypeNameSize chars.
const char* FormatMonoPPtrTypeName(char* buffer, MonoClass* klass);

template<>
struct SerializeTraits<MonoPPtr>
{
    typedef MonoPPtr value_type;
    static const char* GetTypeString(const MonoPPtr* pptr)
    {
        if (pptr == nullptr || pptr->m_Buffer == nullptr)
            return "PPtr<$>";
        return FormatMonoPPtrTypeName(pptr->m_Buffer, pptr->m_Class);
    }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 12; }
    template<typename TransferFunction>
    static void Transfer(MonoPPtr& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<class TransferFunction>
bool ReadTheField(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeBinaryRead())
        return transfer.DidReadLastProperty();
    else if constexpr (TransferFunction::IsTextDOMTransfer() && TransferFunction::IsReading())
        return transfer.DidReadLastProperty();
    else
        return TransferFunction::IsReading();
}

// Numbers and the engine's value types, in place; 1- and 2-byte values are followed by an align.
template<class T, class TransferFunction, bool kAlign>
void TransferBuiltinField(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(info);
        const StaticTransferFieldInfo& field = arguments.info;
        const bool hasStorage = info.object.instance != nullptr;
        if constexpr (TransferFunction::IsTypeTreeGeneration())
        {
            // In place, so the type tree records where the field lives in the instance (the
            // animation bindings write script fields through those offsets); nothing is written.
            if (hasStorage)
            {
                transfer.Transfer(
                    *reinterpret_cast<T*>(info.object.AddressOfField(field.offset)), field.fieldName, field.metaFlags);
                if constexpr (kAlign)
                    transfer.Align();
                return;
            }
        }
        T value {};
        if (hasStorage)
            memcpy(&value, info.object.AddressOfField(field.offset), sizeof(T));
        transfer.Transfer(value, field.fieldName, field.metaFlags);
        if constexpr (kAlign)
            transfer.Align();
        if (TransferFunction::IsReading() && hasStorage)
            memcpy(info.object.AddressOfField(field.offset), &value, sizeof(T));
    }
}

template<class T, class TransferFunction>
void Transfer_Builtin(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferBuiltinField<T, TransferFunction, false>(arguments, info);
}

template<class T, class TransferFunction>
void Transfer_Builtin_Align(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferBuiltinField<T, TransferFunction, true>(arguments, info);
}

// The UTF-8 text of a managed string, up to its first zero; empty for null.
void ScriptingStringToNative(MonoString* string, std::string& text);

template<class TransferFunction>
void Transfer_String(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(info);
        const StaticTransferFieldInfo& field = arguments.info;
        const bool hasStorage = info.object.instance != nullptr;
        if constexpr (TransferFunction::IsTextDOMTransfer() && TransferFunction::IsReading())
        {
            // The document's characters go straight into the managed string: no native copy between.
            transfer.TransferStringView(field.fieldName, field.metaFlags,
                [&](const char* characters, size_t length)
                {
                    if (hasStorage)
                        info.object.SetValueOnField(
                            field.offset, reinterpret_cast<MonoObject*>(scripting_string_new(characters, length)));
                });
            return;
        }
        std::string text;
        if (TransferFunction::IsWriting() && hasStorage)
            ScriptingStringToNative(reinterpret_cast<MonoString*>(info.object.GetValueFromField(field.offset)), text);
        if constexpr (TransferFunction::IsSafeBinaryRead())
            transfer.TransferWithTypeString(text, field.fieldName, CommonString::gLiteral_string, kNoTransferFlags);
        else
            transfer.Transfer(text, field.fieldName, field.metaFlags);
        if (ReadTheField(transfer) && hasStorage)
        {
            MonoString* string = scripting_string_new(text.c_str(), text.size());
            info.object.SetValueOnField(field.offset, reinterpret_cast<MonoObject*>(string));
        }
    }
}

// References to engine objects: the wrapper's instance id in the stream, the wrapper in the field.
template<class TransferFunction>
void Transfer_VeltoEngineObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.info;
    const bool hasStorage = info.object.instance != nullptr;
    char typeName[MonoPPtr::kTypeNameSize];
    MonoPPtr pptr;
    pptr.m_Class = field.fieldClass;
    pptr.m_Buffer = typeName;
    if ((TransferFunction::IsWriting() || TransferFunction::IsRemapPPtrTransfer()) && hasStorage)
        pptr.m_InstanceID = Scripting::GetInstanceIDFromScriptingWrapper(info.object.GetValueFromField(field.offset));
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (!hasStorage)
            return;
        if (field.metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(field.metaFlags);
        transfer.TransferPPtr(pptr.m_InstanceID);
        if (field.metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
        info.object.SetValueOnField(field.offset, TransferPPtrToMonoObject(pptr.m_InstanceID, transfer.GetFlags()));
    }
    else
    {
        const char* name = SerializeTraits<MonoPPtr>::GetTypeString(&pptr);
        if constexpr (TransferFunction::IsTypeTreeGeneration())
            transfer.TransferWithTypeString(pptr, field.fieldName, name, field.metaFlags);
        else
            transfer.TransferWithTypeString(pptr, field.fieldName, name, kNoTransferFlags);
        if (ReadTheField(transfer) && hasStorage)
        {
            info.object.SetValueOnField(field.offset,
                TransferPPtrToMonoObjectOfClass(pptr.m_InstanceID, transfer.GetFlags(), field.fieldClass));
        }
    }
}
