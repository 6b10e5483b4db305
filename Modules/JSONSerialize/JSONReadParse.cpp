// The reader's constructors: the parse of the whole text into the document. It compiles on its
// own, outside the engine's eight-file units: in a unit that large the compiler stops inlining
// the parser's small steps (the blank skipping between tokens among them), and the same parse
// took a sixteenth more instructions there.
#include "Modules/JSONSerialize/JSONRead.h"

#include "Modules/JSONSerialize/JSONDepthLimitedHandler.h"
#include "Runtime/Serialization/CacheReaderBase.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace
{
// The parser recurses once a level, but the depth-limited handler refuses a level past kMaxDepth
// before the parser descends into it: a document at the limit holds about 33 KB of the optimised
// parser's frames on the stack, where the iterative parser would cost every document a sixth more
// time. The grammar is plain JSON: NaN and the infinities are no JSON numbers, so text holding
// them is a parse error. A number is read to the double nearest its text: the library's quicker
// reading is off by a unit or two for some numbers of many digits, and then the writer's shortest
// text of a double does not read back to it.
const unsigned kJSONParseFlags = rapidjson::kParseFullPrecisionFlag;
const size_t kJSONParseStackCapacity = 1024;

// Reads a cached reader's bytes one at a time; at or after the end both calls give 0.
class CacheReaderWrapper
{
public:
    typedef char Ch;
    CacheReaderWrapper(CacheReaderBase& reader, size_t start, size_t end)
        : m_Reader(reader)
        , m_Start(start)
        , m_Position(start)
        , m_End(end)
    {
    }
    Ch Peek() const
    {
        if (m_Position >= m_End)
            return 0;
        char c = 0;
        if (!ReadFileCache(m_Reader, &c, m_Position, 1))
            return 0;
        return c;
    }
    Ch Take()
    {
        const Ch c = Peek();
        if (m_Position < m_End)
            ++m_Position;
        return c;
    }
    size_t Tell() const { return m_Position - m_Start; }
    // Never written to: the reader parses by copying from this stream.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) { }
    void Flush() { }
    size_t PutEnd(Ch*) { return 0; }

private:
    CacheReaderBase& m_Reader;
    size_t m_Start;
    size_t m_Position;
    size_t m_End;
};

} // namespace

JSONRead::JSONRead(char* text, size_t length, TransferInstructionFlags flags, MemLabelIdentifier label, bool inSitu)
    : m_SavedFields(kMemTempAlloc)
    , m_OpenGroups(kMemTempAlloc)
{
    Init(flags, label);
    if (text == nullptr)
    {
        char empty[1] = { 0 };
        rapidjson::InsituStringStream stream(empty);
        Parse<rapidjson::InsituStringStream, kJSONParseFlags | rapidjson::kParseInsituFlag>(stream);
    }
    else if (inSitu)
    {
        rapidjson::InsituStringStream stream(text);
        Parse<rapidjson::InsituStringStream, kJSONParseFlags | rapidjson::kParseInsituFlag>(stream);
    }
    else
    {
        rapidjson::MemoryStream stream(text, length);
        Parse<rapidjson::MemoryStream, kJSONParseFlags>(stream);
    }
    m_CurrentNode = &m_Document;
}

JSONRead::JSONRead(
    CacheReaderBase& reader, size_t start, size_t end, TransferInstructionFlags flags, MemLabelIdentifier label)
    : m_SavedFields(kMemTempAlloc)
    , m_OpenGroups(kMemTempAlloc)
{
    Init(flags, label);
    CacheReaderWrapper stream(reader, start, end);
    Parse<CacheReaderWrapper, kJSONParseFlags>(stream);
    m_CurrentNode = &m_Document;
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
