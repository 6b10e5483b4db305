#include "Runtime/Meshes/Processing/TriangleStrips.h"

#include "Runtime/Meshes/Processing/Striper.h"

namespace
{
template<typename Index>
bool IsStripTriangle(const Index* window)
{
    return window[0] != window[1] && window[0] != window[2] && window[1] != window[2];
}

template<typename Index>
int CountStripTriangles(const Index* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
        triangles += IsStripTriangle(strip + i);
    return triangles;
}

template<typename In, typename Out>
int DestripifyInto(const In* strip, int count, Out* out)
{
    int written = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        const In* window = strip + i;
        if (!IsStripTriangle(window))
            continue;
        const bool odd = (i & 1) != 0;
        out[written++] = static_cast<Out>(odd ? window[1] : window[0]);
        out[written++] = static_cast<Out>(odd ? window[0] : window[1]);
        out[written++] = static_cast<Out>(window[2]);
    }
    return written;
}

template<typename In, typename Out>
void DestripifyAppend(const In* strip, int count, dynamic_array<Out>& out)
{
    const size_t start = out.size();
    out.resize_uninitialized(start + 3 * size_t(CountStripTriangles(strip, count)));
    DestripifyInto(strip, count, out.data() + start);
}
} // namespace

int CountTrianglesInStrip(const uint16_t* strip, int count)
{
    return CountStripTriangles(strip, count);
}

int CountTrianglesInStrip(const uint32_t* strip, int count)
{
    return CountStripTriangles(strip, count);
}

int Destripify(const uint32_t* strip, int count, uint32_t* out)
{
    return DestripifyInto(strip, count, out);
}

int Destripify(const uint16_t* strip, int count, uint32_t* out)
{
    return DestripifyInto(strip, count, out);
}

int Destripify(const uint16_t* strip, int count, uint16_t* out)
{
    return DestripifyInto(strip, count, out);
}

void Destripify(const uint16_t* strip, int count, dynamic_array<uint16_t>& out)
{
    DestripifyAppend(strip, count, out);
}

void Destripify(const uint32_t* strip, int count, dynamic_array<uint32_t>& out)
{
    DestripifyAppend(strip, count, out);
}

void Destripify(const uint16_t* strip, int count, dynamic_array<uint32_t>& out)
{
    DestripifyAppend(strip, count, out);
}

bool Stripify(const uint32_t* indices, int count, std::vector<uint32_t>& out)
{
    out.clear();
    if (count < 3)
        return false;
    STRIPERCREATE create;
    create.triangleCount = static_cast<unsigned>(count / 3);
    create.indices32 = indices;
    Striper striper;
    STRIPERRESULT result;
    if (!striper.Init(create) || !striper.Compute(result) || result.stripCount != 1)
        return false;
    out.reserve(result.stripLengths[0]);
    out.assign(result.stripIndices, result.stripIndices + result.stripLengths[0]);
    return true;
}
