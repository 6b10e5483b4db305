#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/TransferFlags.h"

// A text or a block of bytes from the game's data; script assets derive from it.
class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject)

    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TextAsset() override;

    void AwakeFromLoad(AwakeFromLoadMode) override { }
    DECLARE_OBJECT_SERIALIZE()

    // Stores the text; unless the check is skipped, a text the runtime cannot make a managed
    // string of (not UTF-8) keeps only its bytes below 0x7F. Always true.
    virtual bool SetScript(const VeltoStr& text, bool skipCheck);
    virtual bool SetScript(const VeltoStr& text) { return SetScript(text, false); }
    virtual const VeltoStr& GetScriptClassName() const;

    void SetScriptDontDirty(const VeltoStr& text) { m_Script = text; }
    const VeltoStr& GetScript() const { return m_Script; }
    const VeltoStr& GetPathName() const { return m_PathName; }
    void SetPathName(const VeltoStr& path) { m_PathName = path; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script", kHideInEditorMask | 0x4000000);
        transfer.Align();
        transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
        transfer.Align();
    }

protected:
    VeltoStr m_PathName;
    VeltoStr m_Script;
};

void RegisterClass_TextAsset();
