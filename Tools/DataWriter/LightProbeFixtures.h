#pragma once

#include "Runtime/Lighting/LightProbeData.h"

namespace LightProbeFixtures
{
// Two tetrahedra over the unit corner: cell 0 is (P0, P1, P2, P3) with P0 the origin and P1..P3
// the unit axes; cell 1 is (P1, P2, P3, P4) with P4 = (1, 1, 1), across cell 0's face opposite
// P0. Cell 2 is the quadratic outer cell below the hull triangle P0 P1 P2 (z = 0), its hull rays
// pointing down -z, so a point at depth d lies at t = d. Every weight the fixture gives at points
// of eighths is exact.
LightProbeData MakeTwoTetrahedraWithOuterCell();
} // namespace LightProbeFixtures
