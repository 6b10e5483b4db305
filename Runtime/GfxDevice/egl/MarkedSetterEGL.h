#pragma once

// The EGL objects' setters: a new value is stored and marks the object for re-creation; the
// same value changes nothing. True when the value changed.
template<typename T>
bool SetMarkingUpdate(T& field, T value, bool& needsUpdate)
{
    if (field == value)
        return false;
    field = value;
    needsUpdate = true;
    return true;
}
