#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptClassId.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/MessageIdentifier.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <map>
#include <unordered_map>

namespace
{
const char* s_MethodNames[kMethodNameCount] = { "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main",
    "OnRenderObject", "OnEnable", "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos",
    "OnGUI", "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
    "OnDidApplyAnimationProperties", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };

ValidateMethodCallback s_ValidateCallbacks[kMethodNameCount] = { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &RenderImageFilterValidateCallback, nullptr, nullptr, nullptr,
    &SerializeNetViewValidateCallback, &NetworkInstantiateValidateCallback, nullptr, &AudioFilterReadValidateCallback,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };

RPCCallback s_RPCCallback = nullptr;
DeleteSerializationDataCallback s_DeleteSerializationData = nullptr;
const uint32_t kCacheHashSeed = 0xd00dd00d;

int InstanceIDOf(Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Signature errors name the object as context and the assembly manager as their identifier.
void ScriptSignatureError(const std::string& message, Object* object)
{
    MonoManager* manager = GetMonoManagerPtr();
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeScriptingError, InstanceIDOf(object),
        manager != nullptr ? manager->GetInstanceID() : 0);
}

bool IsSameOrSubclass(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || mono_class_is_subclass_of(klass, base, false));
}

MonoClass* ReturnClass(const ScriptingMethodMono& method)
{
    MonoType* type = scripting_method_get_returntype(method);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

MonoClass* ParameterClass(const ScriptingMethodMono& method, int index)
{
    MonoType* type = scripting_method_get_nth_argumenttype(method, index);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

int NumberedMessageCount()
{
    int count = 0;
    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
        if (message->messageID >= count)
            count = message->messageID + 1;
    return count;
}

// The methods of the class and of its parents up to the engine's Object class, most derived first.
std::vector<ScriptingMethodMono> MethodsUpToEngineObject(MonoClass* klass)
{
    MonoClass* engineObject = GetCoreScriptingClasses().object;
    std::vector<ScriptingMethodMono> methods;
    for (MonoClass* current = klass; current != nullptr; current = scripting_class_get_parent(current))
    {
        scripting_class_get_methods(current, methods);
        if (current == engineObject)
            break;
    }
    return methods;
}

// Instance methods by name: the most derived class wins, and within one class the first declared.
void CollectInstanceMethods(MonoClass* klass, std::map<std::string, ScriptingMethodMono>& byName)
{
    const std::vector<ScriptingMethodMono> methods = MethodsUpToEngineObject(klass);
    for (const ScriptingMethodMono& method : methods)
        if (!method.IsNull() && method.isInstance)
            byName.emplace(scripting_method_get_name(method), method);
}

ScriptingMethodMono CheckLifeCycleMethod(int slot, ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    if (s_ValidateCallbacks[slot] != nullptr)
        return s_ValidateCallbacks[slot](method, klass, object);
    const char* className = scripting_class_get_name(klass);
    if (scripting_method_get_argument_count(method) != 0)
    {
        ScriptSignatureError(
            Format("Script error (%s): %s() can not take parameters.", className, scripting_method_get_name(method))
                .c_str(),
            object);
        return ScriptingMethodMono();
    }
    if (ReturnClass(method) == GetScriptingManager().GetCommonClasses().iEnumerator)
    {
        if (slot == kCoroutineStartSlot || slot == kCoroutineMainSlot)
            return method;
        if (slot != kPlainStartSlot && slot != kPlainMainSlot)
            ScriptSignatureError(
                Format("Script error (%s): %s() can not be a coroutine.", className, scripting_method_get_name(method))
                    .c_str(),
                object);
        return ScriptingMethodMono();
    }
    return method;
}

bool AcceptsMessageParameter(const MessageIdentifier& message, MonoClass* parameter)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (message.scriptParamClassName != nullptr && common.engineImage != nullptr
        && mono_velto_class_from_name(common.engineImage, "VeltoEngine", message.scriptParamClassName) == parameter)
        return true;
    if (parameter == common.systemObject)
        return true;
    const int kind = message.parameterClassId;
    if (kind >= 0 && kind < kMaxClassID)
    {
        const int classID = Scripting::GetClassIDFromScriptingClass(parameter);
        return classID >= 0 && Object::IsDerivedFromClassID(classID, kind);
    }
    if (kind >= MessageIdentifier::kIntParameter)
        return GetScriptingManager().ClassIDForScriptingClass(parameter) == kind
            || kind == MessageIdentifier::kScriptingObjectParameter;
    return false;
}

ScriptingMethodMono CheckMessageMethod(const MessageIdentifier& message, ScriptingMethodMono method, Object* object)
{
    const std::string head = std::string("Script error: ") + message.messageName + "\n";
    const char* const end = "The message will be ignored.";
    const int count = scripting_method_get_argument_count(method);
    if (count >= 2)
    {
        ScriptSignatureError(head + "The message must have 0 or 1 parameters.\n" + end, object);
        return ScriptingMethodMono();
    }
    if (count == 0)
        return method;
    if (message.parameterClassId == MessageIdentifier::kNoParameter)
    {
        ScriptSignatureError(head + "The message may not have any parameters.\n" + end, object);
        return ScriptingMethodMono();
    }
    if (AcceptsMessageParameter(message, ParameterClass(method, 0)))
        return method;
    std::string expected;
    if (message.scriptParamClassName != nullptr)
        expected = message.scriptParamClassName;
    else if (message.parameterClassId > 0 && message.parameterClassId < kMaxClassID)
    {
        const char* name = Object::ClassIDToString(message.parameterClassId);
        expected = name != nullptr ? name : "";
    }
    ScriptSignatureError(head + "This message parameter has to be of type: " + expected + "\n" + end, object);
    return ScriptingMethodMono();
}

void RegisterRPCMethods(MonoClass* klass)
{
    MonoClass* rpc = GetCoreScriptingClasses().rpc;
    if (s_RPCCallback == nullptr || rpc == nullptr)
        return;
    const std::vector<ScriptingMethodMono> methods = MethodsUpToEngineObject(klass);
    for (const ScriptingMethodMono& method : methods)
        if (!method.IsNull() && method.isInstance && scripting_method_has_attribute(method, rpc))
            s_RPCCallback(scripting_method_get_name(method));
}

int ClassifyScriptClass(MonoClass* klass)
{
    if (klass == nullptr)
        return kScriptTypeScriptMissing;
    if (scripting_class_is_abstract(klass))
        return kScriptTypeClassIsAbstract;
    if (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass))
        return kScriptTypeClassIsGeneric;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (IsSameOrSubclass(klass, core.monoBehaviour))
        return kScriptTypeMonoBehaviourDerived;
    if (IsSameOrSubclass(klass, core.scriptableObject))
        return kScriptTypeScriptableObjectDerived;
    return kScriptTypeNothingDerived;
}

