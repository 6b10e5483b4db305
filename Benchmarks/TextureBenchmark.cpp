// Image work beside its bound in the same run: a bilinear shrink of a 1024 x 1024 ARGB32 image to
// 512 x 512 beside a plain loop doing the same 8-bit arithmetic (a 2 x 2 box), and converting
// 1 MiB of RGB565 pixels to ARGB32 beside a memcpy of the result's size, and taking and giving back
// a temporary render texture from the pool beside creating and destroying one each time (on the
// tests' recording device); decoding a 2048 x 2048 DXT5 image beside a memcpy of the decoded bytes,
// converting RGBAHalf to ARGB32 beside ARGB32 to RGBA32, and compressing 1024 x 1024 RGBA32 pixels
// to DXT5 beside a bare loop of the block compressor over the same blocks. Ratios above 1 mean the
// engine's path is slower than its bound.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/DXTCompression.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// The bound's own copy of the block compressor, local to this program.
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace
{
const int kSide = 1024;

std::vector<uint8_t> MakePixels(size_t bytes)
{
    std::vector<uint8_t> pixels(bytes);
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = static_cast<uint8_t>(i * 131 + (i >> 10));
    return pixels;
}

void BM_ScaleBilinear(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kSide * kSide * 4);
    std::vector<uint8_t> destination(kSide / 2 * kSide / 2 * 4);
    const ImageReference from(kSide, kSide, kSide * 4, kTexFormatARGB32, source.data());
    ImageReference to(kSide / 2, kSide / 2, kSide / 2 * 4, kTexFormatARGB32, destination.data());
    for (auto _ : state)
    {
        to.BlitImage(from, ImageReference::kBlitBilinearScale);
        benchmark::DoNotOptimize(destination.data());
    }
}

// The bound: every destination byte the mean of four source bytes, with the same shifts.
void BM_ScalePlainLoop(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kSide * kSide * 4);
    std::vector<uint8_t> destination(kSide / 2 * kSide / 2 * 4);
    for (auto _ : state)
    {
        for (int y = 0; y < kSide / 2; ++y)
        {
            const uint8_t* upper = source.data() + static_cast<size_t>(2 * y) * kSide * 4;
            const uint8_t* lower = upper + kSide * 4;
            uint8_t* out = destination.data() + static_cast<size_t>(y) * kSide / 2 * 4;
            for (int x = 0; x < kSide / 2 * 4; ++x)
            {
                const int c = (x / 4) * 8 + x % 4;
                const unsigned h0 = (128u * upper[c] + 128u * upper[c + 4]) >> 8;
                const unsigned h1 = (128u * lower[c] + 128u * lower[c + 4]) >> 8;
                out[x] = static_cast<uint8_t>((128u * h0 + 128u * h1) >> 8);
            }
        }
        benchmark::DoNotOptimize(destination.data());
    }
}

const int kConvertPixels = 512 * 1024; // 1 MiB of RGB565

void BM_ConvertRGB565ToARGB32(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kConvertPixels * 2);
    std::vector<uint8_t> destination(kConvertPixels * 4);
    const ImageReference from(1024, kConvertPixels / 1024, 2048, kTexFormatRGB565, source.data());
    ImageReference to(1024, kConvertPixels / 1024, 4096, kTexFormatARGB32, destination.data());
    for (auto _ : state)
    {
        to.BlitImage(from);
        benchmark::DoNotOptimize(destination.data());
    }
}

void BM_ConvertMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kConvertPixels * 4);
    std::vector<uint8_t> destination(kConvertPixels * 4);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), destination.size());
        benchmark::DoNotOptimize(destination.data());
    }
}

const int kDXTSide = 2048;

void BM_DecodeDXT5(benchmark::State& state)
{
    std::vector<uint8_t> blocks
        = MakePixels(static_cast<size_t>(CalculateImageSize(kDXTSide, kDXTSide, kTexFormatDXT5)));
    std::vector<uint32_t> decoded(static_cast<size_t>(kDXTSide) * kDXTSide);
    for (auto _ : state)
    {
        DecompressTextureFormatChecked(
            kTexFormatDXT5, kDXTSide, kDXTSide, blocks.data(), blocks.size(), kDXTSide, kDXTSide, decoded.data());
        benchmark::DoNotOptimize(decoded.data());
    }
}

void BM_DecodedBytesMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(static_cast<size_t>(kDXTSide) * kDXTSide * 4);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), destination.size());
        benchmark::DoNotOptimize(destination.data());
    }
}

// A half-float image whose values lie in 0 .. 1 (the half's high bytes below 0x3C).
std::vector<uint8_t> MakeHalfPixels(size_t count)
{
    std::vector<uint8_t> pixels(count * 8);
    for (size_t i = 0; i < pixels.size(); i += 2)
    {
        pixels[i] = static_cast<uint8_t>(i * 13);
        pixels[i + 1] = static_cast<uint8_t>(0x30 + (i >> 3) % 12);
    }
    return pixels;
}

