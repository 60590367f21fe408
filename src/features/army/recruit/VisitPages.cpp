/*
 * Draws general cards on two sibling pages, plays a flight per visit spent and shows the visit
 * costs. The host's message sets the map and asks for data; records come back through the refresh
 * event into SetQXThriftData and are handled in _OnInit, where type 0 rebuilds the page and type 1
 * refreshes one card. A click runs from the card's callback to Visit, which checks the costs and
 * only sends a request; the numbers change when the answer arrives. Cards, flight objects and the
 * cost grid are reused between loads. The toggles live in VisitManager, so they outlast the page.
 */
#include "features/army/recruit/VisitPages.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/army/formation/EmbattleRules.h"
#include "features/army/recruit/GeneralInteractiveView.h"
#include "features/army/recruit/VisitManager.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerData.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
constexpr int32_t kPotentialAttribute = 7;

int32_t Potential(int32_t icon) {
    // Looked up by icon, like the rest of the roster access here. A general missing from the
    // roster gives 0, so its badge falls back to the base sprite.
    auto g = GeneralMgr::Instance().GetGeneralResponse(icon);
    if (!g || !g->get_AttributeList()) return 0;
    auto list = *g->get_AttributeList();
    return PlayerData::GetAttributeValue<int32_t>(list, kPotentialAttribute);
}

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

int32_t IntValue(IQXRefData& t, int32_t id) {
    return static_cast<int32_t>(t.GetElement(id).As<int32_t>());
}

void SetGuid(IQXRefData& t, int32_t id, int32_t guid) {
    // A layout may lack the part, or have it without a trigger; both are passed over.
    if (!t.Exist(id)) return;
    if (auto trigger = t.GetEngineElement<QXUIEventTrigger>(id, false)) trigger->SetGuid(guid);
}
}  // namespace

// ---- cards

void VisitCard::UpdateVisitNumber(int32_t count) {
    if (OnClickVisit) {
        // Calls a copy, since the callback may lead to this card being bound again, and replacing
        // a function while it runs would destroy it mid-call.
        auto click = OnClickVisit;
        click(*this, count);
    }
}

void VisitCard::ResetGuid() {
    auto table = RefData();
    if (!table) return;
    SetGuid(*table, kGuide, 0);
    SetGuid(*table, kGuide2, 0);
}

void VisitCard::keep(const VisitEntry& entry) {
    // The bag item that counts towards a general has the icon id less kTokenOffset;
    // UpdatePackageNum adds the offset back to check the match. A null entry gives item 0, which
    // means listening to nothing.
    entry_ = entry;
    listenFor(entry ? entry->get_Icon() - kTokenOffset : 0);
}

void VisitCard::listenFor(int32_t tokenItem) {
    // Refilling a card for the same general keeps its registration. For another general the old
    // item is dropped before the new one is taken, so a card listens to one item at most.
    if (tokenItem == tokenItem_) return;
    auto& bag = PlayerBagMgr::Instance();
    if (tokenItem_ != 0) bag.Unregist(this, tokenItem_);
    tokenItem_ = tokenItem;
    if (tokenItem_ != 0) bag.Regist(this, tokenItem_, false);
}

void VisitCard::UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord&) {
    // TokenCount and the fill helpers use the entry and the table without checking, so both are
    // checked here, along with the item belonging to the general now on the card.
    if (!entry_ || !RefData() || entry_->get_Icon() != itemId + kTokenOffset) return;
    TokenCount(itemNum);
}

void VisitCard::_OnDestroy() {
    // The bag holds a pointer to this card, so the registration must end before the card does.
    listenFor(0);
    QXRefBehaviour::_OnDestroy();
}

void VisitCard::OpenGeneral() {
    if (!entry_) return;
    // The entry is matched by icon, but the view is opened with the id the roster holds. Without a
    // roster general nothing opens.
    auto g = GeneralMgr::Instance().GetGeneralResponse(entry_->get_Icon());
    if (g) GeneralMgr::OpenGeneralView(g->get_General_id());
}

