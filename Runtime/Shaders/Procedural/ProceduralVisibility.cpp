#include "Runtime/Shaders/Procedural/ProceduralVisibility.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace
{
enum NodeKind
{
    kNodeBoolean = 0,
    kNodeNumber = 1,
    kNodeInput = 2,
    kNodeOperator = 3
};

enum OperatorCode
{
    kOpOr = 0,
    kOpAnd = 1,
    kOpEqual = 2,
    kOpNotEqual = 3,
    kOpGreater = 4,
    kOpGreaterEqual = 5,
    kOpLess = 6,
    kOpLessEqual = 7,
    kOpAdd = 8,
    kOpSubtract = 9,
    kOpMultiply = 10,
    kOpDivide = 11,
    kOpNegate = 12,
    kOpUnaryPlus = 13,
    kOpNot = 14,
    kOpOpenGroup = 15,
    kOpCloseGroup = 16,
    // Components selected by an input reference.
    kComponentX = 17
};

const int kPrecedence[] = { 0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7 };

struct Node
{
    NodeKind kind;
    int code;
    bool boolean;
    float number;
    const SubstanceInput* input;
};

Node MakeBoolean(bool value)
{
    return Node { kNodeBoolean, 0, value, 0.0f, nullptr };
}

Node MakeNumber(float value)
{
    return Node { kNodeNumber, 0, false, value, nullptr };
}

Node MakeOperator(int code)
{
    return Node { kNodeOperator, code, false, 0.0f, nullptr };
}

bool IsUnary(int code)
{
    return code == kOpNegate || code == kOpUnaryPlus || code == kOpNot;
}

#define VISIBLE_IF_ERROR "ProceduralInput VisibleIf evaluator error: "

void LogVisibilityError(const char* message)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeScriptingError);
}

void LogVisibilityWarning(const char* message)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning);
}

float ToNumber(const Node& node)
{
    switch (node.kind)
    {
    case kNodeBoolean:
        return node.boolean ? 1.0f : 0.0f;
    case kNodeNumber:
        return node.number;
    case kNodeInput:
        LogVisibilityWarning(VISIBLE_IF_ERROR "ProceduralInput token should have been converted to float already.");
        return 1.0f;
    case kNodeOperator:
        LogVisibilityWarning(VISIBLE_IF_ERROR "converting an operator to a float is not supported.");
        return 1.0f;
    }
    LogVisibilityWarning(VISIBLE_IF_ERROR "unknown operator type during to-float conversion.");
    return 1.0f;
}

bool ToBoolean(const Node& node)
{
    switch (node.kind)
    {
    case kNodeBoolean:
        return node.boolean;
    case kNodeNumber:
        return node.number != 0.0f;
    case kNodeInput:
        LogVisibilityWarning(VISIBLE_IF_ERROR "ProceduralInput token should have been converted to bool already.");
        return true;
    case kNodeOperator:
        LogVisibilityWarning(VISIBLE_IF_ERROR "converting an operator to a bool is not supported.");
        return true;
    }
    LogVisibilityWarning(VISIBLE_IF_ERROR "unknown operator type during to-bool conversion.");
    return true;
}

enum TokenResult
{
    kTokenRead,
    kTokenEnd,
    kTokenFailed
};

// Reads one token at position, moving position past it.
class Tokenizer
{
public:
    Tokenizer(const ProceduralMaterial& material, const char* text)
        : m_Material(material)
        , m_Position(text)
    {
    }

