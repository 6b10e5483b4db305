#pragma once

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <map>
#include <vector>

namespace VeltoEngine
{
namespace CloudWebService
{
class CloudServiceHandler;
}
} // namespace VeltoEngine

// The player's online services (context slot 20): one handler a service type, made on the first
// request for it, each initialised one run once per frame.
class CloudWebServicesManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)

public:
    typedef VeltoEngine::CloudWebService::CloudServiceHandler Handler;

    CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CloudWebServicesManager() override;

    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // The handler of the type, made for the analytics and editor analytics types; null otherwise.
    Handler* GetCloudService(int type);
    void RegisterPlayerLoopHandler(Handler& handler);
    void UnregisterPlayerLoopHandler(Handler& handler);
    void RemoveCloudServiceHandler(Handler& handler);
    // Runs each listed handler; one that answers true leaves the list.
    void PlayerLoopHandler();
    void OnExitPlayMode();
    void OnDidReloadMonoDomain();
    // Closes and releases every handler.
    void ThreadedCleanup();

    size_t GetPlayerLoopHandlerCount() const { return m_PlayerLoopHandlers.size(); }

private:
    static void PlayerLoopHandlerStatic();
    static void OnExitPlayModeStatic();
    static void OnDidReloadMonoDomainStatic();

    std::map<int, Handler*> m_Handlers;
    std::vector<Handler*> m_PlayerLoopHandlers;
    bool m_CallbacksRegistered;
};

// The manager in slot 20, null when there is none.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
void RegisterClass_CloudWebServicesManager();
