#pragma once

struct HumanDescription;

// The storage of a managed HumanDescription handed to an internal call. Its fields and those of its
// bone records are read through the managed classes' field offsets and element sizes, never a
// native mirror of their layout, so pointer width and padding cannot shift them.
struct MonoHumanDescription
{
    char storage;
};

// Fills a default description from the managed one; the root-motion name is left as it is.
void HumanDescriptionFromMono(const MonoHumanDescription& managed, HumanDescription& native);
