#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/SceneGraph/CloneObject.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
const char kInstantiateRPC[] = "__RPCNetworkInstantiate";
const int kAllBuffered = 6;
const uint8_t kWholeGameObject = 255;
// A view id takes at least 16 bits on the wire: no message holds more than this many per bit.
const size_t kSmallestViewIDBits = 16;

// The network views of a hierarchy in the order ids are given: from the root down, each game
// object's views in component order, then its children in order.
void CollectNetworkViews(Velto::Transform& transform, std::vector<NetworkView*>& views)
{
    Velto::GameObject& gameObject = transform.GetGameObject();
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(index);
        if (component != nullptr && component->IsDerivedFrom(kClassIDNetworkView))
            views.push_back(static_cast<NetworkView*>(component));
    }
    for (int child = 0; child < transform.GetChildrenCount(); ++child)
        CollectNetworkViews(transform.GetChild(child), views);
}

Velto::GameObject* GameObjectOf(Object& object)
{
    if (object.IsDerivedFrom(kClassIDGameObject))
        return static_cast<Velto::GameObject*>(&object);
    if (object.IsDerivedFrom(kClassIDComponent))
        return static_cast<Velto::Component&>(object).GetGameObjectPtr();
    return nullptr;
}

// The instantiate message's fields, in their order on the wire.
struct InstantiateData
{
    uint32_t group;
    VeltoGUID asset;
    uint8_t componentIndex;
    Vector3f position;
    Quaternionf rotation;
    std::vector<NetworkViewID> viewIDs;
};

void SerializeInstantiateHead(BitstreamPacker& packer, InstantiateData& data, uint32_t& count)
{
    packer.Serialize(data.group);
    for (uint32_t& word : data.asset.data)
        packer.Serialize(word);
    packer.Serialize(data.componentIndex);
    packer.Serialize(data.position, 0.0f);
    packer.Serialize(data.rotation, 0.0f);
    packer.Serialize(count);
}
} // namespace

Object* NetworkManager::Instantiate(
    Object& prefab, const Vector3f& position, const Quaternionf& rotation, unsigned group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError(nullptr, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Velto::GameObject* gameObject = GameObjectOf(prefab);
    if (gameObject == nullptr)
    {
        NetworkError(nullptr, "The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    const auto asset = m_PrefabToAsset.find(PPtr<Velto::GameObject>(gameObject));
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError(nullptr, "The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    InstantiateData data;
    data.group = group;
    data.asset = asset->second;
    data.componentIndex = kWholeGameObject;
    for (int index = 0; index < gameObject->GetComponentCount() && &prefab != gameObject; ++index)
        if (gameObject->GetComponentPtrAtIndex(index) == &prefab)
            data.componentIndex = static_cast<uint8_t>(index);
    data.position = position;
    data.rotation = rotation;
    std::vector<NetworkView*> views;
    if (Velto::Transform* transform = gameObject->QueryComponentTransform())
        CollectNetworkViews(*transform, views);
    for (size_t index = 0; index < views.size(); ++index)
        data.viewIDs.push_back(AllocateViewID());

    RakNet::BitStream stream;
    BitstreamPacker packer(stream, false);
    uint32_t count = static_cast<uint32_t>(data.viewIDs.size());
    SerializeInstantiateHead(packer, data, count);
    for (NetworkViewID& id : data.viewIDs)
        packer.Serialize(id);
    if (!packer.IsValid())
    {
        NetworkError(nullptr, "Network.Instantiate of %s not sent: a view id cannot be sent.", gameObject->GetName());
        return nullptr;
    }
    PerformRPC(kInstantiateRPC, kAllBuffered, stream, data.viewIDs.empty() ? NetworkViewID() : data.viewIDs[0], group);
    stream.ResetReadPointer();
    return NetworkInstantiateImpl(stream, GetPlayerAddress(), GetTimestamp());
}

Object* NetworkManager::NetworkInstantiateImpl(
    RakNet::BitStream& stream, const SystemAddress& sender, uint64_t timestamp)
{
    BitstreamPacker packer(stream, true);
    InstantiateData data;
    uint32_t count = 0;
    SerializeInstantiateHead(packer, data, count);
    // The count comes from the peer: it must fit what the message still holds.
    if (!packer.IsValid() || count > stream.GetNumberOfUnreadBits() / kSmallestViewIDBits)
    {
        NetworkError(nullptr, "Network.Instantiate refused: the message does not hold the view ids it names.");
        return nullptr;
    }
    data.viewIDs.resize(count);
    for (NetworkViewID& id : data.viewIDs)
        packer.Serialize(id);
    if (!packer.IsValid())
    {
        NetworkError(nullptr, "Network.Instantiate refused: the message does not hold the view ids it names.");
        return nullptr;
    }
    const auto found = m_AssetToPrefab.find(data.asset);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError(nullptr,
            "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    Velto::GameObject* prefab = found->second.Resolve();
    if (prefab == nullptr)
    {
        NetworkError(nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (data.componentIndex != kWholeGameObject)
    {
        if (data.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(nullptr, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(data.componentIndex);
    }
    TempRemapTable remap;
    Object& clone = InstantiateObject(*source, data.position, data.rotation, remap);
    std::vector<NetworkView*> views;
    if (Velto::GameObject* cloneObject = GameObjectOf(clone))
        if (Velto::Transform* transform = cloneObject->QueryComponentTransform())
            CollectNetworkViews(*transform, views);
    if (views.size() != data.viewIDs.size())
        NetworkError(nullptr, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    for (size_t index = 0; index < views.size() && index < data.viewIDs.size(); ++index)
    {
        views[index]->AttachToManager(*this);
        views[index]->SetViewID(data.viewIDs[index]);
    }
    AwakeAndActivateClonedObjects(remap);
    // The copy's scripts learn who made it.
    if (INetworkScriptRPC* scripts = GetNetworkScriptRPC())
        if (Velto::GameObject* cloneObject = GameObjectOf(clone))
            scripts->NetworkInstantiated(*this, *cloneObject, sender, timestamp);
    return &clone;
}

void NetworkManager::RPCNetworkInstantiate(RPCParameters* parameters)
{
    NetworkManager* manager = FindManagerOfPeer(parameters->recipient);
    if (manager == nullptr)
        return;
    RakNet::BitStream stream;
    if (parameters->input != nullptr && parameters->numberOfBitsOfData != 0)
        stream.WriteBits(parameters->input, parameters->numberOfBitsOfData, false);
    uint32_t group = 0;
    if (!stream.Read(group))
        return;
    if (!manager->MayReceiveFromPlayer(parameters->sender, static_cast<int>(group)))
    {
        NetworkInfo(nullptr, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    manager->NetworkInstantiateImpl(stream, parameters->sender, parameters->remoteTimestamp);
    stream.ResetReadPointer();
    manager->PeformRPCRelayAll(
        kInstantiateRPC, kAllBuffered, NetworkViewID(), group, parameters->remoteTimestamp, parameters->sender, stream);
}
