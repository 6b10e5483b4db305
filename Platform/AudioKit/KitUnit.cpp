#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Effect units and their connections, and 3D reverbs (kept and reported; the reverb's sound is
// not mixed yet).
using namespace audiokit;

namespace
{
DSPImpl* UnitOf(FMOD::DSP* dsp)
{
    return static_cast<DSPImpl*>(dsp);
}

ReverbImpl* UnitOf(FMOD::Reverb* reverb)
{
    return static_cast<ReverbImpl*>(reverb);
}
} // namespace

namespace FMOD
{
#define UNIT_LOCK() std::lock_guard<std::recursive_mutex> unitLock(UnitOf(this)->m_System->m_Lock)

FMOD_RESULT DSPConnection::setMix(float volume)
{
    AUDIOKIT_GATE("DSPConnection::setMix", "%g", volume);
    ConnectionImpl* connection = static_cast<ConnectionImpl*>(this);
    std::lock_guard<std::recursive_mutex> lock(connection->output->m_System->m_Lock);
    connection->mix = std::isfinite(volume) ? volume : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getMix(float* volume)
{
    AUDIOKIT_GATE("DSPConnection::getMix");
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = static_cast<ConnectionImpl*>(this)->mix;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getInput(DSP** input)
{
    AUDIOKIT_GATE("DSPConnection::getInput");
    if (input == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *input = static_cast<ConnectionImpl*>(this)->input;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getOutput(DSP** output)
{
    AUDIOKIT_GATE("DSPConnection::getOutput");
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = static_cast<ConnectionImpl*>(this)->output;
    return FMOD_OK;
}

FMOD_RESULT DSP::release()
{
    AUDIOKIT_GATE("DSP::release", "%s", UnitOf(this)->m_Name);
    DSPImpl* unit = UnitOf(this);
    if (unit->m_Kind != DSPImpl::Kind::kEffect)
        return FMOD_ERR_INVALID_PARAM;
    SystemImpl* system = unit->m_System;
    UNIT_LOCK();
    for (ChannelImpl* channel : system->m_Channels)
        if (channel->m_Live && channel->m_PlayedDSP == unit)
            channel->End();
    unit->DisconnectAll(true, true);
    if (unit->m_Created && unit->m_Description.release != nullptr)
        unit->m_Description.release(&unit->m_State);
    auto& units = system->m_Units;
    units.erase(std::remove(units.begin(), units.end(), unit), units.end());
    audiokit::Delete(unit);
    return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system)
{
    AUDIOKIT_GATE("DSP::getSystemObject");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = UnitOf(this)->m_System;
    return FMOD_OK;
}

FMOD_RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    AUDIOKIT_GATE("DSP::addInput", "%s", UnitOf(this)->m_Name);
    if (target == nullptr || target == this)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    ConnectionImpl* made = UnitOf(this)->Connect(UnitOf(target));
    if (connection != nullptr)
        *connection = made;
    return made != nullptr ? FMOD_OK : FMOD_ERR_MEMORY;
}

FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    AUDIOKIT_GATE("DSP::disconnectFrom", "%s", UnitOf(this)->m_Name);
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    if (target == nullptr)
    {
        unit->DisconnectAll(true, true);
        return FMOD_OK;
    }
    for (ConnectionImpl* connection : std::vector<ConnectionImpl*>(unit->m_Inputs))
        if (connection->input == target)
            unit->Disconnect(connection);
    for (ConnectionImpl* connection : std::vector<ConnectionImpl*>(unit->m_Outputs))
        if (connection->output == target)
            unit->Disconnect(connection);
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    AUDIOKIT_GATE("DSP::disconnectAll", "%s, %d, %d", UnitOf(this)->m_Name, inputs, outputs);
    UNIT_LOCK();
    UnitOf(this)->DisconnectAll(inputs, outputs);
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    AUDIOKIT_GATE("DSP::remove", "%s", UnitOf(this)->m_Name);
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    std::vector<std::pair<DSPImpl*, float>> inputs, outputs;
    for (ConnectionImpl* connection : unit->m_Inputs)
        inputs.emplace_back(connection->input, connection->mix);
    for (ConnectionImpl* connection : unit->m_Outputs)
        outputs.emplace_back(connection->output, connection->mix);
    unit->DisconnectAll(true, true);
    for (auto& output : outputs)
        for (auto& input : inputs)
        {
            ConnectionImpl* made = output.first->Connect(input.first);
            if (made != nullptr)
                made->mix = input.second * output.second;
        }
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* numinputs)
{
    AUDIOKIT_GATE("DSP::getNumInputs");
    if (numinputs == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *numinputs = static_cast<int>(UnitOf(this)->m_Inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* numoutputs)
{
    AUDIOKIT_GATE("DSP::getNumOutputs");
    if (numoutputs == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *numoutputs = static_cast<int>(UnitOf(this)->m_Outputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    AUDIOKIT_GATE("DSP::getInput", "%d", index);
    UNIT_LOCK();
    auto& inputs = UnitOf(this)->m_Inputs;
    if (index < 0 || static_cast<size_t>(index) >= inputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (input != nullptr)
        *input = inputs[static_cast<size_t>(index)]->input;
    if (inputconnection != nullptr)
        *inputconnection = inputs[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    AUDIOKIT_GATE("DSP::getOutput", "%d", index);
    UNIT_LOCK();
    auto& outputs = UnitOf(this)->m_Outputs;
    if (index < 0 || static_cast<size_t>(index) >= outputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (output != nullptr)
        *output = outputs[static_cast<size_t>(index)]->output;
    if (outputconnection != nullptr)
        *outputconnection = outputs[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    AUDIOKIT_GATE("DSP::setActive", "%s, %d", UnitOf(this)->m_Name, active);
    UNIT_LOCK();
    UnitOf(this)->m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    AUDIOKIT_GATE("DSP::getActive");
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *active = UnitOf(this)->m_Active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    AUDIOKIT_GATE("DSP::setBypass", "%s, %d", UnitOf(this)->m_Name, bypass);
    UNIT_LOCK();
    UnitOf(this)->m_Bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    AUDIOKIT_GATE("DSP::getBypass");
    if (bypass == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *bypass = UnitOf(this)->m_Bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getCPUUsage(float* usage)
{
    AUDIOKIT_GATE("DSP::getCPUUsage");
    if (usage == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *usage = UnitOf(this)->m_CpuPercent.load();
    return FMOD_OK;
}

FMOD_RESULT DSP::reset()
{
    AUDIOKIT_GATE("DSP::reset");
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    return unit->m_Description.reset != nullptr ? unit->m_Description.reset(&unit->m_State) : FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    AUDIOKIT_GATE("DSP::setParameter", "%d, %g", index, value);
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    if (index < 0 || index >= static_cast<int>(unit->m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& parameter = unit->m_Parameters[static_cast<size_t>(index)];
    if (!(value >= parameter.min && value <= parameter.max))
        return FMOD_ERR_INVALID_PARAM;
    return unit->m_Description.setparameter != nullptr ? unit->m_Description.setparameter(&unit->m_State, index, value)
                                                       : FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    AUDIOKIT_GATE("DSP::getParameter", "%d", index);
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    if (index < 0 || index >= static_cast<int>(unit->m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    float result = unit->m_Parameters[static_cast<size_t>(index)].defaultval;
    char text[32] = {};
    FMOD_RESULT answer = FMOD_OK;
    if (unit->m_Description.getparameter != nullptr)
        answer = unit->m_Description.getparameter(&unit->m_State, index, &result, text);
    if (value != nullptr)
        *value = result;
    if (valuestr != nullptr && valuestrlen > 0)
    {
        std::strncpy(valuestr, text, static_cast<size_t>(valuestrlen - 1));
        valuestr[valuestrlen - 1] = '\0';
    }
    return answer;
}

FMOD_RESULT DSP::getNumParameters(int* numparams)
{
    AUDIOKIT_GATE("DSP::getNumParameters");
    if (numparams == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *numparams = static_cast<int>(UnitOf(this)->m_Parameters.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameterInfo(
    int index, char* name, char* label, char* description, int descriptionlen, float* min, float* max)
{
    AUDIOKIT_GATE("DSP::getParameterInfo", "%d", index);
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    if (index < 0 || index >= static_cast<int>(unit->m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& parameter = unit->m_Parameters[static_cast<size_t>(index)];
    if (name != nullptr)
        std::memcpy(name, parameter.name, sizeof(parameter.name));
    if (label != nullptr)
        std::memcpy(label, parameter.label, sizeof(parameter.label));
    if (description != nullptr && descriptionlen > 0)
    {
        std::strncpy(description, parameter.description != nullptr ? parameter.description : "",
            static_cast<size_t>(descriptionlen - 1));
        description[descriptionlen - 1] = '\0';
    }
    if (min != nullptr)
        *min = parameter.min;
    if (max != nullptr)
        *max = parameter.max;
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    AUDIOKIT_GATE("DSP::getInfo");
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    if (name != nullptr)
        std::memcpy(name, unit->m_Name, sizeof(unit->m_Name));
    if (version != nullptr)
        *version = unit->m_Description.version;
    if (channels != nullptr)
        *channels = unit->m_Description.channels;
    if (configwidth != nullptr)
        *configwidth = 0;
    if (configheight != nullptr)
        *configheight = 0;
    return FMOD_OK;
}

FMOD_RESULT DSP::getType(FMOD_DSP_TYPE* type)
{
    AUDIOKIT_GATE("DSP::getType");
    if (type == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *type = UnitOf(this)->m_BuiltinType;
    return FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* userdata)
{
    AUDIOKIT_GATE("DSP::setUserData");
    UNIT_LOCK();
    UnitOf(this)->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata)
{
    AUDIOKIT_GATE("DSP::getUserData");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    *userdata = UnitOf(this)->m_UserData;
    return FMOD_OK;
}

FMOD_RESULT DSP::getMemoryInfo(unsigned int, unsigned int, unsigned int* memoryused, void*)
{
    AUDIOKIT_GATE("DSP::getMemoryInfo");
    if (memoryused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UNIT_LOCK();
    DSPImpl* unit = UnitOf(this);
    *memoryused = static_cast<unsigned int>(sizeof(DSPImpl) + unit->m_Buffer.Size() + unit->m_Scratch.Size());
    return FMOD_OK;
}

FMOD_RESULT Reverb::release()
{
    AUDIOKIT_GATE("Reverb::release");
    ReverbImpl* reverb = UnitOf(this);
    SystemImpl* system = reverb->m_System;
    std::lock_guard<std::recursive_mutex> lock(system->m_Lock);
    auto& reverbs = system->m_Reverbs;
    reverbs.erase(std::remove(reverbs.begin(), reverbs.end(), reverb), reverbs.end());
    audiokit::Delete(reverb);
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    AUDIOKIT_GATE("Reverb::set3DAttributes", "%g, %g", mindistance, maxdistance);
    if (mindistance < 0.0f || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    ReverbImpl* reverb = UnitOf(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Lock);
    if (position != nullptr)
        reverb->m_Position = Vector3 { position->x, position->y, position->z };
    reverb->m_MinDistance = mindistance;
    reverb->m_MaxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance)
{
    AUDIOKIT_GATE("Reverb::get3DAttributes");
    ReverbImpl* reverb = UnitOf(this);
    if (position != nullptr)
        *position = FMOD_VECTOR { reverb->m_Position.x, reverb->m_Position.y, reverb->m_Position.z };
    if (mindistance != nullptr)
        *mindistance = reverb->m_MinDistance;
    if (maxdistance != nullptr)
        *maxdistance = reverb->m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    AUDIOKIT_GATE("Reverb::setProperties");
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    ReverbImpl* reverb = UnitOf(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Lock);
    reverb->m_Properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    AUDIOKIT_GATE("Reverb::getProperties");
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = UnitOf(this)->m_Properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    AUDIOKIT_GATE("Reverb::setActive", "%d", active);
    UnitOf(this)->m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getActive(bool* active)
{
    AUDIOKIT_GATE("Reverb::getActive");
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *active = UnitOf(this)->m_Active;
    return FMOD_OK;
}
} // namespace FMOD
