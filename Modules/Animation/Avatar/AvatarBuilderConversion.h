#pragma once

struct HumanDescription;

// The storage of a managed HumanDescription handed to an internal call. Its fields and those of its
// bone records are read through the managed classes' field offsets and element sizes, never a
// native mirror of their layout, so pointer width and padding cannot shift them. It has no native
// definition: a one-byte stand-in made the compiler take every field write as past its end.
struct MonoHumanDescription;

// Fills a default description from the managed one; the root-motion name is left as it is.
void HumanDescriptionFromMono(const MonoHumanDescription& managed, HumanDescription& native);
// Fills the managed description's storage from the native one: new bone arrays, the twists and
// stretches, and the translation flag (the managed form has no root-motion name).
void HumanDescriptionToMono(const HumanDescription& native, MonoHumanDescription& managed);
