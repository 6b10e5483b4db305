#include "Runtime/Objects/NamedObject.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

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

VELTO_DEFINE_TRANSFER_REDIRECTS(NamedObject)

void NamedObject::RegisterClass()
{
    RegisterClassWithBase<NamedObject>();
}

void RegisterClass_NamedObject()
{
    Object::RegisterInitializeClassCallback(
        kClassIDNamedObject, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
}
