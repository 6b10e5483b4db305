#include "Runtime/Objects/ObjectModel/NamedObject.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <cstring>

NamedObject::~NamedObject() { }

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

IMPLEMENT_OBJECT_CLASS(NamedObject)

void RegisterClass_NamedObject()
{
    Object::RegisterInitializeClassCallback(
        kClassIDNamedObject, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
}
