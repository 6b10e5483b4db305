#pragma once

#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <cstdint>
#include <cstring>

// A question about a class (its awake group, whether it is integrated in time slices, ...)
// answered once per class id and then remembered: a batch of thousands of objects of a handful of
// classes walks the derivation bit map once per class instead of several times per object. The
// answers are small numbers below 255; an id outside the registry's range is asked every time.
class ClassAnswerCache
{
public:
    typedef uint8_t (*Question)(int classID);

    explicit ClassAnswerCache(Question question)
        : m_Question(question)
    {
        memset(m_Answers, kUnknown, sizeof(m_Answers));
    }

    uint8_t Answer(int classID)
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(kMaxClassID))
            return m_Question(classID);
        uint8_t& answer = m_Answers[classID];
        if (answer == kUnknown)
            answer = m_Question(classID);
        return answer;
    }

private:
    enum
    {
        kUnknown = 0xFF
    };
    Question m_Question;
    uint8_t m_Answers[kMaxClassID];
};