void VisitCard::fillVisits(const VisitEntry& entry) {
    // The fill helpers take the table as given; FillData returns early when there is none.
    auto& t = *RefData();
    // Remembered apart from the entry, because the manager merges updates into the entry the card
    // may be holding. By the time the page compares counts, that entry can already carry the new
    // number.
    currentVisitNum = entry->get_Num();
    Ext::SetText(t, 5,
                 SafeFormat(Text(kVisitsText), {std::to_string(entry->get_Num()),
                                                std::to_string(entry->get_Max_num())}));
    // With no visits left the button stays visible but is disabled.
    Ext::SetButtonState(
        t, kVisitButton,
        entry->get_Num() < 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    SetGuid(t, kGuide, entry->get_Icon() + kGuideOffset);
    SetGuid(t, kGuide2, entry->get_Icon() + kGuide2Offset);
}

void VisitCard::fillProgress(int32_t slider, int32_t label, int32_t value, int32_t max,
                             bool spring) {
    auto& t = *RefData();
    Ext::SetText(t, label,
                 SafeFormat(Text(kCountText), {std::to_string(value), std::to_string(max)}));
    // A first fill sets the bar at once; an update or a changed token count moves it with the
    // spring.
    Ext::SetSliderValue(t, slider, Ext::Ratio(value, max), spring, 0.1f);
}

void VisitCard::greyAll() {
    auto& t = *RefData();
    // Both ends of the id range are included. A part is greyed as a sprite if it has one,
    // otherwise as a label; gaps in the range and other kinds of part are skipped.
    for (int32_t id = kFirstGrey; id <= kLastGrey; ++id) {
        if (!t.Exist(id)) continue;
        if (t.GetEngineElement<widgets::Sprite>(id, false))
            Ext::SetSpriteGray(t, id, true);
        else if (t.GetEngineElement<widgets::Label>(id, false))
            Ext::SetLabelGray(t, id, true);
    }
}

void VisitCard::showState(int32_t state, int32_t mark, int32_t greyTexture) {
    auto table = RefData();
    if (!table) return;
    // State 1 shows the mark and state 2 hides it. State 0 hides it and greys the card together
    // with its picture. For other values nothing is touched.
    if (state == 1 || state == 2) {
        Ext::SetVisiable(*table, mark, state == 1);
    } else if (state == 0) {
        Ext::SetVisiable(*table, mark, false);
        greyAll();
        if (table->Exist(greyTexture)) Ext::SetTextureGray(*table, greyTexture, true);
    }
}

void VisitItem::FillData(const VisitEntry& entry, bool isUpdate) {
    auto table = RefData();
    if (!table || !entry) return;
    // Keeps the entry before anything is drawn: the texture callback further down compares against
    // it, and the bag listener moves to the new general.
    keep(entry);
    auto& t = *table;
    // Type 2 shows the rank as text, type 1 a row of stars; with another type both groups stay
    // hidden.
    const int32_t showType = entry->get_ShowType();
    Ext::SetVisiable(t, kRankGroup, showType == 2);
    Ext::SetVisiable(t, kStarGroup, showType == 1);
    if (entry->get_Awaken_lvl() > 0) {
        // Rounds up to steps of five levels: level 5 gives 1, level 6 gives 2, level 11 gives 3.
        // So the first mark appears from level 6 and the second from level 11.
        const int32_t a = (entry->get_Awaken_lvl() + 4) / 5;
        Ext::SetVisiable(t, kAwaken, a > 1);
        Ext::SetVisiable(t, kAwaken2, a > 2);
    }
    const std::string office = entry->get_OfficName().value_or(std::string());
    if (showType == 2)
        Ext::SetText(
            t, kRank,
            entry->get_StarNum() < 1
                ? office
                : SafeFormat(Text(kRankStarsText), {office, std::to_string(entry->get_StarNum())}));
    if (showType == 1)
        if (auto stars = t.GetEngineElementTransform(kStarGroup)) {
            // Child i is lit while i is below the star count: with 3 stars children 0 to 2 show.
            // The row is laid out again afterwards to close up around the hidden ones.
            for (int i = 0; i < stars->childCount(); ++i)
                stars->GetChild(i)->gameObject().SetActive(i < entry->get_StarNum());
            QXRefLayout::Reposition(t, kStarGroup, false);
        }
    fillProgress(kDegreeBar, kDegree, entry->get_CurrentDegree(), entry->get_MaxDegree(), isUpdate);
    Ext::SetText(t, kName, entry->get_Name().value_or(std::string()));
    fillVisits(entry);
    Ext::SetSpriteName(
        t, kQuality, ConstDict::Instance().GetI32DictValue(kQualitySprites, entry->get_Trait(), 0));
    QXGeneralIconLoader::Load(t.GetEngineElement<widgets::Sprite>(kIcon, false), entry->get_Icon());
    if (t.Exist(kPicture))
        Ext::SetTexture(t, kPicture, entry->get_Image(), QXLResType::TextureUIImage, nullptr, 50);
    if (t.Exist(kIconTexture)) {
        // The icon texture is also where the visit flights start: it shows the general's icon.
        engine::Ref<VisitItem> self(this);
        // The load may finish after the card was bound to another entry. The callback compares
        // this pointer with the current one and drops a late texture, which would otherwise put
        // the wrong general on the card.
        const VisitEntry shown = entry;
        QXGeneralIconLoader::LoadIconTexture(
            entry->get_Icon(), [self, shown](engine::Ref<engine::Texture2D> texture, bool error) {
                if (!self || error || !texture || self->entry_ != shown) return;
                if (auto table = self->RefData(); table && table->Exist(kIconTexture))
                    Ext::SetTexture(*table, kIconTexture, texture);
            });
    }
    showState(entry->get_State(), kMark, kIconTexture);
    // The badge sprites follow each other by potential: the number shown is the base plus the
    // potential.
    Ext::SetSpriteName(t, kPotential, Potential(entry->get_Icon()) + kPotentialSprite);
}

void VisitItem::TokenCount(int32_t itemNum) {
    // The bag's count replaces the entry's degree on the bar, while the maximum still comes from
    // the entry.
    fillProgress(kDegreeBar, kDegree, itemNum, entry_->get_MaxDegree(), true);
}

Ref<Transform> VisitItem::FlightMount() {
    // The flights are parented to the icon texture, so they start at the portrait and move with
    // the card.
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kIconTexture) : Ref<Transform>{};
}

