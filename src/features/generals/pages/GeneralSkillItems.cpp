/*
 * Builds a general's skill rows and drives them: the page loads one row per skill record, binds
 * the rows in list order and routes server answers to the rows with the same skill id. Free
 * functions in skills decide a row's button, label and requirement without touching the UI.
 * Holding the button counts levels against a local money figure while the shown level catches up
 * on a timer, and one request goes out on release. The rows share one static flag for the trait
 * message, so binding order matters and the flag is cleared before a pass over the list. A row
 * needs its general before its record.
 */
#include "features/generals/pages/GeneralSkillItems.h"

#include <algorithm>
#include <any>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/text/SkillDescManager.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
namespace msg = com::tolvo::messages;
// kRaise goes out for activating a skill as well as for raising one; kRaiseAll is sent with skill
// id 0 because it names no single skill.
constexpr int8_t kRaise = 1, kRaiseAll = 3;
constexpr int32_t kTraitColours = 100014, kTraitNames = 100045;
constexpr int32_t kTraitText = 22012, kLevelText = 22013, kStarText = 22014;

// A key missing from the map gives an empty string, so callers can hand the result on without a
// null check.
std::string MapText(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}
std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }
// A null list and an empty one both count as no cost, which gives an active skill the plain look
// in Row and a disabled button in Dialog.
bool HasCost(const SkillRow& s) {
    return s.get_UpgradeResource() && !s.get_UpgradeResource()->empty();
}
}  // namespace

// Shared by all rows and set by the first one that shows the trait message. It outlives a pass, so
// the page clears it before binding the rows; otherwise a new list could show no trait message at
// all.
bool QX8GeneralSkillItem::IsShowTip = false;

namespace skills {
// The first matching case wins: the general's own state, then an active skill, then the unmet
// requirements in the order trait, star, level. Take skills that need trait 2 and star 3 and a
// general with trait 1 and star 2: the first such row names the trait, while a later row in the
// same pass names star 3.
RowLook Row(const GeneralRecordPtr& general, const SkillRow& skill, bool traitShownBefore) {
    RowLook look;
    if (!general) return look;
    if (general->get_State() != 0) {
        look.state = 1;
        look.label = 1;
        return look;
    }
    if (skill.get_IsActivation()) {
        if (HasCost(skill)) {
            look.state = 3;
            look.label = 3;
        } else {
            // The state stays 0 here, so the row keeps whatever state it had before.
            look.label = 4;
            look.plainBackground = true;
        }
        return look;
    }
    look.button = QXUITriggerState::ShowButDisable;
    look.label = 2;
    // One trait message a list: later rows go on to their star and level requirements.
    if (general->get_Trait() < skill.get_RequiredTrait() && !traitShownBefore) {
        look.requirement =
            qx::Format(Text(kTraitText), MapText(kTraitColours, skill.get_RequiredTrait()),
                       MapText(kTraitNames, skill.get_RequiredTrait()));
        // Reported back rather than written to the static flag, so this function depends on its
        // arguments and the text tables alone; the row's _OnInit copies it into IsShowTip.
        look.traitShown = true;
    } else if (general->get_Star_lvl() < skill.get_RequiredStar()) {
        look.requirement = qx::Format(Text(kStarText), skill.get_RequiredStar());
    } else if (general->get_Level() < skill.get_RequiredLevel()) {
        look.requirement = qx::Format(Text(kLevelText), skill.get_RequiredLevel());
    } else {
        look.state = 2;
    }
    return look;
}

// Unlike Row, this gives no requirement text and knows nothing of the list's shared trait message:
// an inactive skill that misses a requirement just gets a disabled button.
RowLook Dialog(const GeneralRecordPtr& general, const SkillRow& skill) {
    RowLook look;
    if (!general) return look;
    if (general->get_State() != 0) {
        look.state = 1;
        look.label = 1;
    } else if (skill.get_IsActivation()) {
        look.label = 3;
        if (HasCost(skill))
            look.state = 3;
        else
            look.button = QXUITriggerState::ShowButDisable;
    } else {
        look.label = 2;
        const bool met = general->get_Level() >= skill.get_RequiredLevel() &&
                         general->get_Trait() >= skill.get_RequiredTrait() &&
                         general->get_Star_lvl() >= skill.get_RequiredStar();
        if (met)
            look.state = 2;
        else
            look.button = QXUITriggerState::ShowButDisable;
    }
    return look;
}

// The caller must make sure that `upgradeLevel` is below `cap` and that `money` covers `cost`,
// since the first level is paid for without a check. Example: level 3, cap 10, num 5, money 100,
// cost 30, with prices 40 at level 4 and 50 at level 5. The first pass leaves money 70 and cost
// 40, the second leaves 30 and 50, and 30 < 50 ends the count at 2. The count may land exactly on
// `cap`: from level 9 with cap 10 it returns 1.
int32_t CountLevels(int32_t upgradeLevel, int32_t cap, int32_t num, int64_t& money, int32_t& cost,
                    const std::function<int32_t(int32_t)>& costFrom) {
    // With nothing to count, money and cost stay as they were; without this test the loop would
    // still pay for one level.
    if (num < 1) return 0;
    for (int32_t i = 1;; ++i) {
        money -= cost;
        // The price is read for the level just reached, so on return `cost` is what the next level
        // would take.
        cost = costFrom(upgradeLevel + i);
        if (upgradeLevel + i >= cap || i == num || money < cost) return i;
    }
}
}  // namespace skills