void BM_ConvertRGBAHalfToARGB32(benchmark::State& state)
{
    std::vector<uint8_t> source = MakeHalfPixels(kConvertPixels);
    std::vector<uint8_t> destination(kConvertPixels * 4);
    const ImageReference from(1024, kConvertPixels / 1024, 1024 * 8, kTexFormatRGBAHalf, source.data());
    ImageReference to(1024, kConvertPixels / 1024, 4096, kTexFormatARGB32, destination.data());
    for (auto _ : state)
    {
        to.BlitImage(from);
        benchmark::DoNotOptimize(destination.data());
    }
}

void BM_ConvertARGB32ToRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kConvertPixels * 4);
    std::vector<uint8_t> destination(kConvertPixels * 4);
    const ImageReference from(1024, kConvertPixels / 1024, 4096, kTexFormatARGB32, source.data());
    ImageReference to(1024, kConvertPixels / 1024, 4096, kTexFormatRGBA32, destination.data());
    for (auto _ : state)
    {
        to.BlitImage(from);
        benchmark::DoNotOptimize(destination.data());
    }
}

void BM_FastCompressImage(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kSide * kSide * 4);
    std::vector<uint8_t> blocks(kSide * kSide);
    for (auto _ : state)
    {
        FastCompressImage(kSide, kSide, source.data(), blocks.data(), true, false);
        benchmark::DoNotOptimize(blocks.data());
    }
}

// The bound: each 4 x 4 block gathered from its four rows and handed to the block compressor.
void BM_StbCompressBlockLoop(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(kSide * kSide * 4);
    std::vector<uint8_t> blocks(kSide * kSide);
    unsigned char block[64];
    for (auto _ : state)
    {
        unsigned char* out = blocks.data();
        for (int y = 0; y < kSide; y += 4)
            for (int x = 0; x < kSide; x += 4, out += 16)
            {
                for (int row = 0; row < 4; ++row)
                    memcpy(block + row * 16, source.data() + (static_cast<size_t>(y + row) * kSide + x) * 4, 16);
                stb_compress_dxt_block(out, block, 1, STB_DXT_NORMAL);
            }
        benchmark::DoNotOptimize(blocks.data());
    }
}

// A recording device that makes render textures, the render texture class and the pool, for one
// benchmark.
struct RenderTextureBench
{
    RenderTextureBench()
    {
        // The pool finds its textures through a class check, which needs the class table built.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            Object::RegisterInitializeClassCallback(
                kClassIDRenderTexture, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
            Object::InitializeAllClasses();
        }
        s_Registered = true;
        SetGfxDevice(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        Texture::InitializeClass();
        RenderBufferManager::InitRenderBufferManager();
    }
    ~RenderTextureBench()
    {
        RenderBufferManager::CleanupRenderBufferManager();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
    }

    RecordingGfxDevice device;
};

const int kPoolSide = 256;

void BM_PoolGetRelease(benchmark::State& state)
{
    RenderTextureBench bench;
    RenderBufferManager& pool = GetRenderBufferManager();
    for (auto _ : state)
    {
        RenderTexture* texture
            = pool.GetTempBuffer(kPoolSide, kPoolSide, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
        benchmark::DoNotOptimize(texture);
        pool.ReleaseTempBuffer(texture);
        bench.device.ClearCalls();
    }
}

// The bound: what the pool saves, a render texture made, created and destroyed every time.
void BM_RenderTextureCreateDestroy(benchmark::State& state)
{
    RenderTextureBench bench;
    for (auto _ : state)
    {
        RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        texture->SetWidth(kPoolSide);
        texture->SetHeight(kPoolSide);
        texture->SetColorFormat(kRTFormatARGB32);
        texture->SetDepthFormat(kDepthFormat24);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->Create();
        benchmark::DoNotOptimize(texture);
        DestroySingleObject(texture);
        bench.device.ClearCalls();
    }
}

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = { { "BM_ScaleBilinear", "BM_ScalePlainLoop" },
        { "BM_ConvertRGB565ToARGB32", "BM_ConvertMemcpy", "a copy of the result's bytes: no conversion" },
        { "BM_PoolGetRelease", "BM_RenderTextureCreateDestroy", "makes and destroys a texture: what the pool saves" },
        { "BM_DecodeDXT5", "BM_DecodedBytesMemcpy", "a copy of the decoded bytes: no decoding" },
        { "BM_ConvertRGBAHalfToARGB32", "BM_ConvertARGB32ToRGBA32", "reorders 8-bit channels: no half floats" },
        { "BM_FastCompressImage", "BM_StbCompressBlockLoop" } };
    PrintRatioLines(reporter, lines);
}
} // namespace

BENCHMARK(BM_ScaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalePlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGB565ToARGB32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolGetRelease);
BENCHMARK(BM_DecodeDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodedBytesMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBAHalfToARGB32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertARGB32ToRGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastCompressImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbCompressBlockLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTextureCreateDestroy);

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    const int status = RunBenchmarksWithRatios(&argc, argv, &PrintRatios);
    MemoryManager::StaticDestroy();
    return status;
}