void VisitItem::SetBackImage(int32_t which) {
    auto table = RefData();
    if (!table || !table->Exist(kBack)) return;
    // The sprite numbers are stored in the layout: 1 picks the first background, anything else the
    // second. A stored 0 leaves the present one.
    const int32_t sprite = IntValue(*table, which == 1 ? kBackA : kBackB);
    if (sprite != 0) Ext::SetSpriteName(*table, kBack, sprite);
}

void VisitItem::OnFunction(int32_t code) {
    if (code == 102) OpenGeneral();
}

void WardItem::FillData(const VisitEntry& entry, bool isUpdate) {
    auto table = RefData();
    if (!table || !entry) return;
    keep(entry);
    auto& t = *table;
    // The ward page counts with the Adam_war pair where the visit card uses the degree pair.
    fillProgress(kWardBar, kWardCount, entry->get_Adam_war_num(), entry->get_Adam_war_max_num(),
                 isUpdate);
    // The count is written above in any case and hidden when the maximum is 0, so that no count
    // out of zero shows.
    Ext::SetVisiable(t, kWardCount, entry->get_Adam_war_max_num() > 0);
    Ext::SetText(t, kName, entry->get_Name().value_or(std::string()));
    Ext::SetText(t, kDesc, entry->get_Desc().value_or(std::string()));
    fillVisits(entry);
    QXGeneralIconLoader::Load(t.GetEngineElement<widgets::Sprite>(kIcon, false), entry->get_Icon());
    if (t.Exist(kPicture))
        Ext::SetTexture(t, kPicture, entry->get_Image(), QXLResType::TextureUIImage, nullptr, 50);
    if (t.Exist(kPortrait))
        Ext::SetTexture(t, kPortrait, entry->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr,
                        50);
    showState(entry->get_State(), kMark, kPortrait);
    // Unlike the visit card, the base sprite number comes from the layout and not from a constant.
    Ext::SetSpriteName(t, kPotential, IntValue(t, kBadgeBase) + Potential(entry->get_Icon()));
}

void WardItem::TokenCount(int32_t itemNum) {
    fillProgress(kWardBar, kWardCount, itemNum, entry_->get_Adam_war_max_num(), true);
}

void WardItem::OnFunction(int32_t code) {
    if (code == 103) OpenGeneral();
}

// ---- the pages

