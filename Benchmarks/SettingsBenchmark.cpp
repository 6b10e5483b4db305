// The saved preferences and the input manager, each beside a reference measured in the same run:
// a sync that writes 10,000 keys beside a hand-written save of the same store (the text built with
// snprintf per key, written with fwrite, made durable with fsync and renamed into place, as the
// engine does; string values are written as they are, without the engine's base64), a sync that
// reads them beside a hand-written load of the same store (read from disk, parsed with TinyXML,
// each pref put into a map of typed values) and beside TinyXML parsing the same text alone, and the input manager's
// per-frame update of its 18 default axes beside a plain loop doing the same arithmetic on the same values. Ratios
// above 1 mean the engine is slower than its reference.
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/TinyXml.h"
#include "Runtime/Player/XmlOptions.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/InputManagersSetup.h"
#include "Tests/Helpers/TemporaryFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
const int kPrefsKeys = 10000;

TemporaryFolder& Folder()
{
    static TemporaryFolder s_Folder { "settings-benchmark" };
    return s_Folder;
}

std::string PersistentFolder()
{
    return Folder().Path("persist");
}

// A store of 10,000 keys, a third each of ints, floats and strings.
XmlOptions MakeStore()
{
    XmlOptions options;
    for (int i = 0; i < kPrefsKeys; ++i)
    {
        XmlOptions::PrefValue value;
        value.type = XmlOptions::kTypeInt + i % 3;
        value.intValue = i * 7919;
        value.floatValue = static_cast<float>(i) * 0.37f;
        value.stringValue = "saved value " + std::to_string(i);
        options.Set("key " + std::to_string(i), value);
    }
    return options;
}

void PreparePrefs()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    if (!FileSystemIsMounted())
        FileSystem::Start();
    SetPlatformDataFolderProviders(&PersistentFolder, &PersistentFolder);
    GetPlayerPrefsOptions() = MakeStore();
    PlayerPrefs::Sync();
}

void SetPrefsBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_PrefsSyncWrite_Engine(benchmark::State& state)
{
    PreparePrefs();
    GetPlayerPrefsOptions() = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerPrefs::Sync());
    SetPrefsBytes(state, GetPlayerPrefsOptions().GetAsString().size());
}

// The text of the store in the engine's layout, built by hand.
std::string WriteStoreText(const XmlOptions& store)
{
    std::string text = "<velto_prefs version_major=\"1\" version_minor=\"1\">\n";
    text.reserve(store.GetValues().size() * 64);
    char line[512];
    for (const auto& entry : store.GetValues())
    {
        const XmlOptions::PrefValue& value = entry.second;
        int length = 0;
        if (value.type == XmlOptions::kTypeInt)
            length = snprintf(line, sizeof(line), "\t<pref name=\"%s\" type=\"int\">%d</pref>\n", entry.first.c_str(),
                value.intValue);
        else if (value.type == XmlOptions::kTypeFloat)
            length = snprintf(line, sizeof(line), "\t<pref name=\"%s\" type=\"float\">%g</pref>\n", entry.first.c_str(),
                value.floatValue);
        else
            length = snprintf(line, sizeof(line), "\t<pref name=\"%s\" type=\"string\">%s</pref>\n",
                entry.first.c_str(), value.stringValue.c_str());
        if (length > 0)
            text.append(line, std::min(static_cast<size_t>(length), sizeof(line) - 1));
    }
    text += "</velto_prefs>";
    return text;
}

void BM_PrefsSyncWrite_HandWritten(benchmark::State& state)
{
    PreparePrefs();
    const XmlOptions store = MakeStore();
    const std::string path = Folder().Path("hand-written-reference");
    const std::string temporary = path + ".tmp";
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string text = WriteStoreText(store);
        FILE* file = fopen(temporary.c_str(), "wb");
        if (file == nullptr)
        {
            state.SkipWithError("the reference file could not be made");
            return;
        }
        benchmark::DoNotOptimize(fwrite(text.data(), 1, text.size(), file));
        fflush(file);
        fsync(fileno(file));
        fclose(file);
        rename(temporary.c_str(), path.c_str());
        bytes = text.size();
    }
    SetPrefsBytes(state, bytes);
}

