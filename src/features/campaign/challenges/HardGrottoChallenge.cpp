/*
 * Lists the cave's generals, shows the chosen one with its awards and card, and sends sweeps and
 * fights for it. _OnStart requests the list, _OnInit sorts the answers by kind, and a list answer
 * ends in AutoGotoNextItem, which selects a row through the same ItemClick a press uses. The
 * selected row is kept in current, which DelayInvoke and OnFunction read. A fight's result is not
 * shown on arrival: it waits in two cache fields until _OnCachePop applies it to its row.
 */
#include "features/campaign/challenges/HardGrottoChallenge.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/QXCurves.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;

// Null becomes an empty list, so a general without awards rebuilds an existing grid with nothing
// instead of leaving the previous general's awards in it.
Resources ListOf(const std::shared_ptr<Resources>& list) { return list ? *list : Resources{}; }

// Compares ids, not pointers, since a fight answer brings its own object for a general already
// listed. Both the general and the map id must agree, and null matches nothing.
bool Same(const CaveGeneralPtr& a, const CaveGeneralPtr& b) {
    return a && b && a->get_Dungeon_general_id() == b->get_Dungeon_general_id() &&
           a->get_Dungeon_map_id() == b->get_Dungeon_map_id();
}

// An award grid under `mount`, made once: later calls rebuild it.
void BuildGrid(IQXRefData& table, int32_t mount, Ref<ResourceTemplateContrl>& grid, bool& loading,
               const Resources& list, const std::function<Ref<ResourceTemplateContrl>&()>& slot) {
    if (grid) {
        grid->Build(list);
        return;
    }
    auto at = table.GetEngineElementTransform(mount);
    if (!at) return;
    // The callback copies slot and list because the load may finish after this function has
    // returned, when its reference parameters can no longer be relied on.
    Utils::LoadAwards(at, loading, [slot, list](const Ref<ResourceTemplateContrl>& g) {
        if (!g) return;
        // Filling the slot is what sends later calls into the short branch above, which rebuilds
        // this grid rather than loading another.
        slot() = g;
        g->StylePivot(4);
        g->StyleItemScale(0.7f);
        g->Build(list);
    });
}
}  // namespace

// Picks the row to select: the one after the last passed general if it is open, else that last
// passed one. States 2, 2, 1, 0 give index 2; states 2, 2, 0 give index 1. An open general before
// the last passed one is not considered, so 2, 1, 2, 0 gives 2.
int32_t HardGrottoAutoIndex(const std::vector<CaveGeneralPtr>& generals) {
    int32_t last = -1;
    for (size_t i = 0; i < generals.size(); ++i)
        if (generals[i] && generals[i]->get_State() == 2) last = static_cast<int32_t>(i);
    // With nothing passed the first row is taken whatever its state; -1 is returned only for an
    // empty list.
    if (last < 0) return generals.empty() ? -1 : 0;
    const size_t next = static_cast<size_t>(last) + 1;
    if (next < generals.size() && generals[next] && generals[next]->get_State() == 1)
        return static_cast<int32_t>(next);
    return last;
}

// ---- the card

void GrottoChallengeGeneralItem::Init(const std::string& name, int32_t image, int32_t soldiersType,
                                      int32_t recommendFighting, int32_t level) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kName, name);
    Ext::SetTexture(*table, kImage, image, QXLResType::TextureRoleHalfImage, nullptr,
                    kImagePriority);
    Ext::SetSpriteName(*table, kSoldier,
                       ConstDict::Instance().GetI32DictValue(kSoldierSprites, soldiersType, 0));
    Ext::SetText(*table, kLevel, std::to_string(level));
    Ext::SetText(*table, kPower, std::to_string(recommendFighting));
}

// ---- a general of the list

