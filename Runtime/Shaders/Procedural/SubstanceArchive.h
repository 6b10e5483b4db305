#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"

// A procedural-material package: the packed graph data that its materials share.
class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject)

    SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Released data (after clean-up) transfers as no bytes.
        dynamic_array<uint8_t> released(kMemSubstance);
        transfer.Transfer(m_Data != nullptr ? m_Data->m_PackageData : released, "m_PackageData");
        transfer.Align();
    }

    SubstanceArchiveData* GetArchiveData() const { return m_Data; }

private:
    void ReleaseData();

    SubstanceArchiveData* m_Data;
};

void RegisterClass_SubstanceArchive();