void VisitPageBase::_OnAwake() {
    QXRefThriftBehaviour<VisitAll>::_OnAwake();
    refresh_ = GameEventHandler(
        Token(),
        [this](const InputPtr& in) -> OutPtr {
            // An announcement that arrives while the page is hidden is dropped, not stored for
            // later.
            if (gameObject().activeInHierarchy() && in)
                SetQXThriftData(in->GetParam<std::shared_ptr<VisitAll>>(0));
            return nullptr;
        },
        static_cast<const void*>(this));
    GameEventManager::Instance().Register(RefreshEvent(), refresh_);
    // Remembered because destruction can only take back a handler that was registered.
    registered_ = true;
    if (auto table = RefData()) Ext::SetVisiable(*table, kToggleMark, ToggleState());
}

void VisitPageBase::_OnDestroy() {
    // Goes first, while the page can still climb to its host.
    removeCosts();
    clearCostLabels();
    // A waiting step would otherwise run on for a page that is going away; the entry can be null
    // while a step is still being set up.
    for (auto& [icon, routine] : routineDict)
        if (routine) routine->Dispose();
    routineDict.clear();
    // Only this page's handler: others' handlers of the event stay.
    if (registered_) GameEventManager::Instance().UnRegister(RefreshEvent(), refresh_);
    registered_ = false;
    QXRefThriftBehaviour<VisitAll>::_OnDestroy();
}

// The bar is shared by the host's pages, so this page's costs leave when it is hidden. A full load
// puts them back.
void VisitPageBase::_OnDisable() { removeCosts(); }

void VisitPageBase::ComponentLoadFinish(int32_t dungeonId) {
    // Stored because Visit later sends it along with its request.
    DungeonId = dungeonId;
    GameEventManager::Instance().Dispatch(
        RequestEvent(), std::make_shared<InputEventParam>(std::vector<std::any>{DungeonId}),
        [self = Ref<VisitPageBase>(this)](const OutPtr& out) {
            // A listener may answer at once with a record. VisitManager answers with an empty
            // list, so its data comes later through the refresh event and this callback does
            // nothing.
            if (!self || !out || out->param.empty()) return;
            if (const auto* r = std::any_cast<std::shared_ptr<VisitAll>>(&out->param[0]))
                self->SetQXThriftData(*r);
        });
}

void VisitPageBase::OnTogglePress() {
    // ToggleState returns a reference into the manager, so writing here changes the value that a
    // rebuilt page will read.
    ToggleState() = !ToggleState();
    if (auto table = RefData()) Ext::SetVisiable(*table, kToggleMark, ToggleState());
}

bool VisitPageBase::Toggle() const { return ToggleState(); }

void VisitPageBase::Visit(VisitCard& card, int32_t count) {
    const auto& record = QXThriftData();
    if (!record || !card.Entry()) return;
    std::vector<ItemData6::ResourcePtr> costs;
    if (const auto& list = record->get_ConditionList()) costs = *list;
    // A resource that falls short opens the view for obtaining it, and no request is sent.
    const bool held = ItemData6::CheckSelfResources(
        costs, [](const std::string&, const ItemData6::ResourcePtr& shortOf) {
            if (shortOf) FindView::OpenFindView(shortOf, 0);
        });
    if (!held) return;
    // With the toggle on, kTenVisits replaces the clicked count. The card is not changed here; its
    // numbers move when the server's answer is merged.
    RequestFactory::Send_Visit_Request(1, DungeonId, ToggleState() ? kTenVisits : count,
                                       card.Entry()->get_General_id(), true);
}

int32_t VisitPageBase::FlightsLeft(int32_t icon) const {
    // Uses find, because indexing the map would insert an entry for each general merely asked
    // about.
    auto it = playCountDict.find(icon);
    return it == playCountDict.end() ? 0 : it->second;
}

void VisitPageBase::_OnInit() {
    const auto& record = QXThriftData();
    if (!record) return;
    // Type 0 comes from Differentiate and means a whole page, type 1 is a single visit's result.
    // Other types draw nothing.
    if (record->get_RespType() == 0)
        fullLoad(*record);
    else if (record->get_RespType() == 1)
        update(*record);
}

