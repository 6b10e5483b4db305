// The JSON reader: the whole input is JSON text from outside (a download or a file). It is parsed
// (iteratively, refused past the nesting limit) and read into a record holding every value type
// with a JSON shape, arrays of them and references. Whatever was read is written again, and the
// writer's text must parse and read back to the same text. Every number the parser takes must
// read as the C library reads its text, correctly rounded.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/JSONFuzzRecord.h"
#include "Modules/JSONSerialize/JSONNumberText.h"
#include "Modules/JSONSerialize/JSONRead.h"
#include "Modules/JSONSerialize/JSONWrite.h"

#include <rapidjson/reader.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace
{
// What the reader's number step handed on for one text.
struct ReadNumber
{
    enum Kind
    {
        kUnsigned,
        kSigned,
        kDouble
    };
    Kind kind = kDouble;
    uint64_t u = 0;
    int64_t i = 0;
    double d = 0.0;

    bool Uint(unsigned value) { return Unsigned(value); }
    bool Uint64(uint64_t value) { return Unsigned(value); }
    bool Int(int value) { return Signed(value); }
    bool Int64(int64_t value) { return Signed(value); }
    bool Double(double value)
    {
        kind = kDouble;
        d = value;
        return true;
    }
    bool Unsigned(uint64_t value)
    {
        kind = kUnsigned;
        u = value;
        return true;
    }
    bool Signed(int64_t value)
    {
        kind = kSigned;
        i = value;
        return true;
    }
};

// Reads each number text of the parse as the reader does and as the C library does in the "C"
// locale (whatever the process's locale), and stops the run where they differ.
struct NumberChecker : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NumberChecker>
{
    int depth = 0;

    // Nesting is refused where the reader refuses it, which bounds the parse's recursion.
    bool StartObject() { return ++depth <= JSONRead::kMaxDepth; }
    bool EndObject(rapidjson::SizeType) { return --depth >= 0; }
    bool StartArray() { return ++depth <= JSONRead::kMaxDepth; }
    bool EndArray(rapidjson::SizeType) { return --depth >= 0; }

    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        static const locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        const std::string number(text, length);
        ReadNumber read;
        HandleJSONNumberText(read, number.data(), number.size());
        errno = 0;
        bool same = false;
        if (read.kind == ReadNumber::kDouble)
        {
            const double expected = strtod_l(number.c_str(), nullptr, s_CLocale);
            same = std::memcmp(&expected, &read.d, sizeof(expected)) == 0;
        }
        else if (read.kind == ReadNumber::kUnsigned)
            same = strtoull_l(number.c_str(), nullptr, 10, s_CLocale) == read.u && errno == 0;
        else
            same = strtoll_l(number.c_str(), nullptr, 10, s_CLocale) == read.i && errno == 0;
        if (!same)
            std::abort(); // a number read otherwise than its correctly rounded value
        return true;
    }
};

void CheckNumbers(const uint8_t* data, size_t size)
{
    // Parsed in place and recursively, as the reader parses: a parse that copies strings or keeps
    // its states pushes onto the library's stack before it has one, which the library does through
    // arithmetic on a null pointer.
    std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::InsituStringStream stream(&text[0]);
    NumberChecker checker;
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, checker);
}

std::string WriteRecord(JSONFuzzRecord& record)
{
    JSONWrite writer(0);
    record.Transfer(writer);
    VeltoStr text;
    writer.OutputToString(text, false);
    return std::string(text.c_str(), text.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    CheckNumbers(data, size);
    // Parsed in place like JsonUtility's text, and by copying with an explicit length.
    std::string text(reinterpret_cast<const char*>(data), size);
    JSONFuzzRecord record;
    {
        JSONRead reader(&text[0], text.size(), 0, kMemDefault, true);
        if (reader.HasParseError())
            return 0;
        record.Transfer(reader);
    }
    std::string copy(reinterpret_cast<const char*>(data), size);
    JSONRead copying(&copy[0], copy.size(), 0, kMemDefault, false);
    if (copying.HasParseError())
        std::abort(); // the two ways of parsing disagree
    JSONFuzzRecord second;
    second.Transfer(copying);

    std::string written = WriteRecord(record);
    JSONFuzzRecord again;
    {
        JSONRead reader(&written[0], written.size(), 0, kMemDefault, false);
        if (reader.HasParseError())
            std::abort(); // the writer's own text must parse
        again.Transfer(reader);
    }
    if (WriteRecord(again) != WriteRecord(record))
        std::abort(); // what was written did not read back
    return 0;
}
