#include "Modules/Networking/MonoNetworkScriptRPC.h"

#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessageInfo.h"
#include "Modules/Networking/NetworkView.h"
#include "Modules/Networking/ScriptRPCParameters.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <vector>

namespace
{
// What one script offers for a call of the name.
enum RPCMethodLookup
{
    kScriptHasNoMethod,
    kScriptHasMethod,
    // The whole call fails: the script could not be loaded, or its method is not an RPC.
    kScriptFailsCall
};

RPCMethodLookup FindRPCMethod(
    const MonoBehaviour& script, const char* name, ScriptingMethodMono& method, Object* context)
{
    method = script.FindMethod(name);
    if (method.IsNull())
    {
        if (script.GetInstance() != nullptr)
            return kScriptHasNoMethod;
        NetworkError(context, "RPC call failed because the script couldn't be loaded. The function was '%s'.", name);
        return kScriptFailsCall;
    }
    MonoClass* attribute = GetCoreScriptingClasses().rpc;
    if (attribute == nullptr || !scripting_method_has_attribute(method, attribute))
    {
        NetworkError(context,
            "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the "
            "RPC attribute in front of the function declaration",
            name, script.GetScriptClassName().c_str());
        return kScriptFailsCall;
    }
    return kScriptHasMethod;
}

// The game object's scripts, in component order.
std::vector<MonoBehaviour*> ScriptsOf(const Velto::GameObject& object)
{
    std::vector<MonoBehaviour*> scripts;
    for (int index = 0; index < object.GetComponentCount(); ++index)
    {
        Velto::Component* component = object.GetComponentPtrAtIndex(index);
        if (component != nullptr && component->GetClassID() == kClassIDMonoBehaviour)
            scripts.push_back(static_cast<MonoBehaviour*>(component));
    }
    return scripts;
}

// Hands visit each script of the object that has the RPC method, with the method, in component
// order, until visit answers true. kScriptFailsCall as soon as a script fails the whole call,
// kScriptHasNoMethod when no script had the method.
template<class Visit>
RPCMethodLookup VisitRPCMethods(const Velto::GameObject& object, const char* name, Object* context, Visit visit)
{
    RPCMethodLookup result = kScriptHasNoMethod;
    for (MonoBehaviour* script : ScriptsOf(object))
    {
        ScriptingMethodMono method;
        const RPCMethodLookup lookup = FindRPCMethod(*script, name, method, context);
        if (lookup == kScriptFailsCall)
            return kScriptFailsCall;
        if (lookup == kScriptHasNoMethod)
            continue;
        result = kScriptHasMethod;
        if (visit(*script, method))
            break;
    }
    return result;
}

// The scripts of a hierarchy, from the root down: each game object's in component order, then
// its children's. Kept by reference, as the scripts called may destroy some of them.
void CollectHierarchyScripts(Velto::Transform& transform, std::vector<PPtr<MonoBehaviour>>& scripts)
{
    for (MonoBehaviour* script : ScriptsOf(transform.GetGameObject()))
        scripts.push_back(PPtr<MonoBehaviour>(script->GetInstanceID()));
    for (int child = 0; child < transform.GetChildrenCount(); ++child)
        CollectHierarchyScripts(transform.GetChild(child), scripts);
}

NetworkManager* ManagerOf(Object* context)
{
    if (context != nullptr && context->IsDerivedFrom(kClassIDNetworkView))
        if (NetworkManager* manager = static_cast<NetworkView*>(context)->GetManager())
            return manager;
    return GetNetworkManagerPtr();
}

// The sender as a player id: a player of the table, this peer itself when it called its own
// script, -1 otherwise.
int SenderPlayerID(const NetworkManager* manager, const SystemAddress& sender)
{
    if (manager == nullptr)
        return -1;
    const int player = manager->GetIndexFromSystemAddress(sender);
    if (player == -1 && sender == manager->GetPlayerAddress())
        return manager->GetPlayerID();
    return player;
}

NetworkMessageInfo MessageInfo(
    const NetworkManager* manager, const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp)
{
    NetworkMessageInfo info;
    info.timestamp = static_cast<double>(timestamp) / 1000.0;
    info.sender = SenderPlayerID(manager, sender);
    info.viewID = viewID;
    return info;
}

// Calls the script's method; a returned iterator starts a coroutine. False when it threw (the
// exception is logged with the script) or could not be called from this thread.
bool InvokeScriptMethod(MonoBehaviour& script, const ScriptingMethodMono& method, void** arguments)
{
    if (!scripting_thread_is_attached())
    {
        NetworkError(&script, "Thread is not attached to scripting runtime");
        return false;
    }
    MonoObject* exception = nullptr;
    MonoObject* returned = scripting_method_invoke(method, script.GetInstance(), arguments, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, script.GetInstanceID(), std::string());
        return false;
    }
    if (returned != nullptr)
        script.HandleCoroutineReturnValue(method, returned);
    return true;
}