void BM_PrefsSyncRead_Engine(benchmark::State& state)
{
    PreparePrefs();
    for (auto _ : state)
    {
        // A new process: an empty store that reads the file.
        state.PauseTiming();
        GetPlayerPrefsOptions() = XmlOptions();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PlayerPrefs::Sync());
    }
    if (GetPlayerPrefsOptions().GetValues().size() != kPrefsKeys)
        state.SkipWithError("the file did not read back");
}

void BM_PrefsSyncRead_TinyXml(benchmark::State& state)
{
    PreparePrefs();
    const std::string text = MakeStore().GetAsString();
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}

// A hand-written load of the same store: the file read whole from disk, parsed with TinyXML and
// every pref put into a map of typed values, as the engine's sync fills its store (string values
// are taken as they are, without the engine's base64).
void BM_PrefsSyncRead_HandWritten(benchmark::State& state)
{
    PreparePrefs();
    const std::string path = Folder().Path("hand-written-read-reference");
    {
        const std::string text = WriteStoreText(MakeStore());
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr)
        {
            state.SkipWithError("the reference file could not be made");
            return;
        }
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    size_t read = 0;
    for (auto _ : state)
    {
        std::string text;
        if (FILE* file = fopen(path.c_str(), "rb"))
        {
            fseek(file, 0, SEEK_END);
            text.resize(static_cast<size_t>(ftell(file)));
            fseek(file, 0, SEEK_SET);
            text.resize(fread(&text[0], 1, text.size(), file));
            fclose(file);
        }
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        XmlOptions::Values values;
        const TiXmlElement* root = document.FirstChildElement();
        for (const TiXmlElement* pref = root != nullptr ? root->FirstChildElement("pref") : nullptr; pref != nullptr;
             pref = pref->NextSiblingElement("pref"))
        {
            const char* name = pref->Attribute("name");
            const char* type = pref->Attribute("type");
            if (name == nullptr || type == nullptr)
                continue;
            const char* content = pref->GetText() != nullptr ? pref->GetText() : "";
            XmlOptions::PrefValue& value = values[name];
            if (strcmp(type, "int") == 0)
            {
                value.type = XmlOptions::kTypeInt;
                value.intValue = static_cast<int>(strtol(content, nullptr, 10));
            }
            else if (strcmp(type, "float") == 0)
            {
                value.type = XmlOptions::kTypeFloat;
                value.floatValue = strtof(content, nullptr);
            }
            else
            {
                value.type = XmlOptions::kTypeString;
                value.stringValue = content;
            }
        }
        read = values.size();
        benchmark::DoNotOptimize(read);
    }
    if (read != kPrefsKeys)
        state.SkipWithError(("the reference read back " + std::to_string(read) + " prefs").c_str());
}

// ---- input ----

InputManager* s_Input = nullptr;
TimeManager* s_Time = nullptr;

void PrepareInput()
{
    if (s_Input != nullptr)
        return;
    BenchmarkInputManagers& managers = StartBenchmarkInputManagers();
    s_Input = managers.input;
    s_Time = managers.time;
    // Some keys held, the mouse moving and two joysticks deflected, so every branch runs.
    s_Input->SetKeyState(StringToKey("right"), true);
    s_Input->SetKeyState(StringToKey("mouse 0"), true);
    s_Input->SetMouseDelta(3.0f, -2.0f, 0.0f, 1.0f);
    s_Input->SetJoystickPosition(1, 0, 0.6f);
    s_Input->SetJoystickPosition(2, 1, -0.4f);
}

void BM_InputProcess_Engine(benchmark::State& state)
{
    PrepareInput();
    for (auto _ : state)
    {
        s_Input->ProcessInput();
        benchmark::DoNotOptimize(s_Input->GetAxes().data());
    }
}

// The same work with nothing around it: the joystick merge and, per axis, the arithmetic of its
// type on values looked up beforehand.
struct PlainAxis
{
    int type;
    bool positive;
    bool negative;
    float input;
    float value;
    float raw;
    float sensitivity;
    float gravity;
    float dead;
    bool snap;
    bool invert;
};

