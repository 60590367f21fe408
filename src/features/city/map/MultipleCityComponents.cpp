/*
 * Fills the region panels of the HUD and passes their button presses on. The first two panels hand
 * a pressed code to whatever callback their owner has set, while the third builds a goto command
 * from the region it remembered in Init. The first panel also runs a count-down on the shared
 * second updater: showing it registers the tick, and reaching zero, hiding it or destroying the
 * panel unregisters it. Texts go through the panel's reference table, and a call that finds no
 * table leaves the display untouched.
 */
#include "features/city/map/MultipleCityComponents.h"

#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
// Registering and unregistering both build their action here, so the two carry the same token and
// member key. StopTick passes a null function, because std::function objects can't be compared and
// so play no part in the match.
SecondUpdater::Action TickOf(const std::weak_ptr<const void>& token, std::function<void()> fn) {
    return SecondUpdater::Action(token, std::move(fn),
                                 MemberKey<&MultipleCityComponent1::BarbarianTick>());
}
// The text of a button's own label.
void ButtonLabel(IQXRefData& table, int32_t id, const std::string& text) {
    auto t = table.GetEngineElementTransform(id);
    if (!t) return;
    if (auto label = t->gameObject().GetComponentInChildren<widgets::Label>(true))
        label->set_text(text);
}
}  // namespace

void MultipleCityComponent1::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (SDKInfo::IsVerifingSoftware()) gameObject().SetActive(false);
}

void MultipleCityComponent1::_OnDestroy() {
    // The registered tick captures a raw this, so it has to be gone before the panel is.
    StopTick();
    QXRefBehaviour::_OnDestroy();
}

// Entering a region also drops a count-down left from the previous one, without running its end
// action. A region with no entry in the name dictionary gets an empty name.
void MultipleCityComponent1::Init(int32_t region) {
    auto table = RefData();
    if (!table) return;
    Utils::CheckPassMultipleDungeonCity(table.Get(), region, kPrev, kNext);
    const auto* name = ConstDict::Instance().GetStringDictValue(kRegionNames, region);
    Ext::SetText(*table, kName, name ? *name : std::string());
    HideBarbarinaTip();
}

void MultipleCityComponent1::SetDungeonName(const std::string& name) {
    if (auto table = RefData()) Ext::SetText(*table, kName, name);
}

void MultipleCityComponent1::SetMaxForces(const std::string& text) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kForces, text);
    Ext::Reposition(*table, kLayout, false);
}

void MultipleCityComponent1::ShowBarbarianTip(int32_t seconds, const std::string& prefix,
                                              std::function<void()> end) {
    barbarianTime = seconds;
    barbarianPrefix = prefix;
    barbarianCallback = std::move(end);
    if (auto table = RefData()) Ext::SetVisiable(*table, kBarbarian, true);
    // A running count-down takes the new values at its next tick: ticking now as well would
    // take a second off each repeated answer.
    if (ticking_) return;
    // Set before the first tick: with zero seconds that tick calls StopTick at once, which would
    // return early on a false flag and leave the action registered.
    ticking_ = true;
    SecondUpdater::Regist(TickOf(Token(), [this] { BarbarianTick(); }));
    BarbarianTick();
}

void MultipleCityComponent1::BarbarianTick() {
    auto table = RefData();
    if (!table) return;
    if (barbarianTime <= 0) {
        Ext::SetText(*table, kBarbarian, "");
        // Stopping comes before the end action, so an action that starts a new count-down finds
        // the flag clear and registers again.
        StopTick();
        // The end action runs once, however many ticks follow.
        auto end = std::move(barbarianCallback);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing
        // this before the call keeps a callback that the end action may set for a new count-down.
        barbarianCallback = nullptr;
        if (end) end();
        return;
    }
    // The value is shown first and lowered afterwards. Starting from 3, the immediate tick shows
    // 3, the next two show 2 and 1, and the fourth finds 0, clears the text and runs the end
    // action.
    Ext::SetText(*table, kBarbarian,
                 barbarianPrefix + Utils::GetTimeHHMMSS(barbarianTime, true, 1, false));
    --barbarianTime;
}

