#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(SubstanceArchive)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

SubstanceArchive::SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Data(VELTO_NEW(SubstanceArchiveData, kMemSubstance)(kMemSubstance))
{
}

SubstanceArchive::~SubstanceArchive()
{
    ReleaseData();
}

void SubstanceArchive::ReleaseData()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
}

void SubstanceArchive::MainThreadCleanup()
{
    ReleaseData();
    Super::MainThreadCleanup();
}

void SubstanceArchive::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_Data != nullptr)
        m_Data->archive.SetInstanceID(GetInstanceID());
}

void RegisterClass_SubstanceArchive()
{
    SubstanceArchive::RegisterClass();
}
