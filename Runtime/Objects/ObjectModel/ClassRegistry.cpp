// The class registry: class records by id and by name, the per-class start-up callbacks and the
// precomputed derivation bit map that makes every type test one bit test.
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{
struct CStringLess
{
    bool operator()(const char* left, const char* right) const { return strcmp(left, right) < 0; }
};

struct RegisterClassCallbackStruct
{
    Object::RegisterClassCallback* registerClass;
    Object::RegisterClassCallback* initClass;
    Object::RegisterClassCallback* postInitClass;
    Object::RegisterClassCallback* cleanupClass;
};

typedef std::map<ClassIDType, Object::RTTI, std::less<ClassIDType>,
    stl_allocator<std::pair<const ClassIDType, Object::RTTI>, kMemBaseObject>>
    RTTIMap;
typedef std::map<const char*, ClassIDType, CStringLess,
    stl_allocator<std::pair<const char* const, ClassIDType>, kMemBaseObject>>
    StringToClassIDMap;

struct ClassRegistryStorage
{
    RTTIMap rtti;
    // The same records by class id, for the look-up the production of every object makes (the
    // map's nodes never move). Ids outside the range are found in the map.
    Object::RTTI* byClassID[kMaxClassID] = {};
    StringToClassIDMap names;
    dynamic_bitset registeredIDs { kMemBaseObject };
    dynamic_bitset isDerivedFrom { kMemBaseObject };
    dynamic_array<RegisterClassCallbackStruct>* callbacks = nullptr;
    int maxClassID = 0;
};

ClassRegistryStorage* s_Registry = nullptr;

ClassRegistryStorage& Registry()
{
    // Registration may come before the start-up registry ran (tests, static users): create then.
    if (s_Registry == nullptr)
        BaseObjectManager::StaticInitialize(nullptr);
    return *s_Registry;
}

RegisterRuntimeInitializeAndCleanup s_BaseObjectManagerCallbacks(
    &BaseObjectManager::StaticInitialize, &BaseObjectManager::StaticDestroy, 0);
} // namespace

void BaseObjectManager::StaticInitialize(void*)
{
    if (s_Registry != nullptr)
        return;
    s_Registry = VELTO_NEW(ClassRegistryStorage, kMemBaseObject)();
    Object::StaticInitialize();
}

void BaseObjectManager::StaticDestroy(void*)
{
    if (s_Registry == nullptr)
        return;
    Object::StaticDestroy();
    if (s_Registry->callbacks != nullptr)
        VELTO_DELETE(s_Registry->callbacks, kMemBaseObject);
    VELTO_DELETE(s_Registry, kMemBaseObject);
}

void Object::RegisterClass()
{
    RegisterClass(kClassIDObject, -1, GetClassStringStatic(), sizeof(Object), nullptr, IsAbstract(), IsSealed());
}

void Object::RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int size,
    FactoryFunction* factory, bool isAbstract, bool isSealed)
{
    ClassRegistryStorage& registry = Registry();
    if (registry.rtti.find(classID) != registry.rtti.end())
        return;
    RTTI record;
    RTTIMap::iterator base = registry.rtti.find(baseClassID);
    record.base = base != registry.rtti.end() ? &base->second : nullptr;
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    record.isSealed = isSealed;
    record.isDeprecated = false;
    Object::RTTI* stored = &registry.rtti.insert(std::make_pair(classID, record)).first->second;
    if (classID >= 0 && classID < kMaxClassID)
        registry.byClassID[classID] = stored;
    // A second class of the same name takes the name over.
    registry.names[name] = classID;
}

void Object::RegisterInitializeClassCallback(ClassIDType classID, RegisterClassCallback* registerClass,
    RegisterClassCallback* initClass, RegisterClassCallback* postInitClass, RegisterClassCallback* cleanupClass)
{
    ClassRegistryStorage& registry = Registry();
    if (classID < 0)
        return;
    if (registry.callbacks == nullptr)
        registry.callbacks = VELTO_NEW(dynamic_array<RegisterClassCallbackStruct>, kMemBaseObject)(kMemBaseObject);
    dynamic_array<RegisterClassCallbackStruct>& callbacks = *registry.callbacks;
    if (callbacks.size() < static_cast<size_t>(classID) + 1)
        callbacks.resize_initialized(classID + 1, RegisterClassCallbackStruct { nullptr, nullptr, nullptr, nullptr });
    RegisterClassCallbackStruct& entry = callbacks[classID];
    if (entry.registerClass != nullptr || entry.initClass != nullptr || entry.postInitClass != nullptr
        || entry.cleanupClass != nullptr)
    {
        char message[512];
        snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique", classID);
        ErrorString(message);
    }
    entry = RegisterClassCallbackStruct { registerClass, initClass, postInitClass, cleanupClass };
}

