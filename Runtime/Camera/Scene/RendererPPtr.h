#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"

class BaseRenderer;

// A stored reference to a renderer component, written as "PPtr<Renderer>". The renderer classes
// live above this layer, so holders keep the id and resolve it to the renderer's render face.
class RendererPPtr
{
public:
    RendererPPtr()
        : m_InstanceID(0)
    {
    }
    explicit RendererPPtr(int instanceID)
        : m_InstanceID(instanceID)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    // The renderer component, loading it from its file when needed; null when there is none.
    Object* ResolveObject() const;
    // Its render face; null when the id names no renderer.
    BaseRenderer* ResolveRenderer() const;

private:
    int m_InstanceID;
};

template<>
struct SerializeTraits<RendererPPtr>
{
    typedef RendererPPtr value_type;
    static const char* GetTypeString(const void*) { return "PPtr<Renderer>"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 12; }
    template<typename TransferFunction>
    static void Transfer(RendererPPtr& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