void VisitPageBase::fullLoad(const VisitAll& record) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // Flights from before the load are rewound and hidden, but only on a page that keeps them all;
    // allAnimations is not filled on the other kind.
    for (auto& flight : allAnimations) {
        if (!flight || !KeepsEveryFlight()) continue;
        if (auto group = flight->GetComponent<nTweenGroup>()) group->ResetToBegin();
        flight->SetActive(false);
    }
    if (const auto& list = record.get_VisitList()) {
        // Counts cards filled, not entries read, so a null entry leaves no gap in the row and the
        // surplus loop below starts at the right card.
        size_t n = 0;
        for (const auto& entry : *list) {
            if (!entry) continue;
            Ref<VisitCard> card = n < items.size() ? items[n] : MakeCard();
            if (!card) continue;
            if (n >= items.size()) items.push_back(card);
            card->gameObject().SetActive(true);
            // Old guide ids are cleared before FillData sets the new ones, so a reused card does
            // not keep the last general's id.
            card->ResetGuid();
            card->OnClickVisit = [self = Ref<VisitPageBase>(this)](VisitCard& c, int32_t count) {
                if (self) self->Visit(c, count);
            };
            // Must come before FillData and AfterFullLoad, since the visit page picks the
            // background from a counter that AfterFullLoad moves on.
            BeforeBind(*card);
            card->FillData(entry, false);
            if (auto widget = card->gameObject().GetComponent<widgets::Widget>())
                widget->set_elementId("visit-" + std::to_string(entry->get_Icon()));
            ++n;
        }
        // Cards left over from a longer list are hidden and kept for a later load: 8 cards and 5
        // entries leave the last 3 hidden.
        for (size_t i = n; i < items.size(); ++i)
            if (items[i]) items[i]->gameObject().SetActive(false);
        // Runs before the layout, so that the ward page's fillers are placed together with the
        // cards.
        AfterFullLoad(n);
        QXRefLayout::Reposition(t, kCards, false);
        if (ScrollsBackOnLoad())
            if (auto cards = t.GetEngineElementTransform(kCards))
                for (auto at = cards->parent(); at; at = at->parent())
                    if (auto scroll = at->gameObject().GetComponent<widgets::ScrollView>()) {
                        scroll->ResetPosition();
                        break;
                    }
        Ext::SetText(t, kCount, std::to_string(n));
        if (const auto& tips = record.get_Tips())
            Ext::SetText(t, kTips, SafeFormat(*tips, {Text(TipsText())}));
    }
    // Costs are shown even when the record has no card list.
    addCosts();
    showCostGrid();
}

void VisitPageBase::update(const VisitAll& record) {
    const auto& entry = record.get_VisitResponse();
    if (!entry) return;
    for (auto& card : items) {
        // Hidden cards still hold an entry from an earlier load, so they are passed over;
        // otherwise one of them could take the update in place of the visible card.
        if (!card || !card->gameObject().activeSelf() || !card->Entry() ||
            card->Entry()->get_General_id() != entry->get_General_id())
            continue;
        // The server's counts are not trusted: at most one flight per visit the general has.
        const int64_t spent = static_cast<int64_t>(card->currentVisitNum) - entry->get_Num();
        const int32_t flights =
            static_cast<int32_t>(std::clamp<int64_t>(spent, 0, std::max(0, entry->get_Max_num())));
        if (flights > 0) {
            // Added before playFlights, which reads the count at once. If a routine is already
            // running for this general, the larger count is all it needs.
            playCountDict[entry->get_Icon()] += flights;
            playFlights(card->FlightMount(), entry->get_Icon());
        }
        // Only after the comparison, since filling overwrites currentVisitNum with the new count.
        card->FillData(entry, true);
        return;
    }
}

void VisitPageBase::addCosts() {
    // Clears the previous costs first, so repeated loads do not stack the same resources on the
    // bar.
    removeCosts();
    const auto& record = QXThriftData();
    if (!record || !record->get_ConditionList()) return;
    auto h = host();
    if (!h) return;
    for (const auto& cost : *record->get_ConditionList())
        if (cost) {
            h->AddCost(cost);
            // Keeps the very pointers that were added. By the time they are removed the page may
            // hold another record with a different list.
            shownCosts_.push_back(cost);
        }
}

void VisitPageBase::removeCosts() {
    if (auto h = host())
        for (const auto& cost : shownCosts_) h->RemoveCost(cost);
    shownCosts_.clear();
}

