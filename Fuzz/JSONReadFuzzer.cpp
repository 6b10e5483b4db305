// The JSON reader: the whole input is JSON text from outside (a download or a file). It is parsed
// (iteratively, refused past the nesting limit) and read into a record holding every value type
// with a JSON shape, arrays of them and references. Whatever was read is written again, and the
// writer's text must parse and read back to the same text.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/JSONFuzzRecord.h"
#include "Modules/JSONSerialize/JSONRead.h"
#include "Modules/JSONSerialize/JSONWrite.h"

#include <cstdlib>
#include <string>

namespace
{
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
