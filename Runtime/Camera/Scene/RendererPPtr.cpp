#include "Runtime/Camera/Scene/RendererPPtr.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

Object* RendererPPtr::ResolveObject() const
{
    Object* object = InstanceIDToObject(m_InstanceID);
    return object != nullptr && object->IsDerivedFrom(kClassIDRenderer) ? object : nullptr;
}

BaseRenderer* RendererPPtr::ResolveRenderer() const
{
    return dynamic_cast<BaseRenderer*>(ResolveObject());
}