const std::vector<int32_t> VisitPageBase::CostHiddenParts = {1, 4, 5, 6, 7, 8, 9, 15, 16, 21, 23};

void VisitPageBase::showCostGrid() {
    const auto& record = QXThriftData();
    if (!record || !record->get_ConditionList()) return;
    // Once loaded, the grid is reused and only rebuilt.
    if (rCtrl) {
        rCtrl->Build(record->get_ConditionList(), CostHiddenParts);
        return;
    }
    if (costGridLoading_) return;  // the grid builds the newest list when it arrives
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kCostMount) : Ref<Transform>();
    if (!mount) return;
    Utils::LoadAwards(mount, costGridLoading_,
                      [self = Ref<VisitPageBase>(this)](Ref<ResourceTemplateContrl> grid) {
                          if (!self || !grid) return;
                          // The grid is stored and its callback attached before the first Build,
                          // so the cells of that build get their labels too.
                          self->rCtrl = grid;
                          grid->StyleItemScale(CostScale);
                          grid->AttachCallBack([self](const std::vector<Ref<ItemData6>>& cells) {
                              if (self) self->labelCostCells(cells);
                          });
                          // Reads the page's record now and not when the load began, since a newer
                          // one may have come in between.
                          const auto& now = self->QXThriftData();
                          if (now && now->get_ConditionList())
                              grid->Build(now->get_ConditionList(), CostHiddenParts);
                      });
}

void VisitPageBase::clearCostLabels() {
    for (auto& label : costLable) {
        if (!label) continue;
        engine::DestroyImmediate(Ref<engine::Object>(label));
        // While the page's tree dies an immediate destroy does not take, and the grid gives its
        // cells back to their pool, labels and all: they go at the frame's destroy point instead.
        if (label) engine::Destroy(Ref<engine::Object>(label));
    }
    costLable.clear();
}

void VisitPageBase::labelCostCells(const std::vector<Ref<ItemData6>>& cells) {
    // A rebuild replaces the labels of the last one instead of piling new ones on the cells.
    clearCostLabels();
    // Copies one of the cell's own labels onto the cell, so the copy keeps the font and colours of
    // the original.
    auto copyLabel = [this](ItemData6& cell, int32_t element) -> Ref<widgets::Label> {
        auto table = cell.RefData();
        auto original =
            table ? table->GetEngineElement<widgets::Label>(element, false) : Ref<widgets::Label>();
        if (!original) return {};
        auto copy =
            engine::Instantiate(Ref<GameObject>(&original->gameObject()), &cell.transform());
        if (!copy) return {};
        copy->SetActive(true);
        // Listed before the label check, so that a copy without a label is also destroyed by
        // clearCostLabels.
        costLable.push_back(copy);
        auto label = copy->GetComponent<widgets::Label>();
        if (!label) return {};
        // The stand-in's labels have no alignment of their own: the left pivot anchors them.
        label->set_overflowMethod(widgets::Overflow::ResizeFreely);
        label->set_pivot(widgets::Pivot::Left);
        label->set_fontSize(CostFontSize);
        return label;
    };
    for (const auto& cell : cells) {
        if (!cell || !cell->gameObject().activeSelf()) continue;
        auto name = copyLabel(*cell, kCellName);
        if (!name) continue;
        // Without a picture the name stays at its own x. With one it moves to a quarter of the
        // picture's width plus 10, in whole numbers: a width of 82 gives 20 + 10 = 30.
        float x = name->transform().localPosition().x;
        if (auto table = cell->RefData())
            if (auto picture = table->GetEngineElement<widgets::Sprite>(kCellPicture, false))
                x = static_cast<float>(picture->width() / 4 + 10);
        const float y = name->transform().localPosition().y;
        name->transform().set_localPosition(engine::Vector3(x, y, 0));
        name->set_text(cell->ItemName());
        auto count = copyLabel(*cell, kCellCount);
        if (!count) continue;
        // The copied name keeps the original's slot width until it lays out its own text.
        name->processedText();
        // The count starts where the name ends: a name at 30 that is 64 wide puts it at 94. This
        // works because both labels have a left pivot.
        count->transform().set_localPosition(
            engine::Vector3(x + static_cast<float>(name->width()), y, 0));
        count->set_text(":" + std::to_string(cell->ItemNum()));
    }
}

