/*
 * Draws a general's growth lines as a list of rows, each with its own list of skills, plus a
 * dialog for one tapped skill. The page takes a record in SetGeneral and draws the list GeneralMgr
 * holds; without one it hides its panel and sends a request, and the review event later brings the
 * list to UpdateSkillList. That method binds the lines, each line's _OnInit binds its skills, and
 * tapping a skill opens the dialog. General id, line id, goto and open flag are copied down from
 * page to line to skill, so they have to be set before the data is.
 */
#include "features/generals/pages/GeneralSkillReviewPage.h"

#include <algorithm>
#include <any>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/QXGeneralItem.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/text/SkillDescManager.h"
#include "widgets/Layout.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
using LinePtr = std::shared_ptr<ReviewLine>;

// A key without text gives an empty string, which ShowSkill still writes, so a reused row does not
// keep the type name of an earlier skill.
std::string MapText(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}
// An element that does not hold an int32_t reads as 0, so the height sums carry on with a zero
// base or step instead of attempting the cast.
int32_t NumberAt(IQXRefData& table, int32_t element) {
    return table.IsThat<int32_t>(element) ? table.GetElement(element).As<int32_t>() : 0;
}
// Copies the line's skills without the null entries; a line with no list gives an empty vector.
// SplitCategories, FramePosition and the all_of tests below dereference each pointer unchecked, so
// their lists have to come through here.
std::vector<ReviewSkillPtr> SkillsOf(const ReviewLine& line) {
    std::vector<ReviewSkillPtr> out;
    if (const auto& list = line.get_GeneralSkillResponseList())
        for (const auto& s : *list)
            if (s) out.push_back(s);
    return out;
}
int32_t GeneralLevel(int32_t id) {
    return GeneralMgr::Instance().GetAttributeI32(id, static_cast<int32_t>(A::level));
}
void RunGoto(const std::string& cmd) {
    // The line's goto is the server's text: it runs with the server's trust, no more.
    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
}
// The skill's look shared by the row and the dialog: name, badge, icon, kind.
void ShowSkill(IQXRefData& table, const ReviewSkill& s, int32_t name, int32_t badge, int32_t icon,
               int32_t type, int32_t hidden) {
    // Each element is tested before it is written, so the row and the dialog can share this even
    // if a table lacks some of them. The badge text is set whatever the skill's state; the callers
    // decide afterwards, through its alpha, whether it shows.
    if (table.Exist(name)) Ext::SetText(table, name, s.get_Skill_name().value_or(""));
    if (table.Exist(badge)) Ext::SetText(table, badge, std::to_string(s.get_Skill_level()));
    if (table.Exist(icon)) {
        Ext::SetTexture(table, icon, s.get_Skill_icon(), QXLResType::TextureUIImage);
        Ext::SetTextureGray(table, icon, s.get_State() == 0);
    }
    if (table.Exist(type))
        Ext::SetText(table, type,
                     MapText(QX8GeneralSkillReviewSkillItem::kTypeNames, s.get_Skill_type()));
    if (table.Exist(hidden)) Ext::SetAlpha(table, hidden, 0.f);
}
}  // namespace

// ---- the rules

namespace review {

// Keeps the incoming order inside both halves. With categories A, B, A, C the first half gets both
// A skills and the second gets B and C, so the second half may mix several names. A missing name
// counts as an empty one. Pointers must not be null.
Split SplitCategories(const std::vector<ReviewSkillPtr>& skills) {
    Split out;
    if (skills.empty()) return out;
    const std::string first = skills.front()->get_Category_name().value_or("");
    for (const auto& s : skills)
        (s->get_Category_name().value_or("") == first ? out.first : out.second).push_back(s);
    return out;
}

// The first half is tested before the second, so 102 wins when both hold a skill in state 2. The
// result is an element id that bindTwoCategories looks up in the inner table, not a coordinate.
int32_t FramePosition(const Split& split) {
    auto chosen = [](const std::vector<ReviewSkillPtr>& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const ReviewSkillPtr& s) { return s->get_State() == 2; });
    };
    if (chosen(split.first)) return 102;
    if (chosen(split.second)) return 101;
    return 100;
}