// ---- the row

void QX8GeneralSkillItem::SetGeneral(const GeneralRecordPtr& general) {
    mGeneral = general;
    ResetGeneralData();
}

void QX8GeneralSkillItem::ResetGeneralData() {
    // Refreshed even when the star is unchanged or no general is set, because this call also
    // serves to drop the local deductions of earlier holds.
    money = PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money));
    if (!mGeneral) return;
    const int32_t star = GeneralMgr::GetAttributeI32(*mGeneral, static_cast<int32_t>(A::star_lvl));
    // Cost and description depend on the star, so they are redrawn only when it changes. The field
    // starts at -1, which lets a first real star value through.
    if (star == generalStarLevel) return;
    generalStarLevel = star;
    updateViewData(skillLevel);
}

void QX8GeneralSkillItem::SetSkillId(int32_t id) {
    // Brings the shown level and the counted level back to the bound record together, so a
    // catch-up still running finds nothing left to show and ends.
    mSkillId = id;
    const auto& data = QXThriftData();
    skillLevel = upgradeLevel = data ? data->get_Skill_level() : 0;
    // This is the record's own list, not a copy: updateViewData later writes the local cost into
    // its first entry.
    costItems = data ? data->get_UpgradeResource() : nullptr;
    updateViewData(skillLevel);
}

void QX8GeneralSkillItem::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    // Hides the bar left from an earlier binding; it comes back at the end only if this record
    // still has a cost to show.
    if (auto bar = contrl.Bar()) bar->gameObject().SetActive(false);
    SetSkillId(data->get_Skill_id());
    if (table->Exist(kName)) Ext::SetText(*table, kName, data->get_Skill_name().value_or(""));
    if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::to_string(data->get_Skill_level()));
    if (table->Exist(kIcon))
        Ext::SetTexture(*table, kIcon, data->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                        50);
    if (table->Exist(kType))
        Ext::SetText(*table, kType, MapText(kTypeNames, data->get_Skill_type()));
    if (table->Exist(kTypeMark))
        Ext::SetAlpha(*table, kTypeMark, data->get_Skill_type() == 0 ? 1.f : 0.f);
    // The flag is read and then set within one binding, so which row gets the trait message
    // depends on the order in which the rows are bound.
    const auto look = skills::Row(mGeneral, *data, IsShowTip);
    if (look.traitShown) IsShowTip = true;
    if (look.state != 0) state = look.state;
    if (table->Exist(kRequirement)) Ext::SetText(*table, kRequirement, look.requirement);
    if (table->Exist(kButton)) {
        const int32_t background =
            look.plainBackground
                ? -1
                : (table->Exist(kBackground) ? table->GetElement(kBackground).As<int32_t>() : 0);
        // The tutorial points at the ready rows by place.
        const int32_t guide = state == 1 ? 0 : Index + kGuideBase;
        Ext::SetEventTrigger(*table, kButton, look.button, MapText(kLabels, look.label), background,
                             guide);
    }
    if (state == 1) return;
    // A cost appears only beside a button that can be pressed, so an inactive skill shows its
    // requirement without a bar.
    if (look.button == QXUITriggerState::Normal && data->get_UpgradeResource()) {
        contrl.Style([](ConsumableTemplateContrl& bar) { bar.StyleItemScale(kCostScale); });
        contrl.Show(table->GetEngineElementTransform(kCostMount), data->get_UpgradeResource());
        if (auto bar = contrl.Bar()) bar->gameObject().SetActive(true);
    }
}

