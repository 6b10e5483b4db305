// The JSON reader beside the library underneath it.
// - Lookups: 64 int fields read by name from one parsed object through JSONRead's transfer (lookup,
//   former names, field bookkeeping, conversion), against FindMember and GetInt for the same names
//   on the same document (bound 1.5x).
// - Documents: a 1 MB document of 8,000 records (a name, a position, an int, a bool and a list of
//   ints) read through JSONRead into serialized records, parse included, against the library's
//   Document::Parse into its DOM followed by a hand-written copy into the same records (bound
//   1.2x); the parse alone is printed too, as the floor of any reader that builds a DOM, and the
//   same parse and copy as the reader's design must do them (the document over chunks of the engine's
//   allocator), the floor of this design. Every parse reads numbers to the double nearest their
//   text, as the reader does.
// Ratios above 1 mean the reader is slower than its reference.
#include "Modules/JSONSerialize/JSONDocument.h"
#include "Modules/JSONSerialize/JSONRead.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

#include <rapidjson/document.h>

#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/JSONRecordDocument.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kMembers = 64;

std::vector<std::string> s_Names;
std::string s_Text;

void SetUp()
{
    s_Text = "{";
    for (int i = 0; i < kMembers; ++i)
    {
        s_Names.push_back("member" + std::to_string(i));
        s_Text += (i > 0 ? ",\"" : "\"") + s_Names.back() + "\":" + std::to_string(i * 3);
    }
    s_Text += "}";
}

void BM_Lookup_Reader(benchmark::State& state)
{
    std::string text = s_Text;
    JSONRead reader(&text[0], text.size(), 0, kMemDefault, false);
    int values[kMembers] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < kMembers; ++i)
            reader.Transfer(values[i], s_Names[i].c_str());
        benchmark::DoNotOptimize(values);
    }
}

void BM_Lookup_FindMember(benchmark::State& state)
{
    std::string text = s_Text;
    JSONRead reader(&text[0], text.size(), 0, kMemDefault, false);
    const JSONValue& root = reader.GetRoot();
    int values[kMembers] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < kMembers; ++i)
        {
            auto it = root.FindMember(s_Names[i].c_str());
            if (it != root.MemberEnd() && it->value.IsInt())
                values[i] = it->value.GetInt();
        }
        benchmark::DoNotOptimize(values);
    }
}

BENCHMARK(BM_Lookup_Reader);
BENCHMARK(BM_Lookup_FindMember);

using jsonbench::Record;
using jsonbench::RecordFile;

std::string s_Document;

void BM_Document_Reader(benchmark::State& state)
{
    for (auto _ : state)
    {
        RecordFile file;
        JSONRead reader(&s_Document[0], s_Document.size(), 0, kMemDefault, false);
        file.Transfer(reader);
        benchmark::DoNotOptimize(file.records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s_Document.size()));
}

void BM_Document_Parse(benchmark::State& state)
{
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(s_Document.data(), s_Document.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s_Document.size()));
}

template<class Value>
float MemberFloat(const Value& object, const char* name)
{
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : 0.0f;
}

// What a reader written for exactly these records does: look each field up by name, check its
// kind, copy it.
template<class Document>
void CopyRecords(const Document& document, RecordFile& file)
{
    auto records = document.FindMember("records");
    if (records == document.MemberEnd() || !records->value.IsArray())
        return;
    file.records.resize(records->value.Size());
    rapidjson::SizeType index = 0;
    for (const auto& entry : records->value.GetArray())
    {
        Record& record = file.records[index++];
        if (!entry.IsObject())
            continue;
        auto name = entry.FindMember("name");
        if (name != entry.MemberEnd() && name->value.IsString())
            record.name.assign(name->value.GetString(), name->value.GetStringLength());
        auto position = entry.FindMember("position");
        if (position != entry.MemberEnd() && position->value.IsObject())
            record.position = Vector3f(MemberFloat(position->value, "x"), MemberFloat(position->value, "y"),
                MemberFloat(position->value, "z"));
        auto health = entry.FindMember("health");
        if (health != entry.MemberEnd() && health->value.IsInt())
            record.health = health->value.GetInt();
        auto active = entry.FindMember("active");
        if (active != entry.MemberEnd() && active->value.IsBool())
            record.active = active->value.GetBool();
        auto tags = entry.FindMember("tags");
        if (tags != entry.MemberEnd() && tags->value.IsArray())
        {
            record.tags.resize(tags->value.Size());
            rapidjson::SizeType tag = 0;
            for (const auto& value : tags->value.GetArray())
                record.tags[tag++] = value.IsInt() ? value.GetInt() : 0;
        }
    }
}

void BM_Document_ParseAndCopy(benchmark::State& state)
{
    for (auto _ : state)
    {
        RecordFile file;
        rapidjson::Document document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(s_Document.data(), s_Document.size());
        CopyRecords(document, file);
        benchmark::DoNotOptimize(file.records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s_Document.size()));
}

// The same parse and copy into the engine's document type, whose allocator is the engine's: the
// part of the reader's cost its design fixes.
void BM_Document_DesignParseAndCopy(benchmark::State& state)
{
    for (auto _ : state)
    {
        RecordFile file;
        JSONDocument document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(s_Document.data(), s_Document.size());
        CopyRecords(document, file);
        benchmark::DoNotOptimize(file.records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s_Document.size()));
}

BENCHMARK(BM_Document_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_DesignParseAndCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_ParseAndCopy)->Unit(benchmark::kMillisecond);

// The reader must give the records the reference gives, or the figures compare different work.
bool ReadersAgree()
{
    RecordFile read, copied;
    {
        JSONRead reader(&s_Document[0], s_Document.size(), 0, kMemDefault, false);
        read.Transfer(reader);
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(s_Document.data(), s_Document.size());
    CopyRecords(document, copied);
    if (read.records.size() != copied.records.size() || read.records.size() != static_cast<size_t>(jsonbench::kRecords))
        return false;
    for (size_t i = 0; i < read.records.size(); ++i)
    {
        const Record& a = read.records[i];
        const Record& b = copied.records[i];
        if (a.name != b.name || !(a.position == b.position) || a.health != b.health || a.active != b.active
            || a.tags != b.tags)
            return false;
    }
    return true;
}

void PrintRatios(const RatioReporter& reporter)
{
    RatioSummary ratio;
    printf("\nreader time / reference time\n");
    if (reporter.Ratio("BM_Lookup_Reader", "BM_Lookup_FindMember", ratio))
        printf("  %-11s %s  bound 1.5x  (reference Lookup_FindMember)\n", "lookups", ratio.Text().c_str());
    if (reporter.Ratio("BM_Document_Reader", "BM_Document_ParseAndCopy", ratio))
        printf("  %-11s %s  bound 1.2x  (reference Document_ParseAndCopy)\n", "document", ratio.Text().c_str());
    if (reporter.Ratio("BM_Document_Reader", "BM_Document_DesignParseAndCopy", ratio))
        printf("  %-11s %s  (floor Document_DesignParseAndCopy: the engine's document and allocator)\n", "document",
            ratio.Text().c_str());
    if (reporter.Ratio("BM_Document_Reader", "BM_Document_Parse", ratio))
        printf("  %-11s %s  (floor Document_Parse: the DOM alone)\n", "document", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    SetUp();
    s_Document = jsonbench::MakeRecordDocument();
    printf("document of %zu bytes\n", s_Document.size());
    if (!ReadersAgree())
    {
        fprintf(stderr, "the reader and its reference read different records\n");
        return 1;
    }
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
