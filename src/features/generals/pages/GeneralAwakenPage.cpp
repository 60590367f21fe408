/*
 * Draws a general's awakening from the server's latest answer and sends the player's steps back.
 * SetGeneral asks for the state, _OnInit redraws everything from QXThriftData, and OnFunction
 * either requests a step or loads an overlay that is filled from the same answer. A breach uses
 * the same request as a plain step, so Holy raises two flags and takes snapshots first-hand:
 * _OnInit consumes isBreach, UpdateGeneralAttribute consumes isHoly and opens the before-and-after
 * tip. Cells, textures and overlays arrive through callbacks, which hold a reference to the page
 * and test it before touching anything.
 */
#include "features/generals/pages/GeneralAwakenPage.h"

#include <algorithm>
#include <any>
#include <charconv>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/BattleRequests.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }
// A missing key gives an empty string, so callers can pass the result on without a check.
std::string DictText(int32_t map, int32_t key) {
    const auto* t = ConstDict::Instance().GetStringDictValue(map, key);
    return t ? *t : std::string();
}

// What the player holds of a cost: the bag's count of its item, else the player's attribute of
// its resource type.
int64_t Owned(const AwakenCost& cost) {
    if (!cost) return 0;
    if (const auto& item = cost->get_ItemDetail())
        return PlayerBagMgr::Instance().GetItemNumByK2(item->get_ItemId());
    // The 32-bit attribute is asked first and the 64-bit one only when that is 0, so a resource
    // kept as a 64-bit value is still counted. A null cost counts as 0.
    const int32_t type = cost->get_Type();
    const int32_t small = PlayerMgr::Instance().GetAttributeI32(type);
    return small != 0 ? small : PlayerMgr::Instance().GetAttributeI64(type);
}

const std::vector<int32_t> kCostHidden = {4, 5, 6, 7, 8, 9, 11, 16, 21, 30};
// Differs from the page's list only in leaving out 8: that is kOverlayCount, the label fillHoly
// writes its own count into, so it has to stay visible.
const std::vector<int32_t> kOverlayCostHidden = {4, 5, 6, 7, 9, 11, 16, 21, 30};
}  // namespace

// ---- the rules

namespace awaken {

int32_t GetCurrentLv(const AwakenMap* map) {
    if (!map) return 0;
    auto it = map->find("level");
    if (it == map->end()) return 0;
    int32_t v = 0;
    const auto& s = it->second;
    // from_chars stops at the first character that is no digit, so "12a" reads as 12, while an
    // empty, non-numeric or overflowing text gives 0. Leading spaces or a plus sign also count as
    // non-numeric.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() ? v : 0;
}

// Adding 4 before the division rounds up: levels 1 to 5 give 1, and level 6 gives 10 / 5 = 2.
int32_t Stage(int32_t level) { return level <= 0 ? 0 : (level + STAGE_NUM - 1) / STAGE_NUM; }

int32_t LitCount(int32_t level) {
    // Level 7 lights 2 sprites. Level 10 has remainder 0 but is a finished stage, so it lights all
    // 5.
    const int32_t n = level % STAGE_NUM;
    return n == 0 ? STAGE_NUM : n;
}

// Values are joined without a separator, so spacing or line breaks have to be part of the values.
// The talent text comes last wherever it stands in the map.
std::string Text(const AwakenMap& map) {
    std::string out;
    for (const auto& [key, value] : map)
        if (key != "level" && key != "talent") out += value;
    if (auto it = map.find("talent"); it != map.end()) out += it->second;
    return out;
}

bool CompareDictionaries(const AwakenMap* a, const AwakenMap* b) {
    // A null map equals nothing, not even another null. With equal sizes, finding each entry of a
    // in b is enough, and the order of entries does not matter.
    if (!a || !b || a->size() != b->size()) return false;
    for (const auto& [key, value] : *a) {
        auto it = b->find(key);
        if (it == b->end() || it->second != value) return false;
    }
    return true;
}

TopUp WithSubstitutes(int32_t level, int64_t owned, int64_t need, int64_t extra) {
    // Below level 10, with no substitutes, or when the cost is already covered, the amounts pass
    // through and no substitute is used up.
    if (level < 10 || extra <= 0 || owned >= need) return {owned, extra};
    // With need 100 and owned 80, 30 substitutes give rest 10, so the result is 100 shown and 10
    // left. With 20 the rest is 0 and the last return gives 100 and 0; with 5 it gives 85 and 0,
    // still short.
    const int64_t rest = owned + extra - need;
    if (rest >= 1) return {need, rest};
    return {owned + extra, 0};
}

std::string CountText(int64_t owned, int64_t need) {
    // Only the owned number turns red, and only when short: 3 of 5 is red, 5 of 5 is white. "[-]"
    // ends the colour before the rest of the text.
    const char* c = owned < need ? "[FF0000]" : "[FFFFFF]";
    return Format(ConstDict::Instance().Get(1005), c + std::to_string(owned) + "[-]",
                  "[FFFFFF]" + std::to_string(need));
}

}  // namespace awaken