int32_t PlainHeight(int32_t base, int32_t count, int32_t columns, float cellHeight) {
    // Division rounded up: 9 skills in 4 columns give (9 + 3) / 4 = 3 rows, so a cell height of
    // 100 adds 200 to the base. No skills give 0 rows, which the max below lifts to 1, leaving
    // just the base.
    const int32_t rows = columns > 0 ? (count + columns - 1) / columns : 1;
    return base + static_cast<int32_t>(static_cast<float>(std::max(rows, 1) - 1) * cellHeight);
}

int32_t TwoCategoryHeight(int32_t base, int32_t count) {
    // The base already includes the first row, hence the 110 taken off again. With a base of 300,
    // 7 skills give 11 / 5 = 2 rows and 220 + 300 - 110 = 410. A count of 0 would fall below the
    // base, but updateRect comes here only for lines with at least one skill.
    return (count + 4) / 5 * 110 + base - 110;
}

int32_t FrameHeight(int32_t height, int32_t step, int32_t count) {
    // Integer division makes the height grow once per four skills: 8 to 11 skills add one step, 12
    // to 15 add two.
    return count > 7 ? height + step * (count / 4 - 1) : height;
}

// Reads the digits in pairs, so "FF8000" gives 1, 128 / 255 (about 0.5) and 0. On a bad digit the
// channels before it have already been written, so rgb may be used only when the result is true.
bool ParseColor(const std::string& hex, float (&rgb)[3]) {
    if (hex.size() != 6) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (int i = 0; i < 3; ++i) {
        const int high = digit(hex[2 * i]), low = digit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        rgb[i] = static_cast<float>(high * 16 + low) / 255.f;
    }
    return true;
}

}  // namespace review

// ---- one skill

bool QX8GeneralSkillReviewSkillItem::IsActived() const {
    // States 1 and 2 both count as active, and an item that has no data yet does not.
    const auto& s = QXThriftData();
    return s && s->get_State() > 0;
}

// Draws the shared look first and then adjusts what only the row shows. The order matters for the
// badge: ShowSkill writes its text, and the alpha set further down decides whether it is seen.
void QX8GeneralSkillReviewSkillItem::_OnInit() {
    auto table = RefData();
    const auto& s = QXThriftData();
    if (!table || !s) return;
    const bool active = s->get_State() > 0;
    ShowSkill(*table, *s, kName, kBadge, kIcon, kType, kHidden);
    const int32_t colorText = active ? kLitColor : kDimColor;
    float rgb[3];
    // rgb starts uninitialised and is read only after ParseColor succeeds. When the table has no
    // colour string, or one that does not parse, the texts keep the colours they had.
    if (table->IsThat<std::string>(colorText) &&
        review::ParseColor(table->GetElement(colorText).As<std::string>(), rgb)) {
        const engine::Color color(rgb[0], rgb[1], rgb[2], 1);
        for (int32_t id : {kName, kDesc})
            if (table->Exist(id)) Ext::SetColor(*table, id, color);
        if (table->Exist(kType)) Ext::ApplyGradientColor(*table, kType, active, color);
    }
    const int8_t kind = s->get_General_skill_type();
    // The conditional covers the whole test: the badge is opaque only for kinds 1 and 2 in state
    // 1. A skill in state 2 hides it, as does one in state 0.
    if (table->Exist(kBadge))
        Ext::SetAlpha(*table, kBadge, (kind == 1 || kind == 2) && s->get_State() == 1 ? 1.f : 0.f);
    if (table->Exist(kWhole)) {
        Ext::SetVisiable(*table, kWhole, s->get_Whole() == 1);
        Ext::SetSpriteGray(*table, kWhole, s->get_State() < 1);
    }
    if (table->Exist(kTypeMark)) Ext::SetVisiable(*table, kTypeMark, kind == 4);
}

