#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"

// A legacy asset of shader program source. It loads and saves exactly as a text asset; its two
// own texts are filled only by SetCGProgram, which the player never calls.
class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset)

    CGProgram(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CGProgram() override;

    void SetCGProgram(const VeltoStr& text);
    const VeltoStr& GetCGProgram() const { return m_CGProgram; }
    const VeltoStr& GetScriptClassName() const override { return m_ScriptClassName; }
    void ThreadedCleanup() { }

private:
    VeltoStr m_CGProgram;
    VeltoStr m_ScriptClassName;
};

void RegisterClass_CGProgram();
