#pragma once

#include "Runtime/Core/Misc/AsyncOperation.h"

class Object;

enum UserAuthorization
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2
};

// Builds and removes the hidden dialog that asks the user. The object layer owns game objects and
// scripts, so it installs the implementation; without one no dialog can be shown.
class UserAuthorizationDialogFactory
{
public:
    virtual ~UserAuthorizationDialogFactory() { }
    // Makes the hidden game object with its dialog script; false when it cannot be made.
    virtual bool CreateDialog(int& gameObjectInstanceID, int& scriptInstanceID) = 0;
    // The dialog's script component, or null once it is gone.
    virtual Object* ResolveDialogScript(int scriptInstanceID) = 0;
    virtual void DestroyDialog(int gameObjectInstanceID) = 0;
};

void SetUserAuthorizationDialogFactory(UserAuthorizationDialogFactory* factory);

// Which permissions (webcam, microphone) the user granted, and the one request that may be
// waiting for the user's answer. Main thread only.
class UserAuthorizationManager
{
public:
    class UserAuthorizationManagerOperation : public AsyncOperation
    {
    public:
        bool IsDone() override;
        float GetProgress() override { return 0.0f; }
    };
    class UserAuthorizationManagerErrorOperation : public AsyncOperation
    {
    public:
        bool IsDone() override { return true; }
        float GetProgress() override { return 0.0f; }
    };

    // Both permissions are granted from the start on this platform.
    constexpr UserAuthorizationManager()
        : m_GrantedModes(kUserAuthorizationWebCam | kUserAuthorizationMicrophone)
        , m_RequestedModes(0)
        , m_PendingOperation(nullptr)
        , m_DialogGameObject(0)
        , m_DialogScript(0)
    {
    }

    // A new operation with one reference for the caller: done at once when every mode is granted
    // or another request is pending (which is logged), else pending until the dialog answers.
    AsyncOperation* RequestUserAuthorization(int modes);

    // The dialog's answer. Only the script of the dialog this manager made for the pending request
    // may answer (replierInstanceID is the calling script's instance id): the game's own scripts
    // cannot grant themselves a permission. Returns whether the reply was accepted. remember is
    // not used.
    bool ReplyToUserAuthorizationRequest(bool granted, bool remember, int replierInstanceID);

    void Reset();

    // With a request pending: the dialog's script component (the dialog is made on first call).
    // Without: removes any dialog and returns null.
    Object* GetAuthorizationDialog();

    bool HasUserAuthorization(int modes) const { return (m_GrantedModes & modes) == modes; }
    int GetAuthorizationRequestMode() const { return m_RequestedModes; }
    int GetGrantedModes() const { return m_GrantedModes; }

private:
    void DestroyDialog();

    int m_GrantedModes;
    int m_RequestedModes;
    AsyncOperation* m_PendingOperation;
    int m_DialogGameObject;
    int m_DialogScript;
};

UserAuthorizationManager& GetUserAuthorizationManager();
