#include "Modules/JSONSerialize/JSONScriptingSerialization.h"

#include "Modules/JSONSerialize/JSONRead.h"
#include "Modules/JSONSerialize/JSONWrite.h"
#include "Runtime/Mono/SerializationCommandQueueBuilder.h"

namespace ScriptSerialization
{
template<>
struct TransferKindOf<JSONWrite>
{
    static const int kKind = kScriptTransferJSONWrite;
};
template<>
struct TransferKindOf<JSONRead>
{
    static const int kKind = kScriptTransferJSONRead;
};
} // namespace ScriptSerialization

namespace
{
template<class TransferFunction>
void BuildJSONSerializationCache(MonoClass* klass, CachedSerializationData& data, bool& reported)
{
    TransferRequestSignature signature;
    signature.kind = static_cast<uint8_t>(ScriptSerialization::TransferKindOf<TransferFunction>::kKind);
    signature.referencesOnly = 0;
    BuildSerializationCommandQueueArgs args;
    args.klass = klass;
    args.builtFor = klass;
    args.core = &GetCoreScriptingClasses();
    args.signature = signature;
    SerializationCommandQueueBuilder builder;
    builder.depthReported = reported;
    BuildSerializationCommandQueueFor<TransferFunction>(args, builder, false);
    reported = reported || builder.depthReported;
    data.AddEntry(signature, builder.commands);
}
} // namespace

void BuildJSONReadSerializationCache(MonoClass* klass, CachedSerializationData& data, bool& reported)
{
    BuildJSONSerializationCache<JSONRead>(klass, data, reported);
}

void BuildJSONWriteSerializationCache(MonoClass* klass, CachedSerializationData& data, bool& reported)
{
    BuildJSONSerializationCache<JSONWrite>(klass, data, reported);
}

template void TransferScriptingObject<JSONWrite>(JSONWrite&, MonoObject*, MonoClass*, MonoScriptCache*);
template void TransferScriptingObject<JSONRead>(JSONRead&, MonoObject*, MonoClass*, MonoScriptCache*);
