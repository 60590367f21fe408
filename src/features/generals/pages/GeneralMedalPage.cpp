/*
 * Draws a general's medal from server answers and sends the unlock or raise. Selecting a general
 * sends an ask and a press sends a raise; _OnInit then takes the answer, fills the skill rows, and
 * brings the numbers, lock views and cost up to date. The field actionCode ties a press to its
 * answer: OnFunction stores the id of an animation group, _OnInit plays that group and clears the
 * code, and FillData runs when the group ends. A medal level below 0 means locked throughout.
 * Textures, the cost row and tips finish loading later, so their callbacks hold Refs and test them
 * before use.
 */
#include "features/generals/pages/GeneralMedalPage.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/pages/GeneralOfficialPage.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// Resets the local position and scale after the parent change, so the child sits at the mount's
// origin at size 1 whatever its template had. It also takes over the mount's layer, so that it is
// drawn with its new surroundings.
void PlaceUnder(engine::Transform& child, engine::Transform& parent) {
    child.SetParent(&parent, false);
    child.set_localPosition({0, 0, 0});
    child.set_localScale({1, 1, 1});
    child.gameObject().set_layer(parent.gameObject().layer());
}
std::string LevelText(int32_t level) {
    return Format(ConstDict::Instance().Get(GeneralMedalPanel::kLevelFormat), level);
}
}  // namespace

// ---- the rules

namespace medal {

// A null map never equals anything, not even another null. The size check comes first so that
// walking one map is enough: with equal sizes, a key that only d2 holds implies one that only d1
// holds, and the lookup finds that one.
bool CompareDictionaries(const MedalMap* d1, const MedalMap* d2) {
    if (!d1 || !d2 || d1->size() != d2->size()) return false;
    for (const auto& [key, value] : *d1) {
        auto it = d2->find(key);
        if (it == d2->end() || it->second != value) return false;
    }
    return true;
}

std::vector<std::string> Growth(const MedalMap& now, const MedalMap& next) {
    std::vector<std::string> out;
    for (const auto& [key, value] : now) {
        auto it = next.find(key);
        // One side is widened to 64 bits before the subtraction, so two int32 values far apart
        // cannot overflow. A value going from 120 to 150 gives a delta of 30.
        const int64_t delta = it == next.end() ? 0 : static_cast<int64_t>(it->second) - value;
        out.push_back("+" + Utils::GetValString(delta, 99999));
    }
    return out;
}

std::string TipText(const MedalSkill& skill, int32_t medalLevel) {
    std::string text = skill.get_Desc().value_or("");
    // The test is strict: with a required level of 5, a medal at 4 gets the red line and a medal
    // at 5 does not.
    if (medalLevel < skill.get_RequiredLevel())
        text += "\n\n[FF0000]" + LevelText(skill.get_RequiredLevel()) +
                ConstDict::Instance().Get(GeneralMedalPanel::kToUnlock) + "[-]";
    return text;
}

}  // namespace medal

// ---- one skill row

void GeneralMedalItem::Init(const MedalSkillPtr& d) {
    // Stored before the table check, so a click or UnLock has the record even when nothing could
    // be drawn.
    Resp = d;
    auto table = RefData();
    if (!table || !d) return;
    // State 0 is the locked state; UnLock tests the same value and moves it to 1.
    const bool locked = d->get_State() == 0;
    if (table->Exist(kName)) {
        Ext::SetText(*table, kName, d->get_Name().value_or(""));
        Ext::SetLabelGray(*table, kName, locked);
    }
    if (table->Exist(kLock)) {
        Ext::SetVisiable(*table, kLock, locked);
        Ext::SetSpriteGray(*table, kLock, locked);
        if (Ext::GetVisiable(*table, kLock)) Ext::SetAlpha(*table, kLock, locked ? 1.f : 0.f);
    }
    if (table->Exist(kImage)) {
        // The texture may arrive after the row was destroyed or given another skill. The callback
        // therefore checks the Ref and reads the state from Resp at that moment instead of using
        // the locked flag computed above.
        engine::Ref<GeneralMedalItem> self(this);
        Ext::SetTexture(*table, kImage, d->get_Image(), QXLResType::TextureUIImage,
                        QXRefDataExtension::OnFinish([self] {
                            if (!self || !self->Resp) return;
                            if (auto t = self->RefData())
                                Ext::SetTextureGray(*t, kImage, self->Resp->get_State() == 0);
                        }),
                        kImagePriority);
        // Applied now as well as in the callback, so the image already has the right tint while
        // the new texture loads.
        Ext::SetTextureGray(*table, kImage, locked);
    }
}

