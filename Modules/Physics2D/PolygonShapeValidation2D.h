#pragma once

struct b2Vec2;

// Whether the physics library would accept these points as one convex polygon: 3 to 8 points
// that stay at least three after welding, whose gift-wrapped hull closes within 8 points, has no
// edge shorter than the float epsilon and an area above it. A test that fails where the library
// would assert.
bool ValidatePolygonShape(const b2Vec2* points, int count);
