#include "Runtime/Serialization/SwapEndianBytes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTO_SWAP_X86 1
#endif

namespace
{
template<typename T>
void SwapEach(T* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        SwapEndianBytes(values[i]);
}

#if defined(VELTO_SWAP_X86)
// One byte-shuffle pattern per value size, for each 16-byte lane.
template<size_t kSize>
__attribute__((target("avx2"))) size_t SwapVectorsAVX2(unsigned char* bytes, size_t byteCount)
{
    static_assert(kSize == 2 || kSize == 4 || kSize == 8, "a value size");
    alignas(32) unsigned char pattern[32];
    for (int i = 0; i < 32; ++i)
        pattern[i] = static_cast<unsigned char>((i / kSize) * kSize + (kSize - 1 - i % kSize)) & 15;
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern));
    const size_t vectors = byteCount / 32;
    for (size_t v = 0; v < vectors; ++v)
    {
        __m256i* at = reinterpret_cast<__m256i*>(bytes + v * 32);
        _mm256_storeu_si256(at, _mm256_shuffle_epi8(_mm256_loadu_si256(at), shuffle));
    }
    return vectors * 32;
}

bool HasAVX2()
{
    static const bool s_HasAVX2 = __builtin_cpu_supports("avx2");
    return s_HasAVX2;
}
#endif

template<typename T>
void SwapArray(void* values, size_t count)
{
    size_t done = 0;
#if defined(VELTO_SWAP_X86)
    if (HasAVX2())
        done = SwapVectorsAVX2<sizeof(T)>(static_cast<unsigned char*>(values), count * sizeof(T)) / sizeof(T);
#endif
    // The rest, or everything without vector shuffles: the compiler's own loop.
    SwapEach(static_cast<T*>(values) + done, count - done);
}
} // namespace

void SwapEndianArray16(void* values, size_t count)
{
    SwapArray<uint16_t>(values, count);
}

void SwapEndianArray32(void* values, size_t count)
{
    SwapArray<uint32_t>(values, count);
}

void SwapEndianArray64(void* values, size_t count)
{
    SwapArray<uint64_t>(values, count);
}
