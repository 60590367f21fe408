/*
 * Checks that machines in object templates get their descriptions from the library by name, and
 * what happens when the name is not there. Each test starts with the Probe type registered and the
 * description "Soldier" in the library. Instantiating a template or copying a live object then
 * yields machines whose progress shows in the recorded Probe calls.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "fsm/Library.h"
#include "fsm/Machine.h"

namespace {

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Goes first, since the description built next uses the Probe type.
        fsmtest::RegisterProbe();
        fsm::Library::Add(fsm::Builder("Soldier")
                              .State("Idle")
                              .Action("Probe", {{"tag", "idle"}})
                              .Transition("GO", "Run")
                              .State("Run")
                              .Action("Probe", {{"tag", "run"}})
                              .Build());
    }
};

TEST_F(LibraryTest, TemplatesNameTheirMachinesAndCopiesKeepThem) {
    auto tpl = engine::Template::Parse(R"({"name": "Role", "components": [
        {"type": "StateMachine", "fields": {"description": "Soldier", "machineName": "Body"}}]})",
                                       "role");
    auto role = tpl->Instantiate();
    auto m = fsm::FindMachine(*role, "Body");
    ASSERT_TRUE(m);
    fsmtest::Frames(1);
    m->SendEvent("GO");
    EXPECT_EQ(m->ActiveStateName(), "Run");
    // A copy of the live object gets its own machine from the start state.
    auto copy = engine::Instantiate(role);
    auto copied = fsm::FindMachine(*copy, "Body");
    ASSERT_TRUE(copied);
    // Drops what the original recorded so far and what making the copy added, leaving just the
    // next frame.
    fsmtest::TakeCalls();
    fsmtest::Frames(1);
    EXPECT_EQ(copied->ActiveStateName(), "Idle");
    // The copy starts (Start step) before the original updates.
    EXPECT_EQ(fsmtest::TakeCalls(), (std::vector<std::string>{"idle.OnEnter", "run.OnUpdate"}));
}

TEST_F(LibraryTest, AnUnknownNameIsLoggedAndTheMachineStaysEmpty) {
    engine::Debug::ClearEntries();
    auto tpl = engine::Template::Parse(
        R"({"name": "Role", "components": [{"type": "StateMachine", "fields": {"description": "Tank"}}]})",
        "role");
    auto role = tpl->Instantiate();
    auto m = fsm::FindMachine(*role);
    ASSERT_TRUE(m);
    // The machine component exists but has no states, so it refuses the event.
    EXPECT_FALSE(m->SendEvent("GO"));
    auto errors = engine::Debug::Messages(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no machine description 'Tank' for Role"), std::string::npos);
    // The failed lookup of "Tank" adds no entry.
    EXPECT_EQ(fsm::Library::Names(), std::vector<std::string>{"Soldier"});
}

}  // namespace