void QX8GeneralSkillReviewSkillItem::OnFunction(int32_t) {
    const auto& s = QXThriftData();
    if (!s) return;
    // The first line's skills carry no text of their own: it is read from the skill table.
    if (GrowthId == 1 && s->get_Desc().value_or("").empty()) {
        // The text depends on skill, skill level and the general's star level at the time of the
        // tap. It is stored in the shared record, so a later tap finds it filled and skips the
        // lookup.
        const int32_t star =
            GeneralMgr::Instance().GetAttributeI32(GeneralId, static_cast<int32_t>(A::star_lvl));
        s->set_Desc(SkillDescManager2::Instance()
                        .GetDesc(s->get_Skill_id(), s->get_Skill_level(), star)
                        .value_or(""));
    }
    // A closed line passes an empty goto instead of its command, and the dialog answers an empty
    // goto by disabling its action button.
    DialogMgr::Instance().OpenGeneralSkillReview(s, GeneralId, IsOpen ? GotoCmd : std::string());
}

// ---- one growth line

bool QX8GeneralSkillReviewSkillGroup::IsActived() const {
    // Entries may be null, or their objects switched off while they still hold a skill, so both
    // are checked before an item's state counts.
    return std::any_of(items.begin(), items.end(), [](const auto& i) {
        return i && i->gameObject().activeSelf() && i->IsActived();
    });
}

int32_t QX8GeneralSkillReviewSkillGroup::SkillCount() const {
    const auto& line = QXThriftData();
    return line ? static_cast<int32_t>(SkillsOf(*line).size()) : 0;
}

void QX8GeneralSkillReviewSkillGroup::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // The registration brings in UpdateGeneralAttribute, through which an open or closed line
    // follows the general's level without being bound again. The flag lets _OnDestroy unregister
    // only what was registered here.
    GeneralMgr::Instance().Regist(this, false);
    registered_ = true;
}

void QX8GeneralSkillReviewSkillGroup::_OnDestroy() {
    if (registered_) GeneralMgr::Instance().Unregist(this);
    registered_ = false;
    QXRefThriftBehaviour::_OnDestroy();
}

void QX8GeneralSkillReviewSkillGroup::fill(const engine::Ref<QX8GeneralSkillReviewSkillItem>& item,
                                           const ReviewSkillPtr& s) {
    // The context fields go in before SetQXThriftData, so that an item never holds the new skill
    // together with the general, line or goto of an earlier one. IsOpen is a copy and does not
    // follow the line by itself.
    if (!item) return;
    const auto& line = QXThriftData();
    item->GeneralId = GeneralId;
    item->GrowthId = line ? line->get_GrowthLineId() : 0;
    item->GotoCmd = line ? line->get_GoToCmd().value_or("") : std::string();
    item->IsOpen = IsOpen;
    item->SetQXThriftData(s);
}

void QX8GeneralSkillReviewSkillGroup::_OnInit() {
    auto table = RefData();
    const auto& line = QXThriftData();
    if (!table || !line) return;
    const auto skills = SkillsOf(*line);
    // all_of is true for an empty range, so the empty test is needed to keep a line without skills
    // out of the two-category layout. A single skill of another type also makes the line a plain
    // one.
    _isRefitSkill = !skills.empty() && std::all_of(skills.begin(), skills.end(), [](const auto& s) {
        return s->get_General_skill_type() == kRefitType;
    });
    if (table->Exist(kName)) Ext::SetText(*table, kName, line->get_Name().value_or(""));
    // Has to run before the lists are bound: it works out IsOpen, which fill then copies into each
    // skill.
    UpdateGeneralLevel(GeneralLevel(GeneralId));
    if (table->Exist(kGoto))
        Ext::SetFunctionId(*table, kGoto, line->get_GrowthLineId() + kGuideBase);
    // A line without a list still has its name, requirement and goto drawn above; its lists and
    // height are left as they were.
    if (!line->get_GeneralSkillResponseList()) return;
    engine::Ref<QX8GeneralSkillReviewSkillGroup> self(this);
    using Set = QXRefList::SetMethod<QX8GeneralSkillReviewSkillItem, ReviewSkillPtr>;
    Set set(Token(),
            [self](engine::Ref<QX8GeneralSkillReviewSkillItem> item, const ReviewSkillPtr& s) {
                // The Ref is tested because the line may be gone by the time an item is handed
                // over.
                if (self) self->fill(item, s);
            });
    if (_isRefitSkill) {
        // Both layouts are switched each time, because a line object can be given new data of the
        // other sort and would otherwise show the two on top of each other.
        if (table->Exist(kTwoCategory)) Ext::SetVisiable(*table, kTwoCategory, true);
        if (table->Exist(kPlain)) Ext::SetVisiable(*table, kPlain, false);
        bindTwoCategories(skills);
    } else {
        if (table->Exist(kPlain)) Ext::SetVisiable(*table, kPlain, true);
        if (table->Exist(kTwoCategory)) Ext::SetVisiable(*table, kTwoCategory, false);
        if (table->Exist(kPlain) && table->Exist(kSkillTemplate))
            Ext::UpdateListRef<QX8GeneralSkillReviewSkillItem, ReviewSkillPtr>(
                *table, kPlain, kSkillTemplate, items, skills, set, nullptr, nullptr, true);
    }
    updateRect(skills);
}

