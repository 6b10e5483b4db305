#include "Runtime/Textures/CubemapFiltering.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/ImageReference.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
const float kDegreesPerRadian = 57.295776f;
const float kRadiansPerDegree = 0.017453292f;
const int kMaxRowRanges = 64;
const JobPriority kCubemapJobPriority = 1;

// Per face: the direction of increasing u, of increasing v, and the face normal.
const float kFaceAxes[kCubeMapFaceCount][3][3] = {
    { { 0, 0, -1 }, { 0, -1, 0 }, { 1, 0, 0 } },
    { { 0, 0, 1 }, { 0, -1, 0 }, { -1, 0, 0 } },
    { { 1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } },
    { { 1, 0, 0 }, { 0, 0, -1 }, { 0, -1, 0 } },
    { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } },
    { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },
};

enum
{
    kEdgeLeft = 0,
    kEdgeRight = 1,
    kEdgeTop = 2,
    kEdgeBottom = 3
};

struct FaceEdge
{
    int face;
    int edge;
};

// For each face and edge: the neighbouring face and the edge of it that touches.
const FaceEdge kCubeNeighbours[kCubeMapFaceCount][4] = {
    { { 4, kEdgeRight }, { 5, kEdgeLeft }, { 2, kEdgeRight }, { 3, kEdgeRight } },
    { { 5, kEdgeRight }, { 4, kEdgeLeft }, { 2, kEdgeLeft }, { 3, kEdgeLeft } },
    { { 1, kEdgeTop }, { 0, kEdgeTop }, { 5, kEdgeTop }, { 4, kEdgeTop } },
    { { 1, kEdgeBottom }, { 0, kEdgeBottom }, { 4, kEdgeBottom }, { 5, kEdgeBottom } },
    { { 1, kEdgeRight }, { 0, kEdgeLeft }, { 2, kEdgeBottom }, { 3, kEdgeTop } },
    { { 0, kEdgeRight }, { 1, kEdgeLeft }, { 2, kEdgeTop }, { 3, kEdgeBottom } },
};

// The twelve cube edges, each once.
const FaceEdge kCubeEdges[12] = { { 0, kEdgeLeft }, { 0, kEdgeRight }, { 0, kEdgeTop }, { 0, kEdgeBottom },
    { 1, kEdgeLeft }, { 1, kEdgeRight }, { 1, kEdgeTop }, { 1, kEdgeBottom }, { 4, kEdgeTop }, { 4, kEdgeBottom },
    { 5, kEdgeTop }, { 5, kEdgeBottom } };

// The cube corner at each face's texels (0, 0), (s - 1, 0), (0, s - 1), (s - 1, s - 1).
const int kCubeCorners[kCubeMapFaceCount][4]
    = { { 7, 6, 5, 4 }, { 2, 3, 0, 1 }, { 2, 6, 3, 7 }, { 1, 5, 0, 4 }, { 3, 7, 1, 5 }, { 6, 2, 4, 0 } };

// Walking an edge and its neighbour's runs in opposite directions for these pairs.
bool EdgesRunOpposite(int edge, int neighbourEdge)
{
    return edge == neighbourEdge || edge + neighbourEdge == 3;
}

