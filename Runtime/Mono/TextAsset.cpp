#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

void RegisterClass_TextAsset()
{
    TextAsset::RegisterClass();
}

TextAsset::TextAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

TextAsset::~TextAsset() = default;

bool TextAsset::SetScript(const VeltoStr& text, bool skipCheck)
{
    m_Script = text;
    if (skipCheck || GetMonoManagerPtr() == nullptr)
        return true;
    if (mono_string_new_wrapper(m_Script.c_str()) != nullptr)
        return true;
    VeltoStr sevenBit;
    sevenBit.reserve(text.size());
    for (char character : text)
        if (static_cast<unsigned char>(character) < 0x7F)
            sevenBit.push_back(character);
    m_Script = sevenBit;
    return true;
}

const VeltoStr& TextAsset::GetScriptClassName() const
{
    static const VeltoStr* s_Empty = new VeltoStr();
    return *s_Empty;
}
