#pragma once

#include "Runtime/Mono/SerializationCommands.h"

class MonoScriptCache;

// Transfers the serialized fields of a managed instance of klass with the class's queue for the
// transfer's kind, built once per class on the script cache (or, without one, for this run).
// Defined here for StreamedBinaryWrite<false>, StreamedBinaryRead<false>, StreamedBinaryRead<true>,
// SafeBinaryRead, ProxyTransfer and RemapPPtrTransfer; other transfer classes instantiate the
// templates of SerializationCommandQueueBuilder.h.
template<class TransferFunction>
void TransferScriptingObject(
    TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* cache);

// Appends the commands of args' class for one transfer kind (its base classes first, below the
// engine's MonoBehaviour, ScriptableObject and Object).
template<class TransferFunction>
void BuildSerializationCommandQueueFor(
    const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder, bool isBaseClass);
