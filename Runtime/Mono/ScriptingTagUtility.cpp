#include "Runtime/Mono/ScriptingTagUtility.h"

#include "Runtime/Core/Strings/UnicodeConversion.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ICallString.h"

namespace
{
const int kTagNameBufferSize = 1024;

// The tag's number, or -1 with the UTF-8 name left in `name` for the message. Everything with a
// destructor ends here, before the caller raises.
int LookUpTag(const ICallString& tagName, char (&name)[kTagNameBufferSize])
{
    std::string text;
    ConvertUTF16toUTF8(tagName.GetUTF16(), static_cast<size_t>(tagName.Length()), text);
    snprintf(name, sizeof(name), "%s", text.c_str());
    return GetTagManager().StringToTag(text.c_str());
}
} // namespace

ICallString MakeICallString(MonoString* string)
{
    if (string == nullptr)
        return ICallString();
    ICallString result(reinterpret_cast<const uint16_t*>(mono_string_chars(string)), mono_string_length(string));
    result.managedString = string;
    return result;
}

int ExtractTagThrowing(const ICallString& tagName)
{
    if (tagName.IsNull())
    {
        Scripting::RaiseNullException("Tag: tag name is null.");
        return -1;
    }
    char name[kTagNameBufferSize];
    const int tag = LookUpTag(tagName, name);
    if (tag < 0)
        Scripting::RaiseMonoException("Tag: %s is not defined.", name);
    return tag;
}
