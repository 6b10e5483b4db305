#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

IMPLEMENT_OBJECT_CLASS(CGProgram)

CGProgram::CGProgram(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextAsset(label, mode)
{
}

CGProgram::~CGProgram()
{
    ThreadedCleanup();
}

void CGProgram::SetCGProgram(const VeltoStr& text)
{
    m_CGProgram = text;
    const std::string last = GetLastPathNameComponent(text.c_str(), text.size());
    m_ScriptClassName = VeltoStr(last.c_str(), last.size());
}

void RegisterClass_CGProgram()
{
    CGProgram::RegisterClass();
}
