#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Object;

// The method slots of a script class, in table order; slot kMessageSlotBase + m holds the method
// of the engine message whose id is m.
enum ScriptMethodSlot
{
    kUpdateSlot = 0,
    kLateUpdateSlot = 1,
    kFixedUpdateSlot = 2,
    kAwakeSlot = 3,
    kPlainStartSlot = 4,
    kPlainMainSlot = 5,
    kRenderObjectSlot = 6,
    kEnableSlot = 7,
    kDisableSlot = 8,
    kDisableInternalSlot = 9,
    kCoroutineStartSlot = 10,
    kCoroutineMainSlot = 11,
    kRenderImageSlot = 12,
    kDrawGizmosSlot = 13,
    kGUISlot = 14,
    kValidatePropertiesSlot = 15,
    kSerializeNetViewSlot = 16,
    kNetworkInstantiateSlot = 17,
    kDestroySlot = 18,
    kAudioFilterReadSlot = 19,
    kDidApplyAnimationPropertiesSlot = 20,
    kFirstAnimatorSlot = 21,
    kLastAnimatorSlot = 27,
    kMessageSlotBase = 28,
    kMethodNameCount = 29
};

enum MonoScriptType
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNothingDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7
};

bool IsValidScriptType(int type);
std::string FormatScriptTypeError(int type, const std::string& className);

// Takes (method, class, object) and gives the method when its signature is acceptable.
typedef ScriptingMethodMono (*ValidateMethodCallback)(ScriptingMethodMono method, MonoClass* klass, Object* object);
void RegisterValidateMethodCallback(int slot, ValidateMethodCallback callback, const char* name);
const char* GetScriptMethodName(int slot);
typedef void (*RPCCallback)(const char* methodName);
void RegisterMonoRPC(RPCCallback callback);

struct CachedSerializationData;
typedef void (*DeleteSerializationDataCallback)(CachedSerializationData* data);
// The field-serialization side frees what it attached to a cache.
void SetDeleteCachedSerializationData(DeleteSerializationDataCallback callback);

// What the engine knows of one script class, shared by its script asset and every behaviour of
// the class. Counted: the registry holds one share while the cache is registered.
class MonoScriptCache
{
public:
    MonoScriptCache(const std::string& classId, MonoClass* klass);
    // Only the last Release destroys a cache.
    ~MonoScriptCache();

    void Retain();
    // The last share destroys the cache; the registry's share is dropped with the last holder.
    void Release();
    int RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    MonoClass* klass;
    std::vector<ScriptingMethodMono> methods;
    int scriptType;
    uint32_t hash;
    bool isStateMachineBehaviour;
    bool isSharedBetweenAnimators;
    std::atomic<CachedSerializationData*> serializationData;

    const std::string& GetClassId() const { return m_ClassId; }
    const ScriptingMethodMono& GetMethod(int slot) const;

private:
    friend class MonoScriptCacheRegistry;

    std::atomic<int> m_RefCount;
    std::string m_ClassId;
    bool m_Registered;
};

uint32_t GenerateMonoScriptCacheHash(const std::string& classId);
// The class's cache, found or built, with one share taken for the caller (finding and taking
// the share are one step, so a concurrent release cannot destroy the cache in between). kind is
// passed through unused; object names the context of the signature errors and may be null.
MonoScriptCache* FindOrCreateMonoScriptCache(MonoClass* klass, int kind, Object* object);
// Builds an unregistered cache with one share.
MonoScriptCache* CreateMonoScriptCache(const std::string& classId, MonoClass* klass, int kind, Object* object);

// Checks that a method has exactly count parameters, each accepting the expected class.
bool CheckMethodParameters(
    ScriptingMethodMono method, MonoClass* klass, MonoClass* const* expected, int count, Object* object);

ScriptingMethodMono AudioFilterReadValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object);
ScriptingMethodMono RenderImageFilterValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object);
ScriptingMethodMono NetworkInstantiateValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object);
ScriptingMethodMono SerializeNetViewValidateCallback(ScriptingMethodMono method, MonoClass* klass, Object* object);

// Live caches, by the hash of their class id and then by the id itself. Every count change of a
// registered cache happens under its lock, so finding and taking a share never races the release
// of the last share on another thread.
class MonoScriptCacheRegistry
{
public:
    // The registered cache of that id with one more share, or null.
    static MonoScriptCache* FindAndRetain(const std::string& classId, uint32_t hash);
    // Registers the cache (giving the registry its share) unless one of its id is registered
    // already; answers the cache the caller should hold, with the caller's share taken.
    static MonoScriptCache* RegisterOrAdopt(MonoScriptCache* cache);
    static void Retain(MonoScriptCache& cache);
    static void Release(MonoScriptCache& cache);
    static size_t GetRegisteredCount();
    // Drops the registry's share of every cache (the runtime goes away).
    static void Clear();
};