// Redraws description, level and cost for `level`, which during a hold is the level shown so far
// and may lag behind the counted one.
void QX8GeneralSkillItem::updateViewData(int32_t level) {
    auto& descs = SkillDescManager2::Instance();
    cost = descs.GetCost(mSkillId, level, generalStarLevel);
    // Until the bar stands the record keeps the server's cost: that is what the bar first shows.
    if (contrl.Bar() && costItems && !costItems->empty() && (*costItems)[0]) {
        (*costItems)[0]->set_Num(cost);
        auto table = RefData();
        contrl.Show(table ? table->GetEngineElementTransform(kCostMount) : nullptr, costItems);
    }
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kDesc))
        Ext::SetText(*table, kDesc, descs.GetDesc(mSkillId, level, generalStarLevel).value_or(""));
    if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::to_string(level));
}

void QX8GeneralSkillItem::stopHold() {
    auto table = RefData();
    if (!table) return;
    // The hold lies over the button: in the row's table or in the button's own.
    if (table->Exist(kLongPress)) return books::StopLongPress(table.Raw(), kLongPress);
    auto button = table->Exist(kButton) ? table->GetEngineElementSceneObject(kButton) : nullptr;
    auto own = button ? button->GetComponent<IQXRefData>() : nullptr;
    if (own) books::StopLongPress(own.Raw(), kLongPress);
}

void QX8GeneralSkillItem::OnHandleLongPress(int32_t num) { tryUpgradeSkill(num); }

// One step of a hold: counts up to `num` levels locally and sends nothing. The general's level is
// the cap for a skill, and reaching it stops the hold with a hint, while running out of money
// stops it silently.
void QX8GeneralSkillItem::tryUpgradeSkill(int32_t num) {
    if (!mGeneral) return;
    const int32_t cap = GeneralMgr::GetAttributeI32(*mGeneral, static_cast<int32_t>(A::level));
    if (upgradeLevel >= cap) {
        stopHold();
        DialogMgr::Instance().AddHint(Text(kAtLevelHint));
        return;
    }
    const int64_t held =
        PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money));
    // The local figure already has the counted levels taken off, which the player's balance may
    // not show yet. The smaller one wins: 60 left locally against 100 held stays 60, but if the
    // balance drops to 50 the hold goes on with 50.
    money = std::min(money, held);
    if (money < cost) {
        stopHold();
        return;
    }
    const int32_t star = generalStarLevel;
    const int32_t id = mSkillId;
    const int32_t k = skills::CountLevels(
        upgradeLevel, cap, num, money, cost,
        [id, star](int32_t l) { return SkillDescManager2::Instance().GetCost(id, l, star); });
    // upgradeLevel is the target the shown level climbs to; totalLevel is the number still to be
    // sent on release.
    upgradeLevel += k;
    totalLevel += k;
    // A running catch-up reads upgradeLevel afresh at each step and so picks up the new target;
    // starting a second one would raise the shown level twice as fast.
    if (!isSimulating) simulateUpgrade();
}

// Raises the shown level by one and schedules itself again until it meets upgradeLevel. The
// running flag is cleared by the call that finds nothing left, one delay after the last level is
// shown.
void QX8GeneralSkillItem::simulateUpgrade() {
    if (skillLevel >= upgradeLevel) {
        isSimulating = false;
        return;
    }
    isSimulating = true;
    const float d = static_cast<float>(upgradeLevel - skillLevel);
    ++skillLevel;
    updateViewData(skillLevel);
    UpGradeSkillPlayEffect();
    engine::Ref<QX8GeneralSkillItem> self(this);
    // The wait shrinks as the gap grows, so a long hold does not leave the display far behind: a
    // gap of 1 waits 0.25 / 1.5, about 0.17 s, and a gap of 4 waits 0.25 / 4.2, about 0.06 s. The
    // reference is tested when the timer fires because the row may be gone by then.
    StartRoutineWaitForSeconds(0.25f / (d * d / (d + 1) + 1), Action([self] {
                                   if (self) self->simulateUpgrade();
                               }));
}

