#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <vector>

// A fresh manager in a context slot while a test runs: made at construction, then destroyed and
// the slot's former manager put back.
template<class T>
class ContextManagerForTest
{
public:
    ContextManagerForTest(int slot, ClassIDType classID)
        : m_Slot(slot)
        , m_Previous(GetManagerPtrFromContext(slot))
        , m_Manager(static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)))
    {
        SetManagerPtrInContext(slot, m_Manager);
    }
    ~ContextManagerForTest()
    {
        SetManagerPtrInContext(m_Slot, m_Previous);
        DestroySingleObject(m_Manager);
    }
    ContextManagerForTest(const ContextManagerForTest&) = delete;
    ContextManagerForTest& operator=(const ContextManagerForTest&) = delete;

    T* Get() const { return m_Manager; }
    T* operator->() const { return m_Manager; }

private:
    int m_Slot;
    Object* m_Previous;
    T* m_Manager;
};

// A component of class T made directly and attached to the game object, reset and awoken as code
// makes it: this process may hold a stand-in for T's class id, which producing by id would give.
template<class T>
T& AttachComponentMadeInPlace(Velto::GameObject& gameObject)
{
    T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(component);
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return *component;
}

// Takes the components (newest first) off their game objects and frees them, then empties the list.
inline void DestroyComponentsMadeInPlace(std::vector<Velto::Component*>& components)
{
    for (auto it = components.rbegin(); it != components.rend(); ++it)
    {
        Velto::Component* component = *it;
        component->MainThreadCleanup();
        if (component->GetGameObjectPtr() != nullptr)
            RemoveComponentFromGameObjectInternal(*component);
        Object::EraseObjectFromMap(component->GetInstanceID());
        VELTO_DELETE(component, kMemBaseObject);
    }
    components.clear();
}

// Objects a test makes directly (assets, managers), destroyed in reverse order when it goes.
class TestObjects
{
public:
    TestObjects() = default;
    ~TestObjects()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    TestObjects(const TestObjects&) = delete;
    TestObjects& operator=(const TestObjects&) = delete;

    template<class T>
    T* Make()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        return Keep(object);
    }
    template<class T>
    T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

private:
    std::vector<Object*> m_Objects;
};
