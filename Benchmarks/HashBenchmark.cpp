// Throughput of the engine's CRC-32, MD5, SHA-1 and SpookyHash over 64 MiB, each beside a
// reference measured in the same run: zlib's crc32, the crypto library's MD5 and SHA-1, and memcpy
// of the same bytes for SpookyHash (no library carries it; memcpy shows how close it runs to
// memory speed). Ratios above 1 mean the engine is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Hash/MD5.h"
#include "Runtime/Core/Hash/SHA1.h"
#include "Runtime/Core/Hash/SpookyHash.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
const size_t kBufferSize = 64u << 20;

const std::vector<unsigned char>& Buffer()
{
    static const std::vector<unsigned char> s_Buffer = []
    {
        std::mt19937 generator(7);
        std::vector<unsigned char> bytes(kBufferSize);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(generator());
        return bytes;
    }();
    return s_Buffer;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}

void BM_CRC32_Engine(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(CRCDone(CRCFeed(CRCBegin(), bytes.data(), bytes.size())));
    SetBytes(state);
}

void BM_CRC32_Zlib(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, bytes.data(), uInt(bytes.size())));
    SetBytes(state);
}

void BM_MD5_Engine(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    unsigned char digest[16];
    for (auto _ : state)
    {
        velto::md5(bytes.data(), int(bytes.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state);
}

// The crypto library's one-call digest of the buffer.
void LibraryDigest(benchmark::State& state, const EVP_MD* type)
{
    const std::vector<unsigned char>& bytes = Buffer();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state)
    {
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, type, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state);
}

void BM_MD5_OpenSSL(benchmark::State& state)
{
    LibraryDigest(state, EVP_md5());
}

void BM_SHA1_Engine(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    unsigned char digest[20];
    for (auto _ : state)
    {
        velto::SHA1_CTX context;
        velto::SHA1_Init(&context);
        velto::SHA1_Update(&context, bytes.data(), unsigned(bytes.size()));
        velto::SHA1_Final(&context, digest);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state);
}

void BM_SHA1_OpenSSL(benchmark::State& state)
{
    LibraryDigest(state, EVP_sha1());
}

void BM_SpookyHash_Engine(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    for (auto _ : state)
    {
        uint64_t hash1 = 0, hash2 = 0;
        SpookyHash::Hash128(bytes.data(), bytes.size(), &hash1, &hash2);
        benchmark::DoNotOptimize(hash1);
        benchmark::DoNotOptimize(hash2);
    }
    SetBytes(state);
}

void BM_SpookyHash_Memcpy(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    std::vector<unsigned char> copy(bytes.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

BENCHMARK(BM_CRC32_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MD5_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MD5_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpookyHash_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpookyHash_Memcpy)->Unit(benchmark::kMillisecond);

// One ratio line per engine benchmark against its reference.
void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][3] = { { "CRC-32", "BM_CRC32_Engine", "BM_CRC32_Zlib" },
        { "MD5", "BM_MD5_Engine", "BM_MD5_OpenSSL" }, { "SHA-1", "BM_SHA1_Engine", "BM_SHA1_OpenSSL" },
        { "SpookyHash", "BM_SpookyHash_Engine", "BM_SpookyHash_Memcpy" } };
    printf("\nengine time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-11s %s  (reference %s)\n", pair[0], ratio.Text().c_str(), pair[2] + 3);
    }
}
} // namespace

int main(int argc, char** argv)
{
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    return 0;
}
