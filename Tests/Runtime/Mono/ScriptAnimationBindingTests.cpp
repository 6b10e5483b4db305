#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

using namespace VeltoEngine::Animation;

namespace
{
struct ThreeFloats
{
    float x, y, z;
};

// Script behaviours with their script assets, bound through the process-wide binding cache (made
// for the test when the animation module has not made it).
class ScriptAnimationBindingTest : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        m_OwnsCache = GetGenericAnimationBindingCachePtr() == nullptr;
        InitializeGenericAnimationBindingCache();
        GetGenericAnimationBindingCache().DidReloadDomain();
    }
    void TearDown() override
    {
        GetGenericAnimationBindingCache().DidReloadDomain();
        if (m_OwnsCache)
            CleanupGenericAnimationBindingCache();
        for (MonoScript* script : m_Scripts)
            DestroySingleObject(script);
        ScriptFieldTest::TearDown();
    }

    // A behaviour of the class on a new game object with a transform, and the script asset of scriptClass.
    MonoBehaviour* MakeAnimated(const char* className, const char* scriptClass, GenericBinding& binding)
    {
        MonoBehaviour* behaviour = MakeScript(className);
        AddTransform(behaviour->GetGameObject());
        MonoScript* script = CreateMonoScriptFromScriptingType(FieldScript(scriptClass));
        EXPECT_NE(nullptr, script);
        m_Scripts.push_back(script);
        binding.script = script != nullptr ? script->GetInstanceID() : 0;
        return behaviour;
    }

    int Bind(MonoBehaviour& behaviour, int script, const char* attribute, bool isPPtrCurve, BoundCurve& curve)
    {
        GenericBinding binding;
        CreateGenericBinding("", 114, script, attribute, isPPtrCurve, binding);
        Velto::Transform& transform = *behaviour.GetGameObject().QueryComponentTransform();
        return isPPtrCurve ? BindPPtrGeneric(binding, transform, curve) : BindGeneric(binding, transform, curve);
    }

    bool m_OwnsCache = false;
    std::vector<MonoScript*> m_Scripts;
};

TEST_F(ScriptAnimationBindingTest, FieldsOfTheInstanceBindByKindAndOthersStayUnbound)
{
    GenericBinding scriptOnly;
    MonoBehaviour* behaviour = MakeAnimated("AnimatedFields", "AnimatedFields", scriptOnly);
    struct Case
    {
        const char* attribute;
        bool isPPtrCurve;
        int result;
        int bindType;
    };
    const Case cases[] = {
        { "speed", false, kFloatValue, kBindFloat },
        { "flag", false, kBoolValue, kBindBool },
        { "offset.y", false, kFloatValue, kBindFloat },
        { "target", true, 1, kBindScriptObjectReference }, // a GameObject field assigns game objects
        { "anchor", true, 4, kBindScriptObjectReference },
        { "flag", true, kBindingFailed, kUnbound }, // an object-reference curve on a bool field
        { "target", false, kBindingFailed, kUnbound },
        { "holder.value", false, kBindingFailed, kUnbound }, // lives in another managed object
        { "anything", true, kBindingFailed, kUnbound }, // the generic object class
        { "count", false, kBindingFailed, kUnbound },
        { "m_Name", true, kBindingFailed, kUnbound }, // the behaviour's own field, not the script's
        { "missing", false, kBindingFailed, kUnbound },
    };
    for (const Case& c : cases)
    {
        BoundCurve curve;
        EXPECT_EQ(c.result, Bind(*behaviour, scriptOnly.script, c.attribute, c.isPPtrCurve, curve)) << c.attribute;
        EXPECT_EQ(c.bindType, curve.bindType) << c.attribute;
        EXPECT_EQ(c.result == kBindingFailed ? nullptr : static_cast<Object*>(behaviour), curve.targetObject)
            << c.attribute;
    }
    EXPECT_EQ(1u, GetGenericAnimationBindingCache().GetScriptBindingsCount()) << "one entry for the class";
}

