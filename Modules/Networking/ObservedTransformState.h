#pragma once

class BitstreamPacker;
namespace Velto
{
class Transform;
}

// A synchronised Transform's state: local position, rotation and scale, in that order, with the
// tolerances small enough that a shown move is never lost. Each returns the packer's changed flag.
bool PackTransform(Velto::Transform& transform, BitstreamPacker& packer);
// Reads all three, then sets them together; nothing changes when the data ran short.
bool UnpackTransform(Velto::Transform& transform, BitstreamPacker& packer);