    TokenResult Next(Node& token)
    {
        const char* at = m_Position;
        while (*at != '\0' && isspace(static_cast<unsigned char>(*at)))
            ++at;
        // Signs are never part of numbers.
        if (*at == '+' || *at == '-')
        {
            token = MakeOperator(*at == '+' ? kOpAdd : kOpSubtract);
            m_Position = at + 1;
            return kTokenRead;
        }
        float number = 0.0f;
        int consumed = -1;
        if (sscanf(m_Position, "%f%n", &number, &consumed) == 1 && consumed > 0)
        {
            token = MakeNumber(number);
            m_Position += consumed;
            return kTokenRead;
        }
        char two[3] = {};
        consumed = -1;
        if (sscanf(m_Position, " %2s%n", two, &consumed) == 1 && consumed > 0)
        {
            static const struct
            {
                const char* text;
                int code;
            } kPairs[] = { { "||", kOpOr }, { "&&", kOpAnd }, { "==", kOpEqual }, { "!=", kOpNotEqual },
                { ">=", kOpGreaterEqual }, { "<=", kOpLessEqual } };
            for (const auto& pair : kPairs)
            {
                if (strcmp(two, pair.text) == 0)
                {
                    token = MakeOperator(pair.code);
                    m_Position += consumed;
                    return kTokenRead;
                }
            }
        }
        static const char kSingles[] = "!([)]*/<>";
        static const int kSingleCodes[] = { kOpNot, kOpOpenGroup, kOpOpenGroup, kOpCloseGroup, kOpCloseGroup,
            kOpMultiply, kOpDivide, kOpLess, kOpGreater };
        if (*at != '\0')
        {
            if (const char* single = strchr(kSingles, *at))
            {
                token = MakeOperator(kSingleCodes[single - kSingles]);
                m_Position = at + 1;
                return kTokenRead;
            }
        }
        char name[128] = {};
        consumed = -1;
        if ((sscanf(m_Position, " input[\"%127[a-zA-Z0-9_$]\"]%n", name, &consumed) == 1 && consumed > 0)
            || (consumed = -1, sscanf(m_Position, " input.%127[a-zA-Z0-9_$]%n", name, &consumed) == 1 && consumed > 0))
        {
            m_Position += consumed;
            return ReadReference(name, token);
        }
        char word[6] = {};
        consumed = -1;
        if (sscanf(m_Position, " %4s%n", word, &consumed) == 1 && consumed > 0 && strcmp(word, "true") == 0)
        {
            token = MakeBoolean(true);
            m_Position += consumed;
            return kTokenRead;
        }
        consumed = -1;
        if (sscanf(m_Position, " %5s%n", word, &consumed) == 1 && consumed > 0 && strcmp(word, "false") == 0)
        {
            token = MakeBoolean(false);
            m_Position += consumed;
            return kTokenRead;
        }
        if (*at == '\0')
            return kTokenEnd;
        std::string message = VISIBLE_IF_ERROR "unrecognized token at the end of the visibleIf expression: ";
        message += m_Position;
        LogVisibilityError(message.c_str());
        return kTokenFailed;
    }

private:
    TokenResult ReadReference(const char* name, Node& token)
    {
        const SubstanceInput* input = m_Material.FindSubstanceInput(name);
        if (input == nullptr)
        {
            // A name no input has counts as true.
            token = MakeBoolean(true);
            return kTokenRead;
        }
        token = Node { kNodeInput, kComponentX, false, 0.0f, input };
        static const char kComponents[] = "xyzw";
        if (m_Position[0] == '.' && m_Position[1] != '\0')
        {
            if (const char* component = strchr(kComponents, m_Position[1]))
            {
                const int position = static_cast<int>(component - kComponents) + 1;
                if (position > GetSubstanceValueComponentCount(input->internalType))
                {
                    char message[512];
                    snprintf(message, sizeof(message), VISIBLE_IF_ERROR "component %c does not exist for input %s.",
                        m_Position[1], name);
                    LogVisibilityError(message);
                    return kTokenFailed;
                }
                token.code = kComponentX + position - 1;
                m_Position += 2;
            }
        }
        return kTokenRead;
    }

    const ProceduralMaterial& m_Material;
    const char* m_Position;
};

// The expression in reverse Polish order; empty when it was abandoned.
std::deque<Node> ToReversePolish(const ProceduralMaterial& material, const char* expression)
{
    std::deque<Node> output;
    std::deque<Node> operators;
    Tokenizer tokenizer(material, expression);
    Node previous = MakeOperator(kOpOpenGroup);
    Node token = MakeBoolean(false);
    bool failed = false;
    for (;;)
    {
        const TokenResult result = tokenizer.Next(token);
        if (result == kTokenEnd)
            break;
        if (result == kTokenFailed)
        {
            failed = true;
            break;
        }
        if (token.kind == kNodeOperator && (token.code == kOpAdd || token.code == kOpSubtract)
            && previous.kind == kNodeOperator && previous.code != kOpCloseGroup)
            token.code = token.code == kOpAdd ? kOpUnaryPlus : kOpNegate;
        previous = token;
        if (token.kind != kNodeOperator)
        {
            output.push_back(token);
            continue;
        }
        if (token.code == kOpOpenGroup)
        {
            operators.push_back(token);
            continue;
        }
        if (token.code == kOpCloseGroup)
        {
            bool opened = false;
            while (!operators.empty())
            {
                const Node top = operators.back();
                operators.pop_back();
                if (top.code == kOpOpenGroup)
                {
                    opened = true;
                    break;
                }
                output.push_back(top);
            }
            if (!opened)
            {
                LogVisibilityError(VISIBLE_IF_ERROR "mismatched parentheses.");
                output.clear();
                break;
            }
            continue;
        }
        while (!operators.empty() && operators.back().code != kOpOpenGroup
            && kPrecedence[operators.back().code] >= kPrecedence[token.code])
        {
            output.push_back(operators.back());
            operators.pop_back();
        }
        operators.push_back(token);
    }
    while (!operators.empty())
    {
        output.push_back(operators.back());
        operators.pop_back();
    }
    if (failed)
        output.clear();
    return output;
}

