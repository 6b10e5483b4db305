#include "Runtime/Objects/ObjectModel/ClassAnswerCache.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::map<int, int> s_AnswerCacheQuestions;

// Any answer the cache may hold, 0 among them (which must not read as "not asked yet").
uint8_t AnswerForClassInCacheTest(int classID)
{
    return static_cast<uint8_t>(static_cast<unsigned>(classID * 7 + 3) % 11);
}

uint8_t CountedClassQuestion(int classID)
{
    ++s_AnswerCacheQuestions[classID];
    return AnswerForClassInCacheTest(classID);
}

// Each class id in the registry's range is asked once however often it comes; an id outside it is
// asked every time, and every answer is the question's own.
TEST(ClassAnswerCache, AsksOncePerClassInRangeAndEachTimeOutsideIt)
{
    s_AnswerCacheQuestions.clear();
    struct Case
    {
        int classID;
        int questionsAfterThreeAnswers;
    };
    const Case cases[] = {
        { 0, 1 },
        { kClassIDGameObject, 1 },
        { kClassIDTransform, 1 },
        { 9, 1 }, // answered 0
        { kMaxClassID - 1, 1 },
        { kMaxClassID, 3 },
        { -1, 3 },
        { kFirstNonClassID, 3 },
    };
    ClassAnswerCache cache(&CountedClassQuestion);
    for (int round = 0; round < 3; ++round)
    {
        for (const Case& c : cases)
            EXPECT_EQ(AnswerForClassInCacheTest(c.classID), cache.Answer(c.classID)) << c.classID;
    }
    for (const Case& c : cases)
        EXPECT_EQ(c.questionsAfterThreeAnswers, s_AnswerCacheQuestions[c.classID]) << c.classID;
    s_AnswerCacheQuestions.clear();
}
} // namespace