// ---- the overview

void GeneralAwakenAttributePanel::_OnEable() {
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kShow))
        Ext::StartAnimation(*table, kShow, true, true);
}

engine::Ref<engine::GameObject> GeneralAwakenAttributePanel::GetLineSprite() {
    auto table = RefData();
    return table && table->Exist(kLine) ? table->GetEngineElementSceneObject(kLine) : nullptr;
}

void GeneralAwakenAttributePanel::OnClose() {
    auto table = RefData();
    // closing_ keeps a second press from restarting the hide animation. It is set only after the
    // table is found, so a call without a table leaves the panel closable.
    if (closing_ || !table) return;
    closing_ = true;
    engine::Ref<GeneralAwakenAttributePanel> self(this);
    auto destroy = [self] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    };
    if (!table->ProbeEngineElement<nTweenGroup>(kHide)) return destroy();
    Ext::StartAnimation(*table, kHide, true, true, Ext::OnFinish(destroy));
}

// ---- the page

void GeneralAwakenPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
    // Invoke and CancelInvoke in _OnInit find the method by this string, so the names must match.
    RegisterInvokable("MoveToFocusItem", [this] { MoveToFocusItem(); });
    if (auto table = RefData())
        for (int32_t id : {kFaded1, kFaded2, kSpecials})
            if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
}

void GeneralAwakenPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    // SetGeneral joins GeneralMgr's listeners only once a general is set, so a page that never got
    // one has nothing to leave. Leaving matters because GeneralMgr was given the raw this pointer.
    if (registered_) GeneralMgr::Instance().Unregist(this);
    registered_ = false;
    QXRefThriftBehaviour::_OnDestroy();
}

int32_t GeneralAwakenPanel::level() const {
    const auto& answer = QXThriftData();
    return answer ? awaken::GetCurrentLv(answer->get_AwakenAttributeMap().get()) : 0;
}

void GeneralAwakenPanel::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    // The same record only needs a fresh answer. The breach flags and snapshots are kept, so a tip
    // still waiting for its attribute update is not lost.
    if (general == currentGeneral) {
        RequestFactory::SendQX8_GeneralAwakenRequest(kOpLook, general->get_General_id());
        return;
    }
    // Another general drops the pending breach; otherwise the flags raised for the previous one
    // would affect this one's answers.
    isHoly = isBreach = false;
    beforeHolyGeneral.reset();
    if (auto table = RefData()) {
        for (int32_t id : {kFaded1, kFaded2})
            if (table->Exist(id)) {
                Ext::SetVisiable(*table, id, false);
                Ext::SetAlpha(*table, id, 1.f);
            }
        if (table->Exist(kSpecials)) Ext::SetVisiable(*table, kSpecials, false);
    }
    // Set before the icon is requested, because the callback compares against it.
    currentGeneral = general;
    RequestFactory::SendQX8_GeneralAwakenRequest(kOpLook, general->get_General_id());
    engine::Ref<GeneralAwakenPanel> self(this);
    const GeneralRecordPtr shown = general;
    QXGeneralIconLoader::LoadIconTexture(
        general->get_Icon(), [self, shown](engine::Ref<engine::Texture2D> texture, bool error) {
            // Icons can arrive after the player has moved on to another general; one that no
            // longer belongs to the current record is dropped, so it can't replace the newer
            // portrait.
            if (!self || error || !texture || self->currentGeneral != shown) return;
            if (auto table = self->RefData(); table && table->Exist(kPortrait))
                Ext::SetTexture(*table, kPortrait, texture);
        });
    // Registers with the first general only; later generals reuse the registration, since the
    // listener compares ids with currentGeneral itself.
    if (!registered_) {
        GeneralMgr::Instance().Regist(this, false);
        registered_ = true;
    }
}