Ref<GeneralInteractiveView> VisitPageBase::host() {
    // Searched anew on each call and empty outside a host, so callers check the result.
    return GeneralInteractiveView::Above(gameObject());
}

void VisitPageBase::playFlights(const Ref<Transform>& mount, int32_t icon) {
    if (routineDict.count(icon)) return;  // the running routine plays the added count
    // The empty entry marks the general as running before the first step, which replaces it with
    // the real wait.
    routineDict[icon] = nullptr;
    flightStep(mount, icon);
}

void VisitPageBase::flightStep(Ref<Transform> mount, int32_t icon) {
    // Ends the routine when nothing is left. With 2 flights: one plays and leaves 1, after the gap
    // the second plays and leaves 0, and after another gap this test removes the entry. Visits
    // added during that last gap are still played, and later ones start a new routine.
    if (FlightsLeft(icon) < 1 || !mount) {
        routineDict.erase(icon);
        return;
    }
    Ref<VisitPageBase> self(this);
    // Shared by new and reused flights. Position, rotation and scale are set after the parent
    // because they are local to it, and the object is shown last, once it is in place.
    auto place = [icon, mount, x = FlightOffsetX()](const Ref<GameObject>& go) {
        go->transform().SetParent(mount.Get(), false);
        go->transform().set_localPosition(engine::Vector3(x, 0, 0));
        go->transform().set_localRotation(engine::Quaternion::identity());
        go->transform().set_localScale(engine::Vector3::one());
        QXGeneralIconLoader::Load(go->GetComponentInChildren<widgets::Sprite>(), icon);
        go->SetActive(true);
    };
    // A new object is loaded only when no finished one is waiting, so overlapping flights decide
    // how many exist.
    if (animations.empty()) {
        QXLoader::Load<GameObject>(
            FlightTemplate, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<GameObject>([self, place](const Ref<GameObject>& go, bool error) {
                if (error || !go) return;
                // The page may be gone when the load ends; the new object then has no owner and is
                // destroyed here.
                if (!self) {
                    engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                place(go);
                if (self->KeepsEveryFlight()) self->allAnimations.push_back(go);
                // A finished flight waits for the next one.
                if (auto group = go->GetComponent<nTweenGroup>())
                    group->onFinished.emplace_back([self, go] {
                        if (self && go) self->animations.push_back(go);
                    });
                else
                    self->animations.push_back(go);
            }),
            {}, 50, true, false);
    } else {
        auto go = animations.front();
        // Taken out of the waiting list before it is used, so two flights cannot share one object.
        animations.erase(animations.begin());
        if (go) {
            place(go);
            // The finish listener was added when the object was loaded, so it is not added again
            // here; the tween is only rewound and started.
            if (auto group = go->GetComponent<nTweenGroup>()) {
                group->ResetToBegin();
                group->OnSafeStart(false, 1);
            } else {
                animations.push_back(go);
            }
        }
    }
    // Counted when the flight is started or its load is asked for, not when it finishes. A failed
    // load therefore uses up its flight and the routine still comes to an end.
    --playCountDict[icon];
    routineDict[icon] =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self, mount, icon] {
                                                       if (self) self->flightStep(mount, icon);
                                                   }),
                              FlightGap, this);
}

// ---- visit page

void VisitView1::_OnDisable() {
    VisitPageBase::_OnDisable();
    // Flips the parity that a load has moved on and keeps the counter small. A load at 1 uses the
    // first background and steps to 2; hiding the page sets 1 again, so the next showing starts
    // with the same background. Two loads in one showing change it.
    initCount = initCount % 2 == 1 ? 2 : 1;
}
int32_t VisitView1::RequestEvent() const { return GameEventConst::VISIT_DATA; }
int32_t VisitView1::RefreshEvent() const { return GameEventConst::REFRESH_VISIT; }
bool& VisitView1::ToggleState() const { return VisitManager::VisitToggleState(); }
Ref<VisitCard> VisitView1::MakeCard() {
    auto table = RefData();
    // An empty card makes fullLoad skip the entry.
    return table ? Ref<VisitCard>(Base::Instantiate<VisitItem>(*table, kCards, kCardTemplate))
                 : Ref<VisitCard>{};
}
void VisitView1::BeforeBind(VisitCard& card) {
    // Odd counts give the first background and even ones the second, the same for all cards of one
    // load.
    if (auto item = dynamic_cast<VisitItem*>(&card)) item->SetBackImage(initCount % 2);
}
void VisitView1::AfterFullLoad(size_t) { ++initCount; }

