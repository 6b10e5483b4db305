#pragma once

// Where a text block's origin lies: rows upper, middle, lower of columns left, centre, right.
// 9 is asked by callers that only measure: it matches a layout of any anchor.
enum TextAnchor : int
{
    kUpperLeft = 0,
    kUpperCenter = 1,
    kUpperRight = 2,
    kMiddleLeft = 3,
    kMiddleCenter = 4,
    kMiddleRight = 5,
    kLowerLeft = 6,
    kLowerCenter = 7,
    kLowerRight = 8,
    kDontCareAnchor = 9
};

// Line alignment; 3 follows the anchor's column.
enum TextAlignment : int
{
    kLeft = 0,
    kCenter = 1,
    kRight = 2,
    kAuto = 3
};