// Waits for the attribute change that follows a breach and opens the tip comparing the general
// before and after. Updates for other attributes, for other generals or outside a breach are
// ignored.
void GeneralAwakenPanel::UpdateGeneralAttribute(const AttributeValue&, const AttributeValue&,
                                                int32_t generalId, int32_t attribute,
                                                AttributeValueType) {
    if (attribute != 28 || !isHoly || !currentGeneral ||
        currentGeneral->get_General_id() != generalId)
        return;
    // Cleared before the tip opens, so further updates of the same attribute don't open a second
    // one. It is cleared even if a snapshot is missing and no tip can be shown.
    isHoly = false;
    if (currentDict && holyDict && beforeHolyGeneral)
        DialogMgr::Instance().OpenGeneralAwakenTip(beforeHolyGeneral, currentGeneral, currentDict,
                                                   holyDict);
}

void GeneralAwakenPanel::AnimationDelay() {
    GameEventManager::Instance().Dispatch(
        GameEventConst::ATTRIBUTE_DELAY_EVENT,
        std::make_shared<InputEventParam>(std::vector<std::any>{}));
}

// Fills a text label and a strip of stage sprites from one map, so both describe the same level.
// The page passes base 0, the breach pop-up 200 for the current map and 300 for the next.
void GeneralAwakenPanel::FillData(IQXRefData& table, const AwakenMap& map, int32_t labelId,
                                  int32_t stageBase) {
    // sb is a member shared by all calls and still holds the previous text, so it is emptied
    // first.
    sb.str("");
    sb << awaken::Text(map);
    if (table.Exist(labelId)) Ext::SetText(table, labelId, sb.str());
    FillStageData(table, awaken::GetCurrentLv(&map), stageBase);
}

// The strip takes the five ids from base to base + 4. For level 7 and base 200 the image is that
// of stage 2, 200 and 201 get the lit variant and 202 to 204 the plain one.
void GeneralAwakenPanel::FillStageData(IQXRefData& table, int32_t level, int32_t base) {
    const int32_t img =
        ConstDict::Instance().GetI32DictValue(kStageSprites, awaken::Stage(level), 0);
    const int32_t lit = awaken::LitCount(level);
    for (int32_t i = 0; i < awaken::STAGE_NUM; ++i) {
        const int32_t id = base + i;
        // Probing by type skips ids that are absent or belong to another kind of element.
        if (!table.ProbeEngineElement<widgets::Sprite>(id)) continue;
        Ext::SetSpriteName(table, id, i < lit ? img + SpecialAttributeItem::kLitOffset : img);
    }
}

