#include "Runtime/GfxDevice/AsyncUploadManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/ConcurrentFreeList.h"
#include "Runtime/Core/Threads/MutexLockedQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/WrappingRingbuffer.h"
#include "Runtime/Loading/AsyncUploadFences.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
const ClassIDType kTexture2DClassID = static_cast<ClassIDType>(28);
const int kSyncTimeSliceMs = 2;
AsyncUploadManager* s_Manager = nullptr;

int DefaultUpload2D(TextureID texture, uint8_t* data, unsigned size, int width, int height, int mipCount,
    TextureFormat format, unsigned uploadFlags, TextureUsageMode usage, TextureColorSpace colorSpace, GfxDevice& device)
{
    device.UploadTexture2D(texture, kTexDim2D, data, static_cast<int>(size), width, height, format, mipCount,
        uploadFlags, usage, colorSpace);
    return 1;
}

int DefaultUploadCube(TextureID texture, uint8_t* data, unsigned size, unsigned faceSize, int width, int height,
    int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace, GfxDevice& device)
{
    (void)height;
    device.UploadTextureCube(texture, data, static_cast<int>(size), static_cast<int>(faceSize), width, format, mipCount,
        uploadFlags, colorSpace);
    return 1;
}

int DefaultBytesForOnePixel(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
        return 2;
    case kTexFormatRGB24:
        return 3;
    default:
        return 4;
    }
}

int BytesForOnePixel(TextureFormat format)
{
    const AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    return hooks.bytesForOnePixel != nullptr ? hooks.bytesForOnePixel(format) : DefaultBytesForOnePixel(format);
}

uint32_t TargetBytes(const TextureData& target)
{
    return static_cast<uint32_t>(target.imageCount) * target.imageSize
        + static_cast<uint32_t>(BytesForOnePixel(target.format));
}

FileTextureUploadInstruction* InstructionOf(AtomicNode* node)
{
    return static_cast<FileTextureUploadInstruction*>(node->data[0]);
}

void StepThroughManager(GfxDevice& device, int timeSlice, int bufferSize)
{
    if (s_Manager != nullptr)
        s_Manager->AsyncResourceUpload(device, timeSlice, bufferSize);
}

bool FenceDone(AsyncFence fence)
{
    return AsyncUploadManager::HasCompleted(fence);
}

// The loading side's view: fences travel as two pointer-sized words.
class LoadingUploadService : public AsyncUploadService
{
public:
    bool GetAsyncFence(Object& object, AsyncUploadFence& fence) override
    {
        const AsyncFence own = AsyncUploadManager::GetAsyncFence(&object);
        if (own.instruction == nullptr)
            return false;
        fence.words[0] = reinterpret_cast<uintptr_t>(own.instruction);
        fence.words[1] = own.generation;
        return true;
    }
    bool HasCompleted(const AsyncUploadFence& fence) override
    {
        AsyncFence own;
        own.instruction = reinterpret_cast<FileTextureUploadInstruction*>(fence.words[0]);
        own.generation = static_cast<uint32_t>(fence.words[1]);
        return AsyncUploadManager::HasCompleted(own);
    }
    void TimeSlicedUpdate() override
    {
        if (s_Manager != nullptr)
            s_Manager->TimeSlicedUpdate();
    }
};
LoadingUploadService s_LoadingService;

void InitializeManager(void*)
{
    AsyncUploadManager::StaticInitialize();
}

void DestroyManager(void*)
{
    AsyncUploadManager::StaticDestroy();
}

RegisterRuntimeInitializeAndCleanup s_ManagerCallbacks(InitializeManager, DestroyManager);
} // namespace

AsyncUploadTextureHooks& GetAsyncUploadTextureHooks()
{
    static AsyncUploadTextureHooks s_Hooks;
    return s_Hooks;
}

AsyncUploadManager* GetAsyncUploadManagerPtr()
{
    return s_Manager;
}

