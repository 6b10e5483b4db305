#pragma once

// The bone matrices of one skinned mesh as a device keeps them for skinning on the GPU; made and
// filled through the device (CreateGPUSkinPoseBuffer, UpdateSkinPoseBuffer).
class GPUSkinPoseBuffer
{
public:
    virtual int GetBoneCount() const = 0;
    virtual ~GPUSkinPoseBuffer() = default;
};
