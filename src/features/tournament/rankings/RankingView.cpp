/*
 * Runs the leaderboard screen and the parts that other ranking screens share: tabs, rows, medal
 * and rank change display, and the worship panel. The screen first asks for the types, builds a
 * tab for each and selects the first. A chosen tab shows the players it holds or, having none,
 * requests them; the answer is stored in the matching tab, which then acts as if chosen again. A
 * flag on the tab during that second pass stops an empty answer from causing another request. Tabs
 * and the worship panel are created through callbacks, so these test that the screen still exists.
 * Worship records are shared pointers, so a change made by a panel item is also seen by the board
 * that holds the list.
 */
#include "features/tournament/rankings/RankingView.h"

#include <algorithm>
#include <cstdlib>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "protocol/GoldConsumeRankInfo.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/TopWorshipResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

bool IsOwn(int32_t userId) { return userId == QXUserInfo::GameUserId(); }
}  // namespace

// ---- a type tab

void RankingTypeItem::Init(const TopTypePtr& type) {
    // Stored even when null, so a reused tab drops its former type; ChooseType then returns false
    // for it.
    Response = type;
    // Pooled tabs are told apart by their type (the walks press them by name).
    if (!type) return;
    // Type 5 gives the tab the name RankingType5 and its trigger object RankingTab5.
    gameObject().set_name("RankingType" + std::to_string(type->get_Resp()));
    if (auto table = RefData())
        if (auto toggle = table->GetEngineElementSceneObject(kTrigger))
            toggle->set_name("RankingTab" + std::to_string(type->get_Resp()));
    if (auto table = RefData())
        Ext::SetText(*table, kName, type->get_Type_name().value_or(std::string()));
}

void RankingTypeItem::UpdateData(const TopTypePtr& type) {
    Response = type;
    // Raised only for the length of the callback, which runs synchronously down to ChooseType.
    // Without it an empty answer would send the same request again, and its answer another one.
    answered_ = true;
    if (OnItemClick) OnItemClick(*this);
    answered_ = false;
}

// A press by the player comes this way with answered_ false, so an empty type may be requested.
void RankingTypeItem::OnFunction() {
    if (OnItemClick) OnItemClick(*this);
}

// Selects the tab through its trigger element rather than by calling OnItemClick, so what the
// trigger does on selection happens as well.
void RankingTypeItem::OnSelection() {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger, false))
        trigger->HandleTriggers(true, false);
}

// ---- what rows share

void rankrow::ShowMedal(IQXRefData& table, int32_t element, int32_t rank) {
    // Rank 2 looks up key 2 in the medal map, while rank 5 gives sprite 0 without a lookup. Ranks
    // below 1 also pass the test and go to the dictionary, with 0 as the last argument.
    Ext::SetSpriteName(table, element,
                       rank <= 3 ? ConstDict::Instance().GetI32DictValue(kMedals, rank, 0) : 0);
}

void rankrow::ShowChange(IQXRefData& table, int32_t contrast, const ChangeLook& look) {
    // Either the label or the arrow with its number is visible. All three are set on every call
    // because a recycled row may last have shown the other form.
    const bool labelled = contrast == kNew || contrast == 0;
    Ext::SetVisiable(table, kChangeLabel, labelled);
    Ext::SetVisiable(table, kArrow, !labelled);
    Ext::SetVisiable(table, kChange, !labelled);
    if (labelled) {
        const bool fresh = contrast == kNew;
        Ext::SetText(table, kChangeLabel,
                     ConstDict::Instance().Get(fresh ? kNewText : kUnchangedText));
        Ext::SetGradientColor(table, kChangeLabel, fresh ? look.newTop : look.sameTop,
                              fresh ? look.newBottom : look.sameBottom);
        return;
    }
    // A contrast of 3 shows the up sprite and a green 3, and -2 the down sprite and a red -2. The
    // new-entry mark -1000 is negative too, so it has to be handled above or it would be drawn as
    // a huge fall.
    const bool up = contrast > 0;
    Ext::SetSpriteName(table, kArrow, up ? look.upSprite : look.downSprite);
    // For callers with one arrow direction in their art, the sprite is rotated about z by 90
    // degrees for a rise and -90 for a fall. Both angles are absolute, so a reused row does not
    // add up turns.
    if (look.turned)
        if (auto arrow = table.GetEngineElementTransform(kArrow))
            arrow->set_localEulerAngles(engine::Vector3(0, 0, up ? 90.f : -90.f));
    Ext::SetText(table, kChange, std::to_string(contrast));
    Ext::SetColor(table, kChange, up ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1));
}