AsyncUploadManager& GetAsyncUploadManager()
{
    return *s_Manager;
}

AsyncUploadManager::AsyncUploadManager()
    : m_IssuedReads(0)
    , m_FinishedInstructions(0)
    , m_QueuedInstructions(0)
    , m_CurrentRingSize(0)
    , m_RequestedRingSize(0)
    , m_CheckIndex(0)
    , m_IssueIndex(0)
    , m_LargestRingSize(0)
    , m_InstructionQueue(CreateMutexLockedQueue())
    , m_UploadQueue(CreateMutexLockedQueue())
    , m_PendingNode(nullptr)
    , m_Ring(nullptr)
    , m_InstructionNodes(VELTO_NEW(ConcurrentFreeList, kMemGfxDevice)(kPreallocatedCount, kMemGfxDevice))
    , m_UploadNodes(VELTO_NEW(ConcurrentFreeList, kMemGfxDevice)(kPreallocatedCount, kMemGfxDevice))
    , m_FreeInstructions(kMemGfxDevice)
    , m_AllInstructions(kMemGfxDevice)
{
    for (int i = 0; i < kPreallocatedCount; ++i)
    {
        m_AllInstructions.push_back(VELTO_NEW_ALIGNED(FileTextureUploadInstruction, kMemGfxDevice, 16)());
        m_FreeInstructions.push_back(m_AllInstructions.back());
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads still in flight write into the ring: wait for them before it goes.
    for (AsyncReadCommand& slot : m_ReadSlots)
        if (slot.GetStatus() == AsyncReadCommand::kQueued && GetAsyncReadManager() != nullptr)
            AsyncReadWaitDone(&slot);
    if (m_PendingNode != nullptr)
        m_InstructionNodes->Deallocate(m_PendingNode);
    while (AtomicNode* node = m_InstructionQueue->Dequeue())
        m_InstructionNodes->Deallocate(node);
    while (AtomicNode* node = m_UploadQueue->Dequeue())
        m_UploadNodes->Deallocate(node);
    DestroyMutexLockedQueue(m_InstructionQueue);
    DestroyMutexLockedQueue(m_UploadQueue);
    velto_delete(m_InstructionNodes, kMemGfxDevice);
    velto_delete(m_UploadNodes, kMemGfxDevice);
    for (FileTextureUploadInstruction* instruction : m_AllInstructions)
        velto_delete(instruction, kMemGfxDevice);
    velto_delete(m_Ring, kMemGfxDevice);
}

void AsyncUploadManager::StaticInitialize()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = VELTO_NEW(AsyncUploadManager, kMemGfxDevice)();
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.asyncUploadStep = StepThroughManager;
    hooks.asyncUploadFenceDone = FenceDone;
    SetAsyncUploadService(&s_LoadingService);
}

void AsyncUploadManager::StaticDestroy()
{
    if (s_Manager == nullptr)
        return;
    SetAsyncUploadService(nullptr);
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.asyncUploadStep = nullptr;
    hooks.asyncUploadFenceDone = nullptr;
    velto_delete(s_Manager, kMemGfxDevice);
    s_Manager = nullptr;
}

FileTextureUploadInstruction* AsyncUploadManager::CreateInstruction()
{
    FileTextureUploadInstruction* instruction = nullptr;
    {
        Mutex::AutoLock lock(m_FreeInstructionsMutex);
        if (m_FreeInstructions.empty())
        {
            m_AllInstructions.push_back(VELTO_NEW_ALIGNED(FileTextureUploadInstruction, kMemGfxDevice, 16)());
            return m_AllInstructions.back();
        }
        instruction = m_FreeInstructions.back();
        m_FreeInstructions.pop_back();
    }
    // A recycled instruction keeps its generation, so fences of its earlier uses stay complete.
    const uint32_t generation = instruction->generation;
    *instruction = FileTextureUploadInstruction();
    instruction->generation = generation != 0 ? generation : 1;
    return instruction;
}