// The registry: hash first, then the full id, so two ids with one hash get their own caches.
Mutex& RegistryLock()
{
    static Mutex s_Lock;
    return s_Lock;
}
typedef std::unordered_multimap<uint32_t, MonoScriptCache*> CacheMap;
CacheMap& Registry()
{
    static CacheMap* s_Registry = new CacheMap();
    return *s_Registry;
}

void DestroyCache(MonoScriptCache* cache)
{
    VELTO_DELETE(cache, kMemScriptManager);
}

CacheMap::iterator FindRegistered(const std::string& classId, uint32_t hash)
{
    CacheMap& registry = Registry();
    auto range = registry.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->GetClassId() == classId)
            return it;
    return registry.end();
}
} // namespace

bool IsValidScriptType(int type)
{
    return type >= 0 && type <= 2;
}

std::string FormatScriptTypeError(int type, const std::string& className)
{
    const char* name = className.empty() ? "Unknown" : className.c_str();
    switch (type)
    {
    case kScriptTypeNotInitialized:
        return Format("The class named '%s' is not yet initialized!", name).c_str();
    case kScriptTypeNothingDerived:
        return Format("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name).c_str();
    case kScriptTypeClassNotFound:
        return Format("The class named '%s' does not exist!", name).c_str();
    case kScriptTypeClassIsAbstract:
        return Format("The class named '%s' is abstract. The script class can't be abstract!", name).c_str();
    case kScriptTypeClassIsInterface:
        return Format("The class named '%s' is an interface. The script can't be an interface!", name).c_str();
    case kScriptTypeClassIsGeneric:
        return Format("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name).c_str();
    case kScriptTypeScriptMissing:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
}

void RegisterValidateMethodCallback(int slot, ValidateMethodCallback callback, const char* name)
{
    if (slot < 0 || slot >= kMethodNameCount)
        return;
    s_MethodNames[slot] = name;
    s_ValidateCallbacks[slot] = callback;
}

const char* GetScriptMethodName(int slot)
{
    return slot >= 0 && slot < kMethodNameCount ? s_MethodNames[slot] : nullptr;
}

void RegisterMonoRPC(RPCCallback callback)
{
    s_RPCCallback = callback;
}

void SetDeleteCachedSerializationData(DeleteSerializationDataCallback callback)
{
    s_DeleteSerializationData = callback;
}

MonoScriptCache::MonoScriptCache(const std::string& classId, MonoClass* scriptClass)
    : klass(scriptClass)
    , scriptType(kScriptTypeNotInitialized)
    , hash(GenerateMonoScriptCacheHash(classId))
    , isStateMachineBehaviour(false)
    , isSharedBetweenAnimators(false)
    , serializationData(nullptr)
    , m_RefCount(1)
    , m_ClassId(classId)
    , m_Registered(false)
{
}

MonoScriptCache::~MonoScriptCache()
{
    CachedSerializationData* data = serializationData.exchange(nullptr);
    if (data != nullptr && s_DeleteSerializationData != nullptr)
        s_DeleteSerializationData(data);
}

void MonoScriptCache::Retain()
{
    MonoScriptCacheRegistry::Retain(*this);
}

void MonoScriptCache::Release()
{
    MonoScriptCacheRegistry::Release(*this);
}

const ScriptingMethodMono& MonoScriptCache::GetMethod(int slot) const
{
    static const ScriptingMethodMono s_None;
    return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[static_cast<size_t>(slot)] : s_None;
}

uint32_t GenerateMonoScriptCacheHash(const std::string& classId)
{
    return MurmurHash2A(classId.data(), static_cast<int>(classId.size()), kCacheHashSeed);
}

MonoScriptCache* CreateMonoScriptCache(const std::string& classId, MonoClass* klass, int, Object* object)
{
    MonoScriptCache* cache = VELTO_NEW(MonoScriptCache, kMemScriptManager)(classId, klass);
    cache->scriptType = ClassifyScriptClass(klass);
    if (cache->scriptType < 0)
        return cache;

    cache->methods.assign(static_cast<size_t>(kMessageSlotBase + NumberedMessageCount()), ScriptingMethodMono());
    std::map<std::string, ScriptingMethodMono> byName;
    CollectInstanceMethods(klass, byName);

    for (int slot = 0; slot < kMessageSlotBase; ++slot)
    {
        if (s_MethodNames[slot] == nullptr)
            continue;
        auto found = byName.find(s_MethodNames[slot]);
        if (found != byName.end())
            cache->methods[static_cast<size_t>(slot)] = CheckLifeCycleMethod(slot, found->second, klass, object);
    }

    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        if (message->messageID < 0 || !message->HasOption(MessageIdentifier::kSendToScripts))
            continue;
        auto found = byName.find(message->messageName);
        if (found != byName.end())
            cache->methods[static_cast<size_t>(kMessageSlotBase + message->messageID)]
                = CheckMessageMethod(*message, found->second, object);
    }

    RegisterRPCMethods(klass);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    cache->isStateMachineBehaviour = IsSameOrSubclass(klass, core.stateMachineBehaviour);
    cache->isSharedBetweenAnimators = core.sharedBetweenAnimatorsAttribute != nullptr
        && scripting_class_has_attribute(klass, core.sharedBetweenAnimatorsAttribute);
    return cache;
}

MonoScriptCache* FindOrCreateMonoScriptCache(MonoClass* klass, int kind, Object* object)
{
    const std::string classId = klass != nullptr ? BuildScriptClassId(klass) : std::string("ClassNotFound");
    const uint32_t hash = GenerateMonoScriptCacheHash(classId);
    if (MonoScriptCache* found = MonoScriptCacheRegistry::FindAndRetain(classId, hash))
        return found;
    // Built outside the lock: building reads metadata and may log; a cache of the same id that
    // another thread registered meanwhile wins and this one is dropped.
    return MonoScriptCacheRegistry::RegisterOrAdopt(CreateMonoScriptCache(classId, klass, kind, object));
}

bool CheckMethodParameters(
    ScriptingMethodMono method, MonoClass* klass, MonoClass* const* expected, int count, Object* object)
{
    const char* className = scripting_class_get_name(klass);
    const char* methodName = scripting_method_get_name(method);
    if (scripting_method_get_argument_count(method) != count)
    {
        ScriptSignatureError(Format("%sThe function must have exactly %i parameters.\n%s",
                                 Format("Script error (%s): %s.\n", className, methodName).c_str(), count,
                                 "The function will be ignored.")
                                 .c_str(),
            object);
        return false;
    }
    MonoClass* systemObject = GetScriptingManager().GetCommonClasses().systemObject;
    for (int index = 0; index < count; ++index)
    {
        MonoClass* parameter = ParameterClass(method, index);
        if (parameter == systemObject || IsSameOrSubclass(expected[index], parameter))
            continue;
        std::string names;
        for (int name = 0; name < count; ++name)
        {
            if (name > 0)
                names += " and ";
            names += expected[name] != nullptr ? scripting_class_get_name(expected[name]) : "";
        }
        ScriptSignatureError(std::string(Format("Script error(%s): %s.\n", className, methodName).c_str())
                + "The function parameters have to be of type: " + names + ".\nThe function will be ignored.",
            object);
        return false;
    }
    return true;
}

ScriptingMethodMono AudioFilterReadValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    MonoClass* expected[] = { common.floatSingleArray, common.int32 };
    return CheckMethodParameters(method, klass, expected, 2, object) ? method : ScriptingMethodMono();
}

ScriptingMethodMono RenderImageFilterValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    MonoClass* renderTexture = GetCoreScriptingClasses().renderTexture;
    MonoClass* expected[] = { renderTexture, renderTexture };
    return CheckMethodParameters(method, klass, expected, 2, object) ? method : ScriptingMethodMono();
}