void MultipleCityComponent1::ShowBarbarianTip(const std::string& text) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kBarbarian, true);
    Ext::SetText(*table, kBarbarian, text);
}

void MultipleCityComponent1::HideBarbarinaTip() {
    StopTick();
    barbarianCallback = nullptr;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kBarbarian, "");
    Ext::SetVisiable(*table, kBarbarian, false);
}

// May be called when nothing is running; the flag makes repeated calls harmless.
void MultipleCityComponent1::StopTick() {
    if (!ticking_) return;
    ticking_ = false;
    SecondUpdater::Unregist(TickOf(Token(), nullptr));
}

void MultipleCityComponent1::OnFunction(int32_t code) {
    if (FunctionCallBack) FunctionCallBack(code);
}

void MultipleCityComponent2::SetDungeonName(const std::string& name) {
    auto table = RefData();
    if (!table) return;
    ButtonLabel(*table, kName1, name);
    ButtonLabel(*table, kName2, name);
}

// A count of zero or less hides the button, yet its label is still written.
void MultipleCityComponent2::SetFreeNumber(const std::string& tips, int32_t count) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kFree, count > 0);
    ButtonLabel(*table, kFree, tips + std::to_string(count));
}

void MultipleCityComponent2::OnFunction(int32_t code) {
    if (FunctionCallBack) FunctionCallBack(code);
}

void MultipleCityComponent4::Init(int32_t region) {
    // Kept for OnFunction, which puts this id into the return command when the button is pressed.
    currentMutlCityId = PlayerMgr::Instance().GetPrevMultiDungeonId(region);
    // Named after the region it leads back to until a city screen names it: the conquest map
    // names it nothing, and a blank button tells the player nothing.
    if (const auto* name = ConstDict::Instance().GetStringDictValue(
            MultipleCityComponent1::kRegionNames, currentMutlCityId))
        SetDungeonName(*name);
    if (!SceneMgr::HasInstance()) return;
    auto screen = SceneMgr::Instance().Get(kCityScreen);
    auto* city = screen ? dynamic_cast<DungeonCityView*>(screen.Get()) : nullptr;
    // The button hides only while a multi-city map is the active screen; over a single-city map it
    // stays. Nothing here turns it back on.
    if (city && city->gameObject().activeInHierarchy() && !city->isSingleDungeon())
        gameObject().SetActive(false);
}

void MultipleCityComponent4::SetDungeonName(const std::string& name) {
    if (auto table = RefData()) ButtonLabel(*table, kName, name);
}

void MultipleCityComponent4::OnFunction(int32_t) {
    // Fills in the region wherever the placeholder occurs: with region 12, "a{0}b{0}" becomes
    // "a12b12". Each search resumes behind the inserted digits, and an empty command runs nothing.
    std::string cmd = ConstDict::Instance().Get(kReturnGoto);
    const std::string region = std::to_string(currentMutlCityId);
    for (auto at = cmd.find("{0}"); at != std::string::npos;
         at = cmd.find("{0}", at + region.size()))
        cmd.replace(at, 3, region);
    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

void RegisterPanels() {
    engine::ComponentTypes::RegisterOnce<MultipleCityComponent1>("MultipleCityComponent1");
    engine::ComponentTypes::RegisterOnce<MultipleCityComponent2>("MultipleCityComponent2");
    QXTriggerDelegate::Register<MultipleCityComponent1>("OnFunction",
                                                        &MultipleCityComponent1::OnFunction);
    QXTriggerDelegate::Register<MultipleCityComponent2>("OnFunction",
                                                        &MultipleCityComponent2::OnFunction);
    engine::ComponentTypes::RegisterOnce<MultipleCityComponent4>("MultipleCityComponent4");
    using Panel4 = MultipleCityComponent4;
    // The method has two overloads, so a cast must select each one. Both go under the same name,
    // one taking the pressed code and one taking no argument.
    QXTriggerDelegate::Register<Panel4>(
        "OnFunction", static_cast<void (Panel4::*)(int32_t)>(&Panel4::OnFunction));
    QXTriggerDelegate::Register<Panel4>("OnFunction",
                                        static_cast<void (Panel4::*)()>(&Panel4::OnFunction));
}

}  // namespace qx::features::city
