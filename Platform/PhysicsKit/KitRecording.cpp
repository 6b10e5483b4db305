#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxKitRecording.h"

#include <cstdio>

namespace physx
{
namespace
{
PxKitBackend s_KitBackend = PxKitBackend::kBullet;

std::vector<PxKitCall>& KitCallLogStorage()
{
    static std::vector<PxKitCall> log;
    return log;
}
} // namespace

void PxKitSetBackend(PxKitBackend backend)
{
    s_KitBackend = backend;
}

PxKitBackend PxKitGetBackend()
{
    return s_KitBackend;
}

bool KitIsRecording()
{
    return s_KitBackend == PxKitBackend::kRecording;
}

const std::vector<PxKitCall>& PxKitCallLog()
{
    return KitCallLogStorage();
}

void PxKitClearCallLog()
{
    std::vector<PxKitCall>().swap(KitCallLogStorage());
}

int PxKitCountCalls(const char* operation)
{
    int count = 0;
    for (const PxKitCall& call : KitCallLogStorage())
        count += call.operation == operation ? 1 : 0;
    return count;
}

std::vector<std::string> PxKitCallLines()
{
    std::vector<std::string> lines;
    for (const PxKitCall& call : KitCallLogStorage())
        lines.push_back(call.operation + "(" + call.arguments + ")");
    return lines;
}

void KitRecordCall(const char* operation, int object, const std::string& arguments)
{
    KitCallLogStorage().push_back(PxKitCall { operation, object, arguments });
}

std::string KitText(PxReal value)
{
    char text[32];
    snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string KitText(const PxVec3& value)
{
    return "(" + KitText(value.x) + ", " + KitText(value.y) + ", " + KitText(value.z) + ")";
}

std::string KitText(const PxQuat& value)
{
    return "(" + KitText(value.x) + ", " + KitText(value.y) + ", " + KitText(value.z) + ", " + KitText(value.w) + ")";
}

std::string KitText(const PxTransform& value)
{
    return KitText(value.p) + " " + KitText(value.q);
}

std::string KitText(const PxFilterData& value)
{
    return KitHex(value.word0) + " " + KitHex(value.word1) + " " + KitHex(value.word2) + " " + KitHex(value.word3);
}

std::string KitHex(PxU32 value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

std::string KitJoin(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::vector<KitScriptedContact>& KitScriptedContacts()
{
    static std::vector<KitScriptedContact> contacts;
    return contacts;
}

std::vector<PxTriggerPair>& KitScriptedTriggers()
{
    static std::vector<PxTriggerPair> triggers;
    return triggers;
}

std::vector<PxConstraintInfo>& KitScriptedBreaks()
{
    static std::vector<PxConstraintInfo> breaks;
    return breaks;
}

void PxKitScriptContactReport(const PxContactPairHeader& header, const std::vector<PxContactPair>& pairs)
{
    KitScriptedContacts().push_back(KitScriptedContact { header, pairs });
}

void PxKitScriptTriggerReport(const PxTriggerPair& pair)
{
    KitScriptedTriggers().push_back(pair);
}

void PxKitScriptConstraintBreak(const PxConstraintInfo& info)
{
    KitScriptedBreaks().push_back(info);
}

void PxKitClearScriptedReports()
{
    KitScriptedContacts().clear();
    KitScriptedTriggers().clear();
    KitScriptedBreaks().clear();
}
} // namespace physx