// Shows the first cost of the list only. The cell is either part of the layout, already taken from
// the pool, or requested here; the slider and the count are filled at once and don't wait for it.
void GeneralAwakenPanel::FillCostData() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table || !answer->get_ResourceList() || answer->get_ResourceList()->empty())
        return;
    const auto& cost = answer->get_ResourceList()->front();
    if (auto cell = table->ProbeEngineElement<ItemData6>(kCostCell)) {
        cell->AddInvisiable(kCostHidden);
        cell->SetResponse(cost);
    } else if (costCell_) {
        costCell_->SetResponse(cost);
    } else if (!cellLoading_ && table->Exist(kCostCell)) {
        // A mount without its own cell takes one from the pool, once.
        cellLoading_ = true;
        // cellLoading_ holds back further requests while one is running, since each new answer in
        // this range calls FillCostData again.
        engine::Ref<GeneralAwakenPanel> self(this);
        Ext::InstantiatePoolUnit<ItemData6>(
            *table, kCostCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<ItemData6>)>([self](engine::Ref<ItemData6> cell) {
                if (!cell) return;
                // With the page gone nobody would own the cell, so it goes back to the pool.
                if (!self) return cell->PoolPush();
                self->cellLoading_ = false;
                self->costCell_ = cell;
                cell->AddInvisiable(kCostHidden);
                // Fills again through costCell_ rather than using the cost known at request time,
                // as a newer answer may have come in meanwhile.
                self->FillCostData();
            }));
    }
    const int64_t owned = Owned(cost), need = cost ? cost->get_Num() : 0;
    if (table->Exist(kCostSlider))
        Ext::SetSliderValue(*table, kCostSlider, Ext::Ratio(owned, need));
    if (table->Exist(kCostLabel)) Ext::SetText(*table, kCostLabel, awaken::CountText(owned, need));
}

// Shows the whole cost list, used for levels 1 to 4. The control is loaded on the first call and
// kept; later calls only rebuild it with the new list.
void GeneralAwakenPanel::showStageCosts() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    if (_consumableTemplateContrl) {
        _consumableTemplateContrl->Build(answer->get_ResourceList());
        return;
    }
    auto mount =
        table->Exist(kFirstStage) ? table->GetEngineElementTransform(kFirstStage) : nullptr;
    if (costLoading_ || !mount) return;
    costLoading_ = true;
    engine::Ref<GeneralAwakenPanel> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->costLoading_ = false;
            self->_consumableTemplateContrl = c;
            // Calls itself again now that the control exists, which takes the Build branch and
            // uses the answer held at this moment.
            self->showStageCosts();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("awakening page: the cost row did not load");
            // Lets the next answer try the load again.
            if (self) self->costLoading_ = false;
        });
}

// items may also contain inactive rows, so counting, focusing and copying go through this filter
// instead of using items directly.
std::vector<engine::Ref<SpecialAttributeItem>> GeneralAwakenPanel::ShownRows() const {
    std::vector<engine::Ref<SpecialAttributeItem>> out;
    for (const auto& row : items)
        if (row && row->gameObject().activeSelf()) out.push_back(row);
    return out;
}

// True as well when no row is shown. It reads the IsActive left by SetState, so it is meaningful
// only after the rows have been updated.
bool GeneralAwakenPanel::allShownUnlocked() const {
    for (const auto& row : ShownRows())
        if (!row->IsActive) return false;
    return true;
}