// ---- a row

void RankingItem::ShowTitles() {
    auto table = RefData();
    if (!table || !Response) return;
    QXRefDataExtendExtension::SetTitles(*table, Response->get_TitleMap());
}

void RankingItem::Init(const TopPlayerPtr& entry) {
    // Kept before the checks, since RankItemClick opens the player stored here and must follow the
    // row's latest entry.
    Response = entry;
    auto table = RefData();
    if (!table || !entry) return;
    const auto& e = *entry;
    // Player names are the players' own: no markup of theirs.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(e.get_User_name().value_or(std::string())));
    // Both cases set a colour: a recycled row that last showed the user would otherwise keep the
    // user's own colour for someone else.
    Ext::SetColor(*table, kName,
                  IsOwn(e.get_User_id()) ? Utils::GetMineNameColor()
                                         : Utils::GetGameColor(GameColorEnum::DBDBDB));
    rankrow::ShowMedal(*table, kMedal, e.get_Top_id());
    Ext::SetText(*table, kRank, std::to_string(e.get_Top_id()));
    Ext::SetText(*table, kTopName, e.get_Top_name().value_or(std::string()));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, e.get_User_icon());
    Ext::SetText(*table, kExtra, std::string());
    // The true asks ShowChange to turn the arrow, unlike the V2 row, which relies on its sprites
    // alone.
    rankrow::ShowChange(*table, e.get_Contrast(), {kUpArrow, kDownArrow, true, c1, c2, c3, c4});
    ShowTitles();
}

void RankingItem::Init(const std::shared_ptr<msg::GoldConsumeRankInfo>& entry) {
    auto table = RefData();
    if (!table || !entry) return;
    const auto& e = *entry;
    Ext::SetText(*table, kName, widgets::EscapeMarkup(e.get_Name().value_or(std::string())));
    if (IsOwn(e.get_UserId())) Ext::SetColor(*table, kName, Utils::GetMineNameColor());
    rankrow::ShowMedal(*table, kMedal, e.get_Rank());
    // Rank 0 shows the not-ranked text and rank 12 shows 12.
    Ext::SetText(
        *table, kRank,
        e.get_Rank() < 1 ? ConstDict::Instance().Get(kNoRankText) : std::to_string(e.get_Rank()));
    Ext::SetText(*table, kTopName, e.get_Pay_gold() == 0 ? "-" : std::to_string(e.get_Pay_gold()));
}

void RankingItem::ConciseInit(const TopPlayerPtr& entry) {
    Response = entry;
    auto table = RefData();
    if (!table || !entry) return;
    const auto& e = *entry;
    rankrow::ShowMedal(*table, kMedal, e.get_Top_id());
    // Ranks up to 3 leave the text empty because the medal already tells them; rank 4 is the first
    // to be written, through the format text.
    Ext::SetText(*table, kRank,
                 e.get_Top_id() < 4
                     ? std::string()
                     : Format(ConstDict::Instance().Get(kConciseRankText), e.get_Top_id()));
    Ext::SetText(*table, kName, widgets::EscapeMarkup(e.get_User_name().value_or(std::string())));
    // In this form element 8 carries the contrast followed by a unit text, and the arrow and the
    // label are not touched.
    Ext::SetText(*table, kChange,
                 Format("{0}{1}", e.get_Contrast(), ConstDict::Instance().Get(kConciseUnit)));
    // The presence of a resource list decides whether the icon is shown; the list's contents are
    // not read.
    const bool icon = static_cast<bool>(e.get_ResourceList());
    Ext::SetVisiable(*table, kConciseIcon, icon);
    if (icon) Ext::SetSpriteName(*table, kConciseIcon, e.get_User_icon());
    ShowTitles();
}

void RankingItem::OnFunction() {
    if (OnItemClick) OnItemClick(*this);
}

