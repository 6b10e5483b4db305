#include "Tools/DataWriter/LightProbeFixtures.h"

#include <cstring>

namespace
{
Tetrahedron FixtureCell(const int (&indices)[4], const int (&neighbors)[4], const float (&rows)[3][4])
{
    Tetrahedron cell;
    std::memcpy(cell.indices, indices, sizeof(cell.indices));
    std::memcpy(cell.neighbors, neighbors, sizeof(cell.neighbors));
    std::memcpy(cell.matrix.m, rows, sizeof(cell.matrix.m));
    return cell;
}
} // namespace

namespace LightProbeFixtures
{
LightProbeData MakeTwoTetrahedraWithOuterCell()
{
    LightProbeData data;
    const Vector3f positions[5]
        = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 1) };
    data.m_Positions.assign(positions, positions + 5);
    const float inner0[3][4] = { { -1, -1, -1, 0 }, { 1, 0, 0, 0 }, { 0, 1, 0, 0 } };
    const float inner1[3][4] = { { 0.5f, -0.5f, -0.5f, 0 }, { -0.5f, 0.5f, -0.5f, 0 }, { -0.5f, -0.5f, 0.5f, 0 } };
    // a = 0, b = 1, c = z: t = -z.
    const float outer[3][4] = { { 0, 0, 0, 0 }, { 0, 0, 0, 1 }, { 0, 0, 1, 0 } };
    const Tetrahedron cells[3] = { FixtureCell({ 0, 1, 2, 3 }, { 1, 2, 2, 2 }, inner0),
        FixtureCell({ 1, 2, 3, 4 }, { 2, 2, 2, 0 }, inner1), FixtureCell({ 0, 1, 2, -2 }, { 2, 2, 2, 0 }, outer) };
    data.m_Tetrahedralization.SetTetrahedra(cells, cells + 3);
    const Vector3f down(0, 0, -1);
    const Vector3f rays[5] = { down, down, down, down, down };
    data.m_Tetrahedralization.SetHullRays(rays, rays + 5);
    return data;
}

} // namespace LightProbeFixtures
