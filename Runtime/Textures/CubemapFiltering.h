#pragma once

#include <cstdint>

// Cube maps held as six float surfaces, faces in the order +X, -X, +Y, -Y, +Z, -Z: seam smoothing,
// the mapping between face texels and directions with the texels' solid angles, angular filtering
// into ever blurrier mip levels, and the projection onto spherical harmonics of bands 0 to 4
// rendered back as a diffuse-convolved cube.

// One face: width x height texels of channels floats each, row after row.
class CImageSurface
{
public:
    CImageSurface() = default;
    ~CImageSurface() { Clear(); }
    CImageSurface(const CImageSurface&) = delete;
    CImageSurface& operator=(const CImageSurface&) = delete;

    // Replaces the texels (zeroed); false, with no texels, when they cannot be allocated.
    bool Init(int width, int height, int channels);
    void Clear();
    float* GetSurfaceTexelPtr(int x, int y) const { return m_ImgData + (x + y * m_Width) * m_NumChannels; }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_NumChannels = 0;
    float* m_ImgData = nullptr;
};

enum
{
    kCubeMapFaceCount = 6,
    kAngleWeightTableSize = 4096
};

// Filter types.
enum
{
    kCubeFilterDisc = 0,
    kCubeFilterCone = 1,
    kCubeFilterCosine = 2,
    kCubeFilterAngularGaussian = 3,
    kCubeFilterCosinePower = 4,
    kCubeFilterCosinePowerTable = 5
};

// A box of texels, inclusive: empty when any maximum is below its minimum.
struct CBBoxInt32
{
    void Clear();
    bool Empty() const;
    void Augment(int32_t x, int32_t y, int32_t z);
    void ClampMin(int32_t x, int32_t y, int32_t z);
    void ClampMax(int32_t x, int32_t y, int32_t z);

    int32_t minX, minY, minZ;
    int32_t maxX, maxY, maxZ;
};

// Per face of the source size: the unit direction of each texel centre and its solid angle, and
// the angle weights of the filter.
struct PrecomputeContext
{
    CImageSurface normalizer[kCubeMapFaceCount];
    float angleWeights[kAngleWeightTableSize];
};

typedef void (*CubemapProgressFunction)(float progress, void* userData);

struct CubemapFilterProgress
{
    CubemapProgressFunction function = nullptr;
    void* userData = nullptr;
    float start = 0;
    float end = 1;
};

struct CubemapgenOptions
{
    enum
    {
        kLevelValueCount = 17
    };
    int32_t filterType = kCubeFilterCosinePower;
    // Per level: the cosine power for the cosine-power filter, else the filter angle in degrees.
    float levelValues[kLevelValueCount] = {};
    int32_t unused = 0;
    int32_t edgeFixupType = 0;
    int32_t edgeFixupWidth = 0;
    int32_t levelsWithoutFixup = 0;
    // 0 for no limit.
    int32_t maxFilterExtent = 0;
    float extentScale = 1;
    bool useSolidAngle = true;
    CubemapProgressFunction progress = nullptr;
    void* progressUserData = nullptr;
};

// Types 1 to 4 pull the texels near the seams together (2 and 4 with a Hermite weight, 3 and 4
// toward the seam's mean); on 1 x 1 faces any type but 0 makes every face the mean of the six.
void FixupCubeEdges(CImageSurface* cube, int fixupType, int fixupWidth);
void TexelCoordToVect(int face, float x, float y, int size, float* out, int fixupType);
void VectToTexelCoord(const float* direction, int size, int* face, int* x, int* y);
float* GetCubeMapTexelPtr(const float* direction, CImageSurface* cube);
float TexelCoordSolidAngle(int face, float x, float y, int size);
// False when a surface cannot be allocated.
bool BuildNormalizerSolidAngleCubemap(int size, CImageSurface* cube, int fixupType);
void BuildAngleWeightLUT(float* table, int count, int filterType, float angleDegrees, float power);
bool PrecomputeFilterLookupTables(
    PrecomputeContext* context, int filterType, int size, float angleDegrees, int fixupType, float power);
void ClearFilterExtents(CBBoxInt32* boxes);
void DetermineFilterExtents(const float* direction, int size, int extent, CBBoxInt32* boxes);
// The context must hold the normalizer of the source's size (PrecomputeFilterLookupTables).
void FilterCubeSurfaces(const CImageSurface* source, CImageSurface* destination, float angleDegrees, int filterType,
    bool useSolidAngle, float power, int ignored, int fixupType, int maxExtent, float extentScale,
    PrecomputeContext& context, const CubemapFilterProgress& progress);
// destination[level] is a cube of six surfaces, each already sized; level 0 is the source scaled.
void FilterCubeMapMipChain(const CImageSurface* source, CImageSurface* const* destination, int levelCount,
    const CubemapgenOptions& options, float powerExponent);

enum
{
    kSHBasisCount = 25
};
// The orthonormal real spherical harmonics of bands 0 to 4, (l, m) with m from -l to l, with the
// Condon-Shortley phase.
void EvalSHBasis(const float* direction, double* out);
void SHFilterCubeMap(const CImageSurface* source, CImageSurface* destination, bool useSolidAngle, int fixupType,
    PrecomputeContext& context);

void slerp(float* out, const float* a, const float* b, float t);