void GeneralAwakenPanel::_OnInit() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    if (const auto& now = answer->get_AwakenAttributeMap()) FillData(*table, *now, kNow, 0);
    if (const auto& next = answer->get_NextAwakenAttributeMap()) FillData(*table, *next, kNext, 0);
    const int32_t L = level();
    // Level 0 counts as complete too. Levels 0, 5 and 10 show the breach, 1 to 4 the full cost
    // row, 6 and up between breaches the single cost; 5 itself needs no case in the comparisons
    // below, since it is complete.
    const bool complete = L % awaken::STAGE_NUM == 0;
    const auto show = [&](int32_t id, bool on) {
        if (table->Exist(id)) Ext::SetVisiable(*table, id, on);
    };
    show(kBreach, complete);
    show(kFirstStage, !complete && L < awaken::STAGE_NUM);
    show(kSingleCost, !complete && L > awaken::STAGE_NUM);
    show(kInStage, !complete);
    if (!complete && L < awaken::STAGE_NUM) showStageCosts();
    if (!complete && L > awaken::STAGE_NUM) FillCostData();
    const int32_t S = awaken::Stage(L);
    if (table->Exist(kStageSprite))
        Ext::SetSpriteName(*table, kStageSprite,
                           ConstDict::Instance().GetI32DictValue(kStageSprites, S, 0) +
                               SpecialAttributeItem::kLitOffset);
    if (const auto& specials = answer->get_SpecialList()) {
        show(kSpecials, true);
        if (complete && table->Exist(kStageName))
            Ext::SetText(*table, kStageName, DictText(kStageNames, L / awaken::STAGE_NUM));
        // Separators are kept between answers. All are hidden here and the row callback switches
        // on those it needs, so a shorter list leaves none behind.
        for (auto& line : lines)
            if (line) line->SetActive(false);
        // Null records are dropped first, so that positions and the count used for the separators
        // match the rows really shown.
        std::vector<std::shared_ptr<SpecialRecord>> list;
        for (const auto& s : *specials)
            if (s) list.push_back(s);
        const size_t count = list.size();
        engine::Ref<GeneralAwakenPanel> self(this);
        using Set = QXRefList::SetMethod<SpecialAttributeItem, std::shared_ptr<SpecialRecord>>;
        Ext::UpdateListRef<SpecialAttributeItem, std::shared_ptr<SpecialRecord>>(
            *table, kRows, kRowTemplate, items, list,
            Set([self, L, count, list](engine::Ref<SpecialAttributeItem> row,
                                       const std::shared_ptr<SpecialRecord>& s) {
                if (!self || !row) return;
                // Init greys the row and clears IsActive, which SetState does not do, so a row
                // reused for a higher requirement doesn't stay lit.
                row->Init(s);
                row->SetState(L);
                // The 1-based position of the record. A separator follows each fifth row but not
                // the last: 12 records get one after rows 5 and 10, while 10 records get one after
                // row 5 only.
                const size_t i =
                    static_cast<size_t>(std::find(list.begin(), list.end(), s) - list.begin()) + 1;
                if (i % awaken::STAGE_NUM != 0 || i >= count) return;
                const size_t n = i / awaken::STAGE_NUM;
                auto t = self->RefData();
                if (!t) return;
                // lines[n - 1] belongs to the nth group of five and is created the first time that
                // group needs it.
                if (self->lines.size() < n) {
                    auto line =
                        Ext::Instantiate(*t, t->GetEngineElementTransform(kRows), kLineTemplate);
                    if (!line) return;
                    self->lines.push_back(line);
                }
                auto& line = self->lines[n - 1];
                if (!line) return;
                line->SetActive(true);
                // Right after the row it follows.
                line->transform().SetSiblingIndex(row->transform().GetSiblingIndex() + 1);
            }),
            nullptr, nullptr, true);
        // Comes after the list update because it relies on the rows' new state, and it replaces
        // the stage name written above.
        if (allShownUnlocked() && table->Exist(kStageName))
            Ext::SetText(*table, kStageName, Text(kAllUnlocked));
    }
    const size_t specialCount = answer->get_SpecialList() ? answer->get_SpecialList()->size() : 0;
    if (answer->get_RespType() == 0) {
        if (specialCount >= 6) {
            // Cancelling first leaves one pending move when answers follow each other quickly.
            CancelInvoke("MoveToFocusItem");
            Invoke("MoveToFocusItem", kFocusDelay);
        } else if (table->Exist(kScroll)) {
            QXRefLayout::RepositionUIScrollView(*table, kScroll);
        }
    } else if (answer->get_RespType() == 1) {
        // The answer to a breach plays no effect and does not scroll. The flag is used up here, so
        // the next ordinary step plays the effect again.
        if (isBreach) {
            isBreach = false;
            return;
        }
        // The effect's picture shows only while it plays and once it has arrived: an idle page
        // has no empty frame.
        const int32_t effect = ConstDict::Instance().GetI32DictValue(kEffects, S, 0);
        engine::Ref<GeneralAwakenPanel> self(this);
        if (table->Exist(kEffect)) Ext::SetVisiable(*table, kEffect, false);
        // Without the tween there is no end to wait for, so the list moves at once.
        if (!table->ProbeEngineElement<nTweenGroup>(kEffectTween)) return MoveToFocusItem();
        // The tween starts before the texture is requested, because the texture's callback shows
        // the picture only if the tween is playing. A picture that arrives after the end stays
        // hidden.
        Ext::StartAnimation(*table, kEffectTween, true, true, Ext::OnFinish([self] {
            if (!self) return;
            if (auto t = self->RefData(); t && t->Exist(kEffect))
                Ext::SetVisiable(*t, kEffect, false);
            self->MoveToFocusItem();
        }));
        if (effect != 0 && table->Exist(kEffect))
            Ext::SetTexture(*table, kEffect, effect, QXLResType::TextureUIImage,
                            Ext::OnFinish([self] {
                                auto t = self ? self->RefData() : nullptr;
                                if (t && Ext::IsPlayingAnimation(*t, kEffectTween))
                                    Ext::SetVisiable(*t, kEffect, true);
                            }));
    }
}

