#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

class ImageReference;

// The integer blitter: converts rows between the packed integer formats, scales images with point
// sampling or bilinear filtering, copies at an offset, flips and clears. Integer arithmetic only;
// as soon as a half or float format takes part the float converters do the work.
namespace prcore
{
// Blit modes 0 copy, 1 point-sampled scaling, 2 bilinear scaling.
enum BlitMode
{
    kBlitCopy = 0,
    kBlitPointScale = 1,
    kBlitBilinearScale = 2
};

// Bit 0 writes red, green and blue, bit 1 alpha.
enum ClearMode
{
    kClearColor = 1,
    kClearAlpha = 2,
    kClearColorAndAlpha = 3
};

// The argument of every row function. u, du are 16.16 fixed point; v's low 16 bits are the
// vertical fraction between source and source2.
struct InnerInfo
{
    void* dest;
    const void* source;
    const void* source2;
    int count;
    uint32_t u;
    uint32_t du;
    uint32_t v;
};

typedef void (*RowFunction)(const InnerInfo* info);

class Blitter
{
public:
    explicit Blitter(RowFunction function = nullptr)
        : m_Function(function)
    {
    }
    void Blit(const InnerInfo* info) const { m_Function(info); }
    bool IsValid() const { return m_Function != nullptr; }

private:
    RowFunction m_Function;
};

// Converts any integer format into any other, through an ARGB32 row where no direct converter
// exists. Lives for one blit; its row buffer grows to the longest row it meets.
class BlitterRemapAny
{
public:
    BlitterRemapAny(TextureFormat source, TextureFormat destination);
    ~BlitterRemapAny();
    BlitterRemapAny(const BlitterRemapAny&) = delete;
    BlitterRemapAny& operator=(const BlitterRemapAny&) = delete;

    // False when the pair cannot be converted (a format outside the integer set).
    bool IsValid() const { return m_First.IsValid() && (!m_TwoStage || m_Second.IsValid()); }
    void Blit(const InnerInfo* info);

private:
    bool m_TwoStage = false;
    Blitter m_First;
    Blitter m_Second;
    uint8_t* m_Buffer = nullptr;
    int m_BufferPixels = 0;
    int m_IntermediateBytes = 4;
};

// Mode 0: the direct converter of the pair; 1: the point sampler of the source's pixel size; 2:
// the bilinear sampler of the source format. Null where there is none.
RowFunction GetIntegerBlitter(TextureFormat source, TextureFormat destination, int mode);
TextureFormat DefaultIntegerBlitFormat(int mode);
// The i-th function for the first i whose format matches, else null.
RowFunction SelectBlitFunc(
    TextureFormat format, unsigned count, const TextureFormat* formats, const RowFunction* functions);
bool IsIntegerBlitFormat(TextureFormat format);

// The 16.16 start and step of one axis of a scaled blit: point sampling starts half a step in,
// bilinear shrinking half a source pixel in, and bilinear growth spans the whole source.
struct BlitAxisSteps
{
    uint32_t start;
    uint32_t step;
};
BlitAxisSteps ComputeBlitAxisSteps(int sourceSize, int destinationSize, int mode);

void BlitImage(const ImageReference& source, ImageReference& destination, int mode);
void BlitImage(const ImageReference& source, ImageReference& destination, int x, int y);
void FlipImageY(ImageReference& image);
void ClearImage(ImageReference& image, const ColorRGBA32& color, int mode);

// The luminance weights of every byte value, filled once.
const uint8_t* GetLuminanceTable();
} // namespace prcore

// Index of the highest set bit; -1 for 0.
int HighestBit(uint32_t value);