void BM_InputProcess_PlainLoop(benchmark::State& state)
{
    PrepareInput();
    std::vector<PlainAxis> axes;
    for (const InputAxis& axis : s_Input->GetAxes())
    {
        PlainAxis plain = {};
        plain.type = axis.GetType();
        plain.positive = s_Input->GetKey(axis.GetPositiveButton()) || s_Input->GetKey(axis.GetAltPositiveButton());
        plain.negative = s_Input->GetKey(axis.GetNegativeButton()) || s_Input->GetKey(axis.GetAltNegativeButton());
        plain.input = axis.GetType() == InputAxis::kAxisMouseMovement ? s_Input->GetMouseDelta(axis.GetAxis())
                                                                      : s_Input->GetJoystickPosition(1, axis.GetAxis());
        plain.sensitivity = axis.GetSensitivity();
        plain.gravity = axis.GetGravity();
        plain.dead = axis.GetDeadZone();
        plain.snap = axis.GetSnap();
        plain.invert = axis.GetInvert();
        axes.push_back(plain);
    }
    float joysticks[InputManager::kJoystickRows][InputManager::kJoystickAxes] = {};
    joysticks[1][0] = 0.6f;
    joysticks[2][1] = -0.4f;
    const float dt = 0.016f;
    for (auto _ : state)
    {
        for (int axis = 0; axis < InputManager::kJoystickAxes; ++axis)
        {
            joysticks[0][axis] = 0.0f;
            for (int row = 1; row < InputManager::kJoystickRows; ++row)
                if (std::fabs(joysticks[row][axis]) > std::fabs(joysticks[0][axis]))
                    joysticks[0][axis] = joysticks[row][axis];
        }
        for (PlainAxis& a : axes)
        {
            if (a.invert)
                a.value = -a.value;
            if (a.type == InputAxis::kAxisKeyOrButton)
            {
                a.raw = 0.0f;
                if (a.positive && !a.negative)
                {
                    a.value = a.snap && a.value < 0.0f ? 0.0f : std::min(a.value + dt * a.sensitivity, 1.0f);
                    a.raw = 1.0f;
                }
                else if (a.negative && !a.positive)
                {
                    a.value = a.snap && a.value > 0.0f ? 0.0f : std::max(a.value - dt * a.sensitivity, -1.0f);
                    a.raw = -1.0f;
                }
                else if (!a.positive && a.value > 0.0f)
                    a.value = std::max(0.0f, a.value - a.gravity * dt);
                else if (!a.positive && a.value < 0.0f)
                    a.value = std::min(0.0f, a.value + a.gravity * dt);
            }
            else if (a.type == InputAxis::kAxisMouseMovement)
            {
                a.raw = a.input;
                a.value = a.raw * a.sensitivity;
            }
            else
            {
                a.raw = a.input;
                const float v = a.input * a.sensitivity;
                a.value = v > 1.0f          ? 1.0f
                    : v < -1.0f             ? -1.0f
                    : std::fabs(v) < a.dead ? 0.0f
                    : v > 0.0f              ? (v - a.dead) / (1.0f - a.dead)
                                            : -((-v - a.dead) / (1.0f - a.dead));
            }
            if (a.invert)
            {
                a.value = -a.value;
                a.raw = -a.raw;
            }
        }
        benchmark::DoNotOptimize(axes.data());
        benchmark::DoNotOptimize(joysticks);
    }
}

BENCHMARK(BM_PrefsSyncWrite_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSyncWrite_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSyncRead_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSyncRead_TinyXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSyncRead_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputProcess_Engine);
BENCHMARK(BM_InputProcess_PlainLoop);

void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][4] = { { "prefs write", "BM_PrefsSyncWrite_Engine", "BM_PrefsSyncWrite_HandWritten",
                                   "writes string values without base64" },
        { "prefs read", "BM_PrefsSyncRead_Engine", "BM_PrefsSyncRead_HandWritten",
            "takes string values without base64" },
        { "prefs read", "BM_PrefsSyncRead_Engine", "BM_PrefsSyncRead_TinyXml",
            "parses the text only: no file read, no store filled" },
        { "input frame", "BM_InputProcess_Engine", "BM_InputProcess_PlainLoop", nullptr } };
    printf("\nengine time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-12s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
                ReferenceDiffers(pair[3]).c_str());
    }
    printf("(both prefs writes build the text, fsync it and rename it into place)\n");
}
} // namespace

int main(int argc, char** argv)
{
    const int status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    if (s_Input != nullptr)
    {
        SetManagerPtrInContext(kInputManager, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(s_Input);
        DestroySingleObject(s_Time);
    }
    return status;
}