// Scrolls to the last lit row. With level 7 and rows needing 5, 7 and 10 that is the row needing
// 7; with none lit the list stays where it is. It also runs delayed through Invoke, hence its own
// checks of rows and table.
void GeneralAwakenPanel::MoveToFocusItem() {
    auto table = RefData();
    if (items.empty() || !table || !table->Exist(kScroll)) return;
    engine::Ref<SpecialAttributeItem> focus;
    for (const auto& row : ShownRows())
        if (row->IsActive) focus = row;
    if (!focus) return;
    QXRefLayout::MovePanelTo(*table, kScroll, engine::Ref<engine::Transform>(&focus->transform()),
                             true, nullptr, true, 6);
}

void GeneralAwakenPanel::OnFunction(int32_t key) {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    switch (key) {
        case kAwaken:
            if (!currentGeneral) return;
            // A plain step must not end in the breach tip, so a breach still waiting for its
            // attribute update is forgotten.
            if (isHoly) {
                beforeHolyGeneral.reset();
                isHoly = false;
            }
            RequestFactory::SendQX8_GeneralAwakenRequest(kOpAwaken,
                                                         currentGeneral->get_General_id());
            return;
        case kFind:
            if (answer->get_ResourceList() && !answer->get_ResourceList()->empty())
                FindView::OpenFindView(answer->get_ResourceList()->front(), 0);
            return;
        case kHoly:
        case kOverview: {
            auto mount =
                table->Exist(kOverlay) ? table->GetEngineElementTransform(kOverlay) : nullptr;
            if (!mount) return;
            // Both overlays load into the same mount and are filled only on arrival, from the
            // answer the page holds then. If the page has gone by that time they stay unfilled.
            engine::Ref<GeneralAwakenPanel> self(this);
            if (key == kHoly) {
                Utils::LoadComponent<GeneralHolyPanel>(kHolyTemplate, mount,
                                                       [self](engine::Ref<GeneralHolyPanel> holy) {
                                                           if (self && holy) self->fillHoly(*holy);
                                                       });
            } else {
                Utils::LoadComponent<GeneralAwakenAttributePanel>(
                    GeneralAwakenAttributePanel::TemplateId, mount,
                    [self](engine::Ref<GeneralAwakenAttributePanel> overview) {
                        if (self && overview) self->fillOverview(*overview);
                    });
            }
            return;
        }
        default:
            return;
    }
}

// Requests the breach and records the state before it. There are two flags because two separate
// events use them up: the answer clears isBreach in _OnInit, the attribute update clears isHoly,
// and either may come first.
void GeneralAwakenPanel::Holy() {
    isHoly = isBreach = true;
    if (!currentGeneral) return;
    RequestFactory::SendQX8_GeneralAwakenRequest(kOpAwaken, currentGeneral->get_General_id());
    const auto& answer = QXThriftData();
    // Copies the maps, so the tip gets the values from before the breach even after the page's
    // answer has changed.
    const auto copy = [](const AwakenMapPtr& m) {
        return m ? std::make_shared<AwakenMap>(*m) : nullptr;
    };
    currentDict = answer ? copy(answer->get_AwakenAttributeMap()) : nullptr;
    holyDict = answer ? copy(answer->get_NextAwakenAttributeMap()) : nullptr;
    // A deep copy, since keeping the pointer would hand the tip the same record as both before and
    // after.
    beforeHolyGeneral = Utils::DeepCopyByBin(currentGeneral);
}

