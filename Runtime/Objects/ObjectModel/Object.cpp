#include "Runtime/Objects/ObjectModel/Object.h"

#include "Runtime/Objects/ObjectModel/EventManager.h"

Object::Object(MemLabelIdentifier label, ObjectCreationMode)
    : m_InstanceID(0)
    , m_Bits(0)
    , m_EventList(nullptr)
    , m_GCHandle(0)
    , m_CachedScriptingObject(nullptr)
{
    // The cached class id is written when the object receives its instance id.
    m_Bits = static_cast<uint32_t>(label) & kMemLabelMask;
}

Object::~Object() { }

void Object::MainThreadCleanup() { }

void Object::AwakeFromLoad(AwakeFromLoadMode) { }

void Object::AwakeFromLoadThreaded() { }

void Object::CheckConsistency() { }

void Object::Reset() { }

void Object::SmartReset() { }

const char* Object::GetName() const
{
    return "";
}

void Object::SetName(const char*) { }

bool Object::ShouldIgnoreInGarbageDependencyTracking()
{
    return false;
}

void Object::SetHideFlags(int flags)
{
    m_Bits = (m_Bits & ~(uint32_t(kHideFlagsMask) << kHideFlagsShift))
        | ((static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

size_t Object::GetRuntimeMemorySize() const
{
    return 0;
}

ClassIDType Object::GetClassIDVirtualInternal() const
{
    return kClassIDObject;
}

bool Object::GetNeedsPerObjectTypeTree() const
{
    return false;
}

// Object has no fields, so none of the transfer passes does anything at this level.
void Object::VirtualRedirectTransfer(StreamedBinaryWrite<false>&) { }
void Object::VirtualRedirectTransfer(StreamedBinaryRead<false>&) { }
void Object::VirtualRedirectTransfer(RemapPPtrTransfer&) { }
void Object::VirtualRedirectTransfer(ProxyTransfer&) { }
void Object::VirtualRedirectTransfer(StreamedBinaryRead<true>&) { }
void Object::VirtualRedirectTransfer(SafeBinaryRead&) { }
void Object::VirtualRedirectTransfer(StreamedBinaryWrite<true>&) { }

void Object::SetCachedScriptingObject(ScriptingObjectPtr wrapper)
{
    ScriptingObjectBridge* bridge = GetScriptingObjectBridge();
    if (wrapper != nullptr)
    {
        m_GCHandle = bridge != nullptr ? bridge->GCHandleNew(wrapper) : 0;
        m_CachedScriptingObject = wrapper;
        return;
    }
    if (m_CachedScriptingObject != nullptr)
    {
        if (bridge != nullptr)
        {
            bridge->SetCachedPtrOnScriptingWrapper(m_CachedScriptingObject, nullptr);
            if (m_GCHandle != 0)
                bridge->GCHandleFree(m_GCHandle);
        }
        m_GCHandle = 0;
        m_CachedScriptingObject = nullptr;
    }
}

void Object::SetupWeakHandle()
{
    ScriptingObjectBridge* bridge = GetScriptingObjectBridge();
    if (m_GCHandle == 0 || bridge == nullptr)
        return;
    const uint32_t weak = bridge->GCHandleWeakNew(bridge->GCHandleGetTarget(m_GCHandle));
    SetCachedScriptingObject(nullptr);
    m_GCHandle = weak;
}

bool Object::RevertWeakHandle()
{
    ScriptingObjectBridge* bridge = GetScriptingObjectBridge();
    if (m_GCHandle == 0 || bridge == nullptr)
        return false;
    ScriptingObjectPtr target = bridge->GCHandleGetTarget(m_GCHandle);
    bridge->GCHandleFree(m_GCHandle);
    m_GCHandle = 0;
    if (target == nullptr)
        return false;
    SetCachedScriptingObject(target);
    return true;
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= 1u << kPersistentShift;
    else
        m_Bits &= ~(1u << kPersistentShift);
}

void Object::SetCachedClassID(ClassIDType classID)
{
    // Ids above the 11-bit field cannot be cached; no registered class has one.
    m_Bits = (m_Bits & ~(uint32_t(kClassIDMask) << kClassIDShift))
        | ((static_cast<uint32_t>(classID) & kClassIDMask) << kClassIDShift);
}

void Object::CalculateCachedClassID(Object* object)
{
    object->SetCachedClassID(object->GetClassIDVirtualInternal());
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    m_EventList = GetEventManager().AddEvent(callback, userData, m_EventList);
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    m_EventList = GetEventManager().RemoveEvent(m_EventList, callback, userData);
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    return GetEventManager().HasEvent(m_EventList, callback, userData);
}

void Object::InvokeEvent(int eventType)
{
    GetEventManager().InvokeEvent(m_EventList, this, eventType);
}

void Object::RemoveAllEvents()
{
    if (m_EventList == nullptr)
        return;
    GetEventManager().RemoveEvent(m_EventList);
    m_EventList = nullptr;
}

bool CompareInstanceID(const Object* left, const Object* right)
{
    return left->GetInstanceID() < right->GetInstanceID();
}
