#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include "box2d/b2_collision.h"

class Collider2D;
class Rigidbody2D;

// One record per pair of colliders that touch, copied by value into the report list.
struct Collision2D
{
    // Where the record stands between two reports.
    enum ContactMode
    {
        kRemoved = 0,
        kBegan = 1,
        kEnded = 2,
        kBeganAndEnded = 3,
        kTouching = 4,
        kRebuilt = 5
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int pointCount = 0;
    // Library contacts of this pair that touch now (several fixtures give several contacts).
    int touchingCount = 0;
    b2WorldManifold worldManifold {};
    // B's velocity minus A's at point 0.
    Vector2f relativeVelocity = Vector2f(0.0f, 0.0f);
    int mode = kBegan;
    // Set while the record is presented to side A.
    bool flipped = false;
    bool trigger = false;
    bool reported = false;
    bool enabled = true;
};
