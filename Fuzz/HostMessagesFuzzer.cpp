// The host's messages to game objects, as the TV host (or a native plug-in) queues them: records
// of a kind byte, the object's path (16-bit big-endian length), the method's name (8-bit length)
// and the argument the kind's low three bits type (an int or a float of four bytes, a string
// behind a 16-bit length, an array of a count byte and values each after a type byte, any other
// type nothing). The kind's bit 3 leaves the path absent, bit 4 the name, bit 5 delivers the queue
// after the record, bit 6 queues it through the exported C call instead (the argument as text),
// bit 7 queues the records gathered so far in one call. They go to a fixed scene of active and
// inactive objects with repeated names, an empty name, "..", and a name holding "/", whose
// receiver answers for one method and reads every argument it gets. Every input ends with the
// queue delivered and empty, never a crash, a hang or a read outside a message.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/WebScripting.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kMaxRecords = 256;
// Arrays past this nest as nothing; the receiver's conversion stops at 10.
const int kMaxDepth = 16;

enum KindBits
{
    kAbsentPath = 1 << 3,
    kAbsentMethod = 1 << 4,
    kDeliverAfter = 1 << 5,
    kThroughExport = 1 << 6,
    kQueueGathered = 1 << 7
};

struct SceneNode
{
    const char* name;
    int parent;
    bool active;
};

const SceneNode kScene[] = {
    { "Root", -1, true },
    { "Child", 0, true },
    { "Child", 0, true },
    { "Leaf", 2, true },
    { "..", 0, true },
    { "a/b", 0, true },
    { "", 1, true },
    { "Hidden", 0, false },
    { "Below", 7, true },
    { "Root", -1, true },
};

// Reads every byte of every value it gets, as a script's argument conversion would.
class ReadingReceiver : public WebMessageReceiver
{
public:
    bool SendMessage(Velto::GameObject& object, const char* methodName, const VariantValue& argument) override
    {
        m_Sum += std::strlen(object.GetName()) + Read(argument, 0);
        return std::strcmp(methodName, "OnMessage") == 0;
    }

    size_t m_Sum = 0;

private:
    size_t Read(const VariantValue& value, int depth)
    {
        size_t sum = static_cast<size_t>(value.type) + static_cast<size_t>(value.intValue);
        const char* text = value.stringValue.c_str();
        for (int i = 0; i < value.stringValue.Length(); ++i)
            sum += static_cast<unsigned char>(text[i]);
        if (depth > kMaxDepth)
            std::abort(); // deeper than any value queued
        for (const VariantValue& element : value.arrayValue)
            sum += Read(element, depth + 1);
        return sum;
    }
};

std::string TakeText(FuzzInput& input, size_t length)
{
    const std::string text(reinterpret_cast<const char*>(input.Rest()), length);
    for (size_t i = 0; i < length; ++i)
        input.TakeByte();
    return text;
}

VariantValue TakeValue(FuzzInput& input, int type, int depth)
{
    VariantValue value;
    value.type = type;
    switch (type)
    {
    case VariantValue::kInt:
        value.intValue = static_cast<int>(input.TakeU32());
        break;
    case VariantValue::kFloat:
    {
        const uint32_t bits = input.TakeU32();
        std::memcpy(&value.floatValue, &bits, sizeof(bits));
        break;
    }
    case VariantValue::kString:
    {
        const std::string text = TakeText(input, input.TakeLength16());
        value.stringValue = SimpleString(text.data(), text.size());
        break;
    }
    case VariantValue::kArray:
    {
        const int count = input.TakeByte();
        for (int i = 0; i < count && depth < kMaxDepth && input.RestSize() > 0; ++i)
            value.arrayValue.push_back(TakeValue(input, input.TakeByte() & 7, depth + 1));
        break;
    }
    default:
        break;
    }
    return value;
}

void Queue(std::vector<WebMessage>& gathered)
{
    if (!gathered.empty())
        WebScripting::Get().AddSendMessages(static_cast<int>(gathered.size()), gathered.data());
    gathered.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzBeginInput();
    static ReadingReceiver s_Receiver;
    SetWebMessageReceiver(&s_Receiver);

    std::vector<Velto::GameObject*> scene;
    for (const SceneNode& node : kScene)
    {
        Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
        gameObject.SetName(node.name);
        if (node.parent >= 0)
            gameObject.QueryComponentTransform()->SetParent(scene[node.parent]->QueryComponentTransform());
        scene.push_back(&gameObject);
    }
    for (size_t i = 0; i < scene.size(); ++i)
        if (!kScene[i].active)
            scene[i]->SetSelfActive(false);

    FuzzInput input(data, size);
    std::vector<WebMessage> gathered;
    for (int record = 0; record < kMaxRecords && input.RestSize() > 0; ++record)
    {
        const uint8_t kind = input.TakeByte();
        const std::string path = TakeText(input, input.TakeLength16());
        const size_t methodLength = input.TakeByte();
        const std::string method = TakeText(input, std::min(methodLength, input.RestSize()));
        const VariantValue argument = TakeValue(input, kind & 7, 0);
        if ((kind & kThroughExport) != 0)
        {
            VeltoSendMessage((kind & kAbsentPath) != 0 ? nullptr : path.c_str(),
                (kind & kAbsentMethod) != 0 ? nullptr : method.c_str(), argument.stringValue.c_str());
        }
        else
        {
            WebMessage message;
            if ((kind & kAbsentPath) == 0)
                message.objectName = SimpleString(path.data(), path.size());
            if ((kind & kAbsentMethod) == 0)
                message.methodName = SimpleString(method.data(), method.size());
            message.argument = argument;
            gathered.push_back(message);
        }
        if ((kind & kQueueGathered) != 0)
            Queue(gathered);
        if ((kind & kDeliverAfter) != 0)
        {
            Queue(gathered);
            WebScripting::Get().ProcessSendMessages();
        }
    }
    Queue(gathered);
    WebScripting::Get().ProcessSendMessages();
    if (WebScripting::Get().GetQueuedMessageCount() != 0)
        std::abort();

    SetWebMessageReceiver(nullptr);
    for (auto it = scene.rbegin(); it != scene.rend(); ++it)
    {
        Velto::Transform* transform = (*it)->QueryComponentTransform();
        transform->SetParent(nullptr);
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(*it);
    }
    return 0;
}
