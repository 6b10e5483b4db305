// Throughput of the engine's CRC-32, MD5, SHA-1 and SpookyHash over 64 MiB, each beside a
// reference measured in the same run: zlib's crc32, the crypto library's MD5 and SHA-1, and for
// SpookyHash (no library carries it) the published algorithm written plainly here, its twelve
// state words in local variables, which must give the engine's hash. Ratios above 1 mean the
// engine is slower than its reference.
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

inline uint64_t Rotate(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// SpookyHash V2 for messages of at least two blocks, written out with the state in registers.
void ReferenceSpooky128(const uint8_t* bytes, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint64_t kConstant = 0xDEADBEEFDEADBEEFull;
    uint64_t h0 = *hash1, h3 = *hash1, h6 = *hash1, h9 = *hash1;
    uint64_t h1 = *hash2, h4 = *hash2, h7 = *hash2, h10 = *hash2;
    uint64_t h2 = kConstant, h5 = kConstant, h8 = kConstant, h11 = kConstant;
    const size_t blocks = length / 96;
    uint64_t d[12];
    for (size_t block = 0; block < blocks; ++block, bytes += 96)
    {
        memcpy(d, bytes, 96);
        // clang-format off
        h0 += d[0];   h2 ^= h10;  h11 ^= h0;  h0 = Rotate(h0, 11);   h11 += h1;
        h1 += d[1];   h3 ^= h11;  h0 ^= h1;   h1 = Rotate(h1, 32);   h0 += h2;
        h2 += d[2];   h4 ^= h0;   h1 ^= h2;   h2 = Rotate(h2, 43);   h1 += h3;
        h3 += d[3];   h5 ^= h1;   h2 ^= h3;   h3 = Rotate(h3, 31);   h2 += h4;
        h4 += d[4];   h6 ^= h2;   h3 ^= h4;   h4 = Rotate(h4, 17);   h3 += h5;
        h5 += d[5];   h7 ^= h3;   h4 ^= h5;   h5 = Rotate(h5, 28);   h4 += h6;
        h6 += d[6];   h8 ^= h4;   h5 ^= h6;   h6 = Rotate(h6, 39);   h5 += h7;
        h7 += d[7];   h9 ^= h5;   h6 ^= h7;   h7 = Rotate(h7, 57);   h6 += h8;
        h8 += d[8];   h10 ^= h6;  h7 ^= h8;   h8 = Rotate(h8, 55);   h7 += h9;
        h9 += d[9];   h11 ^= h7;  h8 ^= h9;   h9 = Rotate(h9, 54);   h8 += h10;
        h10 += d[10]; h0 ^= h8;   h9 ^= h10;  h10 = Rotate(h10, 22); h9 += h11;
        h11 += d[11]; h1 ^= h9;   h10 ^= h11; h11 = Rotate(h11, 46); h10 += h0;
        // clang-format on
    }
    const size_t remainder = length - blocks * 96;
    uint8_t last[96] = {};
    memcpy(last, bytes, remainder);
    last[95] = static_cast<uint8_t>(remainder);
    memcpy(d, last, 96);
    uint64_t h[12] = { h0 + d[0], h1 + d[1], h2 + d[2], h3 + d[3], h4 + d[4], h5 + d[5], h6 + d[6], h7 + d[7],
        h8 + d[8], h9 + d[9], h10 + d[10], h11 + d[11] };
    for (int round = 0; round < 3; ++round)
    {
        // clang-format off
        h[11] += h[1];  h[2] ^= h[11];  h[1] = Rotate(h[1], 44);
        h[0] += h[2];   h[3] ^= h[0];   h[2] = Rotate(h[2], 15);
        h[1] += h[3];   h[4] ^= h[1];   h[3] = Rotate(h[3], 34);
        h[2] += h[4];   h[5] ^= h[2];   h[4] = Rotate(h[4], 21);
        h[3] += h[5];   h[6] ^= h[3];   h[5] = Rotate(h[5], 38);
        h[4] += h[6];   h[7] ^= h[4];   h[6] = Rotate(h[6], 33);
        h[5] += h[7];   h[8] ^= h[5];   h[7] = Rotate(h[7], 10);
        h[6] += h[8];   h[9] ^= h[6];   h[8] = Rotate(h[8], 13);
        h[7] += h[9];   h[10] ^= h[7];  h[9] = Rotate(h[9], 38);
        h[8] += h[10];  h[11] ^= h[8];  h[10] = Rotate(h[10], 53);
        h[9] += h[11];  h[0] ^= h[9];   h[11] = Rotate(h[11], 42);
        h[10] += h[0];  h[1] ^= h[10];  h[0] = Rotate(h[0], 54);
        // clang-format on
    }
    *hash1 = h[0];
    *hash2 = h[1];
}

void BM_SpookyHash_Reference(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Buffer();
    uint64_t engine1 = 0, engine2 = 0, reference1 = 0, reference2 = 0;
    SpookyHash::Hash128(bytes.data(), bytes.size(), &engine1, &engine2);
    ReferenceSpooky128(bytes.data(), bytes.size(), &reference1, &reference2);
    if (engine1 != reference1 || engine2 != reference2)
    {
        state.SkipWithError("the reference does not give the engine's hash");
        return;
    }
    for (auto _ : state)
    {
        uint64_t hash1 = 0, hash2 = 0;
        ReferenceSpooky128(bytes.data(), bytes.size(), &hash1, &hash2);
        benchmark::DoNotOptimize(hash1);
        benchmark::DoNotOptimize(hash2);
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
BENCHMARK(BM_SpookyHash_Reference)->Unit(benchmark::kMillisecond);

// One ratio line per engine benchmark against its reference.
void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][3] = { { "CRC-32", "BM_CRC32_Engine", "BM_CRC32_Zlib" },
        { "MD5", "BM_MD5_Engine", "BM_MD5_OpenSSL" }, { "SHA-1", "BM_SHA1_Engine", "BM_SHA1_OpenSSL" },
        { "SpookyHash", "BM_SpookyHash_Engine", "BM_SpookyHash_Reference" } };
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
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