// Sends the levels counted here and ignores the number passed in, since steps refused for cap or
// money never entered totalLevel. A press that counted nothing sends nothing.
void QX8GeneralSkillItem::OnHandleRelease(int32_t) {
    if (totalLevel <= 0) return;
    send(totalLevel);
    totalLevel = 0;
}

void QX8GeneralSkillItem::send(int32_t levels) {
    if (!mGeneral) return;
    RequestFactory::SendPlayerGetGeneralSkillRquest(kRaise, mGeneral->get_General_id(), mSkillId,
                                                    levels);
}

void QX8GeneralSkillItem::OnClickUpgrade() {
    // The effect starts at the click without waiting for the answer, and is not restarted while it
    // is still visible.
    if (auto table = RefData();
        table && table->Exist(kEffect) && !Ext::GetVisiable(*table, kEffect)) {
        Ext::SetVisiable(*table, kEffect, true);
        Ext::StartAnimation(*table, kEffect, true, true);
    }
    send(1);
}

void QX8GeneralSkillItem::OnClickActivity() { send(1); }

void QX8GeneralSkillItem::OnClickItem() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    // The description is taken at the shown level, so the tip matches the row even while a hold is
    // still catching up.
    DialogMgr::Instance().OpenSubView(
        {kSkillTip, table->Exist(kName) ? Ext::GetText(*table, kName) : std::string(),
         SkillDescManager2::Instance().GetDesc(mSkillId, skillLevel, generalStarLevel).value_or(""),
         data->get_Skill_icon()});
}

// The particles play on every call, but the row's own effect only starts from hidden; ResetData
// hides it so that it can start again.
void QX8GeneralSkillItem::UpGradeSkillPlayEffect() {
    particles.Play(*this);
    auto table = RefData();
    if (table && table->Exist(kEffect) && !Ext::GetVisiable(*table, kEffect)) {
        Ext::SetVisiable(*table, kEffect, true);
        Ext::StartAnimation(*table, kEffect, true, true);
    }
}

// Rebinding by the same skill id takes both levels back to the record, which also ends a catch-up
// in progress. With totalLevel at 0, a release that still arrives sends nothing.
void QX8GeneralSkillItem::ResetInputState() {
    // A hold under way ends without sending: its levels were never asked for.
    totalLevel = 0;
    stopHold();
    if (QXThriftData()) SetSkillId(mSkillId);
}

void QX8GeneralSkillItem::ResetData() {
    if (auto table = RefData(); table && table->Exist(kEffect))
        Ext::SetVisiable(*table, kEffect, false);
}

// ---- the dialog

void QX8GeneralSkillView::_OnInit() {
    // The opener passes the skill as the item's data and the general as its first extra. Both
    // casts yield null on another type, so a wrong argument leaves the field unset instead of
    // throwing.
    AbstractDialogView::_OnInit();
    const auto& item = Data();
    if (item && !item->extra.empty())
        if (const auto* g = std::any_cast<GeneralRecordPtr>(&item->extra[0])) General = *g;
    if (item)
        if (auto s = std::dynamic_pointer_cast<SkillRow>(item->data)) skill = s;
    auto table = RefData();
    // Without a skill the dialog stays unfilled; without a general it is still filled, and
    // skills::Dialog returns its default look.
    if (!table || !skill) return;
    if (table->Exist(1)) Ext::SetText(*table, 1, skill->get_Skill_name().value_or(""));
    if (table->Exist(4)) Ext::SetText(*table, 4, skill->get_Desc().value_or(""));
    if (table->Exist(3)) Ext::SetText(*table, 3, std::to_string(skill->get_Skill_level()));
    if (table->Exist(2))
        Ext::SetTexture(*table, 2, skill->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                        50);
    if (table->Exist(5))
        Ext::SetText(*table, 5, MapText(QX8GeneralSkillItem::kTypeNames, skill->get_Skill_type()));
    if (table->Exist(6)) Ext::SetAlpha(*table, 6, skill->get_Skill_type() == 0 ? 1.f : 0.f);
    const auto look = skills::Dialog(General, *skill);
    if (look.state != 0) state = look.state;
    if (table->Exist(10))
        Ext::SetEventTrigger(*table, 10, look.button,
                             MapText(QX8GeneralSkillItem::kLabels, look.label));
}