void GeneralMedalItem::UnLock() {
    // Together with the next line this makes the unlock happen once per record: the state becomes
    // 1 before the animation starts, so a second call during it returns here. The record is the
    // same object the answer's skill list points to, so the change is visible there too.
    if (!Resp || Resp->get_State() != 0) return;
    Resp->set_State(1);
    auto table = RefData();
    if (!table) return;
    engine::Ref<GeneralMedalItem> self(this);
    // Runs either at once or at the end of the animation, which is why it fetches the table again
    // instead of keeping the pointer from outside.
    auto open = [self] {
        if (!self) return;
        if (auto t = self->RefData()) {
            if (t->Exist(kLock)) Ext::SetVisiable(*t, kLock, false);
            if (t->Exist(kImage)) Ext::SetTextureGray(*t, kImage, false);
            if (t->Exist(kName)) Ext::SetLabelGray(*t, kName, false);
        }
    };
    // Without its unlock animation the row opens at once.
    if (!table->Exist(kUnlockAnim)) {
        open();
        return;
    }
    Ext::StartAnimation(*table, kUnlockAnim, true, true, QXRefDataExtension::OnFinish(open));
}

void GeneralMedalItem::OnFunction(int32_t) {
    // The callback is empty until the panel assigns it, and calling an empty std::function would
    // throw.
    if (OnClickItem) OnClickItem(*this);
}

// ---- the page

void GeneralMedalPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
}

void GeneralMedalPanel::_OnDestroy() {
    // Undoes _OnAwake in reverse order: the handler goes first, while the base class is still set
    // up.
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GeneralMedalPanel::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    // Forgets a press that still waits for its answer, so the next answer redraws at once instead
    // of playing that press's animation.
    actionCode = -1;
    auto table = RefData();
    if (!table) return;
    // The limit itself counts as low: a potential of 10 shows the low view and 11 the high one.
    const bool high = general->get_Potential() > 10;
    if (table->Exist(kHighPotential)) Ext::SetVisiable(*table, kHighPotential, high);
    if (table->Exist(kLowPotential)) Ext::SetVisiable(*table, kLowPotential, !high);
    // The lock marks are preset from the general's own record only when the general changes. For
    // the same general they stay as they are, but the server is still asked again below.
    if (general->get_General_id() != generalId) {
        generalId = general->get_General_id();
        const bool locked = general->get_Medal_level() < 0;
        if (table->Exist(kLockMark)) Ext::SetVisiable(*table, kLockMark, locked);
        if (table->Exist(kLockShade)) Ext::SetAlpha(*table, kLockShade, locked ? 1.f : 0.f);
    }
    RequestFactory::SendQX8_GenralMedalRequest(kAsk, generalId);
}

void GeneralMedalPanel::OnFunction(int32_t code) {
    // A press is ignored until a first answer has arrived and a general is set, so a raise is
    // never sent for id 0.
    if (!QXThriftData() || generalId == 0) return;
    // Must be set before sending, because _OnInit reads it as the id of the group to play when the
    // answer comes.
    actionCode = code;
    RequestFactory::SendQX8_GenralMedalRequest(kRaise, generalId);
}

void GeneralMedalPanel::_OnInit() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    // Kept in a field because showTip needs the level later, when a row is clicked.
    medalLv = answer->get_MedalLevel();
    if (answer->__isset.genralMedalSkillList && answer->get_GenralMedalSkillList() &&
        table->Exist(kSkills) && table->Exist(kSkillTemplate)) {
        std::vector<MedalSkillPtr> skills;
        // Null entries are dropped, so the list of skills handed to the rows holds real records
        // only.
        for (const auto& s : *answer->get_GenralMedalSkillList())
            if (s) skills.push_back(s);
        engine::Ref<GeneralMedalPanel> self(this);
        using Set = QXRefList::SetMethod<GeneralMedalItem, MedalSkillPtr>;
        Ext::UpdateListRef<GeneralMedalItem, MedalSkillPtr>(
            *table, kSkills, kSkillTemplate, generalMedalItems, skills,
            Set([self](engine::Ref<GeneralMedalItem> row, const MedalSkillPtr& s) {
                if (!row) return;
                row->OnClickItem = [self](GeneralMedalItem& r) {
                    if (self && r.Resp) self->showTip(*r.Resp);
                };
                row->Init(s);
            }),
            nullptr, nullptr, true);
    }
    // If the medal is still locked after the press, the code is dropped and the numbers are
    // redrawn at once. For example, level -1 with code 5 goes straight to FillData.
    if (actionCode != -1 && medalLv < 0) actionCode = -1;
    // A press plays its own group, which redraws the numbers when it ends; without one (or
    // without a group of that id) they are redrawn at once.
    if (actionCode != -1 && table->ProbeEngineElement<nTweenGroup>(actionCode)) {
        engine::Ref<GeneralMedalPanel> self(this);
        Ext::StartAnimation(*table, actionCode, true, true, QXRefDataExtension::OnFinish([self] {
            if (self) self->OnAnimationRefreshData();
        }));
    } else {
        FillData();
    }
    // From here on the work does not wait for the animation: the lock views, greying and cost
    // change now, while the numbers and the skill unlocks follow when FillData runs.
    const bool locked = answer->get_MedalLevel() < 0;
    if (table->Exist(kUnlockedView)) Ext::SetVisiable(*table, kUnlockedView, !locked);
    if (table->Exist(kLockedView)) Ext::SetVisiable(*table, kLockedView, locked);
    SetIsLockGray(locked);
    if (answer->__isset.consumeList && answer->get_ConsumeList()) showCost();
    // Cleared once used, so a later answer to a plain ask does not replay the animation.
    actionCode = -1;
}

