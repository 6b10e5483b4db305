#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace
{
const int kAsciiFastPathUnits = 256;
const int kManagedFormatBufferSize = 5120;

// Bytes 1 to 127 only: zeros and multi-byte sequences take the runtime's own conversion.
bool IsPlainAscii(const char* text, size_t length)
{
    for (size_t index = 0; index < length; ++index)
    {
        const unsigned char byte = static_cast<unsigned char>(text[index]);
        if (byte == 0 || byte > 127)
            return false;
    }
    return true;
}

MonoString* OrEmpty(MonoString* string)
{
    return string != nullptr ? string : mono_string_new_len(mono_domain_get(), "", 0);
}
} // namespace

MonoString* MonoStringNew(const char* utf8)
{
    return OrEmpty(utf8 != nullptr ? mono_string_new_wrapper(utf8) : nullptr);
}

MonoString* MonoStringNew(const std::string& utf8)
{
    return MonoStringNewLength(utf8.data(), utf8.size());
}

MonoString* MonoStringNewUTF16(const uint16_t* utf16)
{
    if (utf16 == nullptr)
        return OrEmpty(nullptr);
    return OrEmpty(mono_string_from_utf16(const_cast<mono_unichar2*>(reinterpret_cast<const mono_unichar2*>(utf16))));
}

MonoString* MonoStringNewLength(const char* utf8, size_t length)
{
    // Plain ASCII text, as most stored strings are, widens straight into a new string: the
    // runtime's conversion allocates and frees a buffer of its own for every string.
    if (utf8 != nullptr && length <= static_cast<size_t>(INT32_MAX) && IsPlainAscii(utf8, length))
    {
        if (MonoString* string = mono_string_new_size(mono_domain_get(), static_cast<int32_t>(length)))
        {
            mono_unichar2* units = mono_string_chars(string);
            for (size_t index = 0; index < length; ++index)
                units[index] = static_cast<unsigned char>(utf8[index]);
            return string;
        }
    }
    // The runtime refuses text that is not valid UTF-8 with null.
    return OrEmpty(mono_string_new_len(mono_domain_get(), utf8 != nullptr ? utf8 : "", static_cast<unsigned>(length)));
}

MonoString* scripting_string_new(const char* utf8)
{
    return MonoStringNew(utf8);
}
MonoString* scripting_string_new(const uint16_t* utf16)
{
    return MonoStringNewUTF16(utf16);
}
MonoString* scripting_string_new(const char* utf8, size_t length)
{
    return MonoStringNewLength(utf8, length);
}

MonoString* MonoStringFormat(const char* format, ...)
{
    char buffer[kManagedFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return MonoStringNew(buffer);
}

bool IsUtf16InAsciiRange(const uint16_t* units, int count)
{
    for (int index = 0; index < count; ++index)
    {
        if (units[index] > 127)
            return false;
    }
    return true;
}

bool FastTestAndConvertUtf16ToAscii(char* destination, const uint16_t* units, int count)
{
    for (int index = 0; index < count; ++index)
    {
        if (units[index] > 127)
            return false;
        destination[index] = static_cast<char>(units[index]);
    }
    return true;
}

void fastUtf16ToAscii(char* destination, const uint16_t* units, int count)
{
    for (int index = 0; index < count; ++index)
        destination[index] = static_cast<char>(units[index]);
}

std::string MonoStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    const uint16_t* units = reinterpret_cast<const uint16_t*>(mono_string_chars(string));
    if (length <= kAsciiFastPathUnits)
    {
        char buffer[kAsciiFastPathUnits];
        if (FastTestAndConvertUtf16ToAscii(buffer, units, length))
            return std::string(buffer, static_cast<size_t>(length));
    }
    char* utf8 = mono_string_to_utf8(string);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

std::string scripting_cpp_string_for(MonoString* string)
{
    return MonoStringToCpp(string);
}

std::string MonoStringToCppChecked(MonoObject* object)
{
    if (object == nullptr || mono_object_get_class(object) != mono_get_string_class())
        return std::string();
    return MonoStringToCpp(reinterpret_cast<MonoString*>(object));
}

std::string SimpleGetExceptionString(MonoObject* exception)
{
    if (exception == nullptr)
        return std::string();
    MonoClass* klass = mono_object_get_class(exception);
    if (klass == nullptr)
        return std::string();
    MonoMethod* toString = mono_class_get_method_from_name(mono_get_exception_class(), "ToString", 0);
    if (toString == nullptr)
        return std::string();
    if (!scripting_thread_is_attached())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return std::string();
    }
    MonoObject* thrown = nullptr;
    MonoObject* text
        = mono_runtime_invoke(mono_object_get_virtual_method(exception, toString), exception, nullptr, &thrown);
    if (thrown != nullptr || text == nullptr)
        return std::string();
    return MonoStringToCpp(reinterpret_cast<MonoString*>(text));
}