// ---- the page

void QXGeneralSkillPageComp::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
}

// Undoes _OnAwake in reverse order, so the handler is removed before the base class tears down.
void QXGeneralSkillPageComp::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void QXGeneralSkillPageComp::prepare(const engine::Ref<QX8GeneralSkillItem>& row, int32_t index,
                                     const std::shared_ptr<SkillRow>& skill) {
    if (!row) return;
    // Money and star first: the record's description and cost are read at the general's star.
    row->SetGeneral(General);
    // Has to be set before the record is bound, because the row's _OnInit works out its guide id
    // from it.
    row->Index = index;
    row->SetQXThriftData(skill);
    row->ResetData();
    if (auto table = row->RefData()) {
        // Applied after binding, so isShowItemButton has the last word over what the row set up
        // for its button and cost.
        if (table->Exist(QX8GeneralSkillItem::kButton))
            Ext::SetVisiable(*table, QX8GeneralSkillItem::kButton, isShowItemButton);
        if (table->Exist(QX8GeneralSkillItem::kCostMount))
            Ext::SetVisiable(*table, QX8GeneralSkillItem::kCostMount, isShowItemButton);
    }
}

// A general with a new id gets a fresh set of rows; the same id keeps the rows and only refreshes
// their money and star. A null general is logged and the page keeps what it shows.
void QXGeneralSkillPageComp::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    General = general;
    if (general->get_General_id() != shownId_) {
        shownId_ = general->get_General_id();
        std::vector<std::shared_ptr<SkillRow>> list;
        // Null records are left out before numbering, so row numbers have no gaps and index - 1
        // always points at a real record.
        if (const auto& skills = general->get_ListResponse())
            for (const auto& s : *skills)
                if (s) list.push_back(s);
        QX8GeneralSkillItem::IsShowTip = false;
        // Rows of a general shown before give way; a load of an earlier build is dropped.
        for (auto& row : items)
            if (row) engine::Destroy(engine::Ref<engine::Object>(&row->gameObject()));
        items.clear();
        const uint32_t build = ++build_;
        auto table = RefData();
        auto mount = table ? table->GetEngineElementTransform(kRows) : nullptr;
        engine::Ref<QXGeneralSkillPageComp> self(this);
        // The rows are set up in list order once every load has settled: the trait message
        // belongs to the first row that misses its trait, whatever order the loads end in.
        auto arrived =
            std::make_shared<std::vector<std::pair<int32_t, engine::Ref<QX8GeneralSkillItem>>>>();
        // Counts the loads still open and is shared by their callbacks. It lives on the heap
        // because the loads may end after this call has returned.
        auto outstanding = std::make_shared<size_t>(mount ? list.size() : 0);
        auto settle = [self, build, arrived, list]() {
            if (!self || build != self->build_) return;
            // Loads can end in a different order than they began. Sorting by index alone restores
            // list order, and a failed load just leaves its number out: if rows 1 and 3 arrive,
            // they still get records 0 and 2 of the list.
            std::sort(arrived->begin(), arrived->end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            QX8GeneralSkillItem::IsShowTip = false;
            for (auto& [index, row] : *arrived) {
                self->items.push_back(row);
                self->prepare(row, index, list[static_cast<size_t>(index - 1)]);
            }
            auto t = self->RefData();
            if (t && t->Exist(kRows))
                if (auto grid = t->GetEngineElementSceneObject(kRows))
                    if (auto layout = grid->GetComponent<widgets::Grid>()) layout->Reposition();
            // The show plays over the rows once they are in.
            if (t && t->Exist(kAnim)) Ext::StartAnimation(*t, kAnim);
        };
        for (size_t i = 0; i < list.size() && mount; ++i) {
            const auto index = static_cast<int32_t>(i + 1);
            auto done = [outstanding, settle] {
                // With three rows the count runs 3, 2, 1, 0 and settle runs on the last step only.
                // The test for zero keeps an extra call from wrapping the unsigned count round to
                // a huge value.
                if (*outstanding > 0 && --*outstanding == 0) settle();
            };
            Utils::LoadComponent<QX8GeneralSkillItem>(
                kRowTemplate, mount,
                [self, build, arrived, index, done](engine::Ref<QX8GeneralSkillItem> row) {
                    // A row that arrives after a newer build has begun, or after the page is gone,
                    // belongs to nobody and is destroyed here. Its load is still counted as done.
                    if (!self || build != self->build_) {
                        if (row) engine::Destroy(engine::Ref<engine::Object>(&row->gameObject()));
                        return done();
                    }
                    if (row) arrived->push_back({index, row});
                    done();
                },
                QXLResType::TemplateUIComponent, {}, done);
        }
        if (table && table->Exist(kAnim)) Ext::StopAnimation(*table, kAnim, true);
        // No load will report back in this case, so the layout and the show animation are started
        // directly.
        if (list.empty() || !mount) settle();
    }
    for (auto& row : items)
        if (row) row->SetGeneral(general);
}

