#pragma once

class LODGroup;

// Fits the group's reference point and size to the renderers of all its levels, in the group's
// own space: the centre and the largest edge of the box around their bounds, or the origin and
// size 1 when none of them has bounds.
void CalculateLODGroupBoundingBox(LODGroup& group);