// ---- worship

void WorshipItem::Init(const TopWorshipPtr& record) {
    // Has to come first: it stores the record in Response, from which LoadPlayerModel takes the
    // attributes.
    UpdateData(record);
    LoadPlayerModel();
    auto table = RefData();
    if (!table || !record) return;
    Ext::SetText(*table, kName, widgets::EscapeMarkup(record->get_Name().value_or(std::string())));
    Ext::SetText(*table, kTitle, record->get_Worship_name().value_or(std::string()));
    // One button per leaderboard type, by name for the walks.
    if (auto button = table->GetEngineElementSceneObject(kButton))
        button->set_name("Worship" + std::to_string(record->get_Type()));
}

void WorshipItem::UpdateData(const TopWorshipPtr& record) {
    Response = record;
    auto table = RefData();
    if (!table || !record) return;
    // Any state other than 0 shows the button as disabled. OnFunction calls this again after a
    // worship, so the button and the count follow the record.
    Ext::SetButtonState(
        *table, kButton,
        record->get_State() != 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetText(*table, kCount,
                 "\xEF\xBC\x88" + std::to_string(record->get_Num()) + "\xEF\xBC\x89");
}

// Needs Response and its attribute list; without either, the power text and the card stay as they
// are.
void WorshipItem::LoadPlayerModel() {
    auto table = RefData();
    if (!table || !Response || !Response->get_AttributeList()) return;
    auto& attributes = *Response->get_AttributeList();
    Ext::SetText(
        *table, kPower,
        std::to_string(PlayerData::GetAttributeValue<int64_t>(attributes, kPowerAttribute)));
    if (auto card = table->GetEngineElement<PlayerCharaterCard>(kCard, true))
        card->Init(attributes, false);
}

void WorshipItem::OnFunction(int32_t code) {
    // Other trigger codes are ignored, so only code 100 counts as a worship press.
    if (code != kWorshipCode || !Response) return;
    RequestFactory::SendTopRequest(kWorshipRequest, Response->get_Type());
    if (Response->get_State() != 0) return;
    // The count is raised locally without waiting for the answer: a record with Num 4 and State 0
    // becomes 5 and 1, and a further press leaves it at 5. The record is the one in the board's
    // list, so a panel refilled from that list shows the same state.
    Response->set_Num(Response->get_Num() + 1);
    Response->set_State(1);
    UpdateData(Response);
}

void RankingWorshipView::Init(const TopWorshipList& list) {
    auto table = RefData();
    if (!table || !list) return;
    Ref<RankingWorshipView> self(this);
    int32_t slot = 1;
    for (const auto& entry : *list) {
        // The slots of the layout set the limit: with three slots and five leaders, the last two
        // are not shown.
        if (!table->GetEngineElementTransform(slot)) break;
        // The entry is captured by value, which keeps the record alive until the item is created,
        // even if the list is replaced meanwhile.
        Ext::InstantiatePoolUnit<WorshipItem>(
            *table, slot, WorshipItem::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(Ref<WorshipItem>)>([self, entry](const Ref<WorshipItem>& item) {
                if (!item) return;
                if (!self) {
                    // The panel went away while the item was being created, so nobody would keep
                    // the item and it is destroyed here.
                    engine::Destroy(Ref<engine::Object>(&item->gameObject()));
                    return;
                }
                item->transform().set_localPosition(engine::Vector3());
                item->Init(entry);
                // Remembered so that Hide can find and destroy it.
                self->wItems.push_back(item);
            }));
        ++slot;
    }
}

void RankingWorshipView::Hide() {
    gameObject().SetActive(false);
    // The items are destroyed but the panel itself is only deactivated: OpenWorshipView finds it
    // again, activates it and fills its slots anew.
    for (auto& item : wItems)
        if (item) engine::DestroyImmediate(Ref<engine::Object>(&item->gameObject()));
    wItems.clear();
}

// ---- what both leaderboards share

void rankrow::PrepareList(widgets::WrapList& wrap, int n) {
    QXUtils::SetActiveSafe(engine::Ref<widgets::WrapList>(&wrap), true);
    wrap.SortAlphabetically();
    // An equal minimum and maximum would leave the range unbounded.
    wrap.minIndex = n == 1 ? -1 : 1 - n;
    wrap.maxIndex = 0;
}

void TopBoard::ReadyClear() {
    auto table = RefData();
    if (!table) return;
    // Covers elements 100 to 106; one the layout lacks is skipped.
    for (int32_t k = 0; k < kRows; ++k)
        if (auto go = table->GetEngineElementSceneObject(kFirstRow + k)) go->SetActive(false);
}

void TopBoard::ShowTypes(const msg::TopResponse& record) {
    // Stored before the panel is opened, because OpenWorshipView and its creation callback read
    // the list from this member.
    worships_ = record.get_TopWorshipList();
    // One leader with state 0 is enough to open the panel, which then shows the whole list. Null
    // entries do not count.
    if (worships_ && std::any_of(worships_->begin(), worships_->end(),
                                 [](const TopWorshipPtr& w) { return w && w->get_State() == 0; }))
        OpenWorshipView();
    const auto& types = record.get_Top();
    if (!types) return;
    Ref<TopBoard> self(this);
    Ext::UpdateListPoolUnitRef<RankingTypeItem, TopTypePtr>(
        *this, kTabs, RankingTypeItem::TemplateId, QXLResType::TemplateUIComponent, typeItems,
        *types,
        Ext::SetMethod<RankingTypeItem, TopTypePtr>(
            [self](const Ref<RankingTypeItem>& tab, const TopTypePtr& type) {
                if (!tab) return;
                // The handler is set before Init and so is in place when OnFinish selects the
                // first tab. It calls the virtual TypeButtonClick, through which each screen fills
                // its own list.
                tab->OnItemClick = [self](RankingTypeItem& t) {
                    if (self) self->TypeButtonClick(t);
                };
                tab->Init(type);
            }),
        Ext::OnFinish([self] {
            if (self && !self->typeItems.empty() && self->typeItems.front())
                self->typeItems.front()->OnSelection();
        }));
}

// Matches by the type's number, not by pointer, since the answer is a new object. It replaces the
// tab's stored type, so choosing that tab later shows these players without a request.
bool TopBoard::ShowType(const TopTypePtr& type) {
    if (!type) return false;
    for (auto& tab : typeItems)
        if (tab && tab->Response && tab->Response->get_Resp() == type->get_Resp()) {
            tab->UpdateData(type);
            return true;
        }
    return false;
}

bool TopBoard::ChooseType(RankingTypeItem& tab, int32_t emptyElement) {
    auto table = RefData();
    if (!table || !tab.Response) return false;
    const auto& type = *tab.Response;
    // Written before the check for players, so the text belongs to the chosen type even when its
    // list is empty.
    Ext::SetText(*table, kValue, type.get_Type_value().value_or(std::string()));
    const bool empty = !type.get_Top() || type.get_Top()->empty();
    Ext::SetVisiable(*table, emptyElement, empty);
    if (!empty) return true;
    // Hides the rows of the type shown before; otherwise they would stand under the new tab until
    // an answer comes.
    ReadyClear();
    // The type's own answer shows what it brought, even nothing; only a choice asks.
    if (!tab.Answered()) RequestFactory::SendTopRequest(type.get_Resp(), 0);
    return false;
}

void TopBoard::OpenWorshipView() {
    // A panel created earlier is reused and refilled from the current list instead of being
    // instantiated again.
    if (worshipView) {
        worshipView->gameObject().SetActive(true);
        worshipView->Init(worships_);
        return;
    }
    auto table = RefData();
    // Creation finishes in a callback, so a second call before that would make a second panel; the
    // flag prevents it.
    if (!table || loadingWorship_) return;
    loadingWorship_ = true;
    Ref<TopBoard> self(this);
    Ext::InstantiatePoolUnit<RankingWorshipView>(
        *table, kWorshipMount, RankingWorshipView::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<RankingWorshipView>)>([self](const Ref<RankingWorshipView>& panel) {
            if (!panel) return;
            if (!self) {
                engine::Destroy(Ref<engine::Object>(&panel->gameObject()));
                return;
            }
            self->loadingWorship_ = false;
            self->worshipView = panel;
            panel->transform().set_localPosition(engine::Vector3());
            // Reads the list held when the panel arrives, so an answer received during the load is
            // the one shown.
            panel->Init(self->worships_);
        }));
}