void QX8GeneralSkillReviewSkillGroup::bindTwoCategories(const std::vector<ReviewSkillPtr>& skills) {
    auto table = RefData();
    // The two-category part is a table of its own, with its own numbering: kFrame and the list ids
    // are looked up in inner, not in the line's table.
    auto inner = table ? table->ProbeEngineElement<QXRefData>(kTwoCategory) : nullptr;
    if (!inner) return;
    const auto split = review::SplitCategories(skills);
    engine::Ref<QX8GeneralSkillReviewSkillGroup> self(this);
    using Set = QXRefList::SetMethod<QX8GeneralSkillReviewSkillItem, ReviewSkillPtr>;
    Set set(Token(),
            [self](engine::Ref<QX8GeneralSkillReviewSkillItem> item, const ReviewSkillPtr& s) {
                if (self) self->fill(item, s);
            });
    if (inner->Exist(kFirstName))
        Ext::SetText(
            *inner, kFirstName,

            split.first.empty() ? "" : split.first.front()->get_Category_name().value_or(""));
    if (inner->Exist(kFirstList) && inner->Exist(kSkillTemplate))
        Ext::UpdateListRef<QX8GeneralSkillReviewSkillItem, ReviewSkillPtr>(
            *inner, kFirstList, kSkillTemplate, items0, split.first, set, nullptr, nullptr, true);
    // A line whose skills share one category has no second one to name.
    if (split.second.empty())
        XLogger::LogWarningFormat("skill review: line {0} has a single category",
                                  QXThriftData()->get_GrowthLineId());
    if (inner->Exist(kSecondName))
        Ext::SetText(
            *inner, kSecondName,
            split.second.empty() ? "" : split.second.front()->get_Category_name().value_or(""));
    if (inner->Exist(kSecondList) && inner->Exist(kSkillTemplate))
        Ext::UpdateListRef<QX8GeneralSkillReviewSkillItem, ReviewSkillPtr>(
            *inner, kSecondList, kSkillTemplate, items1, split.second, set, nullptr, nullptr, true);
    if (!inner->Exist(kFrame)) return;
    // Measured once, before the frame is first stretched. Reading the current height on each bind
    // would add the steps to an already stretched frame and make it grow every time.
    if (!_spriteHeight) _spriteHeight = Ext::GetHeight(*inner, kFrame);
    const int32_t count = static_cast<int32_t>(skills.size());
    if (count > 7)
        Ext::SetHeight(*inner, kFrame,
                       review::FrameHeight(*_spriteHeight, NumberAt(*inner, kFrameStep), count));
    auto frame = inner->GetEngineElementTransform(kFrame);
    auto place = inner->GetEngineElementTransform(review::FramePosition(split));
    if (frame && place) {
        // The frame becomes a child of the chosen place, and its local position, rotation and
        // scale are then reset so that it sits exactly there. It also takes over the place's
        // layer, so both are drawn alike.
        frame->SetParent(place.Get(), false);
        frame->set_localPosition({0, 0, 0});
        frame->set_localRotation(engine::Quaternion::identity());
        frame->set_localScale({1, 1, 1});
        frame->gameObject().set_layer(place->gameObject().layer());
        Ext::SetAlpha(*inner, kFrame, 1.f);
    } else {
        // Without a frame transform or a place for it, the frame is made transparent rather than
        // left standing at the position of an earlier bind.
        Ext::SetAlpha(*inner, kFrame, 0.f);
    }
}

