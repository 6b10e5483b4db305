#include "Fuzz/FuzzSupport.h"

#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void DiscardConsoleText(const char*, size_t) { }
} // namespace

void FuzzInitializeEngine()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    // Nothing is torn down at exit: a fuzzer stops wherever it stops, and what stays allocated is
    // reachable from these statics.
    MemoryManager::StaticInitialize();
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    if (SafeBinaryRead::GetConverterCount() == 0)
        InitializeStdConverters();
    if (std::getenv("VELTO_FUZZ_VERBOSE") == nullptr)
        SetConsoleOutputHook(DiscardConsoleText);
}

void FuzzInitializeClasses()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    // Without the initializers the script components would rebuild (and keep) their serialization
    // commands on every read.
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
}

void FuzzInitializeLoading()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    FileSystem::Start();
    GetFileSystem()->MountMemoryFileSystem();
    FuzzInitializeClasses();
}

void FuzzBeginBundleLoads()
{
    FuzzInitializeLoading();
    InitializeAsyncReadManager();
    static bool s_JobsStarted = false;
    if (!s_JobsStarted)
    {
        GetBackgroundJobQueue().Initialize();
        s_JobsStarted = true;
    }
    InitPathNamePersistentManager(2);
}

void FuzzEndBundleLoads()
{
    GetPersistentManager().IntegrateAllThreadedObjects();
    CleanupPersistentManager();
    // The cache's index thread ends with the caching manager; each input gets a fresh one.
    CleanupCachingManager();
}

void FuzzBeginInput()
{
    static bool s_Marked = false;
    static int s_Counter = 0;
    static size_t s_Objects = 0;
    const size_t objects = Object::GetLoadedObjectCount();
    if (!s_Marked)
    {
        s_Marked = true;
        s_Counter = Object::GetInstanceIDCounterForTests();
        s_Objects = objects;
        return;
    }
    if (objects > s_Objects)
    {
        std::fprintf(stderr, "fuzz: an input left %zu objects alive (%zu were alive before the first input)\n",
            objects - s_Objects, s_Objects);
        std::abort();
    }
    Object::SetInstanceIDCounterForTests(s_Counter);
}

namespace
{
template<class Reader>
void ReadStreamedWith(Object& object, const uint8_t* data, size_t size, TransferInstructionFlags flags = 0)
{
    MemoryCacheReader memory(data, size);
    Reader reader;
    reader.Init(flags, kMemBaseObject);
    reader.GetCachedReader().InitRead(memory, 0, size);
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
} // namespace

void FuzzReadObjectStreamed(Object& object, const uint8_t* data, size_t size, bool swap)
{
    if (swap)
        ReadStreamedWith<StreamedBinaryRead<true>>(object, data, size);
    else
        ReadStreamedWith<StreamedBinaryRead<false>>(object, data, size);
}

void FuzzReadObjectSafe(Object& object, const TypeTree& tree, const uint8_t* data, size_t size, int flags)
{
    MemoryCacheReader memory(data, size);
    SafeBinaryRead reader;
    reader.Init(
        tree.Root(), 0, static_cast<long long>(size), static_cast<TransferInstructionFlags>(flags), kMemBaseObject);
    reader.GetCachedReader().InitRead(memory, 0, size);
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void FuzzReadComponentFields(Object& object, const uint8_t* data, size_t size)
{
    // The component's link to its game object is the scene's business, not the stored fields'.
    const TransferInstructionFlags fieldsOnly = kDontReadObjectsFromDiskBeforeWriting;
    TypeTree tree;
    GenerateTypeTree(object, &tree, fieldsOnly);
    FuzzReadObjectSafe(object, tree, data, size, fieldsOnly);
    object.CheckConsistency();
}

void FuzzReadObjectInForm(Object& object, int form, const uint8_t* data, size_t size)
{
    if (form == kFuzzFormSafe)
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(object, &tree);
        FuzzReadObjectSafe(object, tree, data, size);
    }
    else
        FuzzReadObjectStreamed(object, data, size, form == kFuzzFormStreamedSwapped);
}

void FuzzReadComponentFieldsInForm(Object& object, int form, const uint8_t* data, size_t size)
{
    if (form == kFuzzFormSafe)
    {
        FuzzReadComponentFields(object, data, size);
        return;
    }
    const TransferInstructionFlags fieldsOnly = kDontReadObjectsFromDiskBeforeWriting;
    if (form == kFuzzFormStreamedSwapped)
        ReadStreamedWith<StreamedBinaryRead<true>>(object, data, size, fieldsOnly);
    else
        ReadStreamedWith<StreamedBinaryRead<false>>(object, data, size, fieldsOnly);
    object.CheckConsistency();
}

AudioManager* FuzzOfflineAudioManager()
{
    static AudioManager* s_Manager = []
    {
        FuzzInitializeLoading();
        if (GetManagerPtrFromContext(kTimeManager) == nullptr)
            SetManagerPtrInContext(
                kTimeManager, Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        AudioKitTest::SetOfflineOutput(true);
        AudioManager* manager = VELTO_NEW(AudioManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(manager);
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
        manager->CheckConsistency();
        manager->AwakeFromLoad(kDidLoadFromDisk);
        return manager;
    }();
    return s_Manager->GetFMODSystem() != nullptr ? s_Manager : nullptr;
}