AsyncFence AsyncUploadManager::UploadStreamingTexture(FileTextureUploadInstruction* instruction)
{
    AtomicNode* node = m_InstructionNodes->Allocate();
    node->data[0] = instruction;
    m_InstructionQueue->Enqueue(node);
    m_QueuedInstructions.fetch_add(1);
    AsyncFence fence;
    fence.instruction = instruction;
    fence.generation = instruction->generation;
    return fence;
}

bool AsyncUploadManager::HasCompleted(AsyncFence fence)
{
    // The fence of an object with no upload (GetAsyncFence of a non-texture) has nothing to wait for.
    if (fence.instruction == nullptr)
        return true;
    return fence.instruction->generation != fence.generation;
}

AsyncFence AsyncUploadManager::GetAsyncFence(Object* object)
{
    const AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    if (object == nullptr || hooks.getTextureFence == nullptr || !object->IsDerivedFrom(kTexture2DClassID))
        return AsyncFence();
    return hooks.getTextureFence(*object);
}

void AsyncUploadManager::TimeSlicedUpdate()
{
    // Loading steps the upload whether or not the settings and the device exist yet: without a
    // device there is nothing to upload to, and without quality settings their defaults apply.
    if (!IsGfxDevice())
        return;
    const QualitySettings* settings = GetQualitySettingsPtr();
    static const QualitySettings::QualitySetting kDefaults;
    const QualitySettings::QualitySetting& quality = settings != nullptr ? settings->GetCurrent() : kDefaults;
    GetGfxDevice().AsyncResourceUpload(quality.asyncUploadTimeSlice, quality.asyncUploadBufferSize);
}

void AsyncUploadManager::ResetSlot(AsyncReadCommand& slot)
{
    slot.status.store(AsyncReadCommand::kIdle);
    slot.buffer = nullptr;
    slot.size = 0;
}

void AsyncUploadManager::FinishInstruction(FileTextureUploadInstruction& instruction)
{
    ++m_FinishedInstructions;
    ++instruction.generation;
    if (instruction.generation == 0)
        instruction.generation = 1;
    if (m_Ring != nullptr)
        m_Ring->ReleaseReadBytes(instruction.ringBytes);
    Mutex::AutoLock lock(m_FreeInstructionsMutex);
    m_FreeInstructions.push_back(&instruction);
}

void AsyncUploadManager::DoScaledPaddedJob(void* data)
{
    FileTextureUploadInstruction& instruction = *static_cast<FileTextureUploadInstruction*>(data);
    if (GetAsyncUploadTextureHooks().convert != nullptr)
        GetAsyncUploadTextureHooks().convert(instruction);
}

void AsyncUploadManager::HandleAsyncReadCommands()
{
    for (int handled = 0; handled < kReadSlotCount; ++handled)
    {
        AsyncReadCommand& slot = m_ReadSlots[m_CheckIndex];
        const AsyncReadCommand::Status status = slot.GetStatus();
        if (status == AsyncReadCommand::kQueued || status == AsyncReadCommand::kIdle)
            return;
        FileTextureUploadInstruction& instruction = *static_cast<FileTextureUploadInstruction*>(slot.userData);
        if (status == AsyncReadCommand::kDone)
        {
            if (instruction.NeedsConversion())
            {
                if (!instruction.jobScheduled)
                {
                    instruction.jobScheduled = 1;
                    ScheduleJobInternal(instruction.fence, DoScaledPaddedJob, &instruction);
                }
                if (!IsFenceDone(instruction.fence))
                    return;
            }
            AtomicNode* node = m_UploadNodes->Allocate();
            node->data[0] = &instruction;
            m_UploadQueue->Enqueue(node);
            ResetSlot(slot);
        }
        else
        {
            SyncFence(instruction.fence);
            printf_console("async texture load: failed to load %s from %s\n", instruction.textureName.c_str(),
                instruction.path.c_str());
            ResetSlot(slot);
            FinishInstruction(instruction);
        }
        m_CheckIndex = (m_CheckIndex + 1) % kReadSlotCount;
    }
}

