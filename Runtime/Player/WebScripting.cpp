#include "Runtime/Player/WebScripting.h"

#include "Runtime/Core/ExportMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
// The host may send its first message from its own thread before the main thread asks for the
// queue, so creation is guarded: two first callers must not make two queues.
std::atomic<WebScripting*> s_WebScripting { nullptr };
std::mutex s_WebScriptingCreation;
WebMessageReceiver* s_Receiver = nullptr;

void DeliverMessage(const WebMessage& message)
{
    Velto::Transform* transform = Velto::FindActiveTransformWithPath(message.objectName.c_str());
    if (transform == nullptr)
    {
        printf_console("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    if (s_Receiver == nullptr
        || !s_Receiver->SendMessage(transform->GetGameObject(), message.methodName.c_str(), message.argument))
        printf_console("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
            message.methodName.c_str());
}
} // namespace

void SetWebMessageReceiver(WebMessageReceiver* receiver)
{
    s_Receiver = receiver;
}

WebScripting& WebScripting::Get()
{
    if (WebScripting* existing = s_WebScripting.load(std::memory_order_acquire))
        return *existing;
    std::lock_guard<std::mutex> lock(s_WebScriptingCreation);
    WebScripting* instance = s_WebScripting.load(std::memory_order_relaxed);
    if (instance == nullptr)
    {
        instance = new WebScripting();
        s_WebScripting.store(instance, std::memory_order_release);
    }
    return *instance;
}

void WebScripting::Destroy()
{
    std::lock_guard<std::mutex> lock(s_WebScriptingCreation);
    delete s_WebScripting.exchange(nullptr);
}

void WebScripting::AddSendMessages(int count, const WebMessage* messages)
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < count; ++i)
        m_Messages.push_back(messages[i]);
}

void WebScripting::ProcessSendMessages()
{
    std::vector<WebMessage> taken;
    {
        Mutex::AutoLock lock(m_Mutex);
        taken.swap(m_Messages);
    }
    for (const WebMessage& message : taken)
        DeliverMessage(message);
}

int WebScripting::GetQueuedMessageCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return static_cast<int>(m_Messages.size());
}

void WebScripting::ExternalCall(const char* text)
{
    Mutex::AutoLock lock(m_Mutex);
    if (text != nullptr)
        m_ExternalCalls += text;
}

void WebScripting::FetchExternalCalls(int size, char* buffer)
{
    Mutex::AutoLock lock(m_Mutex);
    if (buffer == nullptr || size <= 0)
        return;
    const size_t copied = std::min(m_ExternalCalls.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, m_ExternalCalls.data(), copied);
    buffer[copied] = '\0';
    m_ExternalCalls.clear();
}

int WebScripting::ExternalCallsLength()
{
    Mutex::AutoLock lock(m_Mutex);
    return static_cast<int>(m_ExternalCalls.size());
}

void WebScripting::ClearExternalCalls()
{
    Mutex::AutoLock lock(m_Mutex);
    m_ExternalCalls.clear();
}

VELTO_EXPORT_C void VeltoSendMessage(const char* objectName, const char* methodName, const char* message)
{
    WebMessage queued;
    queued.objectName = SimpleString(objectName);
    queued.methodName = SimpleString(methodName);
    queued.argument.type = VariantValue::kString;
    queued.argument.intValue = -1;
    queued.argument.floatValue = -1.0f;
    queued.argument.stringValue = SimpleString(message, message != nullptr ? std::strlen(message) : 0);
    WebScripting::Get().AddSendMessages(1, &queued);
}
