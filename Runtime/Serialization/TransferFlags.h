#pragma once

#include <cstdint>

// Steers a whole transfer pass; every transfer class stores it and passes all bits on.
typedef uint32_t TransferInstructionFlags;
enum
{
    kNoTransferInstructionFlags = 0,
    kReadWriteFromSerializedFile = 0x1,
    kNoIndicesForHideInEditor = 0x20,
    kSerializedFileFlag = 0x100,
    kSwapEndianess = 0x200,
    kGenerateTypeTreeForComparison = 0x2000,
    kDontReadObjectsFromDiskBeforeWriting = 0x4000, // copying serialized state between objects
    kThreadedSerialization = 0x800000,
    kIsBuiltinResourcesFile = 0x1000000,
    kSerializeForBlobification = 0x4000000
};

// Describes one field; stored in the field's type-tree node.
typedef uint32_t TransferMetaFlags;
enum
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    kStrongPPtrMask = 0x40,
    kTreatIntegerValueAsBoolean = 0x100,
    kHideInEditorWithoutIndex = 0x1000,
    kAlignBytesFlag = 0x4000,
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kDontAnimate = 0x800000
};

// The platform and sub-target a stream is written for; -2 and 0 for the running player.
struct BuildTargetSelection
{
    int platform;
    int subTarget;

    static BuildTargetSelection NoTarget() { return BuildTargetSelection { -2, 0 }; }
};

// Build data the editor's writer passes along; this player keeps none of it.
struct BuildUsageTag
{
};
struct GlobalBuildData
{
};

typedef int BuildTargetPlatform;
enum
{
    kBuildNoTargetPlatform = -2,
    kVeltoTargetPlatform = 34
};
