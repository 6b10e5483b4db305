#include "Runtime/Bindings/BindingTypes.h"

#include "Runtime/Core/Strings/UnicodeConversion.h"

namespace
{
const int kDirectCopyLimit = 256;
}

std::string ICallStringToUTF8(const ICallString& text)
{
    std::string result;
    if (text.IsNull())
        return result;
    const uint16_t* units = text.GetUTF16();
    const int length = text.Length();
    if (length <= kDirectCopyLimit)
    {
        bool ascii = true;
        for (int index = 0; index < length && ascii; ++index)
            ascii = units[index] < 0x80;
        if (ascii)
        {
            result.resize(static_cast<size_t>(length));
            for (int index = 0; index < length; ++index)
                result[static_cast<size_t>(index)] = static_cast<char>(units[index]);
            return result;
        }
    }
    ConvertUTF16toUTF8(units, static_cast<size_t>(length), result);
    return result;
}

MonoString* ScriptingStringFromUTF8(const std::string& text)
{
    return MonoStringNewLength(text.data(), text.size());
}