ScriptingMethodMono NetworkInstantiateValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    MonoClass* expected[] = { GetCoreScriptingClasses().networkMessageInfo };
    return CheckMethodParameters(method, klass, expected, 1, object) ? method : ScriptingMethodMono();
}

ScriptingMethodMono SerializeNetViewValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    MonoClass* expected[] = { core.bitStream, core.networkMessageInfo };
    const int count = scripting_method_get_argument_count(method) == 1 ? 1 : 2;
    return CheckMethodParameters(method, klass, expected, count, object) ? method : ScriptingMethodMono();
}

MonoScriptCache* MonoScriptCacheRegistry::FindAndRetain(const std::string& classId, uint32_t hash)
{
    Mutex::AutoLock lock(RegistryLock());
    CacheMap::iterator found = FindRegistered(classId, hash);
    if (found == Registry().end())
        return nullptr;
    found->second->m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    return found->second;
}

MonoScriptCache* MonoScriptCacheRegistry::RegisterOrAdopt(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(RegistryLock());
    CacheMap::iterator found = FindRegistered(cache->GetClassId(), cache->hash);
    if (found != Registry().end())
    {
        found->second->m_RefCount.fetch_add(1, std::memory_order_acq_rel);
        DestroyCache(cache);
        return found->second;
    }
    // The caller's share is the one it was built with; the registry adds its own.
    cache->m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    cache->m_Registered = true;
    Registry().emplace(cache->hash, cache);
    return cache;
}

void MonoScriptCacheRegistry::Retain(MonoScriptCache& cache)
{
    Mutex::AutoLock lock(RegistryLock());
    cache.m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void MonoScriptCacheRegistry::Release(MonoScriptCache& cache)
{
    Mutex::AutoLock lock(RegistryLock());
    const int previous = cache.m_RefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 1)
    {
        DestroyCache(&cache);
        return;
    }
    // Only the registry's share is left: drop the entry and that share with it.
    if (previous == 2 && cache.m_Registered)
    {
        CacheMap::iterator found = FindRegistered(cache.GetClassId(), cache.hash);
        if (found != Registry().end())
            Registry().erase(found);
        cache.m_Registered = false;
        cache.m_RefCount.store(0, std::memory_order_release);
        DestroyCache(&cache);
    }
}

size_t MonoScriptCacheRegistry::GetRegisteredCount()
{
    Mutex::AutoLock lock(RegistryLock());
    return Registry().size();
}

void MonoScriptCacheRegistry::Clear()
{
    Mutex::AutoLock lock(RegistryLock());
    CacheMap entries;
    entries.swap(Registry());
    for (auto& entry : entries)
    {
        entry.second->m_Registered = false;
        if (entry.second->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            DestroyCache(entry.second);
    }
}
