#pragma once

#include "Tools/GameData/Description/ScriptClassFields.h"

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

// A value of one serialized field of a script component, stored in the field's own type so that
// the player's reader, finding it by name in the type tree, takes it as the class declares it.
struct ScriptFieldData
{
    std::string name;
    ScriptClassField field;
    int64_t integer = 0;
    double number = 0.0;
    bool truth = false;
    VeltoStr text;
    float vector[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    int reference = 0;
    std::vector<ScriptFieldData> elements;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (field.isArray)
            TransferArray(transfer);
        else
            TransferSingle(transfer, name.c_str());
        transfer.Align();
    }

    template<class TransferFunction>
    void TransferSingle(TransferFunction& transfer, const char* fieldName)
    {
        switch (field.type)
        {
        case ScriptFieldType::kBool:
        {
            bool value = truth;
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kInteger:
            TransferInteger(transfer, fieldName);
            break;
        case ScriptFieldType::kNumber:
            if (field.typeName == "double")
                transfer.Transfer(number, fieldName);
            else
            {
                float value = static_cast<float>(number);
                transfer.Transfer(value, fieldName);
            }
            break;
        case ScriptFieldType::kString:
            transfer.Transfer(text, fieldName);
            break;
        case ScriptFieldType::kVector2:
        {
            Vector2f value(vector[0], vector[1]);
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kVector3:
        {
            Vector3f value(vector[0], vector[1], vector[2]);
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kVector4:
        {
            Vector4f value(vector[0], vector[1], vector[2], vector[3]);
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kQuaternion:
        {
            Quaternionf value(vector[0], vector[1], vector[2], vector[3]);
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kColor:
        {
            ColorRGBAf value(vector[0], vector[1], vector[2], vector[3]);
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kReference:
        {
            PPtr<Object> value(reference);
            transfer.Transfer(value, fieldName);
            break;
        }
        case ScriptFieldType::kOther:
            break;
        }
    }

private:
    template<class T, class TransferFunction>
    void TransferAs(TransferFunction& transfer, const char* fieldName)
    {
        T value = static_cast<T>(integer);
        transfer.Transfer(value, fieldName);
    }

    template<class TransferFunction>
    void TransferInteger(TransferFunction& transfer, const char* fieldName)
    {
        const std::string& type = field.typeName;
        if (type == "SInt8")
            TransferAs<signed char>(transfer, fieldName);
        else if (type == "UInt8")
            TransferAs<unsigned char>(transfer, fieldName);
        else if (type == "SInt16")
            TransferAs<short>(transfer, fieldName);
        else if (type == "UInt16")
            TransferAs<unsigned short>(transfer, fieldName);
        else if (type == "unsigned int")
            TransferAs<unsigned int>(transfer, fieldName);
        else if (type == "SInt64")
            TransferAs<long long>(transfer, fieldName);
        else if (type == "UInt64")
            TransferAs<unsigned long long>(transfer, fieldName);
        else
            TransferAs<int>(transfer, fieldName);
    }

    template<class T, class TransferFunction, class Make>
    void TransferElements(TransferFunction& transfer, Make make)
    {
        std::vector<T> values;
        for (const ScriptFieldData& element : elements)
            values.push_back(make(element));
        transfer.Transfer(values, name.c_str());
    }

    template<class TransferFunction>
    void TransferArray(TransferFunction& transfer)
    {
        switch (field.type)
        {
        case ScriptFieldType::kBool:
            TransferElements<unsigned char>(transfer, [](const ScriptFieldData& e) { return e.truth ? 1 : 0; });
            break;
        case ScriptFieldType::kInteger:
            TransferElements<int>(transfer, [](const ScriptFieldData& e) { return static_cast<int>(e.integer); });
            break;
        case ScriptFieldType::kNumber:
            TransferElements<float>(transfer, [](const ScriptFieldData& e) { return static_cast<float>(e.number); });
            break;
        case ScriptFieldType::kString:
            TransferElements<VeltoStr>(transfer, [](const ScriptFieldData& e) { return e.text; });
            break;
        case ScriptFieldType::kVector2:
            TransferElements<Vector2f>(
                transfer, [](const ScriptFieldData& e) { return Vector2f(e.vector[0], e.vector[1]); });
            break;
        case ScriptFieldType::kVector3:
            TransferElements<Vector3f>(
                transfer, [](const ScriptFieldData& e) { return Vector3f(e.vector[0], e.vector[1], e.vector[2]); });
            break;
        case ScriptFieldType::kVector4:
            TransferElements<Vector4f>(transfer,
                [](const ScriptFieldData& e) { return Vector4f(e.vector[0], e.vector[1], e.vector[2], e.vector[3]); });
            break;
        case ScriptFieldType::kQuaternion:
            TransferElements<Quaternionf>(transfer,
                [](const ScriptFieldData& e)
                { return Quaternionf(e.vector[0], e.vector[1], e.vector[2], e.vector[3]); });
            break;
        case ScriptFieldType::kColor:
            TransferElements<ColorRGBAf>(transfer,
                [](const ScriptFieldData& e)
                { return ColorRGBAf(e.vector[0], e.vector[1], e.vector[2], e.vector[3]); });
            break;
        case ScriptFieldType::kReference:
            TransferElements<PPtr<Object>>(
                transfer, [](const ScriptFieldData& e) { return PPtr<Object>(e.reference); });
            break;
        case ScriptFieldType::kOther:
            break;
        }
    }
};

// A script component as the player reads it: the engine's part (game object, enabled flag,
// script, name), then the given fields. References are instance ids, turned into the file's
// references as it is written.
struct ScriptComponentData
{
    DECLARE_SERIALIZE(MonoBehaviour)
    PPtr<Object> m_GameObject;
    uint8_t m_Enabled = 1;
    PPtr<Object> m_Script;
    VeltoStr m_Name;
    std::vector<ScriptFieldData> fields;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name");
        for (ScriptFieldData& field : fields)
            field.Transfer(transfer);
    }
};