// Fills the breach pop-up: names and texts of the stage, copies of the shown rows, and the costs
// with substitutes counted in. The button is connected before any check, so it works even when the
// rest can't be filled.
void GeneralAwakenPanel::fillHoly(GeneralHolyPanel& holy) {
    const auto& answer = QXThriftData();
    auto page = RefData();
    engine::Ref<GeneralAwakenPanel> self(this);
    holy.OnClickButton = [self] {
        if (self) self->Holy();
    };
    engine::Ref<QXRefData> table;
    holy.Init(table);
    if (!answer || !table || !page) return;
    if (const auto& now = answer->get_AwakenAttributeMap()) {
        FillData(*table, *now, kNow, 200);
        const int32_t L = awaken::GetCurrentLv(now.get());
        const int32_t stage = L / awaken::STAGE_NUM;
        const std::string name = DictText(kStageNames, stage);
        for (int32_t id : {50, 51})
            if (table->Exist(id)) Ext::SetText(*table, id, name);
        if (table->Exist(52)) Ext::SetText(*table, 52, Format(Text(kBreachFormat), name));
        std::string next = Format(Text(kNextFormat), name, DictText(kBreachTexts, stage));
        if (auto names = ConstDict::Instance().GetStringDict(kStageNames)) {
            // Looks for a key after the current stage. With keys 1 to 4, stage 3 finds 4 and keeps
            // the text; stage 4 ends the loop with later still false, so the text is cleared. A
            // stage that is not among the keys clears it too.
            bool later = false, passed = false;
            for (const auto& [key, value] : *names) {
                if (passed) {
                    later = true;
                    break;
                }
                passed = key == stage;
            }
            if (!later) next.clear();
        }
        if (table->Exist(53)) Ext::SetText(*table, 53, next);
        const auto shown = ShownRows();
        auto templ = page->GetEngineElementSceneObject(kRowTemplate);
        size_t unlocked = 0;
        // Copies the page's rows one by one. unlocked rises only for rows that were really copied,
        // so all below needs each shown row to be both lit and copied.
        for (const auto& row : shown) {
            auto copy = templ ? Ext::Instantiate<SpecialAttributeItem>(*table, kOverlayRows, templ)
                              : engine::Ref<SpecialAttributeItem>();
            if (!copy) continue;
            copy->gameObject().SetActive(true);
            copy->Init(row->Response);
            copy->SetState(L);
            if (row->IsActive) ++unlocked;
        }
        // With no rows shown this is 0 == 0, so the pop-up reads as fully unlocked and lists no
        // costs.
        const bool all = unlocked == shown.size();
        if (all) {
            for (int32_t id : {50, 51})
                if (table->Exist(id)) Ext::SetText(*table, id, Text(kAllUnlocked));
            if (table->Exist(52)) Ext::SetVisiable(*table, 52, false);
            if (table->Exist(53)) Ext::SetText(*table, 53, "");
        }
        if (shown.size() > 5 && !all)
            if (auto rows = table->GetEngineElementTransform(kOverlayRows)) {
                auto p = rows->localPosition();
                // Moves the rows by 35 for each lit one, so 5 lit rows give 175. The shift is
                // added to the current position, so filling the same pop-up twice would add it
                // twice.
                rows->set_localPosition({p.x, p.y + 35.f * static_cast<float>(unlocked), 0});
            }
        if (answer->get_ResourceList() && !all && table->Exist(kOverlayCosts)) {
            // One stock of substitutes serves all costs in list order. At level 10 with 30 of
            // them, a cost of 100 with 80 owned shows 100 and leaves 10; a following cost of 50
            // with 35 owned shows 45 in red and leaves none.
            int64_t extra = PlayerBagMgr::Instance().GetItemNumByK2(kSubstitute);
            for (const auto& cost : *answer->get_ResourceList()) {
                if (!cost) continue;
                const auto topped = awaken::WithSubstitutes(L, Owned(cost), cost->get_Num(), extra);
                extra = topped.extraLeft;
                // Worked out here and captured as text, because extra has already moved on to
                // other costs by the time a cell may arrive.
                const std::string count = awaken::CountText(topped.owned, cost->get_Num());
                engine::Ref<QXRefData> keep = table;
                Ext::InstantiatePoolUnit<ItemData6>(
                    *table, kOverlayCosts, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                    Callback<void(engine::Ref<ItemData6>)>(
                        [cost, count, keep](engine::Ref<ItemData6> cell) {
                            if (!cell) return;
                            cell->SetScale(kCostScale);
                            cell->AddInvisiable(kOverlayCostHidden);
                            cell->SetResponse(cost);
                            // Written after SetResponse, so whatever that puts into the label
                            // can't replace the topped-up count.
                            if (auto t = cell->RefData(); t && t->Exist(kOverlayCount)) {
                                Ext::SetText(*t, kOverlayCount, count);
                                Ext::SetVisiable(*t, kOverlayCount, true);
                            }
                            cell->SetClickEvent([cost](ItemData6*) {
                                DialogMgr::Instance().SetItemData(cost, kItemTip, std::any{});
                            });
                            if (keep) QXRefLayout::RepositionAll(*keep, kOverlayCosts, true, true);
                        }));
            }
        }
    }
    if (const auto& next = answer->get_NextAwakenAttributeMap())
        FillData(*table, *next, kNext, 300);
}