// ---- the leaderboards

void RankingView::_OnAwake() {
    TopBoard::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // Hidden until PrepareList shows it with players bound. MakeRows skips elements that already
    // exist, so a layout with rows of its own keeps them.
    Ext::SetVisiable(*table, kList, false);
    rankrow::MakeRows<RankingItem>(*table, kList, kRowTemplate, kFirstRow, kRows);
}

void RankingView::_OnStart() {
    TopBoard::_OnStart();
    ReadyClear();
    // The answer to this request reaches _OnInit with kTypes and starts the chain of tabs,
    // selection and player requests.
    RequestFactory::SendTopRequest(kTypes, 0);
}

void RankingView::_OnInit() {
    TopBoard::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    if (record->get_RespType() == kTypes)
        ShowTypes(*record);
    else if (record->get_RespType() == kOneType)
        ShowType(record->get_TopTypeResponse());
}

void RankingView::TypeButtonClick(RankingTypeItem& tab) {
    // ChooseType returns true only with a response and a non-empty player list, which makes both
    // dereferences valid.
    if (ChooseType(tab, kEmpty)) InitList(*tab.Response->get_Top());
}

void RankingView::InitList(const std::vector<TopPlayerPtr>& players) {
    auto table = RefData();
    if (!table) return;
    auto wrap = table->GetEngineElement<widgets::WrapList>(kList, false);
    if (!wrap) return;
    const int n = static_cast<int>(players.size());
    Ref<RankingView> self(this);
    rankrow::BindRows<RankingItem>(*table, *wrap, kFirstRow, kRows,
                                   std::make_shared<const std::vector<TopPlayerPtr>>(players),
                                   [self](RankingItem& row, const TopPlayerPtr& player) {
                                       row.OnItemClick = [self](RankingItem& r) {
                                           if (self) self->RankItemClick(r);
                                       };
                                       row.Init(player);
                                   });
    if (auto scroll = table->GetEngineElement<widgets::ScrollView>(kScroll, false)) {
        scroll->ResetPosition();
        wrap->SortAlphabetically();
        scroll->ResetPosition();
    }
    // With no entries the own rank text keeps its previous content.
    if (n < 1) return;
    // Starts as the not-ranked text and is replaced by the number of the user's first entry, so an
    // own rank of 12 puts 12 into the format text.
    std::string own = ConstDict::Instance().Get(kNotRanked);
    for (const auto& p : players)
        if (p && IsOwn(p->get_User_id())) {
            own = std::to_string(p->get_Top_id());
            break;
        }
    Ext::SetText(*table, kOwnRank, Format(ConstDict::Instance().Get(kOwnRankText), own));
}