// Texel index along an edge, and steps inward from it.
void EdgeTexel(int edge, int along, int inward, int size, int& x, int& y)
{
    switch (edge)
    {
    case kEdgeLeft:
        x = inward, y = along;
        break;
    case kEdgeRight:
        x = size - 1 - inward, y = along;
        break;
    case kEdgeTop:
        x = along, y = inward;
        break;
    default:
        x = along, y = size - 1 - inward;
        break;
    }
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Normalize3(float* v)
{
    const float length = std::sqrt(Dot3(v, v));
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

float AngleBetween(const float* a, const float* b)
{
    return std::acos(std::min(1.0f, std::max(-1.0f, Dot3(a, b))));
}

float TexelCentre(float coordinate, int size)
{
    return (coordinate + 0.5f) * 2.0f / size - 1.0f;
}

void FaceDirection(int face, float u, float v, float* out)
{
    const float(&axes)[3][3] = kFaceAxes[face];
    for (int i = 0; i < 3; ++i)
        out[i] = u * axes[0][i] + v * axes[1][i] + axes[2][i];
    Normalize3(out);
}

void FixupOneByOneFaces(CImageSurface* cube)
{
    const int channels = cube[0].m_NumChannels;
    for (int channel = 0; channel < channels; ++channel)
    {
        float sum = 0;
        for (int face = 0; face < kCubeMapFaceCount; ++face)
            sum += cube[face].m_ImgData[channel];
        for (int face = 0; face < kCubeMapFaceCount; ++face)
            cube[face].m_ImgData[channel] = sum / kCubeMapFaceCount;
    }
}

void FixupCorners(CImageSurface* cube, int size)
{
    const int channels = cube[0].m_NumChannels;
    for (int corner = 0; corner < 8; ++corner)
    {
        float* texels[3];
        int found = 0;
        for (int face = 0; face < kCubeMapFaceCount; ++face)
            for (int position = 0; position < 4; ++position)
                if (kCubeCorners[face][position] == corner && found < 3)
                    texels[found++]
                        = cube[face].GetSurfaceTexelPtr((position & 1) ? size - 1 : 0, (position & 2) ? size - 1 : 0);
        if (found != 3)
            continue;
        for (int channel = 0; channel < channels; ++channel)
        {
            const float mean = (texels[0][channel] + texels[1][channel] + texels[2][channel]) * 0.33333334f;
            for (float* texel : texels)
                texel[channel] = mean;
        }
    }
}

// The texel inward steps from an edge moves by weight: with the edge's change (types 1 and 2) or
// toward the seam's mean (types 3 and 4).
void PullInward(float* texel, const float* delta, const float* mean, float weight, int channels, bool towardMean)
{
    for (int channel = 0; channel < channels; ++channel)
    {
        const float change = towardMean ? texel[channel] - mean[channel] : delta[channel];
        texel[channel] -= weight * change;
    }
}

void FixupSeams(CImageSurface* cube, int size, int fixupType, int fixupWidth)
{
    const int channels = cube[0].m_NumChannels;
    const int width = std::min(fixupWidth, size / 2);
    const bool hermite = fixupType == 2 || fixupType == 4;
    const bool towardMean = fixupType == 3 || fixupType == 4;
    float mean[4], delta1[4], delta2[4];
    for (const FaceEdge& edge : kCubeEdges)
    {
        const FaceEdge neighbour = kCubeNeighbours[edge.face][edge.edge];
        const bool opposite = EdgesRunOpposite(edge.edge, neighbour.edge);
        for (int along = 1; along <= size - 2; ++along)
        {
            const int neighbourAlong = opposite ? size - 1 - along : along;
            int x1, y1, x2, y2;
            EdgeTexel(edge.edge, along, 0, size, x1, y1);
            EdgeTexel(neighbour.edge, neighbourAlong, 0, size, x2, y2);
            float* e1 = cube[edge.face].GetSurfaceTexelPtr(x1, y1);
            float* e2 = cube[neighbour.face].GetSurfaceTexelPtr(x2, y2);
            for (int channel = 0; channel < channels; ++channel)
            {
                mean[channel] = (e1[channel] + e2[channel]) * 0.5f;
                delta1[channel] = e1[channel] - mean[channel];
                delta2[channel] = e2[channel] - mean[channel];
                e1[channel] = e2[channel] = mean[channel];
            }
            for (int step = 1; step < width; ++step)
            {
                float weight = static_cast<float>(width - step) / width;
                if (hermite)
                    weight = weight * weight * (3.0f - 2.0f * weight);
                EdgeTexel(edge.edge, along, step, size, x1, y1);
                EdgeTexel(neighbour.edge, neighbourAlong, step, size, x2, y2);
                PullInward(cube[edge.face].GetSurfaceTexelPtr(x1, y1), delta1, mean, weight, channels, towardMean);
                PullInward(cube[neighbour.face].GetSurfaceTexelPtr(x2, y2), delta2, mean, weight, channels, towardMean);
            }
        }
    }
}

int ClampToFace(int value, int size)
{
    return std::min(std::max(value, 0), size - 1);
}

struct CubemapConvolutionData
{
    const CImageSurface* source;
    CImageSurface* destination;
    const PrecomputeContext* context;
    int face;
    int firstRows;
    int rowsPerRange;
    int fixupType;
    int filterType;
    int extent;
    float threshold;
    float power;
    bool useSolidAngle;
};

// The weighted mean of the source texels the filter reaches around the direction, into out.
void ProcessFilterExtents(
    const float* direction, const CubemapConvolutionData& data, const CBBoxInt32* boxes, float* out, int outChannels)
{
    const PrecomputeContext& context = *data.context;
    const int channels = std::min(data.source[0].m_NumChannels, outChannels);
    double sums[4] = { 0, 0, 0, 0 };
    double weightSum = 0;
    for (int face = 0; face < kCubeMapFaceCount; ++face)
    {
        const CBBoxInt32& box = boxes[face];
        if (box.Empty())
            continue;
        for (int y = box.minY; y <= box.maxY; ++y)
            for (int x = box.minX; x <= box.maxX; ++x)
            {
                const float* normal = context.normalizer[face].GetSurfaceTexelPtr(x, y);
                const float c = Dot3(normal, direction);
                float weight = 0;
                if (data.filterType == kCubeFilterCosinePower)
                {
                    if (c >= data.threshold && c > 0)
                        weight = normal[3] * std::pow(c, data.power);
                }
                else if (c >= data.threshold)
                {
                    weight = data.useSolidAngle ? normal[3] : 1.0f;
                    if (data.filterType == kCubeFilterCosine)
                        weight *= c > 0 ? c : 0;
                    else if (data.filterType != kCubeFilterDisc)
                        weight *= context.angleWeights[std::min(std::max(static_cast<int>(c * 4095.0f), 0), 4095)];
                }
                if (weight == 0)
                    continue;
                const float* texel = data.source[face].GetSurfaceTexelPtr(x, y);
                for (int channel = 0; channel < channels && channel < 4; ++channel)
                    sums[channel] += static_cast<double>(weight) * texel[channel];
                weightSum += weight;
            }
    }
    if (weightSum == 0)
    {
        const float* texel = GetCubeMapTexelPtr(direction, const_cast<CImageSurface*>(data.source));
        for (int channel = 0; channel < channels; ++channel)
            out[channel] = texel[channel];
        return;
    }
    for (int channel = 0; channel < channels && channel < 4; ++channel)
        out[channel] = static_cast<float>(sums[channel] / weightSum);
}

void FilterRows(const CubemapConvolutionData& data, int firstRow, int rowCount)
{
    CImageSurface& face = data.destination[data.face];
    const int sourceSize = data.source[0].m_Width;
    float direction[3];
    CBBoxInt32 boxes[kCubeMapFaceCount];
    for (int y = firstRow; y < firstRow + rowCount; ++y)
        for (int x = 0; x < face.m_Width; ++x)
        {
            TexelCoordToVect(
                data.face, static_cast<float>(x), static_cast<float>(y), face.m_Width, direction, data.fixupType);
            ClearFilterExtents(boxes);
            DetermineFilterExtents(direction, sourceSize, data.extent, boxes);
            ProcessFilterExtents(direction, data, boxes, face.GetSurfaceTexelPtr(x, y), face.m_NumChannels);
        }
}

// Job index 0 takes the rows left over by the even split.
void CubemapConvolutionJob(void* userData, unsigned index)
{
    const CubemapConvolutionData& data = *static_cast<const CubemapConvolutionData*>(userData);
    if (index == 0)
        FilterRows(data, 0, data.firstRows);
    else
        FilterRows(data, data.firstRows + (static_cast<int>(index) - 1) * data.rowsPerRange, data.rowsPerRange);
}

// The band of each basis function, and the weights that turn radiance into irradiance.
int SHBand(int index)
{
    return index < 1 ? 0 : index < 4 ? 1 : index < 9 ? 2 : index < 16 ? 3 : 4;
}
const double kSHBandWeights[5] = { 1.0, 2.0 / 3.0, 1.0 / 4.0, 0.0, -1.0 / 24.0 };

void ScaleFace(const CImageSurface& from, CImageSurface& to)
{
    if (from.m_NumChannels == 4 && to.m_NumChannels == 4)
    {
        const ImageReference source(
            from.m_Width, from.m_Height, from.m_Width * 16, kTexFormatARGBFloat, from.m_ImgData);
        ImageReference destination(to.m_Width, to.m_Height, to.m_Width * 16, kTexFormatARGBFloat, to.m_ImgData);
        destination.BlitImage(source, ImageReference::kBlitBilinearScale);
        return;
    }
    // Other channel counts: the nearest texel.
    const int channels = std::min(from.m_NumChannels, to.m_NumChannels);
    for (int y = 0; y < to.m_Height; ++y)
        for (int x = 0; x < to.m_Width; ++x)
        {
            const float* texel = from.GetSurfaceTexelPtr(
                x * from.m_Width / std::max(to.m_Width, 1), y * from.m_Height / std::max(to.m_Height, 1));
            std::copy(texel, texel + channels, to.GetSurfaceTexelPtr(x, y));
        }
}
} // namespace

bool CImageSurface::Init(int width, int height, int channels)
{
    Clear();
    const int64_t count = static_cast<int64_t>(width) * height * channels;
    if (width < 0 || height < 0 || channels < 0 || count > INT_MAX / 4)
        return false;
    m_ImgData = static_cast<float*>(malloc_internal(std::max<size_t>(static_cast<size_t>(count) * sizeof(float), 16),
        16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_ImgData == nullptr)
        return false;
    memset(m_ImgData, 0, static_cast<size_t>(count) * sizeof(float));
    m_Width = width;
    m_Height = height;
    m_NumChannels = channels;
    return true;
}

void CImageSurface::Clear()
{
    if (m_ImgData != nullptr)
        VELTO_FREE(kMemDefault, m_ImgData);
    m_ImgData = nullptr;
    m_Width = m_Height = m_NumChannels = 0;
}

void CBBoxInt32::Clear()
{
    minX = minY = minZ = INT_MAX;
    maxX = maxY = maxZ = INT_MIN;
}

bool CBBoxInt32::Empty() const
{
    return maxX < minX || maxY < minY || maxZ < minZ;
}

void CBBoxInt32::Augment(int32_t x, int32_t y, int32_t z)
{
    minX = std::min(minX, x), minY = std::min(minY, y), minZ = std::min(minZ, z);
    maxX = std::max(maxX, x), maxY = std::max(maxY, y), maxZ = std::max(maxZ, z);
}

void CBBoxInt32::ClampMin(int32_t x, int32_t y, int32_t z)
{
    minX = std::max(minX, x), minY = std::max(minY, y), minZ = std::max(minZ, z);
}

void CBBoxInt32::ClampMax(int32_t x, int32_t y, int32_t z)
{
    maxX = std::min(maxX, x), maxY = std::min(maxY, y), maxZ = std::min(maxZ, z);
}

void FixupCubeEdges(CImageSurface* cube, int fixupType, int fixupWidth)
{
    if (fixupType == 0 || fixupWidth == 0)
        return;
    const int size = cube[0].m_Width;
    // Faces without a texel (a damaged cube of width 0) have no edges; their last texel would lie
    // before their first.
    if (size < 1)
        return;
    for (int face = 0; face < kCubeMapFaceCount; ++face)
        if (cube[face].m_Width != size || cube[face].m_Height != size
            || cube[face].m_NumChannels != cube[0].m_NumChannels || cube[face].m_ImgData == nullptr)
            return;
    if (cube[0].m_NumChannels > 4)
        return;
    if (size == 1)
    {
        FixupOneByOneFaces(cube);
        return;
    }
    if (fixupType < 1 || fixupType > 4)
        return;
    FixupCorners(cube, size);
    FixupSeams(cube, size, fixupType, fixupWidth);
}

void slerp(float* out, const float* a, const float* b, float t)
{
    const float omega = AngleBetween(a, b);
    if (omega == 0)
    {
        std::copy(a, a + 3, out);
        return;
    }
    const float sinOmega = std::sin(omega);
    if (std::fabs(omega - 3.14159265f) < 1e-6f || sinOmega == 0)
    {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const float wa = std::sin((1 - t) * omega) / sinOmega;
    const float wb = std::sin(t * omega) / sinOmega;
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] * wa + b[i] * wb;
}

void TexelCoordToVect(int face, float x, float y, int size, float* out, int fixupType)
{
    float u = TexelCentre(x, size);
    float v = TexelCentre(y, size);
    if (fixupType == 7 && size > 1)
    {
        // The edge texels lie on the edge.
        u = 2.0f * x / (size - 1) - 1.0f;
        v = 2.0f * y / (size - 1) - 1.0f;
    }
    if (fixupType == 6 && size > 1)
    {
        const float a = static_cast<float>(size) * size / std::pow(static_cast<float>(size - 1), 3.0f);
        u += a * u * u * u;
        v += a * v * v * v;
    }
    FaceDirection(face, u, v, out);
    if (fixupType != 5 || size <= 1)
        return;
    // Bend the direction away from the face centre by up to half the corner texel's angle.
    const float(&axes)[3][3] = kFaceAxes[face];
    const float su = u >= 0 ? 1.0f : -1.0f;
    const float sv = v >= 0 ? 1.0f : -1.0f;
    float corner[3], cornerTexel[3];
    for (int i = 0; i < 3; ++i)
        corner[i] = su * axes[0][i] + sv * axes[1][i] + axes[2][i];
    Normalize3(corner);
    FaceDirection(face, TexelCentre(su > 0 ? size - 1.0f : 0.0f, size), TexelCentre(sv > 0 ? size - 1.0f : 0.0f, size),
        cornerTexel);
    const float thetaC = AngleBetween(corner, cornerTexel);
    const float thetaB = thetaC * 0.5f * (2.0f - (std::log2(static_cast<float>(std::min(size, 128))) - 1.0f) / 6.0f);
    const float m = std::max(std::fabs(2.0f * x / (size - 1) - 1.0f), std::fabs(2.0f * y / (size - 1) - 1.0f));
    const float* normal = axes[2];
    const float thetaD = AngleBetween(out, normal);
    if (thetaD == 0)
        return;
    const float direction[3] = { out[0], out[1], out[2] };
    slerp(out, normal, direction, 1.0f + m * thetaB / thetaD);
}

void VectToTexelCoord(const float* direction, int size, int* face, int* x, int* y)
{
    const float ax = std::fabs(direction[0]), ay = std::fabs(direction[1]), az = std::fabs(direction[2]);
    float largest;
    if (ax >= ay && ax >= az)
        *face = direction[0] >= 0 ? 0 : 1, largest = ax;
    else if (ay >= az)
        *face = direction[1] >= 0 ? 2 : 3, largest = ay;
    else
        *face = direction[2] >= 0 ? 4 : 5, largest = az;
    // A zero or non-finite direction lands on a valid texel rather than outside the face.
    const float(&axes)[3][3] = kFaceAxes[*face];
    const float fu = (size - 1) * 0.5f * (Dot3(direction, axes[0]) / largest + 1.0f);
    const float fv = (size - 1) * 0.5f * (Dot3(direction, axes[1]) / largest + 1.0f);
    *x = std::isfinite(fu) ? ClampToFace(static_cast<int>(std::floor(std::min(std::max(fu, 0.0f), 1e6f))), size) : 0;
    *y = std::isfinite(fv) ? ClampToFace(static_cast<int>(std::floor(std::min(std::max(fv, 0.0f), 1e6f))), size) : 0;
}

float* GetCubeMapTexelPtr(const float* direction, CImageSurface* cube)
{
    int face, x, y;
    VectToTexelCoord(direction, cube[0].m_Width, &face, &x, &y);
    return cube[face].GetSurfaceTexelPtr(x, y);
}

float TexelCoordSolidAngle(int face, float x, float y, int size)
{
    (void)face;
    const float u = TexelCentre(x, size);
    const float v = TexelCentre(y, size);
    const float d = 1.0f / size;
    auto area = [](float a, float b) { return std::atan2(a * b, std::sqrt(a * a + b * b + 1.0f)); };
    return area(u - d, v - d) - area(u - d, v + d) - area(u + d, v - d) + area(u + d, v + d);
}

bool BuildNormalizerSolidAngleCubemap(int size, CImageSurface* cube, int fixupType)
{
    for (int face = 0; face < kCubeMapFaceCount; ++face)
    {
        if (!cube[face].Init(size, size, 4))
            return false;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float* texel = cube[face].GetSurfaceTexelPtr(x, y);
                TexelCoordToVect(face, static_cast<float>(x), static_cast<float>(y), size, texel, fixupType);
                texel[3] = TexelCoordSolidAngle(face, static_cast<float>(x), static_cast<float>(y), size);
            }
    }
    return true;
}

void BuildAngleWeightLUT(float* table, int count, int filterType, float angleDegrees, float power)
{
    const float theta = angleDegrees * kRadiansPerDegree;
    for (int i = 0; i < count; ++i)
    {
        const float c = count > 1 ? static_cast<float>(i) / (count - 1) : 1.0f;
        switch (filterType)
        {
        case kCubeFilterCone:
            table[i] = std::max(0.0f, (theta - std::acos(c)) / theta);
            break;
        case kCubeFilterAngularGaussian:
        {
            const float sigma = theta / 3.0f;
            const float angle = std::acos(c);
            table[i] = std::exp(-(angle * angle) / (2.0f * sigma * sigma));
            break;
        }
        case kCubeFilterCosinePowerTable:
            table[i] = std::pow(c, power);
            break;
        default:
            break;
        }
    }
}

bool PrecomputeFilterLookupTables(
    PrecomputeContext* context, int filterType, int size, float angleDegrees, int fixupType, float power)
{
    const float texelAngle = std::atan2(1.0f, static_cast<float>(size)) * kDegreesPerRadian;
    const float tableAngle = std::min(std::max(angleDegrees * 0.5f, texelAngle), 90.0f);
    BuildAngleWeightLUT(context->angleWeights, kAngleWeightTableSize, filterType, tableAngle, power);
    return BuildNormalizerSolidAngleCubemap(size, context->normalizer, fixupType);
}

void ClearFilterExtents(CBBoxInt32* boxes)
{
    for (int face = 0; face < kCubeMapFaceCount; ++face)
        boxes[face].Clear();
}

void DetermineFilterExtents(const float* direction, int size, int extent, CBBoxInt32* boxes)
{
    int face, x, y;
    VectToTexelCoord(direction, size, &face, &x, &y);
    CBBoxInt32& own = boxes[face];
    own.Augment(x - extent, y - extent, 0);
    own.Augment(x + extent, y + extent, 0);
    own.ClampMin(0, 0, 0);
    own.ClampMax(size - 1, size - 1, 0);
    const int reach[4] = { extent - x, extent + x - size + 1, extent - y, extent + y - size + 1 };
    static const int kOpposite[kCubeMapFaceCount] = { 1, 0, 3, 2, 5, 4 };
    for (int edge = 0; edge < 4; ++edge)
    {
        if (reach[edge] <= 0)
            continue;
        const FaceEdge neighbour = kCubeNeighbours[face][edge];
        const bool opposite = EdgesRunOpposite(edge, neighbour.edge);
        // The span of the clamped box along this edge, mirrored when the edges run opposite.
        int first = edge < 2 ? own.minY : own.minX;
        int last = edge < 2 ? own.maxY : own.maxX;
        if (opposite)
        {
            const int mirroredFirst = size - 1 - last;
            last = size - 1 - first;
            first = mirroredFirst;
        }
        const int depth = std::min(reach[edge], size);
        int x0, y0, x1, y1;
        EdgeTexel(neighbour.edge, first, 0, size, x0, y0);
        EdgeTexel(neighbour.edge, last, depth - 1, size, x1, y1);
        CBBoxInt32& strip = boxes[neighbour.face];
        strip.Augment(x0, y0, 0);
        strip.Augment(x1, y1, 0);
        strip.ClampMin(0, 0, 0);
        strip.ClampMax(size - 1, size - 1, 0);
        if (reach[edge] > size)
        {
            CBBoxInt32& whole = boxes[kOpposite[face]];
            whole.Augment(0, 0, 0);
            whole.Augment(size - 1, size - 1, 0);
        }
    }
}

void FilterCubeSurfaces(const CImageSurface* source, CImageSurface* destination, float angleDegrees, int filterType,
    bool useSolidAngle, float power, int ignored, int fixupType, int maxExtent, float extentScale,
    PrecomputeContext& context, const CubemapFilterProgress& progress)
{
    (void)ignored;
    const int sourceSize = source[0].m_Width;
    if (sourceSize <= 0 || context.normalizer[0].m_Width != sourceSize)
        return;
    const float texelAngle = std::atan2(1.0f, static_cast<float>(sourceSize)) * kDegreesPerRadian;
    const float angle = std::min(std::max(angleDegrees * 0.5f, texelAngle), 90.0f);
    int extent = static_cast<int>(std::ceil(angle / (texelAngle * extentScale)));
    if (maxExtent >= 1)
        extent = std::min(extent, maxExtent);
    extent = std::max(extent, 1);
    CubemapConvolutionData data;
    data.source = source;
    data.destination = destination;
    data.context = &context;
    data.fixupType = fixupType;
    data.filterType = filterType;
    data.extent = extent;
    data.threshold = std::cos(angle * kRadiansPerDegree);
    data.power = power;
    data.useSolidAngle = useSolidAngle;
    for (int face = 0; face < kCubeMapFaceCount; ++face)
    {
        const int height = destination[face].m_Height;
        if (height > 0)
        {
            const int ranges = std::min(height, kMaxRowRanges);
            data.face = face;
            data.rowsPerRange = height / ranges;
            data.firstRows = height - data.rowsPerRange * (ranges - 1);
            JobFence fence;
            ScheduleJobForEachInternal(
                fence, &CubemapConvolutionJob, &data, static_cast<unsigned>(ranges), nullptr, kCubemapJobPriority);
            SyncFence(fence);
        }
        if (progress.function != nullptr)
            progress.function(progress.start + (face + 1) / 6.0f * (progress.end - progress.start), progress.userData);
    }
}

void FilterCubeMapMipChain(const CImageSurface* source, CImageSurface* const* destination, int levelCount,
    const CubemapgenOptions& options, float powerExponent)
{
    PrecomputeContext* context = VELTO_NEW(PrecomputeContext, kMemDefault)();
    levelCount = std::min(levelCount, static_cast<int>(CubemapgenOptions::kLevelValueCount));
    for (int level = 0; level < levelCount; ++level)
    {
        const float value = options.levelValues[level];
        float angle, power;
        if (options.filterType == kCubeFilterCosinePower)
        {
            power = std::min(value, 4096.0f);
            angle = 180.0f;
        }
        else
        {
            angle = value;
            power = 2.0f / std::pow(std::pow(value / 180.0f, 1.0f / powerExponent), 4.0f) - 2.0f;
        }
        const int fixupType = level < options.levelsWithoutFixup ? 0 : options.edgeFixupType;
        if (level == 0)
        {
            for (int face = 0; face < kCubeMapFaceCount; ++face)
                ScaleFace(source[face], destination[0][face]);
            continue;
        }
        const CImageSurface* previous = destination[level - 1];
        if (!PrecomputeFilterLookupTables(context, options.filterType, previous[0].m_Width, angle, fixupType, power))
            break;
        CubemapFilterProgress progress;
        progress.function = options.progress;
        progress.userData = options.progressUserData;
        progress.start = static_cast<float>(level) / levelCount;
        progress.end = static_cast<float>(level + 1) / levelCount;
        FilterCubeSurfaces(previous, destination[level], angle, options.filterType, options.useSolidAngle, power, 0,
            fixupType, options.maxFilterExtent, options.extentScale, *context, progress);
        FixupCubeEdges(destination[level], fixupType, options.edgeFixupWidth);
    }
    velto_delete(context, kMemDefault);
}

void EvalSHBasis(const float* direction, double* out)
{
    const double x = direction[0], y = direction[1], z = direction[2];
    const double x2 = x * x, y2 = y * y, z2 = z * z;
    out[0] = 0.28209479177387814;
    out[1] = -0.48860251190291992 * y;
    out[2] = 0.48860251190291992 * z;
    out[3] = -0.48860251190291992 * x;
    out[4] = 1.0925484305920792 * x * y;
    out[5] = -1.0925484305920792 * y * z;
    out[6] = 0.31539156525252005 * (3 * z2 - 1);
    out[7] = -1.0925484305920792 * x * z;
    out[8] = 0.54627421529603959 * (x2 - y2);
    out[9] = -0.59004358992664352 * y * (3 * x2 - y2);
    out[10] = 2.8906114426405538 * x * y * z;
    out[11] = -0.45704579946446572 * y * (5 * z2 - 1);
    out[12] = 0.3731763325901154 * z * (5 * z2 - 3);
    out[13] = -0.45704579946446572 * x * (5 * z2 - 1);
    out[14] = 1.4453057213202769 * z * (x2 - y2);
    out[15] = -0.59004358992664352 * x * (x2 - 3 * y2);
    out[16] = 2.5033429417967046 * x * y * (x2 - y2);
    out[17] = -1.7701307697799304 * y * z * (3 * x2 - y2);
    out[18] = 0.94617469575756008 * x * y * (7 * z2 - 1);
    out[19] = -0.66904654355728921 * y * z * (7 * z2 - 3);
    out[20] = 0.10578554691520431 * (35 * z2 * z2 - 30 * z2 + 3);
    out[21] = -0.66904654355728921 * x * z * (7 * z2 - 3);
    out[22] = 0.47308734787878004 * (x2 - y2) * (7 * z2 - 1);
    out[23] = -1.7701307697799304 * x * z * (x2 - 3 * y2);
    out[24] = 0.62583573544917614 * (x2 * (x2 - 3 * y2) - y2 * (3 * x2 - y2));
}

void SHFilterCubeMap(const CImageSurface* source, CImageSurface* destination, bool useSolidAngle, int fixupType,
    PrecomputeContext& context)
{
    const int sourceSize = source[0].m_Width;
    if (!BuildNormalizerSolidAngleCubemap(sourceSize, context.normalizer, fixupType))
        return;
    double coefficients[kSHBasisCount][4] = {};
    double basis[kSHBasisCount];
    double weightSum = 0;
    const bool sourceAlpha = source[0].m_NumChannels > 3;
    for (int face = 0; face < kCubeMapFaceCount; ++face)
        for (int y = 0; y < sourceSize; ++y)
            for (int x = 0; x < sourceSize; ++x)
            {
                const float* normal = context.normalizer[face].GetSurfaceTexelPtr(x, y);
                const float* texel = source[face].GetSurfaceTexelPtr(x, y);
                const double weight = useSolidAngle ? normal[3] : 1.0;
                const double channels[4] = { texel[0], texel[1], texel[2], sourceAlpha ? texel[3] : 1.0 };
                EvalSHBasis(normal, basis);
                for (int i = 0; i < kSHBasisCount; ++i)
                    for (int channel = 0; channel < 4; ++channel)
                        coefficients[i][channel] += channels[channel] * basis[i] * weight;
                weightSum += weight;
            }
    if (weightSum == 0)
        return;
    const double scale = 4.0 * 3.14159265358979323846 / weightSum;
    for (double(&coefficient)[4] : coefficients)
        for (double& value : coefficient)
            value *= scale;
    const int destinationSize = destination[0].m_Width;
    if (!BuildNormalizerSolidAngleCubemap(destinationSize, context.normalizer, fixupType))
        return;
    const int written = destination[0].m_NumChannels > 3 ? 4 : 3;
    for (int face = 0; face < kCubeMapFaceCount; ++face)
        for (int y = 0; y < destinationSize; ++y)
            for (int x = 0; x < destinationSize; ++x)
            {
                EvalSHBasis(context.normalizer[face].GetSurfaceTexelPtr(x, y), basis);
                float* texel = destination[face].GetSurfaceTexelPtr(x, y);
                for (int channel = 0; channel < written; ++channel)
                {
                    double sum = 0;
                    for (int i = 0; i < kSHBasisCount; ++i)
                        sum += coefficients[i][channel] * basis[i] * kSHBandWeights[SHBand(i)];
                    texel[channel] = static_cast<float>(sum);
                }
            }
}