Node ValueOfInput(const Node& node)
{
    const SubstanceInput& input = *node.input;
    if (input.type == 0)
        return MakeBoolean(input.value.scalar[0] != 0.0f);
    return MakeNumber(input.value.scalar[node.code - kComponentX]);
}

Node Apply(int code, const Node& left, const Node& right)
{
    switch (code)
    {
    case kOpOr:
        return MakeBoolean(ToBoolean(left) || ToBoolean(right));
    case kOpAnd:
        return MakeBoolean(ToBoolean(left) && ToBoolean(right));
    case kOpEqual:
        return MakeBoolean(ToNumber(left) == ToNumber(right));
    case kOpNotEqual:
        return MakeBoolean(ToNumber(left) != ToNumber(right));
    case kOpGreater:
        return MakeBoolean(ToNumber(left) > ToNumber(right));
    case kOpGreaterEqual:
        return MakeBoolean(ToNumber(left) >= ToNumber(right));
    case kOpLess:
        return MakeBoolean(ToNumber(left) < ToNumber(right));
    case kOpLessEqual:
        return MakeBoolean(ToNumber(left) <= ToNumber(right));
    case kOpAdd:
        return MakeNumber(ToNumber(left) + ToNumber(right));
    case kOpSubtract:
        return MakeNumber(ToNumber(left) - ToNumber(right));
    case kOpMultiply:
        return MakeNumber(ToNumber(left) * ToNumber(right));
    default:
        return MakeNumber(ToNumber(left) / ToNumber(right));
    }
}

// False when the expression does not come to one value; answer then holds nothing.
bool Evaluate(std::deque<Node>& queue, bool& answer)
{
    std::deque<Node> values;
    while (!queue.empty())
    {
        const Node node = queue.front();
        queue.pop_front();
        if (node.kind == kNodeBoolean || node.kind == kNodeNumber)
        {
            values.push_back(node);
            continue;
        }
        if (node.kind == kNodeInput)
        {
            values.push_back(ValueOfInput(node));
            continue;
        }
        if (node.code >= kOpOpenGroup)
        {
            LogVisibilityError(VISIBLE_IF_ERROR "unrecognized operand during RPN evaluation.");
            return false;
        }
        const size_t needed = IsUnary(node.code) ? 1 : 2;
        if (values.size() < needed)
        {
            LogVisibilityError(VISIBLE_IF_ERROR "not enough operands during RPN evaluation.");
            return false;
        }
        const Node right = values.back();
        values.pop_back();
        if (needed == 1)
        {
            if (node.code == kOpNot)
                values.push_back(MakeBoolean(!ToBoolean(right)));
            else if (node.code == kOpNegate)
                values.push_back(MakeNumber(-ToNumber(right)));
            else
                values.push_back(MakeNumber(ToNumber(right)));
            continue;
        }
        const Node left = values.back();
        values.pop_back();
        values.push_back(Apply(node.code, left, right));
    }
    if (values.empty())
    {
        LogVisibilityError(VISIBLE_IF_ERROR "empty stack at the end of RPN evaluation.");
        return false;
    }
    if (values.size() > 1)
    {
        LogVisibilityError(VISIBLE_IF_ERROR "too many operands left in the stack at the end of RPN evaluation.");
        return false;
    }
    answer = ToBoolean(values.back());
    return true;
}
} // namespace

bool IsProceduralInputVisible(const ProceduralMaterial* material, const VeltoStr& name)
{
    if (material == nullptr)
        return true;
    const SubstanceInput* input = material->FindSubstanceInput(std::string(name.c_str(), name.size()));
    // A name no input has is visible.
    if (input == nullptr || input->visibleIf.empty())
        return true;
    std::deque<Node> queue = ToReversePolish(*material, input->visibleIf.c_str());
    if (queue.empty())
        return true;
    bool answer = true;
    return Evaluate(queue, answer) ? answer : true;
}
