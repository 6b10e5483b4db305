// The saved-preferences reader: the whole input is the text of a "PlayerPrefs" file (it lies in
// writable storage, so anything may be there: bad XML, huge numbers, invalid Base64, odd type
// names). It is loaded into a store that already holds values; a file that does not load must
// leave the store exactly as it was. Whatever loaded is written back, and the writer's text must
// load again.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Player/XmlOptions.h"

#include <cstdlib>
#include <string>

namespace
{
XmlOptions MakeStoreWithValues()
{
    XmlOptions options;
    options.SetInt("kept int", 7);
    options.SetString("kept string", "kept <string>");
    return options;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    // The reader takes text: the input up to its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);

    XmlOptions options = MakeStoreWithValues();
    const std::string before = options.GetAsString();
    if (!options.Load(text.c_str()))
    {
        if (options.GetAsString() != before)
            std::abort(); // a file that did not load changed the store
        return 0;
    }
    // Loading leaves the modified flag as it was (set by the values above).
    if (!options.GetModified())
        std::abort();

    XmlOptions reread;
    if (!reread.Load(options.GetAsString().c_str()))
        std::abort(); // the writer's own text must load
    if (reread.GetModified())
        std::abort();
    return 0;
}