bool AsyncUploadManager::UploadInstruction(GfxDevice& device, FileTextureUploadInstruction& instruction)
{
    const AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    const TextureFormat format = instruction.format;
    const int mipCount = instruction.GetMipCount();
    const TextureUsageMode usage = instruction.GetUsageMode();
    const TextureColorSpace colorSpace = instruction.GetColorSpace();
    const TextureDimension dimension = instruction.GetDimension();
    uint8_t* data = instruction.separateData != nullptr ? instruction.separateData : instruction.readData;
    auto setParams = [&](TextureID texture)
    {
        device.SetTextureParams(texture, dimension, instruction.GetFilterMode(), instruction.GetWrapMode(),
            instruction.GetAnisoLevel(), instruction.mipBias, instruction.HasMipMaps(), colorSpace,
            kShadowSamplingNone);
    };
    auto upload2D = [&](TextureID texture, uint8_t* bytes, unsigned size, int width, int height, int mips,
                        TextureFormat textureFormat)
    {
        const int done = (hooks.upload2D != nullptr ? hooks.upload2D : DefaultUpload2D)(texture, bytes, size, width,
            height, mips, textureFormat, instruction.uploadFlags, usage, colorSpace, device);
        setParams(texture);
        return done != 0;
    };
    auto uploadTarget = [&](TextureID texture, const TextureData& target)
    {
        return upload2D(texture, target.data, static_cast<uint32_t>(target.imageCount) * target.imageSize, target.width,
            target.height, target.mipCount, target.format);
    };

    if (dimension == kTexDim2D)
    {
        const unsigned size = static_cast<uint32_t>(instruction.imageCount) * instruction.imageSize;
        if (instruction.NeedsConversion() && static_cast<int>(usage) == FileTextureUploadInstruction::kUsageConvertToA)
            return uploadTarget(instruction.mainTexture, instruction.targetA);
        if (instruction.NeedsConversion())
        {
            bool done = uploadTarget(instruction.mainTexture, instruction.targetB);
            if (instruction.UploadsSecondTexture())
                done = uploadTarget(instruction.secondTexture, instruction.targetA);
            return done;
        }
        bool done
            = upload2D(instruction.mainTexture, data, size, instruction.width, instruction.height, mipCount, format);
        if (instruction.UploadsSecondTexture())
            done = upload2D(
                instruction.secondTexture, data, size, instruction.width, instruction.height, mipCount, format);
        return done;
    }
    if (dimension == kTexDimCUBE)
    {
        const unsigned size = static_cast<uint32_t>(instruction.imageCount) * instruction.imageSize;
        const int done = (hooks.uploadCube != nullptr ? hooks.uploadCube : DefaultUploadCube)(instruction.mainTexture,
            data, size, instruction.cubeFaceSize, instruction.width, instruction.height, mipCount, format,
            instruction.uploadFlags, colorSpace, device);
        setParams(instruction.mainTexture);
        return done != 0;
    }
    return false;
}

void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    const double start = GetTimeSinceStartup();
    HandleAsyncReadCommands();
    while (GetTimeSinceStartup() - start < timeSliceMs / 1000.0)
    {
        AtomicNode* node = m_UploadQueue->Dequeue();
        if (node == nullptr)
            break;
        FileTextureUploadInstruction& instruction = *InstructionOf(node);
        SyncFence(instruction.fence);
        const bool done = UploadInstruction(device, instruction);
        if (instruction.separateData != nullptr)
        {
            VELTO_FREE(kMemGfxDevice, instruction.separateData);
            instruction.separateData = nullptr;
        }
        if (!done)
            ErrorString("AsyncResourceUpload failed.");
        if (!instruction.textureName.empty())
            device.SetTextureName(instruction.mainTexture, instruction.textureName.c_str());
        FinishInstruction(instruction);
        m_UploadNodes->Deallocate(node);
    }
    ManageTextureUploadRingBufferMemory(bufferSizeMB);
    ScheduleAsyncReads();
}