void RankingView::RankItemClick(RankingItem& row) {
    if (row.Response) Utils::OpenPlayerInfoView(row.Response->get_User_id(), true);
}

// The names are given as strings, separate from the C++ identifiers, so renaming a method here
// does not change the name its trigger is registered under. WorshipItem's handler takes the
// trigger code, while the tab's and the row's take nothing.
void RegisterRankingView() {
    engine::ComponentTypes::RegisterOnce<RankingView>("RankingView");
    engine::ComponentTypes::RegisterOnce<RankingTypeItem>("RankingTypeItem");
    engine::ComponentTypes::RegisterOnce<RankingItem>("RankingItem");
    engine::ComponentTypes::RegisterOnce<RankingWorshipView>("RankingWorshipView");
    engine::ComponentTypes::RegisterOnce<WorshipItem>("WorshipItem");
    QXTriggerDelegate::Register<RankingTypeItem>("OnFunction", &RankingTypeItem::OnFunction);
    QXTriggerDelegate::Register<RankingItem>("OnFunction", &RankingItem::OnFunction);
    QXTriggerDelegate::Register<WorshipItem>("OnFunction", &WorshipItem::OnFunction);
    QXTriggerDelegate::Register<RankingWorshipView>("Hide", &RankingWorshipView::Hide);
    QXTriggerDelegate::Register<RankingView>("OnClose", &RankingView::OnClose);
}

}  // namespace qx::features::tournament