// Copies the shown rows into the overview panel, lit for the current level, with a separator after
// each full group of five. Ten rows get one after 5 and one after 10, whereas the page's own list
// has none after its last row.
void GeneralAwakenPanel::fillOverview(GeneralAwakenAttributePanel& overview) {
    auto table = overview.Init();
    auto page = RefData();
    if (!table || !page) return;
    const int32_t L = level();
    const auto shown = ShownRows();
    size_t groups = shown.size() / awaken::STAGE_NUM;
    auto templ = page->GetEngineElementSceneObject(kRowTemplate);
    auto line = overview.GetLineSprite();
    for (size_t i = 1; i <= shown.size(); ++i) {
        auto copy = templ ? Ext::Instantiate<SpecialAttributeItem>(
                                *table, GeneralAwakenAttributePanel::kRows, templ)
                          : engine::Ref<SpecialAttributeItem>();
        if (copy) {
            copy->gameObject().SetActive(true);
            copy->Init(shown[i - 1]->Response);
            copy->SetState(L);
        }
        // groups starts as the number of full fives, so 12 rows allow two separators. line only
        // tells whether the panel has a separator to copy.
        if (groups > 0 && i % awaken::STAGE_NUM == 0 && line) {
            if (auto sep = Ext::Instantiate(
                    *table, table->GetEngineElementTransform(GeneralAwakenAttributePanel::kRows),
                    GeneralAwakenAttributePanel::kLine))
                sep->SetActive(true);
            --groups;
        }
    }
    // Runs once all copies are in place, so the layout takes in rows and separators together.
    QXRefLayout::RepositionAll(*table, GeneralAwakenAttributePanel::kRows, true, true);
}

void RegisterAwakenPage() {
    engine::ComponentTypes::RegisterOnce<GeneralAwakenPanel>("GeneralAwakenPanel");
    engine::ComponentTypes::RegisterOnce<GeneralAwakenAttributePanel>(
        "GeneralAwakenAttributePanel");
    // These strings are the names the methods are registered under, so renaming a method does not
    // change them. MoveToFocusItem is not among them: each page registers it for itself in
    // _OnAwake.
    QXTriggerDelegate::Register<GeneralAwakenPanel>("OnFunction", &GeneralAwakenPanel::OnFunction);
    QXTriggerDelegate::Register<GeneralAwakenPanel>("AnimationDelay",
                                                    &GeneralAwakenPanel::AnimationDelay);
    QXTriggerDelegate::Register<GeneralAwakenAttributePanel>("OnClose",
                                                             &GeneralAwakenAttributePanel::OnClose);
}

}  // namespace qx::features::generals
