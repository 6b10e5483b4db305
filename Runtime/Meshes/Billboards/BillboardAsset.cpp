#include "Runtime/Meshes/Billboards/BillboardAsset.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(BillboardAsset)
IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)

void RegisterClass_BillboardAsset()
{
    Object::RegisterInitializeClassCallback(kClassIDBillboardAsset, &BillboardAsset::RegisterClass,
        &BillboardAsset::InitializeClass, nullptr, &BillboardAsset::CleanupClass);
}

SharedBillboardData::SharedBillboardData()
    : ThreadSharedObject(kMemGeometry)
    , imageTexCoords(kMemGeometry)
    , vertices(kMemGeometry)
    , indices(kMemGeometry)
{
}

SharedBillboardData::SharedBillboardData(const SharedBillboardData& other)
    : ThreadSharedObject(other.GetMemoryLabel())
    , width(other.width)
    , height(other.height)
    , bottom(other.bottom)
    , imageTexCoords(other.imageTexCoords)
    , vertices(other.vertices)
    , indices(other.indices)
{
}

BillboardAsset::BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Data(VELTO_NEW(SharedBillboardData, kMemGeometry)())
    , m_ObjectUsers(this)
{
}

BillboardAsset::~BillboardAsset()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

void BillboardAsset::Reset()
{
    Super::Reset();
    UnshareData();
    m_Data->width = m_Data->height = m_Data->bottom = 0.0f;
    m_Data->imageTexCoords.clear();
    m_Data->vertices.clear();
    m_Data->indices.clear();
}

AABB BillboardAsset::GetBounds() const
{
    const SharedBillboardData& d = *m_Data;
    return AABB(
        Vector3f(0.0f, d.bottom + d.height * 0.5f, 0.0f), Vector3f(d.width * 0.5f, d.height * 0.5f, d.width * 0.5f));
}

SharedBillboardData* BillboardAsset::AcquireData() const
{
    m_Data->AddRef();
    return m_Data;
}

void BillboardAsset::UnshareData()
{
    if (m_Data->GetRefCount() == 1)
        return;
    SharedBillboardData* copy = VELTO_NEW(SharedBillboardData, m_Data->GetMemoryLabel())(*m_Data);
    m_Data->Release();
    m_Data = copy;
}

void BillboardAsset::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetData(this, kClassIDBillboardAsset);
    m_ObjectUsers.SendMessage(message, data);
}

void BillboardAsset::SetWidth(float width)
{
    if (width == m_Data->width)
        return;
    UnshareData();
    m_Data->width = width;
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::SetHeight(float height)
{
    if (height == m_Data->height)
        return;
    UnshareData();
    m_Data->height = height;
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::SetBottom(float bottom)
{
    if (bottom == m_Data->bottom)
        return;
    UnshareData();
    m_Data->bottom = bottom;
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::SetImageTexCoords(const Vector4f* coords, unsigned count)
{
    UnshareData();
    m_Data->imageTexCoords.assign(coords, coords + count);
}

void BillboardAsset::SetVertices(const Vector2f* newVertices, unsigned count)
{
    UnshareData();
    m_Data->vertices.assign(newVertices, newVertices + count);
}

void BillboardAsset::SetIndices(const uint16_t* newIndices, unsigned count)
{
    UnshareData();
    m_Data->indices.assign(newIndices, newIndices + count);
}

void BillboardAsset::DropBadLoadedGeometry()
{
    bool bad = false;
    for (size_t i = 0; i < m_Data->indices.size() && !bad; ++i)
        bad = m_Data->indices[i] >= m_Data->vertices.size();
    if (!bad)
        return;
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
        "Billboard '%s' has invalid geometry (%u indices over %u vertices); it is drawn without a shape.", GetName(),
        unsigned(m_Data->indices.size()), unsigned(m_Data->vertices.size()));
    UnshareData();
    m_Data->vertices.clear();
    m_Data->indices.clear();
}

void BillboardAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DropBadLoadedGeometry();
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::MainThreadCleanup()
{
    NotifyObjectUsers(kDidDeleteBillboard);
    m_ObjectUsers.Clear();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    Super::MainThreadCleanup();
}