void GeneralMedalPanel::showCost() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    // Locked and unlocked medals show the cost in different places. The mount is chosen anew on
    // each call, so the single cost control moves from kLockCost to kCost once the level reaches
    // 0.
    const int32_t at = answer->get_MedalLevel() >= 0 ? kCost : kLockCost;
    auto mount = table->Exist(at) ? table->GetEngineElementTransform(at) : nullptr;
    if (contrl) {
        if (mount && contrl->transform().parent() != mount.Get())
            PlaceUnder(contrl->transform(), *mount);
        contrl->Build(answer->get_ConsumeList());
        return;
    }
    // Only one load may be in flight; otherwise two answers in quick succession would each create
    // a cost row. A call that returns here loses nothing, since the load callback draws from the
    // current answer.
    if (costLoading_ || !mount) return;
    costLoading_ = true;
    engine::Ref<GeneralMedalPanel> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->costLoading_ = false;
            self->contrl = c;
            // The answer shown now, which may have come while the row loaded.
            self->showCost();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("medal page: the cost row did not load");
            if (self) self->costLoading_ = false;
        });
}

void GeneralMedalPanel::FillData() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    const int32_t level = answer->get_MedalLevel();
    // A locked medal, level -1, is drawn with the picture and number of level 0. The unclamped
    // level is still needed below to tell locked from level 0.
    const int32_t lv = std::max(level, 0);
    auto& dict = ConstDict::Instance();
    if (table->Exist(kPicture))
        Ext::SetSpriteName(*table, kPicture, dict.GetI32DictValue(kMedalSprites, lv, 0));
    if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::to_string(lv));
    if (table->Exist(kLevelText)) Ext::SetText(*table, kLevelText, LevelText(lv));
    // A next level equal to the current one means the top is reached: at level 5 a next level of 5
    // shows the top text, while 6 shows the text for level 6.
    if (table->Exist(kNextText))
        Ext::SetText(*table, kNextText,
                     lv == answer->get_NextMedalLevel() ? dict.Get(kTop) : LevelText(lv + 1));
    const auto& now = answer->get_AttributeMap();
    const auto& next = answer->get_NextAttributeMap();
    if (now && next) {
        const bool locked = level == LOCKLEVEL;
        if (table->Exist(kAttributes) && table->Exist(kRowTemplate)) {
            using Set = QXRefList::SetMethod<AttributeLabelItem, std::string>;
            Ext::UpdateListRef<AttributeLabelItem, std::string>(
                *table, kAttributes, kRowTemplate, labelItems,
                AttributeCtrl::AttributeDictToList(*now, kLineFormat),
                Set([locked](engine::Ref<AttributeLabelItem> row, const std::string& line) {
                    if (!row) return;
                    row->Init(line, 0);
                    if (auto t = row->RefData(); t && t->Exist(1)) Ext::SetLabelGray(*t, 1, locked);
                }),
                nullptr, nullptr, true);
        }
        auto show = [&](int32_t id, bool on) {
            if (table->Exist(id)) Ext::SetVisiable(*table, id, on);
        };
        auto place = [&](int32_t id, engine::Vector3 at) {
            if (table->Exist(id)) Ext::SetPosition(*table, id, at);
        };
        // Equal maps mean there is nothing left to gain, so the growth parts are hidden and the
        // arrow and next label move into the free space. Each branch sets the visibility and both
        // positions in full, because the same elements are reused when the page goes from one case
        // to the other.
        if (medal::CompareDictionaries(now.get(), next.get())) {
            for (int32_t id : {13, 14, 15}) show(id, false);
            place(kArrow, {70, 174, 0});
            show(kNextLabel, true);
            place(kNextLabel, {90, 270, 0});
            show(kGrowth, false);
        } else {
            show(kGrowth, true);
            // Growth is grey while the medal is locked and green otherwise; a growth of 30 at
            // level 2 becomes "[00FF00]+30[-]".
            const char* colour = level < 0 ? "[808080]" : "[00FF00]";
            std::vector<std::string> lines;
            for (const auto& g : medal::Growth(*now, *next)) lines.push_back(colour + g + "[-]");
            if (table->Exist(kGrowth) && table->Exist(kRowTemplate)) {
                using Set = QXRefList::SetMethod<AttributeLabelItem, std::string>;
                // Uses the same row template as the attributes but its own row vector, since each
                // list has to keep track of its own rows.
                Ext::UpdateListRef<AttributeLabelItem, std::string>(
                    *table, kGrowth, kRowTemplate, labelItems1, lines,
                    Set([](engine::Ref<AttributeLabelItem> row, const std::string& line) {
                        if (row) row->Init(line, 0);
                    }),
                    nullptr, nullptr, true);
            }
            for (int32_t id : {13, 14, 15}) show(id, true);
            place(kArrow, {-16, 174, 0});
            show(kNextLabel, true);
            place(kNextLabel, {-10, 270, 0});
        }
    }
    // Done last, so that after a press the rows open once the new numbers are shown. At level 3 a
    // row requiring 3 opens if its state is still 0; rows the server already sent with another
    // state are left alone.
    for (auto& row : generalMedalItems)
        if (row && row->Resp && row->Resp->get_RequiredLevel() <= lv && row->Resp->get_State() == 0)
            row->UnLock();
}