void HardGrottoChallengeItem::Init(const CaveGeneralPtr& general) {
    // Set before the checks, since selection, fights and the match in _OnCachePop read the general
    // from the row, not from its texts.
    MagicCaveGeneral = general;
    auto table = RefData();
    if (!table || !general) return;
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, general->get_Icon(), 2,
                                                   general->get_State() == 0);
    Ext::SetText(*table, kName, general->get_General_name().value_or(std::string()));
    const int32_t level = general->get_Level();
    // The needed level is shown only to a player below it: with a need of 30, level 29 sees the
    // text and level 30 does not.
    const std::string need = PlayerMgr::Instance().GetAttributeI32(kPlayerLevel) < level
                                 ? TryFormat(ConstDict::Instance().Get(kLevelFormat), level)
                                 : std::string();
    Ext::SetText(*table, kLevel, need);
    Ext::SetVisiable(*table, kLevel, !need.empty());
    // The three stars use consecutive element ids from kStar on, so two stars show kStar and kStar
    // + 1 and hide kStar + 2.
    for (int32_t i = 0; i < 3; ++i)
        Ext::SetVisiable(*table, kStar + i, i < general->get_Star_nun());
    Ext::SetTexture(*table, kImage, QX9UtilityConst::HalfImageId(general->get_Image()),
                    QXLResType::TextureRoleHalfImage, nullptr, kImagePriority);
}

void HardGrottoChallengeItem::OnFunction() {
    if (MagicCaveGeneral && Callback) InvokeGuarded(Callback, Ref<HardGrottoChallengeItem>(this));
}

// ---- the screen

void HardGrottoChallengePanel::_OnStart() {
    QXSceneViewer::_OnStart();
    // No general is selected yet, so the passed mark stays hidden until DelayInvoke or a fight
    // result decides on it.
    if (auto table = RefData()) Ext::SetVisiable(*table, kPassed, false);
    RequestFactory::Send_QX8_MagicCaveRequest(kListKind, 0, 0, 0, 0);
}

void HardGrottoChallengePanel::_OnDestroy() {
    // Stops the pending selection step before the base class tears the screen down, so that it
    // does not fire on a destroyed panel.
    if (delay_) delay_->Dispose();
    QXSceneViewer::_OnDestroy();
}

void HardGrottoChallengePanel::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case kListKind:
            if (r->__isset.magicCaveGeneralList && r->get_MagicCaveGeneralList())
                Init(*r->get_MagicCaveGeneralList());
            // A list answer can carry the fight count as well, so it goes on into the branch that
            // shows it.
            [[fallthrough]];
        case kSweepKind:
        case kOtherKind:
            // An answer without the count leaves the text as it is; one where the field is set but
            // has no value clears it.
            if (r->__isset.elite_fight_times)
                FillGrottoChallengeCount(r->get_Elite_fight_times().value_or(std::string()));
            break;
        // Only remembers the result, and only the first general of the answer; _OnCachePop shows
        // both parts later.
        case kFightKind:
            if (r->__isset.magicCaveGeneralList && r->get_MagicCaveGeneralList() &&
                !r->get_MagicCaveGeneralList()->empty())
                cacheMagicCaveGeneral = r->get_MagicCaveGeneralList()->front();
            if (r->__isset.elite_fight_times)
                cahceEliteFightTimes = r->get_Elite_fight_times().value_or(std::string());
            break;
        default:
            break;
    }
}

void HardGrottoChallengePanel::Init(const std::vector<CaveGeneralPtr>& generals) {
    auto table = RefData();
    if (!table) return;
    Ref<HardGrottoChallengePanel> self(this);
    QXRefList::UpdateListRef<HardGrottoChallengeItem, CaveGeneralPtr>(
        *table, kList, kTemplate, hardGrottoChallengeItems, generals,
        [self](const Ref<HardGrottoChallengeItem>& item, const CaveGeneralPtr& general) {
            // The callback has to be in place before AutoGotoNextItem runs below, because that
            // selects a row by invoking it.
            item->Callback = qx::Callback<void(Ref<HardGrottoChallengeItem>)>(
                [self](const Ref<HardGrottoChallengeItem>& it) {
                    if (self) self->ItemClick(it);
                });
            item->Init(general);
        });
    // Selects before the rows are laid out. This works because the frame and the scrolling wait
    // for DelayInvoke, 0.3 seconds later.
    AutoGotoNextItem();
    QXRefLayout::RepositionAll(*table, kList, true, false);
}

void HardGrottoChallengePanel::AutoGotoNextItem() {
    // Both lists are filled in the same step, so an index found in shown points to the matching
    // row in items; inactive rows enter neither.
    std::vector<CaveGeneralPtr> shown;
    std::vector<Ref<HardGrottoChallengeItem>> items;
    for (const auto& item : hardGrottoChallengeItems)
        if (item && item->gameObject().activeSelf()) {
            shown.push_back(item->MagicCaveGeneral);
            items.push_back(item);
        }
    const int32_t at = HardGrottoAutoIndex(shown);
    if (at < 0) return;
    const auto& item = items[static_cast<size_t>(at)];
    // Goes through the row's callback, so an automatic choice takes the same path as a press.
    if (item->MagicCaveGeneral && item->Callback) InvokeGuarded(item->Callback, item);
}

