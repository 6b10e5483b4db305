#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Three rows of four floats, stored row by row; element (r, c) is named "erc". Applied to a point
// it reads the point as (x, y, z, 1).
struct Matrix3x4f
{
    float m[3][4];

    float Get(int row, int column) const { return m[row][column]; }
    float& Get(int row, int column) { return m[row][column]; }

    // Row r applied to (p.x, p.y, p.z, 1).
    float ApplyRow(int row, const Vector3f& p) const
    {
        return m[row][0] * p.x + m[row][1] * p.y + m[row][2] * p.z + m[row][3];
    }
    // Row r's first three columns applied to the offset d.
    float ApplyRowToOffset(int row, const Vector3f& d) const
    {
        return m[row][0] * d.x + m[row][1] * d.y + m[row][2] * d.z;
    }

    static const char* GetTypeString() { return "Matrix3x4f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[3][4]
            = { { "e00", "e01", "e02", "e03" }, { "e10", "e11", "e12", "e13" }, { "e20", "e21", "e22", "e23" } };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(m[r][c], kNames[r][c]);
    }
};