void GeneralMedalPanel::SetIsLockGray(bool locked) {
    auto table = RefData();
    if (!table) return;
    // The ids are grouped by the kind of element, as sprites, labels and textures each need their
    // own setter. The flag is passed on both ways, so the same call removes the grey after the
    // unlock.
    for (int32_t id : {14, 17, 18, 1, 20, 21})
        if (table->Exist(id)) Ext::SetSpriteGray(*table, id, locked);
    for (int32_t id : {15, 16, 2, 19})
        if (table->Exist(id)) Ext::SetLabelGray(*table, id, locked);
    for (int32_t id : {22, 23})
        if (table->Exist(id)) Ext::SetTextureGray(*table, id, locked);
}

void GeneralMedalPanel::showTip(const MedalSkill& skill) {
    auto table = RefData();
    auto mount =
        table && table->Exist(kTipMount) ? table->GetEngineElementTransform(kTipMount) : nullptr;
    if (!mount) return;
    // The values are copied out because the tip loads later, when the referenced skill may no
    // longer exist.
    const std::string name = skill.get_Name().value_or("");
    const std::string text = medal::TipText(skill, medalLv);
    const int32_t image = skill.get_Image();
    Utils::LoadComponent<OfficialMiniSkillTip>(
        OfficialMiniSkillTip::TemplateId, mount,
        [mount, name, text, image](engine::Ref<OfficialMiniSkillTip> tip) {
            if (!tip || !mount) return;
            PlaceUnder(tip->transform(), *mount);
            tip->SetSkillData(name, "", image);
            // The requirement line is the client's own markup after the server's text.
            if (auto t = tip->RefData(); t && t->Exist(OfficialMiniSkillTip::kDesc))
                Ext::SetText(*t, OfficialMiniSkillTip::kDesc, text);
        });
}

void RegisterMedalPage() {
    engine::ComponentTypes::RegisterOnce<GeneralMedalItem>("GeneralMedalItem");
    engine::ComponentTypes::RegisterOnce<GeneralMedalPanel>("GeneralMedalPanel");
    QXTriggerDelegate::Register<GeneralMedalItem>("OnFunction", &GeneralMedalItem::OnFunction);
    QXTriggerDelegate::Register<GeneralMedalPanel>("OnFunction", &GeneralMedalPanel::OnFunction);
    // Makes the redraw reachable by name as well, in addition to the direct call at the end of a
    // press's animation.
    QXTriggerDelegate::Register<GeneralMedalPanel>("OnAnimationRefreshData",
                                                   &GeneralMedalPanel::OnAnimationRefreshData);
}

}  // namespace qx::features::generals
