#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Core/Strings/UnicodeConversion.h"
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
    // The runtime answers text it cannot convert with no string or an empty one, but lets some
    // broken sequences through (a lead byte before plain ASCII), which the validator catches.
    MonoString* managed = mono_string_new_wrapper(m_Script.c_str());
    const bool converts = managed != nullptr && (mono_string_length(managed) > 0 || m_Script.c_str()[0] == 0);
    if (converts && IsStringValidUTF8(m_Script.data(), m_Script.size()))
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
