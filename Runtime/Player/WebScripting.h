#pragma once

#include "Runtime/Core/ExportMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/WebMessage.h"

#include <string>
#include <vector>

namespace Velto
{
class GameObject;
}

// Hands a message to the scripts of a game object; the scripting layer installs it.
class WebMessageReceiver
{
public:
    // Calls the method on every script of the object that has it, with the argument as a managed
    // value; false when none has it.
    virtual bool SendMessage(Velto::GameObject& object, const char* methodName, const VariantValue& argument) = 0;

protected:
    ~WebMessageReceiver() { }
};
// Null removes it; without one, no object has a receiver.
void SetWebMessageReceiver(WebMessageReceiver* receiver);

// Messages for game objects that the host (or a native plug-in) sends from any thread; the player
// loop delivers them on the main thread once per frame. Also holds the outgoing text of external
// calls, which nothing on this platform reads.
class WebScripting
{
public:
    // Made on first use; lives until Destroy.
    static WebScripting& Get();
    static void Destroy();

    void AddSendMessages(int count, const WebMessage* messages);
    // Delivers every message queued so far, in arrival order. The queue is taken under the lock and
    // delivered without it, so a script never blocks a sender; messages queued meanwhile wait for
    // the next pass.
    void ProcessSendMessages();
    int GetQueuedMessageCount();

    void ExternalCall(const char* text);
    // Copies at most size - 1 characters and a terminator, then empties the text.
    void FetchExternalCalls(int size, char* buffer);
    int ExternalCallsLength();
    void ClearExternalCalls();

private:
    Mutex m_Mutex;
    std::string m_ExternalCalls;
    std::vector<WebMessage> m_Messages;
};

// Queues a message whose argument is the text; callable from any thread. A null name is treated
// as "" at delivery.
VELTO_EXPORT_C void VeltoSendMessage(const char* objectName, const char* methodName, const char* message);