void HardGrottoChallengePanel::ItemClick(const Ref<HardGrottoChallengeItem>& item) {
    auto table = RefData();
    if (!table || !item || !item->MagicCaveGeneral) return;
    current = item;
    // Drops the step still waiting from an earlier click, so after several quick clicks only the
    // last row gets the frame and the scrolling.
    if (delay_) delay_->Dispose();
    Ref<HardGrottoChallengePanel> self(this);
    delay_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                        [self] {
                                                            if (self) self->DelayInvoke();
                                                        }),
                                   0.3f, this, false);
    const auto& g = item->MagicCaveGeneral;
    BuildGrid(*table, kFirstAwards, contrl, loading_, ListOf(g->get_FirstAwardResource()),
              [self]() -> Ref<ResourceTemplateContrl>& { return self->contrl; });
    BuildGrid(*table, kDrops, contrl1, loading1_, ListOf(g->get_DropResource()),
              [self]() -> Ref<ResourceTemplateContrl>& { return self->contrl1; });
    // The card stays hidden until a general is chosen: before that it has nothing to show.
    Ext::SetVisiable(*table, kCard, true);
    if (auto card = table->GetEngineElement<GrottoChallengeGeneralItem>(kCard))
        card->Init(g->get_General_name().value_or(std::string()), g->get_Image(),
                   g->get_Soldiers_type(), g->get_Recommend_fighting(), g->get_Level());
    // State 0 shows the condition text, while 1 and 2 show the elements for an open general.
    // Sweeping depends on stars instead: below three the button stays visible but disabled.
    const int8_t state = g->get_State();
    Ext::SetVisiable(*table, kCondition, state == 0);
    Ext::SetText(*table, kCondition, g->get_Required_desc().value_or(std::string()));
    Ext::SetVisiable(*table, kOpenOnly, state == 1 || state == 2);
    Ext::SetButtonState(
        *table, kSweep,
        g->get_Star_nun() >= 3 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void HardGrottoChallengePanel::ShowPassed(bool passed) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kPassed, passed);
    // The animation plays only when the mark appears; hiding it needs none.
    if (passed) Ext::StartAnimation(*table, kPassed, false, false, nullptr, 1);
}

// Second half of a selection, run after the delay. It reads current afresh, so it acts on the row
// selected at that moment.
void HardGrottoChallengePanel::DelayInvoke() {
    auto table = RefData();
    if (!table || !current) return;
    if (auto frame = table->GetEngineElementTransform(kFrame)) {
        // One frame is shared by the rows and moved under the chosen one. Its local position,
        // rotation and scale are reset so that it sits squarely on the new parent.
        frame->SetParent(Ref<engine::Transform>(&current->transform()), false);
        frame->set_localPosition(engine::Vector3::zero());
        frame->set_localRotation(engine::Quaternion::identity());
        frame->set_localScale(engine::Vector3::one());
    }
    if (auto sv = table->ProbeEngineElement<widgets::ScrollView>(kScroll))
        UIScrollViewExtend::ItemSpringMove(*sv, current->transform(), true, 6.0f);
    ShowPassed(current->MagicCaveGeneral && current->MagicCaveGeneral->get_State() == 2);
}

void HardGrottoChallengePanel::OnFunction(int32_t code) {
    // Null while nothing is selected; codes 100 and 101 then do nothing, whereas 102 needs no
    // general and is still sent.
    const CaveGeneralPtr g = current ? current->MagicCaveGeneral : nullptr;
    switch (code) {
        case 100:
            if (g)
                RequestFactory::Send_QX8_MagicCaveRequest(kSweepKind, g->get_Dungeon_general_id(),
                                                          g->get_Dungeon_map_id(), 1, 0);
            return;
        case 101: {
            if (!g) return;
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) return;
            FormationPanelSetup setup;
            setup.embattleType = kFormation;
            // Holds the general by value, so the fight goes to the one selected when the formation
            // panel was opened, even if the selection changes before sending.
            setup.onSend = [g] {
                RequestFactory::Send_QX8_MagicCaveRequest(kFightKind, g->get_Dungeon_general_id(),
                                                          g->get_Dungeon_map_id(), 0, 0);
            };
            opener->Open(std::move(setup));
            return;
        }
        case 102:
            RequestFactory::Send_QX8_MagicCaveRequest(kOtherKind, 0, 0, 0, 0);
            return;
        default:
            return;
    }
}

