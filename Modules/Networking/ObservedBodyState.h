#pragma once

class BitstreamPacker;
class Rigidbody;
class Animation;

// A synchronised Rigidbody's state through the physics module: position, rotation, velocity and
// angular velocity; read values are given to the body after all of them were read. Without the
// physics module nothing is packed. Each returns the packer's changed flag.
bool SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer);
// A synchronised legacy Animation's states through the animation module's network provider:
// enabled, weight and time of each; without a provider nothing is packed and the result is false.
bool SerializeAnimation(Animation& animation, BitstreamPacker& packer);
