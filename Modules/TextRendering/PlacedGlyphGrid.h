#pragma once

#include <algorithm>
#include <vector>

namespace TextRenderingPrivate
{
// The glyph rectangles placed in one atlas cell, filed under the buckets of a fixed grid over the
// cell that they cover, so a place is tested against the glyphs near it rather than every glyph
// in the cell. A rectangle of no width or height is filed where it lies, as the overlap tests
// still count one strictly inside another.
class PlacedGlyphGrid
{
public:
    static const int kSide = 16;

    // Empties the grid for a cell of this many pixels a side.
    void Reset(int cellPixels)
    {
        m_CellPixels = cellPixels;
        m_BucketPixels = std::max(1, (cellPixels + kSide - 1) / kSide);
        m_Buckets.resize(kSide * kSide);
        for (std::vector<int>& bucket : m_Buckets)
            bucket.clear();
    }
    // The cell side the grid was last emptied for (0: never).
    int CellPixels() const { return m_CellPixels; }
    void Add(int index, int x, int y, int width, int height)
    {
        const int lastColumn = Bucket(x + std::max(width, 1) - 1);
        const int lastRow = Bucket(y + std::max(height, 1) - 1);
        for (int row = Bucket(y); row <= lastRow; ++row)
            for (int column = Bucket(x); column <= lastColumn; ++column)
                m_Buckets[row * kSide + column].push_back(index);
    }
    // The bucket a pixel coordinate of the cell falls in.
    int Bucket(int coordinate) const { return std::min(std::max(coordinate, 0) / m_BucketPixels, kSide - 1); }
    int BucketStart(int bucket) const { return bucket * m_BucketPixels; }
    // The rectangles filed under a bucket (each may be under others too).
    const std::vector<int>& At(int column, int row) const { return m_Buckets[row * kSide + column]; }

private:
    int m_CellPixels = 0;
    int m_BucketPixels = 1;
    std::vector<std::vector<int>> m_Buckets;
};
} // namespace TextRenderingPrivate