void QX8GeneralSkillReviewSkillGroup::updateRect(const std::vector<ReviewSkillPtr>& skills) {
    auto table = RefData();
    if (!table || !table->Exist(kHeight)) return;
    const int32_t count = static_cast<int32_t>(skills.size());
    const int32_t base = NumberAt(*table, kBase);
    // The two-category height is a fixed sum and needs no grid, so this case returns before the
    // grid is looked up.
    if (_isRefitSkill) {
        Ext::SetHeight(*table, kHeight, review::TwoCategoryHeight(base, count));
        return;
    }
    auto grid = table->ProbeEngineElement<widgets::Grid>(kPlain);
    if (!grid) return;
    const bool fiveColumns =
        !skills.empty() && std::all_of(skills.begin(), skills.end(), [](const auto& s) {
            return s->get_General_skill_type() == kFiveColumnType;
        });
    // The grid has to be changed before the height is worked out, since PlainHeight reads
    // maxPerLine from it: 10 skills make 2 rows at five columns but 3 at four.
    if (fiveColumns) {
        grid->maxPerLine = 5;
        grid->cellWidth = static_cast<float>(NumberAt(*table, kCellWidth));
    }
    Ext::SetHeight(*table, kHeight,
                   review::PlainHeight(base, count, grid->maxPerLine, grid->cellHeight));
}

