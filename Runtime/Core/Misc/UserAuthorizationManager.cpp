#include "Runtime/Core/Misc/UserAuthorizationManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Constant-initialised: nothing runs at load and the manager is usable from any static user.
UserAuthorizationManager gUserAuthorizationManager;
UserAuthorizationDialogFactory* s_DialogFactory = nullptr;
} // namespace

UserAuthorizationManager& GetUserAuthorizationManager()
{
    return gUserAuthorizationManager;
}

void SetUserAuthorizationDialogFactory(UserAuthorizationDialogFactory* factory)
{
    s_DialogFactory = factory;
}

bool UserAuthorizationManager::UserAuthorizationManagerOperation::IsDone()
{
    return GetUserAuthorizationManager().GetAuthorizationRequestMode() == 0;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int modes)
{
    if (m_RequestedModes != 0)
    {
        DebugStringToFile("A RequestUserAuthorization is already pending.", 0, __FILE__, __LINE__, kLogModeError);
        return VELTO_NEW(UserAuthorizationManagerErrorOperation, kMemDefault)();
    }
    if (HasUserAuthorization(modes))
        return VELTO_NEW(UserAuthorizationManagerErrorOperation, kMemDefault)();

    m_RequestedModes = modes;
    m_PendingOperation = VELTO_NEW(UserAuthorizationManagerOperation, kMemDefault)();
    m_PendingOperation->Retain();
    return m_PendingOperation;
}

bool UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool, int replierInstanceID)
{
    // A reply counts only when it comes from the dialog shown for the pending request; anything
    // else (a script answering its own request) changes nothing.
    if (m_RequestedModes == 0 || m_DialogScript == 0 || replierInstanceID != m_DialogScript)
    {
        DebugStringToFile(
            "ReplyToUserAuthorizationRequest ignored: only the authorization dialog can answer a request.", 0, __FILE__,
            __LINE__, kLogModeWarning);
        return false;
    }

    if (granted)
        m_GrantedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    if (m_PendingOperation != nullptr)
    {
        AsyncOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->InvokeCoroutine();
        operation->Release();
    }
    return true;
}

void UserAuthorizationManager::Reset()
{
    m_GrantedModes = kUserAuthorizationWebCam | kUserAuthorizationMicrophone;
    if (m_PendingOperation != nullptr)
        m_PendingOperation->Release();
    m_PendingOperation = nullptr;
    m_RequestedModes = 0;
}

void UserAuthorizationManager::DestroyDialog()
{
    if (m_DialogGameObject != 0 && s_DialogFactory != nullptr)
        s_DialogFactory->DestroyDialog(m_DialogGameObject);
    m_DialogGameObject = 0;
    m_DialogScript = 0;
}

Object* UserAuthorizationManager::GetAuthorizationDialog()
{
    if (m_RequestedModes == 0)
    {
        DestroyDialog();
        return nullptr;
    }
    if (s_DialogFactory == nullptr)
        return nullptr;

    Object* script = m_DialogScript != 0 ? s_DialogFactory->ResolveDialogScript(m_DialogScript) : nullptr;
    if (script != nullptr)
        return script;
    // Gone (for example with an unloaded scene) or never made: make a fresh one.
    DestroyDialog();
    int gameObject = 0;
    int scriptID = 0;
    if (!s_DialogFactory->CreateDialog(gameObject, scriptID))
        return nullptr;
    m_DialogGameObject = gameObject;
    m_DialogScript = scriptID;
    return s_DialogFactory->ResolveDialogScript(scriptID);
}
