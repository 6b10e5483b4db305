// The reader's constructors: the parse of the whole text into the document. It compiles on its
// own, outside the engine's eight-file units: in a unit that large the compiler stops inlining
// the parser's small steps (the blank skipping between tokens among them), and the same parse
// took a sixteenth more instructions there.
#include "Modules/JSONSerialize/JSONRead.h"

#include "Modules/JSONSerialize/JSONDepthLimitedHandler.h"
#include "Runtime/Serialization/CacheReaderBase.h"

#include <rapidjson/reader.h>

#include <algorithm>

namespace
{
// The parser recurses once a level, but the depth-limited handler refuses a level past kMaxDepth
// before the parser descends into it: a document at the limit holds about 33 KB of the optimised
// parser's frames on the stack, where the iterative parser would cost every document a sixth more
// time. The grammar is plain JSON: NaN and the infinities are no JSON numbers, so text holding
// them is a parse error. Numbers come to the handler as their text, which reads each to the
// double nearest it (JSONNumberText.h), so the writer's shortest text of a double reads back to
// the same bits.
const unsigned kJSONParseFlags = rapidjson::kParseNumbersAsStringsFlag;
const size_t kJSONParseStackCapacity = 1024;

} // namespace

// Every text is parsed in place, where numbers come to the handler as their text at no cost; a
// text the caller keeps is copied first, and the document's strings then point into the copy.
JSONRead::JSONRead(char* text, size_t length, TransferInstructionFlags flags, MemLabelIdentifier label, bool inSitu)
    : m_SavedFields(kMemTempAlloc)
    , m_OpenGroups(kMemTempAlloc)
    , m_OwnText(kMemTempAlloc)
{
    Init(flags, label);
    if (text != nullptr && inSitu)
        ParseInPlace(text);
    else
    {
        if (text != nullptr)
            m_OwnText.assign(text, text + length);
        ParseOwnText();
    }
    m_CurrentNode = &m_Document;
}

JSONRead::JSONRead(
    CacheReaderBase& reader, size_t start, size_t end, TransferInstructionFlags flags, MemLabelIdentifier label)
    : m_SavedFields(kMemTempAlloc)
    , m_OpenGroups(kMemTempAlloc)
    , m_OwnText(kMemTempAlloc)
{
    Init(flags, label);
    // The text ends where the cached bytes end or first fail to read: read a block at a time, so
    // each block is locked once.
    const size_t blockSize = reader.GetCacheSize();
    for (size_t at = start; at < end;)
    {
        const size_t size = std::min(blockSize - at % blockSize, end - at);
        const size_t old = m_OwnText.size();
        m_OwnText.resize_uninitialized(old + size);
        if (!ReadFileCache(reader, m_OwnText.data() + old, at, size))
        {
            m_OwnText.resize_uninitialized(old);
            break;
        }
        at += size;
    }
    ParseOwnText();
    m_CurrentNode = &m_Document;
}

void JSONRead::ParseOwnText()
{
    m_OwnText.push_back('\0');
    ParseInPlace(m_OwnText.data());
}

void JSONRead::ParseInPlace(char* text)
{
    rapidjson::InsituStringStream stream(text);
    Parse<rapidjson::InsituStringStream, kJSONParseFlags | rapidjson::kParseInsituFlag>(stream);
}

template<class Stream, unsigned kFlags>
void JSONRead::Parse(Stream& stream)
{
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> reader(
        nullptr, kJSONParseStackCapacity);
    auto generator = [&](JSONDocument& document)
    {
        JSONDepthLimitedHandler<JSONDocument> handler { document, 0, JSONRead::kMaxDepth };
        m_ParseResult = reader.template Parse<kFlags>(stream, handler);
        return !m_ParseResult.IsError();
    };
    m_Document.Populate(generator);
}
