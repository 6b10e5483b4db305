#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageIdentifier.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

using namespace Velto;

namespace
{
void OnChanged(void* receiver, int, MessageData& data)
{
    static_cast<TransformMessageRecorder*>(receiver)->m_ChangedMasks.push_back(data.GetData<int>());
}
void OnParentChanged(void* receiver, int, MessageData&)
{
    ++static_cast<TransformMessageRecorder*>(receiver)->m_ParentChanged;
}
void OnBeforeParentChanged(void* receiver, int, MessageData&)
{
    ++static_cast<TransformMessageRecorder*>(receiver)->m_BeforeParentChanged;
}
void OnChildrenChanged(void* receiver, int, MessageData&)
{
    ++static_cast<TransformMessageRecorder*>(receiver)->m_ChildrenChanged;
}
void OnLevelWasLoaded(void* receiver, int, MessageData& data)
{
    static_cast<TransformMessageRecorder*>(receiver)->m_LevelsLoaded.push_back(data.GetData<int>());
}

} // namespace

void TransformMessageRecorder::RegisterHandlers()
{
    // Other tests build message tables of their own or clean them up: the recorder's handlers go
    // back in whenever the table of the moment lacks them.
    if (GameObject::HasMessageHandler())
    {
        const MessageHandler& handler = GameObject::GetMessageHandler();
        if (kTransformChanged.messageID >= 0 && kTransformChanged.messageID < handler.GetMessageCount()
            && kRecorderClassID < handler.GetClassCount()
            && handler.HasMessageCallback(kRecorderClassID, kTransformChanged.messageID))
            return;
    }
    GameObject::InitializeMessageIdentifiers();
    GameObject::RegisterMessageHandler(
        kRecorderClassID, kTransformChanged, &OnChanged, MessageIdentifier::kIntParameter);
    GameObject::RegisterMessageHandler(kRecorderClassID, kTransformParentChanged, &OnParentChanged, 0);
    GameObject::RegisterMessageHandler(kRecorderClassID, kBeforeTransformParentChanged, &OnBeforeParentChanged, 0);
    GameObject::RegisterMessageHandler(kRecorderClassID, kTransformChildrenChanged, &OnChildrenChanged, 0);
    GameObject::RegisterMessageHandler(
        kRecorderClassID, kSceneWasLoaded, &OnLevelWasLoaded, MessageIdentifier::kIntParameter);
    GameObject::InitializeMessageHandlers();
}

void InitializeSceneTestEnvironment()
{
    RegisterClassTableForTests();
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    ManagerContextInitializeClasses();
    TransformMessageRecorder::RegisterHandlers();
}

SceneNodeFactory::SceneNodeFactory()
{
    InitializeSceneTestEnvironment();
}

SceneNodeFactory::~SceneNodeFactory()
{
    for (auto it = m_Records.rbegin(); it != m_Records.rend(); ++it)
        FreeRecord(*it);
}

TestSceneNode SceneNodeFactory::Make(const char* name, Transform* parent, bool withRecorder)
{
    TestSceneNode node;
    node.gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(node.gameObject);
    node.gameObject->Reset();
    node.gameObject->SetName(name);
    node.transform = VELTO_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(node.transform);
    node.gameObject->AddComponentInternal(node.transform);
    node.transform->Reset();
    node.recorder = nullptr;
    if (withRecorder)
    {
        node.recorder = VELTO_NEW(TransformMessageRecorder, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(node.recorder);
        node.gameObject->AddComponentInternal(node.recorder);
    }
    if (parent != nullptr)
        node.transform->SetParent(parent, Transform::kLocalPositionStays);
    if (node.recorder != nullptr)
    {
        node.recorder->m_ChangedMasks.clear();
        node.recorder->m_ParentChanged = node.recorder->m_BeforeParentChanged = node.recorder->m_ChildrenChanged = 0;
    }
    m_Records.push_back(Record { node, node.transform->GetInstanceID() });
    return node;
}

void SceneNodeFactory::FreeRecord(Record& record)
{
    // Nodes destroyed by the code under test are gone from the id map; their pointers are stale.
    TestSceneNode& node = record.node;
    if (Object::IDToPointer(record.transformID) != node.transform)
        return;
    Transform* transform = node.transform;
    while (transform->GetChildrenCount() > 0)
        transform->GetChild(transform->GetChildrenCount() - 1).SetParent(nullptr, Transform::kDisableNotifications);
    transform->SetParent(nullptr, Transform::kDisableNotifications);
    transform->MainThreadCleanup();
    Object* objects[] = { node.recorder, node.transform, node.gameObject };
    for (Object* object : objects)
    {
        if (object == nullptr)
            continue;
        Object::EraseObjectFromMap(object->GetInstanceID());
        VELTO_DELETE(object, kMemBaseObject);
    }
}

LoadSceneOperation* FakeSceneLoadingServices::QueueLoadSceneOperation(
    VeltoScene& scene, const VeltoStr& fileToLoad, int mode, bool mustCompleteNextFrame)
{
    m_Loads.push_back(QueuedLoad { &scene, fileToLoad.c_str(), mode, mustCompleteNextFrame });
    // Any non-null token stands for the operation; the fake never dereferences it.
    return reinterpret_cast<LoadSceneOperation*>(&m_Loads);
}

void FakeSceneLoadingServices::WaitForAllAsyncOperationsToComplete()
{
    for (; m_Integrated < m_Loads.size(); ++m_Integrated)
    {
        GetSceneManager().BeginIntegrateMainThread(m_Loads[m_Integrated].scene);
        GetSceneManager().EndIntegrateMainThread();
    }
}

VeltoStr FakeSceneLoadingServices::GetAssetBundleScenePath(const char* name)
{
    std::map<std::string, std::string>::const_iterator found = m_BundleScenes.find(name);
    return found != m_BundleScenes.end() ? VeltoStr(found->second.c_str()) : VeltoStr();
}

bool FakeSceneLoadingServices::HasMemoryOrCachedSerializedFile(const VeltoStr& path)
{
    for (const auto& entry : m_BundleScenes)
        if (entry.second == path.c_str())
            return true;
    return false;
}

VeltoStr FakeBuildSettings::GetLevelName(int index) const
{
    return Format("level%d", index);
}

int FakeBuildSettings::GetSceneIndex(const char* name) const
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        const std::string withoutExtension = DeletePathNameExtension(m_Scenes[i]);
        const size_t firstSeparator = withoutExtension.find('/');
        const std::string belowFirst
            = firstSeparator != std::string::npos ? withoutExtension.substr(firstSeparator + 1) : withoutExtension;
        if (StrICmp(GetLastPathNameComponent(withoutExtension).c_str(), name) == 0
            || StrICmp(belowFirst.c_str(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}