// Reads the method's parameters from the stream's read position and calls it.
bool UnpackAndInvokeMethod(MonoBehaviour& script, const ScriptingMethodMono& method, RakNet::BitStream& stream,
    const NetworkMessageInfo& info, Object* context)
{
    // The values stay on the stack while the call runs, where the collector sees the managed ones.
    RPCValueSlot slots[kMaxRPCParameters] = {};
    void* arguments[kMaxRPCParameters] = {};
    if (!UnpackRPCArguments(method, stream, info, slots, arguments))
    {
        NetworkError(context,
            "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' "
            "of '%s'.",
            scripting_method_get_name(method), script.GetScriptClassName().c_str());
        return false;
    }
    return InvokeScriptMethod(script, method, arguments);
}
} // namespace

bool MonoNetworkScriptRPC::PackParameters(
    Velto::GameObject& object, const char* name, RakNet::BitStream& stream, void* arguments, Object* context)
{
    // Every script with the method must accept the arguments; the first one writes them.
    bool accepted = true;
    bool written = false;
    const RPCMethodLookup lookup = VisitRPCMethods(object, name, context,
        [&](MonoBehaviour&, const ScriptingMethodMono& method)
        {
            BitstreamPacker packer(stream, false);
            accepted = PackRPCArguments(method, static_cast<MonoArray*>(arguments), packer, !written, context);
            written = true;
            return !accepted;
        });
    if (lookup == kScriptHasNoMethod)
        NetworkError(context,
            "RPC call failed because the function '%s' does not exist in the any script attached to'%s'", name,
            object.GetName());
    return lookup == kScriptHasMethod && accepted;
}

bool MonoNetworkScriptRPC::UnpackAndInvoke(Velto::GameObject& object, const char* name, RakNet::BitStream& stream,
    const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp, Object* context)
{
    const NetworkMessageInfo info = MessageInfo(ManagerOf(context), sender, viewID, timestamp);
    const size_t start = stream.GetReadOffset();
    // The first script whose call succeeds takes it; one that fails lets the next try.
    bool invoked = false;
    const RPCMethodLookup lookup = VisitRPCMethods(object, name, context,
        [&](MonoBehaviour& script, const ScriptingMethodMono& method)
        {
            stream.SetReadOffset(start);
            invoked = UnpackAndInvokeMethod(script, method, stream, info, context);
            return invoked;
        });
    if (lookup == kScriptHasNoMethod)
        NetworkError(context, "RPC call failed because the function '%s' does not exist in any script attached to'%s'",
            name, object.GetName());
    return invoked;
}

bool MonoNetworkScriptRPC::SerializeNetworkView(
    Velto::Component& script, BitstreamPacker& packer, NetworkMessageInfo& info)
{
    if (script.GetClassID() != kClassIDMonoBehaviour || !script.GetGameObject().IsActive())
        return false;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(script);
    const ScriptingMethodMono* methods = behaviour.GetMethodTable();
    MonoClass* streamClass = GetCoreScriptingClasses().bitStream;
    if (behaviour.GetInstance() == nullptr || methods == nullptr || methods[kSerializeNetViewSlot].IsNull()
        || streamClass == nullptr)
        return false;
    // The stream reaches the packer only while the method runs: a script that keeps it gets the
    // null-reference exception from any later call.
    MonoObject* stream = scripting_object_new(streamClass);
    ScriptingObjectWithIntPtrField<BitstreamPacker> wrapper(stream);
    wrapper.SetPtr(&packer);
    void* arguments[] = { stream, &info };
    InvokeScriptMethod(behaviour, methods[kSerializeNetViewSlot], arguments);
    wrapper.SetPtr(nullptr);
    return packer.HasChanged();
}

void MonoNetworkScriptRPC::NetworkInstantiated(
    NetworkManager& manager, Velto::GameObject& clone, const SystemAddress& sender, uint64_t timestamp)
{
    Velto::Transform* root = clone.QueryComponentTransform();
    if (root == nullptr)
        return;
    std::vector<PPtr<MonoBehaviour>> scripts;
    CollectHierarchyScripts(*root, scripts);
    const NetworkMessageInfo info = MessageInfo(&manager, sender, NetworkViewID::GetUnassignedViewID(), timestamp);
    for (const PPtr<MonoBehaviour>& reference : scripts)
    {
        MonoBehaviour* script = reference.Resolve();
        if (script == nullptr)
            continue;
        if (script->GetInstance() == nullptr)
        {
            NetworkError(script, "Network instantiated object, %s, has a missing script component attached",
                script->GetGameObject().GetName());
            continue;
        }
        const ScriptingMethodMono* methods = script->GetMethodTable();
        if (methods == nullptr || methods[kNetworkInstantiateSlot].IsNull())
            continue;
        // The message carries nothing to read; a parameter other than the message info fails.
        RakNet::BitStream empty;
        UnpackAndInvokeMethod(*script, methods[kNetworkInstantiateSlot], empty, info, script);
    }
}

MonoNetworkScriptRPC& GetMonoNetworkScriptRPC()
{
    static MonoNetworkScriptRPC s_Scripts;
    return s_Scripts;
}

void InitializeNetworkScripting()
{
    SetNetworkScriptRPC(&GetMonoNetworkScriptRPC());
    RegisterMonoRPC(&RegisterRPC);
}

void CleanupNetworkScripting()
{
    if (GetNetworkScriptRPC() == &GetMonoNetworkScriptRPC())
        SetNetworkScriptRPC(nullptr);
    RegisterMonoRPC(nullptr);
}