// ---- ward page

void WardView1::_OnAwake() {
    VisitPageBase::_OnAwake();
    guide_ = GameEventHandler(
        Token(),
        [this](const InputPtr&) -> OutPtr {
            // Clears the guide ids on hidden cards as well. They come back with the next FillData
            // of each card.
            for (auto& card : items)
                if (card) card->ResetGuid();
            return nullptr;
        },
        static_cast<const void*>(this));
    GameEventManager::Instance().Register(GameEventConst::REFRESH_WARD_GUIDE, guide_);
}

void WardView1::_OnDestroy() {
    // Needs the same handler object that _OnAwake registered.
    GameEventManager::Instance().UnRegister(GameEventConst::REFRESH_WARD_GUIDE, guide_);
    VisitPageBase::_OnDestroy();
}

int32_t WardView1::RequestEvent() const { return GameEventConst::WARD_DATA; }
int32_t WardView1::RefreshEvent() const { return GameEventConst::REFRESH_WARD; }
bool& WardView1::ToggleState() const { return VisitManager::WardToggleState(); }
Ref<VisitCard> WardView1::MakeCard() {
    auto table = RefData();
    return table ? Ref<VisitCard>(Base::Instantiate<WardItem>(*table, kCards, kCardTemplate))
                 : Ref<VisitCard>{};
}

void WardView1::AfterFullLoad(size_t cards) {
    // The old fillers go at once and not at the end of the frame, because the layout that follows
    // in fullLoad would still count them. Making them anew also puts them behind any card added by
    // this load.
    for (auto& filler : irons)
        if (filler) engine::DestroyImmediate(Ref<engine::Object>(filler));
    irons.clear();
    auto table = RefData();
    if (!table) return;
    // Fills the row up to MAX_IRON_NUM places; with that many cards or more no filler is made.
    for (size_t i = cards; i < static_cast<size_t>(MAX_IRON_NUM); ++i)
        if (auto filler = Base::Instantiate(*table, table->GetEngineElementTransform(kCards),
                                            kFillerTemplate)) {
            filler->SetActive(true);
            irons.push_back(filler);
        }
}

// ---- registration

namespace {
template <class T>
void RegisterLoadFinish() {
    engine::Messages::Add(
        NavigationView::ComponentLoadFinish,
        [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        [](engine::Component& c, const std::any& value) {
            int32_t id = 0;
            // An argument that is neither a number nor decimal text is ignored and the page keeps
            // its map.
            if (ReadDungeonArgument(value, id)) dynamic_cast<T&>(c).ComponentLoadFinish(id);
        });
}
}  // namespace

void RegisterVisitPages() {
    engine::ComponentTypes::RegisterOnce<VisitView1>("VisitView1");
    engine::ComponentTypes::RegisterOnce<WardView1>("WardView1");
    engine::ComponentTypes::RegisterOnce<VisitItem>("VisitItem");
    engine::ComponentTypes::RegisterOnce<WardItem>("WardItem");
    // Registered on the base classes, so both pages share the toggle and both cards the visit
    // click. OnFunction is bound per card type because each answers to a different code.
    QXTriggerDelegate::Register<VisitPageBase>("OnTogglePress", &VisitPageBase::OnTogglePress);
    QXTriggerDelegate::Register<VisitCard>("UpdateVisitNumber", &VisitCard::UpdateVisitNumber);
    QXTriggerDelegate::Register<VisitItem>("OnFunction", &VisitItem::OnFunction);
    QXTriggerDelegate::Register<WardItem>("OnFunction", &WardItem::OnFunction);
    // Message handlers are a code table that outlives each test: once per process.
    static bool messages = false;
    // Type and trigger registrations above run on each call. Another message handler belongs below
    // this check, an ordinary registration above it.
    if (messages) return;
    messages = true;
    RegisterLoadFinish<VisitPageBase>();
}

}  // namespace qx::features::army
