#include "Modules/CloudWebServices/CloudWebServicesManager.h"

#include "Modules/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <algorithm>

IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)
IMPLEMENT_OBJECT_CLASS(CloudWebServicesManager)

CloudWebServicesManager::CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_CallbacksRegistered(true)
{
    GlobalCallbacks::Get().exitingPlayMode.Register(&OnExitPlayModeStatic);
    GlobalCallbacks::Get().managedDomainReloaded.Register(&OnDidReloadMonoDomainStatic);
    gPlayerLoopCallbacks.slots[kPlayerLoopCloudWebServicesUpdate] = &PlayerLoopHandlerStatic;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    ThreadedCleanup();
    if (gPlayerLoopCallbacks.slots[kPlayerLoopCloudWebServicesUpdate] == &PlayerLoopHandlerStatic)
        gPlayerLoopCallbacks.slots[kPlayerLoopCloudWebServicesUpdate] = nullptr;
}

CloudWebServicesManager::Handler* CloudWebServicesManager::GetCloudService(int type)
{
    std::map<int, Handler*>::iterator found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    if (type != Handler::kAnalytics && type != Handler::kEditorAnalytics)
        return nullptr;
    Handler* handler = VELTO_NEW(Handler, kMemCloudService)();
    m_Handlers[type] = handler;
    handler->SetServiceInfo(type);
    return handler;
}

void CloudWebServicesManager::RegisterPlayerLoopHandler(Handler& handler)
{
    m_PlayerLoopHandlers.push_back(&handler);
}

void CloudWebServicesManager::UnregisterPlayerLoopHandler(Handler& handler)
{
    m_PlayerLoopHandlers.erase(
        std::remove(m_PlayerLoopHandlers.begin(), m_PlayerLoopHandlers.end(), &handler), m_PlayerLoopHandlers.end());
}

void CloudWebServicesManager::RemoveCloudServiceHandler(Handler& handler)
{
    std::map<int, Handler*>::iterator found = m_Handlers.find(handler.GetServiceType());
    if (found != m_Handlers.end() && found->second == &handler)
        m_Handlers.erase(found);
    UnregisterPlayerLoopHandler(handler);
}

void CloudWebServicesManager::PlayerLoopHandler()
{
    // On a copy: a handler may leave the list, or close another, while it runs.
    const std::vector<Handler*> handlers = m_PlayerLoopHandlers;
    for (Handler* handler : handlers)
    {
        if (std::find(m_PlayerLoopHandlers.begin(), m_PlayerLoopHandlers.end(), handler) == m_PlayerLoopHandlers.end())
            continue;
        if (handler->PlayerLoopHandler())
            UnregisterPlayerLoopHandler(*handler);
    }
}

void CloudWebServicesManager::OnExitPlayMode()
{
    const std::map<int, Handler*> handlers = m_Handlers;
    for (const std::pair<const int, Handler*>& entry : handlers)
        entry.second->OnExitPlayMode();
}

void CloudWebServicesManager::OnDidReloadMonoDomain()
{
    const std::map<int, Handler*> handlers = m_Handlers;
    for (const std::pair<const int, Handler*>& entry : handlers)
        entry.second->OnDidReloadMonoDomain();
}

void CloudWebServicesManager::ThreadedCleanup()
{
    if (m_CallbacksRegistered)
    {
        GlobalCallbacks::Get().exitingPlayMode.Unregister(&OnExitPlayModeStatic);
        GlobalCallbacks::Get().managedDomainReloaded.Unregister(&OnDidReloadMonoDomainStatic);
        m_CallbacksRegistered = false;
    }
    const std::map<int, Handler*> handlers = m_Handlers;
    m_Handlers.clear();
    for (const std::pair<const int, Handler*>& entry : handlers)
    {
        entry.second->CloseService();
        entry.second->Release();
    }
    m_PlayerLoopHandlers.clear();
}

void CloudWebServicesManager::PlayerLoopHandlerStatic()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->PlayerLoopHandler();
}

void CloudWebServicesManager::OnExitPlayModeStatic()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->OnExitPlayMode();
}

void CloudWebServicesManager::OnDidReloadMonoDomainStatic()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->OnDidReloadMonoDomain();
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    Object* manager = GetManagerFromContext(kCloudWebServicesManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDCloudWebServicesManager)
        ? static_cast<CloudWebServicesManager*>(manager)
        : nullptr;
}

void RegisterClass_CloudWebServicesManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDCloudWebServicesManager, &CloudWebServicesManager::RegisterClass, nullptr, nullptr, nullptr);
}
