#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/SerializationCommandQueue.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

// A script component's layout depends on its script: the script reference comes first, so a
// reader fixes the script (rebuilding the instance for a new class) before it fills the fields.

template<class TransferFunction>
PPtr<MonoScript> MonoBehaviour::TransferEngineData(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name");
    return script;
}

template<class TransferFunction>
void MonoBehaviour::TransferEngineAndInstance(TransferFunction& transfer)
{
    const PPtr<MonoScript> script = TransferEngineData(transfer);
    if constexpr (TransferFunction::IsReading())
        SetScript(script);
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        transfer.OverrideRootTypeName(scripting_class_get_name(GetClass()));
    TransferScriptingObject(transfer, instance, GetClass(), m_ScriptCache);
}

template<>
void MonoBehaviour::TransferEngineAndInstance(RemapPPtrTransfer& transfer)
{
    Super::Transfer(transfer);
    int scriptID = m_Script.GetInstanceID();
    transfer.TransferPPtr(scriptID);
    // A new script rebuilds the instance first: its references are remapped in the new layout.
    if (transfer.IsWriteBack())
        SetScript(PPtr<MonoScript>(scriptID));
    MonoObject* instance = GetInstance();
    if (instance != nullptr)
        TransferScriptingObject(transfer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    transfer.BeginTransfer(CommonString::gLiteral_Base, GetClassStringStatic(), nullptr, kNoTransferFlags);
    TransferEngineData(transfer);
    MonoObject* instance = GetInstance();
    if (instance != nullptr)
        TransferScriptingObject(transfer, instance, GetClass(), m_ScriptCache);
    transfer.EndTransfer();
}

void MonoBehaviour::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    if (transfer.BeginTransfer(CommonString::gLiteral_Base, GetClassStringStatic(), nullptr, false)
        == SafeBinaryRead::kNotFound)
        return;
    TransferEngineAndInstance(transfer);
    transfer.EndTransfer();
}
