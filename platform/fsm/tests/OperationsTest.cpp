/*
 * Checks how fsm::Operations keeps member functions under a class name and an operation name and
 * calls them on an object with fsm::Value arguments. The fixture registers operations for a base
 * class and a derived class before each test, which then goes through the Call helper or through
 * Find. Both classes log their calls in a vector, so a refused call can be told from one that ran.
 * A refusal returns nullopt just as a void operation does, so the error log is what separates the
 * two.
 */
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "fsm/Operations.h"

using fsm::Operations;
using fsm::Value;
using fsm::VarType;

namespace {

class Unit : public engine::Behaviour {
  public:
    std::vector<std::string> calls;
    void OnSkillFinish() { calls.push_back("OnSkillFinish"); }
    int Fire(int shots, float power) {
        calls.push_back("Fire " + std::to_string(shots) + " " + std::to_string(power));
        return shots * 2;
    }
    void Strike(const std::vector<int>& ids) {
        std::string s = "Strike";
        for (int id : ids) s += " " + std::to_string(id);
        calls.push_back(s);
    }
    std::string Name() const { return "unit"; }
    void Secret() { calls.push_back("Secret"); }  // never registered
};

class Tank : public Unit {
  public:
    // Hides Unit::Fire, which isn't virtual, so the registry entry decides which one runs. For 4
    // shots this returns 4 where the base would return 8.
    int Fire(int shots, float) {
        calls.push_back("Tank.Fire");
        return shots;
    }
};

class OperationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Operations::Register("Unit", "OnSkillFinish", &Unit::OnSkillFinish);
        Operations::Register("Unit", "Fire", &Unit::Fire);
        Operations::Register("Unit", "Strike", &Unit::Strike);
        Operations::Register("Unit", "Name", &Unit::Name);
        // Fire is Tank's only entry of its own, so Name on a Tank must be found through Unit.
        Operations::Register("Tank", "Fire", &Tank::Fire);
        go = engine::GameObject::Create("Role");
        unit = go->AddComponent<Unit>();
        // Tests count errors exactly, so messages logged during the setup must not remain.
        engine::Debug::ClearEntries();
    }
    std::optional<Value> Call(const engine::Ref<engine::Object>& target, const char* name,
                              std::vector<Value> args) {
        return Operations::Call(target, name, args);
    }
    engine::Ref<engine::GameObject> go;
    engine::Ref<Unit> unit;
};

TEST_F(OperationsTest, RegisteredOperationsAreCalledWithTheirArgumentsAndResult) {
    EXPECT_EQ(Call(unit, "OnSkillFinish", {}), std::nullopt);
    EXPECT_EQ(Call(unit, "Fire", {3, 1.5f}), Value(6));
    EXPECT_EQ(Call(unit, "Name", {}), Value(std::string("unit")));
    // An array of floats converts element by element into the declared array of integers.
    EXPECT_EQ(Call(unit, "Strike", {fsm::Array{VarType::Float, {1.9f, 2.0f}}}), std::nullopt);
    // Converting to int cuts the fraction off, so 1.9f arrives as 1, not 2.
    EXPECT_EQ(unit->calls,
              (std::vector<std::string>{"OnSkillFinish", "Fire 3 1.500000", "Strike 1 2"}));
    EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Error).empty());
}

TEST_F(OperationsTest, AnythingNotRegisteredIsRefusedAndLogged) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* message;
    };
    // Single arguments must match the declared kinds: 3.0f is refused for an int, though Strike
    // takes an array of floats. Names are case sensitive, and a missing argument is refused as
    // well.
    const Case cases[] = {
        {"Secret", {}, "call of Secret() refused: Role ("},
        {"Fire", {3}, "call of Fire(int) refused"},
        {"Fire", {3.0f, 1.5f}, "call of Fire(float, float) refused"},
        {"Fire", {std::string("3"), 1.5f}, "call of Fire(string, float) refused"},
        {"fire", {3, 1.5f}, "call of fire(int, float) refused"},
        {"Strike",
         {fsm::Array{VarType::String, {std::string("x")}}},
         "call of Strike(array of string) refused: argument 1 does not fit array of int"},
    };
    for (const Case& c : cases) {
        engine::Debug::ClearEntries();
        EXPECT_EQ(Call(unit, c.name, c.args), std::nullopt);
        auto errors = engine::Debug::Messages(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
    }
    EXPECT_TRUE(unit->calls.empty());
}

TEST_F(OperationsTest, TheExactClassWinsAndBasesServeDerivedClasses) {
    auto other = engine::GameObject::Create("Tank");
    auto tank = other->AddComponent<Tank>();
    EXPECT_EQ(Call(tank, "Fire", {4, 1.0f}), Value(4));
    EXPECT_EQ(Call(tank, "Name", {}), Value(std::string("unit")));
    EXPECT_EQ(tank->calls, std::vector<std::string>{"Tank.Fire"});
    // A gone target, or one of a class nothing is registered for, is refused.
    EXPECT_EQ(Call(go, "Name", {}), std::nullopt);
    // Destroying the object takes its component along, leaving `tank` as a reference to something
    // gone.
    engine::DestroyImmediate(engine::Ref<engine::Object>(other));
    EXPECT_EQ(Call(tank, "Name", {}), std::nullopt);
    auto errors = engine::Debug::Messages(engine::LogType::Error);
    // One error comes from `go`, whose class has no entries, and the second from the destroyed
    // tank.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("no target object"), std::string::npos);
}

TEST_F(OperationsTest, FindMatchesNameAndArgumentKindsExactly) {
    fsm::ArgKind intArg{VarType::Int}, floatArg{VarType::Float};
    std::vector<fsm::ArgKind> fire{intArg, floatArg}, wrong{floatArg, floatArg};
    const auto* op = Operations::Find(*unit, "Fire", fire);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->typeName, "Unit");
    EXPECT_EQ(op->result, intArg);
    EXPECT_EQ(Operations::Find(*unit, "Fire", wrong), nullptr);
    // Registering again replaces, it does not add.
    size_t before = Operations::All().size();
    Operations::Register("Unit", "Fire", &Unit::Fire);
    EXPECT_EQ(Operations::All().size(), before);
}

}  // namespace