void Object::InitializeAllClasses()
{
    ClassRegistryStorage& registry = Registry();
    if (registry.callbacks == nullptr)
        return;
    for (size_t i = 0; i < registry.callbacks->size(); ++i)
    {
        if (RegisterClassCallback* registerClass = (*registry.callbacks)[i].registerClass)
            registerClass();
    }

    registry.maxClassID = kMaxClassID;
    const int count = registry.maxClassID;
    registry.isDerivedFrom.resize(0);
    registry.isDerivedFrom.resize(static_cast<size_t>(count) * count, false);
    registry.registeredIDs.resize(0);
    registry.registeredIDs.resize(count, false);

    for (int derived = 0; derived < count; ++derived)
    {
        RTTIMap::iterator derivedRecord = registry.rtti.find(derived);
        const bool registered = derivedRecord != registry.rtti.end();
        registry.registeredIDs.set(derived, registered);
        if (!registered)
            continue;
        for (RTTIMap::iterator base = registry.rtti.begin(); base != registry.rtti.end(); ++base)
        {
            if (base->first < 0 || base->first >= count)
                continue;
            bool onChain = false;
            for (const RTTI* link = &derivedRecord->second; link != nullptr; link = link->base)
            {
                if (link == &base->second)
                {
                    onChain = true;
                    break;
                }
            }
            registry.isDerivedFrom.set(static_cast<size_t>(derived) * count + base->first, onChain);
        }
    }
}

namespace
{
void CallEachClass(Object::RegisterClassCallback* RegisterClassCallbackStruct::*which)
{
    ClassRegistryStorage& registry = Registry();
    if (registry.callbacks == nullptr)
        return;
    for (size_t i = 0; i < registry.callbacks->size(); ++i)
    {
        if (Object::RegisterClassCallback* callback = (*registry.callbacks)[i].*which)
            callback();
    }
}
} // namespace

void Object::CallInitializeClass()
{
    CallEachClass(&RegisterClassCallbackStruct::initClass);
}

void Object::CallPostInitializeClass()
{
    CallEachClass(&RegisterClassCallbackStruct::postInitClass);
}

void Object::CleanupAllClasses()
{
    ClassRegistryStorage& registry = Registry();
    if (registry.callbacks == nullptr)
        return;
    CallEachClass(&RegisterClassCallbackStruct::cleanupClass);
    VELTO_DELETE(registry.callbacks, kMemBaseObject);
}

Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    ClassRegistryStorage& registry = Registry();
    if (classID >= 0 && classID < kMaxClassID)
        return registry.byClassID[classID];
    RTTIMap::iterator found = registry.rtti.find(classID);
    return found != registry.rtti.end() ? &found->second : nullptr;
}

const char* Object::ClassIDToString(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr ? record->className : "";
}

int Object::StringToClassID(const char* name)
{
    ClassRegistryStorage& registry = Registry();
    if (name == nullptr)
        return -1;
    StringToClassIDMap::iterator found = registry.names.find(name);
    return found != registry.names.end() ? found->second : -1;
}

int Object::StringToClassIDCaseInsensitive(const char* name)
{
    if (name == nullptr)
        return -1;
    std::string wanted(name);
    for (char& c : wanted)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    ClassRegistryStorage& registry = Registry();
    for (StringToClassIDMap::iterator it = registry.names.begin(); it != registry.names.end(); ++it)
    {
        const char* candidate = it->first;
        size_t i = 0;
        for (; i < wanted.size() && candidate[i] != '\0'; ++i)
        {
            if (tolower(static_cast<unsigned char>(candidate[i])) != static_cast<unsigned char>(wanted[i]))
                break;
        }
        if (i == wanted.size() && candidate[i] == '\0')
            return it->second;
    }
    return -1;
}

int Object::GetSuperClassID(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr && record->base != nullptr ? record->base->classID : 0;
}

bool Object::IsClassIDSealed(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr && record->isSealed;
}

bool Object::IsClassIDDeprecated(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr && record->isDeprecated;
}

void Object::MarkDeprecated(int classID)
{
    if (RTTI* record = ClassIDToRTTI(classID))
        record->isDeprecated = true;
}

bool Object::IsDerivedFromClassID(int classID, int baseClassID)
{
    const ClassRegistryStorage* registry = s_Registry;
    if (registry == nullptr)
        return false;
    const int count = registry->maxClassID;
    if (classID < 0 || classID >= count || baseClassID < 0 || baseClassID >= count)
        return false;
    return registry->isDerivedFrom.test(static_cast<size_t>(classID) * count + baseClassID);
}

void Object::FindAllDerivedClasses(ClassIDType classID, dynamic_array<ClassIDType>& result, bool onlyNonAbstract)
{
    ClassRegistryStorage& registry = Registry();
    for (RTTIMap::iterator it = registry.rtti.begin(); it != registry.rtti.end(); ++it)
    {
        if (onlyNonAbstract && it->second.isAbstract)
            continue;
        if (IsDerivedFromClassID(it->first, classID))
            result.push_back(it->first);
    }
}

void Object::ValidateRegisteredClassID(ClassRegistrationContext&, int, const char*) { }

int Object::bitsRequired(int value)
{
    int bits = 0;
    for (unsigned remaining = static_cast<unsigned>(value); remaining != 0; remaining >>= 1)
        ++bits;
    return bits;
}
