// The player's frame and its screenshot writer, each beside a reference in the same run:
// - one frame of 1,000 behaviour Updates through PlayerLoop (no modules, no device), beside calling
//   the same passes (time, the update and late-update managers) directly in a loop. Without a
//   target frame rate and without vsync the time manager still keeps the frame rate at 1000, so a
//   frame through the loop lasts at least 1 ms; the second loop figure skips that wait with a
//   clock whose sleep moves time on at once, and so shows the loop's own cost;
// - a 1280x720 screenshot written by the engine's PNG writer (RGBA rows, alpha dropped), beside
//   libpng encoding the same pixels from ready RGB rows.
// Ratios above 1 mean the engine's path is slower than its reference.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/ImageEncoding.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <png.h>
#include <vector>

namespace
{
const int kBehaviourCount = 1000;
const int kScreenWidth = 1280;
const int kScreenHeight = 720;

class FrameBehaviour : public Behaviour
{
public:
    FrameBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
        , m_Node(this)
    {
    }
    void Update() override { m_Accumulator = m_Accumulator * 0.5f + 1.0f; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_Node); }

    float m_Accumulator = 0.0f;

private:
    BehaviourListNode m_Node;
};

// The engine's classes, a time manager and the behaviours, made once for every benchmark.
std::vector<FrameBehaviour*>& World()
{
    static std::vector<FrameBehaviour*> s_Behaviours;
    if (s_Behaviours.empty())
    {
        RegisterAllClasses();
        Object::InitializeAllClasses();
        ManagerContextInitializeClasses();
        Object* time = Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault);
        SetManagerPtrInContext(kTimeManager, time);
        static_cast<TimeManager*>(time)->ResetTime(true);
        SetIsWorldPlaying(true);
        Behaviour::InitializeClass();
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            FrameBehaviour* behaviour = VELTO_NEW(FrameBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            behaviour->UpdateEnabledState(true);
            s_Behaviours.push_back(behaviour);
        }
    }
    return s_Behaviours;
}

// The platform's clock plus every second the skipping row skipped. Each row reads it, so time
// never steps back when that row ends: the row after it would otherwise meet a last frame in the
// future. Only the skipping row's sleeps move it on instead of waiting.
double s_SkippedSeconds = 0.0;
double SkippingNow()
{
    return GetTimeSinceStartup() + s_SkippedSeconds;
}
void PlatformSleep(double seconds)
{
    Thread::Sleep(seconds);
}
void SkippingSleep(double seconds)
{
    s_SkippedSeconds += seconds;
}
const TimeManagerClock kWaitingClock = { &SkippingNow, &PlatformSleep };
const TimeManagerClock kSkippingClock = { &SkippingNow, &SkippingSleep };

void BM_Frame_PlayerLoop(benchmark::State& state)
{
    std::vector<FrameBehaviour*>& behaviours = World();
    SetTimeManagerClock(&kWaitingClock);
    for (auto _ : state)
        PlayerLoop(false, true, nullptr);
    benchmark::DoNotOptimize(behaviours[0]->m_Accumulator);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

void BM_Frame_PlayerLoopWithoutRateWait(benchmark::State& state)
{
    std::vector<FrameBehaviour*>& behaviours = World();
    SetTimeManagerClock(&kSkippingClock);
    for (auto _ : state)
        PlayerLoop(false, true, nullptr);
    SetTimeManagerClock(&kWaitingClock);
    benchmark::DoNotOptimize(behaviours[0]->m_Accumulator);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

void BM_Frame_DirectPasses(benchmark::State& state)
{
    std::vector<FrameBehaviour*>& behaviours = World();
    SetTimeManagerClock(&kWaitingClock);
    for (auto _ : state)
    {
        GetTimeManager().Update();
        GetBehaviourManager().Update();
        GetLateBehaviourManager().Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(behaviours[0]->m_Accumulator);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

// A read-back screen: RGBA rows, bottom row first.
const Image& Screen()
{
    static Image s_Screen(kScreenWidth, kScreenHeight, kTexFormatRGBA32);
    static bool s_Filled = false;
    if (!s_Filled)
    {
        const size_t size = static_cast<size_t>(kScreenWidth) * kScreenHeight * 4;
        for (size_t i = 0; i < size; ++i)
            s_Screen.GetImageData()[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
        s_Filled = true;
    }
    return s_Screen;
}

void BM_Screenshot_EngineWriter(benchmark::State& state)
{
    // As the screenshot writer does: the alpha dropped, then the engine's PNG encoder.
    const Image& screen = Screen();
    Image opaque;
    dynamic_array<uint8_t> bytes;
    for (auto _ : state)
    {
        opaque.ReformatImage(screen, kScreenWidth, kScreenHeight, kTexFormatRGB24, ImageReference::kBlitCopy);
        bytes.clear();
        ConvertImageToPNGBuffer(opaque, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void AppendBytes(png_structp png, png_bytep data, png_size_t size)
{
    std::vector<uint8_t>* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

void FlushNothing(png_structp) { }

void BM_Screenshot_LibpngReference(benchmark::State& state)
{
    // The same pixels already as top-down RGB rows.
    const Image& screen = Screen();
    std::vector<uint8_t> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3 + c]
                    = screen.GetRowPtr(kScreenHeight - 1 - y)[x * 4 + c];
    std::vector<uint8_t> bytes;
    for (auto _ : state)
    {
        bytes.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, &AppendBytes, &FlushNothing);
        png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kScreenHeight; ++y)
            png_write_row(png, rgb.data() + static_cast<size_t>(y) * kScreenWidth * 3);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_Frame_PlayerLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_PlayerLoopWithoutRateWait)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_DirectPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Screenshot_EngineWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screenshot_LibpngReference)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Frame_PlayerLoop", "BM_Frame_DirectPasses", ratio))
        printf("  %-15s %s  (reference Frame_DirectPasses, %d behaviours, with the 1000 fps wait)%s\n", "player frame",
            ratio.Text().c_str(), kBehaviourCount, ReferenceDiffers("waits for no frame rate").c_str());
    if (reporter.Ratio("BM_Frame_PlayerLoopWithoutRateWait", "BM_Frame_DirectPasses", ratio))
        printf("  %-15s %s  (reference Frame_DirectPasses, %d behaviours, the wait skipped)\n", "player frame",
            ratio.Text().c_str(), kBehaviourCount);
    if (reporter.Ratio("BM_Screenshot_EngineWriter", "BM_Screenshot_LibpngReference", ratio))
        printf("  %-15s %s  (reference Screenshot_LibpngReference, %dx%d)%s\n", "screenshot png", ratio.Text().c_str(),
            kScreenWidth, kScreenHeight, ReferenceDiffers("encodes ready RGB rows: no alpha dropped").c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
