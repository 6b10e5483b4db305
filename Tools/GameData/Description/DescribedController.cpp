#include "Tools/GameData/Description/DescribedController.h"

#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/StateMachineConstant.h"
#include "Modules/Animation/Runtime/ValueArray.h"

#include <map>
#include <vector>

using namespace kelvora;

namespace
{
const char* const kLayerName = "Base";
// The cross-fade a transition takes unless it says, as a fraction of the state's clip.
const float kDefaultTransitionDuration = 0.25f;

struct DescribedParameter
{
    uint32_t type = kFloatType;
    uint32_t id = 0;
};

struct ConditionMode
{
    const char* name;
    uint32_t mode;
    // The parameter types the mode compares.
    bool forFloat, forInt, forBool;
};

const ConditionMode kConditionModes[] = {
    { "if", statemachine::kConditionModeIf, false, false, true },
    { "ifNot", statemachine::kConditionModeIfNot, false, false, true },
    { "greater", statemachine::kConditionModeGreater, true, true, false },
    { "less", statemachine::kConditionModeLess, true, true, false },
    { "equals", statemachine::kConditionModeEquals, false, true, false },
    { "notEqual", statemachine::kConditionModeNotEqual, false, true, false },
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

uint32_t Named(AnimatorController& controller, const std::string& name)
{
    const uint32_t id = ProcessString(name.c_str());
    controller.GetTOS()[id] = name;
    return id;
}

bool ReadParameters(AnimatorController& controller, const rapidjson::Value& description, const std::string& pointer,
    std::map<std::string, DescribedParameter>& parameters, std::vector<uint32_t>& types, std::vector<uint32_t>& ids,
    std::string& error)
{
    if (!description.HasMember("parameters"))
        return true;
    for (auto member = description["parameters"].MemberBegin(); member != description["parameters"].MemberEnd();
         ++member)
    {
        const std::string name = member->name.GetString();
        const std::string type = member->value.GetString();
        DescribedParameter parameter;
        parameter.type = type == "float" ? kFloatType
            : type == "int"              ? kInt32Type
            : type == "bool"             ? kBoolType
                                         : kTriggerType;
        parameter.id = Named(controller, name);
        for (const auto& known : parameters)
            if (known.second.id == parameter.id)
            {
                error = pointer + "/parameters/" + name + ": its id is the same as " + Quoted(known.first)
                    + "'s: rename one of them";
                return false;
            }
        parameters[name] = parameter;
        types.push_back(parameter.type);
        ids.push_back(parameter.id);
    }
    return true;
}

bool ReadCondition(const rapidjson::Value& condition, const std::string& pointer,
    const std::map<std::string, DescribedParameter>& parameters, memory::Allocator& arena,
    statemachine::ConditionConstant*& made, std::string& error)
{
    const std::string name = condition["parameter"].GetString();
    auto parameter = parameters.find(name);
    if (parameter == parameters.end())
    {
        error = pointer + "/parameter: the controller has no parameter " + Quoted(name);
        return false;
    }
    const std::string modeName = condition["mode"].GetString();
    const ConditionMode* mode = nullptr;
    for (const ConditionMode& known : kConditionModes)
        if (modeName == known.name)
            mode = &known;
    const uint32_t type = parameter->second.type;
    const bool fits = mode != nullptr
        && ((type == kFloatType && mode->forFloat) || (type == kInt32Type && mode->forInt)
            || ((type == kBoolType || type == kTriggerType) && mode->forBool));
    if (!fits)
    {
        error = pointer + "/mode: " + Quoted(modeName) + " does not compare the parameter " + Quoted(name);
        return false;
    }
    const float threshold = condition.HasMember("threshold") ? condition["threshold"].GetFloat() : 0.0f;
    made = statemachine::CreateConditionConstant(mode->mode, parameter->second.id, threshold, arena);
    return true;
}

bool ReadTransition(AnimatorController& controller, const rapidjson::Value& transition, const std::string& pointer,
    const std::string& from, const std::map<std::string, uint32_t>& stateIndices,
    const std::map<std::string, DescribedParameter>& parameters, memory::Allocator& arena,
    statemachine::TransitionConstant*& made, std::string& error)
{
    const std::string to = transition["to"].GetString();
    auto destination = stateIndices.find(to);
    if (destination == stateIndices.end())
    {
        error = pointer + "/to: the controller has no state " + Quoted(to);
        return false;
    }
    std::vector<statemachine::ConditionConstant*> conditions;
    if (transition.HasMember("conditions"))
    {
        const rapidjson::Value& list = transition["conditions"];
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        {
            statemachine::ConditionConstant* condition = nullptr;
            if (!ReadCondition(
                    list[i], pointer + "/conditions/" + std::to_string(i), parameters, arena, condition, error))
                return false;
            conditions.push_back(condition);
        }
    }
    const bool hasExitTime = transition.HasMember("exitTime");
    if (conditions.empty() && !hasExitTime)
    {
        error = pointer + ": a transition needs a condition or an exit time, else it would be taken at once";
        return false;
    }
    const float duration
        = transition.HasMember("duration") ? transition["duration"].GetFloat() : kDefaultTransitionDuration;
    const float offset = transition.HasMember("offset") ? transition["offset"].GetFloat() : 0.0f;
    const float exitTime = hasExitTime ? transition["exitTime"].GetFloat() : 0.0f;
    made = statemachine::CreateTransitionConstant(conditions.empty() ? nullptr : conditions.data(),
        static_cast<uint32_t>(conditions.size()), destination->second, duration, offset, exitTime, hasExitTime, false,
        statemachine::kInterruptionSourceNone, true, false,
        Named(controller, std::string(kLayerName) + "." + from + " -> " + std::string(kLayerName) + "." + to), 0, 0,
        arena);
    return true;
}
} // namespace

void CollectControllerClipFiles(const rapidjson::Value& controllers, std::function<void(const std::string&)> add)
{
    for (auto controller = controllers.MemberBegin(); controller != controllers.MemberEnd(); ++controller)
    {
        if (!controller->value.IsObject() || !controller->value.HasMember("states")
            || !controller->value["states"].IsArray())
            continue;
        for (const rapidjson::Value& state : controller->value["states"].GetArray())
            if (state.IsObject() && state.HasMember("clip") && state["clip"].IsString())
            {
                const std::string clip = state["clip"].GetString();
                add(clip.substr(0, clip.find('#')));
            }
    }
}

bool FillDescribedController(AnimatorController& controller, const rapidjson::Value& description,
    const std::string& pointer, const ControllerClipResolver& resolveClip, std::string& error)
{
    if (description.HasMember("layers"))
    {
        error = pointer + "/layers: the builder makes controllers of one layer; further layers are refused";
        return false;
    }
    const rapidjson::Value& states = description["states"];
    std::map<std::string, uint32_t> stateIndices;
    std::vector<AnimationClip*> clips;
    for (rapidjson::SizeType i = 0; i < states.Size(); ++i)
    {
        const std::string place = pointer + "/states/" + std::to_string(i);
        const std::string name = states[i]["name"].GetString();
        if (states[i].HasMember("blendTree"))
        {
            error = place + "/blendTree: a state plays one clip; blend trees are refused";
            return false;
        }
        if (!stateIndices.emplace(name, i).second)
        {
            error = place + "/name: the controller has two states called " + Quoted(name);
            return false;
        }
        AnimationClip* clip = nullptr;
        if (!resolveClip(states[i]["clip"].GetString(), place + "/clip", clip, error))
            return false;
        if (clip == nullptr || clip->IsLegacy())
        {
            error = place + "/clip: " + Quoted(states[i]["clip"].GetString())
                + " is no clip an Animator plays (name a model's clip as \"path#name\")";
            return false;
        }
        clips.push_back(clip);
    }

    memory::Allocator& arena = controller.GetAllocator();
    std::map<std::string, DescribedParameter> parameters;
    std::vector<uint32_t> types, ids;
    if (!ReadParameters(controller, description, pointer, parameters, types, ids, error))
        return false;
    std::vector<statemachine::StateConstant*> stateConstants;
    for (rapidjson::SizeType i = 0; i < states.Size(); ++i)
    {
        const rapidjson::Value& state = states[i];
        const std::string name = state["name"].GetString();
        std::vector<statemachine::TransitionConstant*> transitions;
        if (state.HasMember("transitions"))
            for (rapidjson::SizeType t = 0; t < state["transitions"].Size(); ++t)
            {
                statemachine::TransitionConstant* transition = nullptr;
                if (!ReadTransition(controller, state["transitions"][t],
                        pointer + "/states/" + std::to_string(i) + "/transitions/" + std::to_string(t), name,
                        stateIndices, parameters, arena, transition, error))
                    return false;
                transitions.push_back(transition);
            }
        animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(i, arena);
        const std::string path = std::string(kLayerName) + "." + name;
        const float speed = state.HasMember("speed") ? state["speed"].GetFloat() : 1.0f;
        const bool loop = state.HasMember("loop") ? state["loop"].GetBool() : true;
        stateConstants.push_back(statemachine::CreateStateConstant(transitions.empty() ? nullptr : transitions.data(),
            static_cast<uint32_t>(transitions.size()), speed, 0, false, true, false, 0, 0.0f, 0, &tree, 1,
            Named(controller, name), Named(controller, path), Named(controller, path), 0, loop, arena));
    }
    ValueArrayConstant* values
        = CreateValueArrayConstant(types.empty() ? nullptr : types.data(), static_cast<uint32_t>(types.size()), arena);
    for (size_t i = 0; i < ids.size(); ++i)
        values->m_ValueArray[i].m_ID = ids[i];
    ValueArray* defaults = CreateValueArray(values, arena);
    statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(
        stateConstants.data(), static_cast<uint32_t>(stateConstants.size()), 0, nullptr, 0, nullptr, 0, 1, arena);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, arena);
    layer->m_Binding = Named(controller, kLayerName);
    layer->m_DefaultWeight = 1.0f;
    AnimationClipVector clipList(kMemAnimation);
    for (AnimationClip* clip : clips)
        clipList.push_back(PPtr<AnimationClip>(clip));
    controller.SetAnimationClips(clipList);
    controller.SetController(
        animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, 0, arena), 4096);
    return true;
}