// Updates rows that already stand and never creates any: a record whose skill id has no row is
// passed over.
void QXGeneralSkillPageComp::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    QX8GeneralSkillItem::IsShowTip = false;
    if (data->get_RespType() == kListAnswer && data->get_ListResponse())
        for (const auto& skill : *data->get_ListResponse()) {
            if (!skill) continue;
            for (auto& row : items) {
                if (!row || !row->QXThriftData() ||
                    row->QXThriftData()->get_Skill_id() != skill->get_Skill_id())
                    continue;
                // Compared before the new record is bound, since binding replaces the old level;
                // only rows whose level changed play the effect.
                if (row->QXThriftData()->get_Skill_level() != skill->get_Skill_level())
                    row->UpGradeSkillPlayEffect();
                row->SetQXThriftData(skill);
            }
        }
    // An answer for one skill replaces that row's record first, so the pass over all rows below
    // already works with it. No effect is played here.
    if (const auto& one = data->get_GeneralSkill()) {
        for (auto& row : items)
            if (row && row->QXThriftData() &&
                row->QXThriftData()->get_Skill_id() == one->get_Skill_id()) {
                row->SetQXThriftData(one);
                break;
            }
        // Every row again, in list order: one skill's change moves the others' requirements
        // and the one trait message of the list.
        QX8GeneralSkillItem::IsShowTip = false;
        for (auto& row : items)
            if (row && row->QXThriftData()) row->SetQXThriftData(row->QXThriftData());
    }
    // Comes after the records are bound, so the rows fall back to the levels of this answer if it
    // carried any.
    if (data->get_RespType() == kInputReset)
        for (auto& row : items)
            if (row) row->ResetInputState();
}

// Reacts to key code 100 alone. The request covers the general as a whole, so no row counts levels
// for it and the rows change only when an answer arrives.
void QXGeneralSkillPageComp::OnFunction(int32_t keyCode) {
    if (keyCode != 100 || !General) return;
    RequestFactory::SendPlayerGetGeneralSkillRquest(kRaiseAll, General->get_General_id(), 0, 1);
}

// The handlers are registered under plain strings, which the compiler does not tie to the method
// names: renaming a method leaves its string as it was.
void RegisterSkillItems() {
    using Row = QX8GeneralSkillItem;
    engine::ComponentTypes::RegisterOnce<Row>("QX8GeneralSkillItem");
    engine::ComponentTypes::RegisterOnce<QX8GeneralSkillView>("QX8GeneralSkillView");
    engine::ComponentTypes::RegisterOnce<QXGeneralSkillPageComp>("QXGeneralSkillPageComp");
    QXTriggerDelegate::Register<Row>("OnHandleLongPress", &Row::OnHandleLongPress);
    QXTriggerDelegate::Register<Row>("OnHandleRelease", &Row::OnHandleRelease);
    QXTriggerDelegate::Register<Row>("OnClickUpgrade", &Row::OnClickUpgrade);
    QXTriggerDelegate::Register<Row>("OnClickActivity", &Row::OnClickActivity);
    QXTriggerDelegate::Register<Row>("OnClickItem", &Row::OnClickItem);
    QXTriggerDelegate::Register<Row>("ResetData", &Row::ResetData);
    QXTriggerDelegate::Register<QXGeneralSkillPageComp>("OnFunction",
                                                        &QXGeneralSkillPageComp::OnFunction);
}

}  // namespace qx::features::generals