void AsyncUploadManager::ManageTextureUploadRingBufferMemory(int bufferSizeMB)
{
    if (m_IssuedReads != m_FinishedInstructions)
        return;
    int expected = m_IssuedReads;
    if (m_QueuedInstructions.compare_exchange_strong(expected, 0))
    {
        velto_delete(m_Ring, kMemGfxDevice);
        m_Ring = nullptr;
        m_CurrentRingSize = 0;
        m_RequestedRingSize = 0;
        m_IssuedReads = 0;
        m_FinishedInstructions = 0;
        return;
    }
    const int configured = bufferSizeMB << 20;
    const int requested = configured > m_RequestedRingSize ? configured : m_RequestedRingSize;
    m_RequestedRingSize = requested;
    if (requested <= m_CurrentRingSize)
        return;
    velto_delete(m_Ring, kMemGfxDevice);
    m_CurrentRingSize = requested;
    if (requested > m_LargestRingSize)
        m_LargestRingSize = requested;
    m_Ring = VELTO_NEW(WrappingRingbuffer, kMemGfxDevice)(static_cast<uint32_t>(requested), kMemGfxDevice);
}

void AsyncUploadManager::ScheduleAsyncReads()
{
    // Without the reader thread nothing can be read yet; the instructions wait for it.
    if (m_Ring == nullptr || GetAsyncReadManager() == nullptr)
        return;
    for (;;)
    {
        AtomicNode* node = m_PendingNode != nullptr ? m_PendingNode : m_InstructionQueue->Dequeue();
        if (node == nullptr)
            return;
        AsyncReadCommand* slot = &m_ReadSlots[m_IssueIndex];
        if (slot->GetStatus() != AsyncReadCommand::kIdle)
            slot = nullptr;
        if (!ScheduleAsyncRead(node, slot))
            return;
        m_IssueIndex = (m_IssueIndex + 1) % kReadSlotCount;
        m_PendingNode = nullptr;
    }
}

bool AsyncUploadManager::ScheduleAsyncRead(AtomicNode* node, AsyncReadCommand* slot)
{
    if (slot == nullptr)
    {
        m_PendingNode = node;
        return false;
    }
    FileTextureUploadInstruction& instruction = *InstructionOf(node);
    const uint32_t readSize = static_cast<uint32_t>(instruction.imageCount) * instruction.imageSize;
    uint32_t needed = readSize + static_cast<uint32_t>(BytesForOnePixel(instruction.format));
    if (instruction.NeedsConversion())
        needed += TargetBytes(instruction.targetB) + TargetBytes(instruction.targetA);
    needed = (needed + 3u) & ~3u;
    if (static_cast<int64_t>(needed) >= m_CurrentRingSize && static_cast<int64_t>(needed) > m_RequestedRingSize)
        m_RequestedRingSize = static_cast<int>(needed);

    uint8_t* block = static_cast<uint8_t*>(m_Ring->AcquireWritePtr(needed));
    if (block == nullptr)
    {
        m_PendingNode = node;
        return false;
    }
    instruction.ringBytes = needed;
    instruction.readData = block;
    if (instruction.NeedsConversion())
    {
        instruction.targetB.data = block + readSize + BytesForOnePixel(instruction.format);
        instruction.targetA.data = instruction.targetB.data + TargetBytes(instruction.targetB);
    }
    slot->buffer = block;
    slot->size = readSize;
    slot->offset = instruction.fileOffset;
    slot->fileName = instruction.path;
    slot->userData = &instruction;
    AsyncReadRequest(slot);
    ++m_IssuedReads;
    m_InstructionNodes->Deallocate(node);
    return true;
}