TEST_F(ScriptAnimationBindingTest, BoundFieldsAreWrittenInTheManagedInstance)
{
    GenericBinding scriptOnly;
    MonoBehaviour* behaviour = MakeAnimated("AnimatedFields", "AnimatedFields", scriptOnly);
    MonoObject* instance = behaviour->GetInstance();
    BoundCurve speed, flag, offsetY, target;
    ASSERT_EQ(kFloatValue, Bind(*behaviour, scriptOnly.script, "speed", false, speed));
    ASSERT_EQ(kBoolValue, Bind(*behaviour, scriptOnly.script, "flag", false, flag));
    ASSERT_EQ(kFloatValue, Bind(*behaviour, scriptOnly.script, "offset.y", false, offsetY));
    ASSERT_EQ(1, Bind(*behaviour, scriptOnly.script, "target", true, target));

    EXPECT_TRUE(SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_FALSE(SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_EQ(2.5f, GetFieldValue<float>(instance, "speed"));
    EXPECT_TRUE(SetBoundCurveFloatValue(flag, 0.5f));
    EXPECT_TRUE(GetFieldValue<bool>(instance, "flag"));
    EXPECT_EQ(1.0f, GetBoundCurveFloatValue(flag));
    EXPECT_TRUE(SetBoundCurveFloatValue(offsetY, -4.0f));
    const ThreeFloats offset = GetFieldValue<ThreeFloats>(instance, "offset");
    EXPECT_EQ(0.0f, offset.x);
    EXPECT_EQ(-4.0f, offset.y);
    EXPECT_EQ(0.0f, offset.z);

    Velto::GameObject* other = MakeGameObject("Other");
    EXPECT_TRUE(SetBoundCurveIntValue(target, other->GetInstanceID()));
    EXPECT_FALSE(SetBoundCurveIntValue(target, other->GetInstanceID())) << "the same wrapper again";
    EXPECT_EQ(other->GetInstanceID(), GetBoundCurveIntValue(target));
    EXPECT_NE(nullptr, GetFieldValue<MonoObject*>(instance, "target"));
    EXPECT_TRUE(SetBoundCurveIntValue(target, 0));
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(instance, "target"));
    EXPECT_EQ(0, GetBoundCurveIntValue(target));
}

// A clip's reference curve comes from data and may name an object of any class: a field takes only
// an object of its own class, and another leaves it empty with an error.
TEST_F(ScriptAnimationBindingTest, AReferenceCurveNamingAnotherClassLeavesTheFieldEmpty)
{
    GenericBinding scriptOnly;
    MonoBehaviour* behaviour = MakeAnimated("AnimatedFields", "AnimatedFields", scriptOnly);
    MonoObject* instance = behaviour->GetInstance();
    Velto::GameObject* other = MakeGameObject("Other");
    Velto::Transform* otherTransform = AddTransform(*other);
    struct Case
    {
        const char* field;
        Object* named;
        bool taken;
        const char* error;
    };
    const Case cases[] = {
        { "target", other, true, kNothingLogged },
        { "target", otherTransform, false, "A reference to a GameObject names an object of class Transform" },
        { "anchor", otherTransform, true, kNothingLogged },
        { "anchor", other, false, "A reference to a Transform names an object of class GameObject" },
    };
    for (const Case& c : cases)
    {
        BoundCurve curve;
        ASSERT_NE(kBindingFailed, Bind(*behaviour, scriptOnly.script, c.field, true, curve)) << c.field;
        SetBoundCurveIntValue(curve, 0);
        ConsoleCapture console;
        SetBoundCurveIntValue(curve, c.named->GetInstanceID());
        EXPECT_EQ(c.taken, GetFieldValue<MonoObject*>(instance, c.field) != nullptr) << c.field << " " << c.error;
        EXPECT_EQ(c.taken ? c.named->GetInstanceID() : 0, GetBoundCurveIntValue(curve)) << c.field;
        EXPECT_TRUE(console.Logged(c.error)) << c.field << " " << console.Get();
    }
}

TEST_F(ScriptAnimationBindingTest, ABaseScriptFindsDerivedBehavioursAndEntriesLastUntilAReload)
{
    GenericBinding base;
    MonoBehaviour* derived = MakeAnimated("MoreAnimatedFields", "AnimatedFields", base);
    BoundCurve curve;
    EXPECT_EQ(kFloatValue, Bind(*derived, base.script, "extra", false, curve));
    EXPECT_EQ(kFloatValue, Bind(*derived, base.script, "speed", false, curve));
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    EXPECT_EQ(1u, cache.GetScriptBindingsCount()) << "two curves on one class share its entry";
    cache.DidReloadDomain();
    EXPECT_EQ(0u, cache.GetScriptBindingsCount());
    EXPECT_EQ(kFloatValue, Bind(*derived, base.script, "extra", false, curve));
    EXPECT_EQ(1u, cache.GetScriptBindingsCount()) << "rebuilt on next use";

    // A derived script does not find a behaviour of its base class; a reference that is not a script
    // asset finds none; a behaviour without its instance binds nothing.
    GenericBinding more;
    MonoBehaviour* plain = MakeAnimated("AnimatedFields", "MoreAnimatedFields", more);
    EXPECT_EQ(kBindingFailed, Bind(*plain, more.script, "speed", false, curve));
    EXPECT_EQ(kUnbound, curve.bindType);
    EXPECT_EQ(kBindingFailed, Bind(*plain, plain->GetGameObject().GetInstanceID(), "speed", false, curve));
    GenericBinding again;
    MonoBehaviour* bare = MakeAnimated("AnimatedFields", "AnimatedFields", again);
    bare->SetInstanceNULLAndCreateBackup();
    EXPECT_EQ(kBindingFailed, Bind(*bare, again.script, "speed", false, curve));
}
} // namespace