void QX8GeneralSkillReviewSkillGroup::UpdateGeneralLevel(int32_t level) {
    auto table = RefData();
    const auto& line = QXThriftData();
    if (!table || !line) return;
    const int32_t required = line->get_RequiredLevel();
    // Reaching the required level is enough: with 20 required, level 20 opens the line, while at
    // 19 it stays closed and the requirement text names 20.
    IsOpen = level >= required;
    if (table->Exist(kRequirement)) {
        Ext::SetVisiable(*table, kRequirement, !IsOpen);
        if (!IsOpen) {
            Ext::SetText(*table, kRequirement,
                         Format(ConstDict::Instance().Get(kRequirementText), required));
        }
    }
    if (table->Exist(kGoto))
        Ext::SetButtonState(*table, kGoto,
                            IsOpen ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void QX8GeneralSkillReviewSkillGroup::UpdateGeneralAttribute(const AttributeValue& value,
                                                             const AttributeValue&,
                                                             int32_t generalId, int32_t attribute,
                                                             AttributeValueType) {
    // The manager reports changes for other generals and other attributes too; only a level change
    // of this line's general matters.
    if (generalId != GeneralId || attribute != static_cast<int32_t>(A::level)) return;
    if (!QXThriftData()) return;
    UpdateGeneralLevel(static_cast<int32_t>(AttributeNumber(value)));
    // These skills took their copy of IsOpen when they were filled, so the new value is pushed
    // into them. Their next tap then passes the goto that matches the level.
    for (auto& item : items)
        if (item) item->IsOpen = IsOpen;
}

void QX8GeneralSkillReviewSkillGroup::OnFunction(int32_t) {
    if (const auto& line = QXThriftData()) RunGoto(line->get_GoToCmd().value_or(""));
}

// ---- the dialog

void QX8GeneralSkillReviewSkillDialog::_OnInit() {
    AbstractDialogView::_OnInit();
    const auto& item = Data();
    // The cast gives null when the dialog was opened with other data, and the method then stops
    // before drawing anything.
    skill = item ? std::dynamic_pointer_cast<ReviewSkill>(item->data) : nullptr;
    // Cleared first, so a dialog opened without a command does not keep the previous one. The
    // pointer form of any_cast returns null on another type instead of throwing.
    gotoCmd.clear();
    if (item && item->extra.size() >= 2)
        if (const auto* cmd = std::any_cast<std::string>(&item->extra[1])) gotoCmd = *cmd;
    auto table = RefData();
    if (!table || !skill) return;
    ShowSkill(*table, *skill, kName, kBadge, kIcon, kType, kHidden);
    // Unlike the row, the dialog shows the badge for every kind of skill as long as its state is
    // 1.
    if (table->Exist(kBadge)) Ext::SetAlpha(*table, kBadge, skill->get_State() == 1 ? 1.f : 0.f);
    if (table->Exist(kDesc)) Ext::SetText(*table, kDesc, skill->get_Desc().value_or(""));
    if (table->Exist(kAction))
        Ext::SetButtonState(
            *table, kAction,
            gotoCmd.empty() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void QX8GeneralSkillReviewSkillDialog::OnFunction(int32_t) {
    // The command is copied before closing, so the goto does not depend on what OnClose does to
    // the dialog and its members.
    const std::string cmd = gotoCmd;
    OnClose();
    RunGoto(cmd);
}

// ---- the page

void QX8GeneralSkillReviewPage::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // A non-empty list means the handler is already registered; a second registration would draw
    // each event twice. _OnDestroy empties the list again.
    if (!handlers_.empty()) return;
    static const char kKey = 0;
    GameEventHandler h(
        Token(),
        [this](const InputPtr& in) -> OutPtr {
            if (!in || !General) return nullptr;
            try {
                // The event carries the general's id first and the list second. Events for another
                // general are dropped, so a late answer cannot replace the lines of the general
                // now shown.
                if (in->GetParam<int32_t>(0) != General->get_General_id()) return nullptr;
                auto list = in->GetParam<std::shared_ptr<QXGeneralItem::ReviewList>>(1);
                if (list) UpdateSkillList(list);
            } catch (const std::exception& e) {
                // A parameter of an unexpected type ends in a log entry, and the lines on screen
                // stay as they are.
                XLogger::LogWarningFormat("skill review: event not understood: {0}", e.what());
            }
            return nullptr;
        },
        static_cast<const void*>(&kKey));
    GameEventManager::Instance().Register(GameEventConst::UPDATE_GENERAL_UPDATE_SKILL_REVIEW, h,
                                          true);
    handlers_.emplace_back(GameEventConst::UPDATE_GENERAL_UPDATE_SKILL_REVIEW, h);
}

void QX8GeneralSkillReviewPage::_OnDestroy() {
    for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    QXRefBehaviour::_OnDestroy();
}

void QX8GeneralSkillReviewPage::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    // Being given the same general again changes nothing: no new request, no restarted animation,
    // and the record held first is kept.
    if (General && General->get_General_id() == general->get_General_id()) return;
    General = general;
    if (auto table = RefData(); table && table->Exist(kAnim)) Ext::ResetAnimation(*table, kAnim);
    Init();
}

void QX8GeneralSkillReviewPage::Init() {
    if (!General) return;
    const int32_t id = General->get_General_id();
    // A held list is drawn at once without a request. Otherwise the panel stays transparent,
    // hiding the previous general's lines, until UpdateSkillList sets its alpha back to 1.
    auto item = GeneralMgr::Instance().Get(id);
    if (item && item->SkillReviewData()) {
        UpdateSkillList(item->SkillReviewData());
        return;
    }
    if (auto table = RefData(); table && table->Exist(kPanel)) Ext::SetAlpha(*table, kPanel, 0.f);
    RequestFactory::SendQX8_GeneralGrowthLineRequest(kFetchAll, id, 0, 0);
}

void QX8GeneralSkillReviewPage::UpdateSkillList(
    const std::shared_ptr<QXGeneralItem::ReviewList>& list) {
    auto table = RefData();
    if (!table || !list || !General) return;
    if (table->Exist(kPanel)) Ext::SetAlpha(*table, kPanel, 1.f);
    if (table->Exist(kAnim)) Ext::StartAnimation(*table, kAnim, false, false, nullptr, 1);
    // Null lines are dropped before binding, so the count below and the list of rows are built
    // from the same entries.
    std::vector<LinePtr> lines;
    for (const auto& l : *list)
        if (l) lines.push_back(l);
    int32_t count = 0;
    for (const auto& l : lines) count += static_cast<int32_t>(SkillsOf(*l).size());
    const int32_t generalId = General->get_General_id();
    using Set = QXRefList::SetMethod<QX8GeneralSkillReviewSkillGroup, LinePtr>;
    Set set(Token(),
            [generalId](engine::Ref<QX8GeneralSkillReviewSkillGroup> line, const LinePtr& data) {
                if (!line) return;
                // The id goes in before the data, because the line's _OnInit reads it to look up
                // the general's level and hands it on to each skill.
                line->GeneralId = generalId;
                line->SetQXThriftData(data);
            });
    engine::Ref<QX8GeneralSkillReviewPage> self(this);
    // The callback may run after this method has returned, so it captures the count by value and
    // tests the page and its table again.
    QXRefList::OnFinish done(Token(), [self, count] {
        if (!self) return;
        auto t = self->RefData();
        if (!t) return;
        self->shownCount_ = count;
        if (t->Exist(kCount)) {
            Ext::SetText(*t, kCount, Format(ConstDict::Instance().Get(kCountText), count));
        }
        // Lines differ in height, since updateRect sets each by its own skills, so the column is
        // laid out once more after a short delay instead of relying on the first pass.
        QXTickHelper::Waitfor(
            QXTickHelper::Action(self->Token(),
                                 [self] {
                                     if (!self) return;
                                     if (auto tt = self->RefData(); tt && tt->Exist(kLines))
                                         Ext::Reposition(*tt, kLines, false, false, true);
                                 }),
            kRelayout, self.Get());
    });
    if (!table->Exist(kLines) || !table->Exist(kLineTemplate)) return;
    Ext::UpdateListRef<QX8GeneralSkillReviewSkillGroup, LinePtr>(
        *this, kLines, kLineTemplate, items, lines, set, done, nullptr, true);
    // UpdateSkillList runs for each new list, but the layout handler is added just once; otherwise
    // every layout would start several scroll resets. If the layout is not found, the flag stays
    // false and the next call tries again.
    if (scrollHooked_) return;
    auto layout = table->ProbeEngineElement<widgets::Table>(kLines);
    if (!layout) return;
    scrollHooked_ = true;
    // After each layout of the lines, the list starts from its top again.
    layout->onReposition.Add([self] {
        // An empty or hidden page skips the reset. The delay lets the layout settle before the
        // scroll view is moved.
        if (!self || self->items.empty() || !self->gameObject().activeInHierarchy()) return;
        QXTickHelper::Waitfor(QXTickHelper::Action(self->Token(),
                                                   [self] {
                                                       if (!self) return;
                                                       if (auto t = self->RefData();
                                                           t && t->Exist(kPanel))
                                                           Ext::RepositionUIScrollView(*t, kPanel);
                                                   }),
                              kScrollBack, self.Get());
    });
}

void RegisterSkillReviewPage() {
    using Page = QX8GeneralSkillReviewPage;
    using Line = QX8GeneralSkillReviewSkillGroup;
    using Skill = QX8GeneralSkillReviewSkillItem;
    using Dialog = QX8GeneralSkillReviewSkillDialog;
    // Ties the type names to their classes, and below, the handler names to their methods. OnClose
    // is registered beside OnFunction so that the dialog can also be closed without running its
    // goto.
    engine::ComponentTypes::RegisterOnce<Page>("QX8GeneralSkillReviewPage");
    engine::ComponentTypes::RegisterOnce<Line>("QX8GeneralSkillReviewSkillGroup");
    engine::ComponentTypes::RegisterOnce<Skill>("QX8GeneralSkillReviewSkillItem");
    engine::ComponentTypes::RegisterOnce<Dialog>("QX8GeneralSkillReviewSkillDialog");
    QXTriggerDelegate::Register<Line>("OnFunction", &Line::OnFunction);
    QXTriggerDelegate::Register<Skill>("OnFunction", &Skill::OnFunction);
    QXTriggerDelegate::Register<Dialog>("OnFunction", &Dialog::OnFunction);
    QXTriggerDelegate::Register<Dialog>("OnClose", &Dialog::OnClose);
}

}  // namespace qx::features::generals