void HardGrottoChallengePanel::FillGrottoChallengeCount(const std::string& times) {
    if (auto table = RefData()) Ext::SetText(*table, kTimes, times);
}

void HardGrottoChallengePanel::FillFightPowerData(int64_t power) {
    if (auto table = RefData()) Ext::SetText(*table, kPower, std::to_string(power));
}

// Applies a fight result when the screen comes back. Without a cached general it returns at once
// and leaves the rows and the count alone.
void HardGrottoChallengePanel::_OnCachePop() {
    QXSceneViewer::_OnCachePop();
    if (!cacheMagicCaveGeneral) return;
    const auto fought = cacheMagicCaveGeneral;
    // Cleared before the result is used, so that a later return to the screen does not apply the
    // same fight again.
    cacheMagicCaveGeneral = nullptr;
    for (const auto& item : hardGrottoChallengeItems) {
        if (!item || !item->gameObject().activeSelf() || !Same(item->MagicCaveGeneral, fought))
            continue;
        // Read before Init, which replaces the row's general; afterwards the old state would be
        // lost and the comparison below would always find them equal.
        const int8_t old = item->MagicCaveGeneral->get_State();
        item->Init(fought);
        if (old == fought->get_State()) {
            // The state did not change, but stars or awards may have, so the row is selected again
            // to redraw the details from the new general.
            if (item->Callback) InvokeGuarded(item->Callback, item);
        } else {
            const bool passed = fought->get_State() == 2;
            ShowPassed(passed);
            if (passed) {
                AutoGotoNextItem();
                if (fought->get_FirstAwardResource()) {
                    // The dialog gets copies of the awards, so whatever it does with them cannot
                    // alter the general's own list, which ItemClick still shows.
                    auto copy = std::make_shared<Resources>();
                    for (const auto& r : *fought->get_FirstAwardResource())
                        if (r) copy->push_back(r->DeepCopy());
                    auto award = std::make_shared<msg::QX8_AwardResponse>();
                    award->set_ListResponse(copy);
                    DialogMgr::Instance().Response(award);
                }
            }
        }
        break;
    }
    FillGrottoChallengeCount(cahceEliteFightTimes);
    cahceEliteFightTimes.clear();
}

void HardGrottoChallengePanel::PlayAnimOff(std::function<void()> callback) {
    // A screen the player closes is destroyed, not cached; the row keeps its flag.
    QXSceneViewer::PlayAnimOff([self = Ref<HardGrottoChallengePanel>(this), callback] {
        // The row is fetched before the callback runs, since the screen may be gone afterwards
        // while the flag still has to be put back.
        auto row = self ? self->Configure : nullptr;
        const int8_t cached = row ? row->get_CacheInMemory() : int8_t{0};
        // Set to 0 just for the duration of the callback and then restored, so the next opening
        // finds the configured value.
        if (row) row->set_CacheInMemory(0);
        if (callback) callback();
        if (row) row->set_CacheInMemory(cached);
    });
}

void RegisterHardGrottoChallenge() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<HardGrottoChallengePanel>("HardGrottoChallengePanel");
    ComponentTypes::RegisterOnce<HardGrottoChallengeItem>("HardGrottoChallengeItem");
    ComponentTypes::RegisterOnce<GrottoChallengeGeneralItem>("GrottoChallengeGeneralItem");
    // The strings are the names the triggers are looked up by. The panel and its rows both use
    // OnFunction, kept apart by the class they are registered for.
    QXTriggerDelegate::Register<HardGrottoChallengePanel>("OnFunction",
                                                          &HardGrottoChallengePanel::OnFunction);
    QXTriggerDelegate::Register<HardGrottoChallengePanel>("OnBack",
                                                          &HardGrottoChallengePanel::OnBack);
    QXTriggerDelegate::Register<HardGrottoChallengeItem>("OnFunction",
                                                         &HardGrottoChallengeItem::OnFunction);
}

}  // namespace qx::features::campaign
