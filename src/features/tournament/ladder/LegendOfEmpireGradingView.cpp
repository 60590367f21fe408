/*
 * Runs the ladder screen as a loop of requests and responses: Send asks the server, and _OnInit
 * sorts the answer by its type. The list of ladders leads to a page, the page to its layers, the
 * layers to a selected menu item, and that item's click to the seats BindCards shows. CurrentPage
 * is static and goes out with each request, so it must be set before Send. The side panels are
 * loaded on first use and then reused. Work that finishes later holds a Ref to its owner and tests
 * it before touching members.
 */
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"

#include <algorithm>
#include <utility>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/ladder/LegendOfEmpireGradingPanels.h"
#include "features/tournament/ladder/LegendOfEmpireGradingResultPanel.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "protocol/PlayerLadderInfo.h"
#include "protocol/QX8_CrossServiceLadderResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/embattle/EmbattleMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
// Red serves two ends: a full layer's label in the menu, and the tag on a seat that is not the
// player's own. White is for the player's own tag.
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
// Mounts and rate labels run in parallel, ten apart: resource 0 uses 80 and 90, resource 2 uses 82
// and 92. OnChallengeOutcome reads label 90 back, so moving these numbers changes what it
// compares.
constexpr int32_t kCellMount = 80, kRateText = 90, kRateSuffix = 6190;
constexpr int32_t kChildGeneralType = 1;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The search resumes after the inserted text, not at it, so a replacement that itself contains the
// searched character is not expanded again and the loop ends.
std::string Replace(std::string text, char from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, 1, to);
    return text;
}

// Makes a new map, since a site is a shared pointer and plain assignment would leave two holders
// editing one formation. A null site stays null, which callers use to tell "no site" from an empty
// one.
EmbattleSite Copy(const EmbattleSite& site) {
    return site ? std::make_shared<OrderedMap<int32_t, int32_t>>(*site) : EmbattleSite();
}
}  // namespace

// ---- produced resources

namespace {
// The produced resources under cell mounts 80 + i with their rates at 90 + i.
template <class Owner>
void FillOutPutRes(Owner& owner, std::vector<Ref<ItemData6>>& cells, const ladder::Resources& list,
                   float scale) {
    // Without a list the labels and cells keep what they showed before.
    auto table = owner.RefData();
    if (!table || !list) return;
    // The vector only grows here, so an index taken by a load still under way stays valid when a
    // later fill brings a shorter list.
    cells.resize(std::max(cells.size(), list->size()));
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& res = (*list)[i];
        const int32_t mount = kCellMount + static_cast<int32_t>(i);
        // The rate is written before the mount is checked, so a table without that mount still
        // gets its text. A null resource counts as 0.
        Ext::SetText(
            *table, kRateText + static_cast<int32_t>(i),
            Utils::GetValString(res ? res->get_Num() : 0, 99999) + "/" + Text(kRateSuffix));
        if (!table->Exist(mount)) continue;
        // A cell that has already loaded is only given the new resource; position, scale and click
        // handler were set when it arrived.
        if (cells[i]) {
            cells[i]->SetResponse(res);
            continue;
        }
        // The pointer is to the vector, not to its element: a later resize may move the elements,
        // while the vector stays put as long as its owner lives. That is why the callback tests
        // self before it uses slots.
        auto* slots = &cells;
        Ref<Owner> self(&owner);
        Ext::InstantiatePoolUnit<ItemData6>(
            *table, mount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(Ref<ItemData6>)>(
                [self, slots, i, res, scale](const Ref<ItemData6>& cell) {
                    if (!cell || !self) return;
                    // A second fill while this cell loaded: keep the first cell only.
                    if ((*slots)[i]) {
                        engine::Destroy(Ref<engine::Object>(&cell->gameObject()));
                        return;
                    }
                    cell->transform().set_localPosition(engine::Vector3());
                    cell->SetMode(ItemData6::Mode::Simple);
                    // The whole cell, its tap area too: at full size that area lies over the
                    // card's challenge button.
                    cell->transform().set_localScale({scale, scale, 1});
                    cell->SetClickEvent(
                        ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                    cell->SetResponse(res);
                    (*slots)[i] = cell;
                }));
    }
}

}  // namespace

// ---- a layer of the menu

void LegendOfEmpireGradingMenuItem::Init(const std::shared_ptr<ladder::LayerButton>& layer) {
    // Resp is stored before the table is checked, because the view finds menu items by Resp->Id
    // even when nothing could be drawn.
    Resp = layer;
    auto table = RefData();
    if (!table || !layer) return;
    if (auto label = table->GetEngineElement<widgets::Label>(kLabel, false)) {
        // The label's own colour is read once, before the first recolouring. Reading it on each
        // Init would take the red of a full layer for the normal colour, and an item bound again
        // to a layer with room could not go back.
        if (!haveColour_) {
            colour_ = label->color();
            haveColour_ = true;
        }
        label->set_color(layer->IsFull ? kRed : colour_);
        if (label->text() != layer->Name) label->set_text(layer->Name);
    }
}

// Selects the item from code. If its toggle is already on, the click is handled here directly, as
// the item may be chosen again to reload its seats; in both cases the trigger's own handlers are
// then run.
void LegendOfEmpireGradingMenuItem::OnSelectButton() {
    auto trigger = gameObject().GetComponent<QXUIEventTrigger>();
    if (!trigger) return;
    if (trigger->ToggleValue()) {
        // NoSendEvent swallows one click and is cleared by doing so. QuietSelect sets it just
        // before it calls this method.
        if (NoSendEvent)
            NoSendEvent = false;
        else if (OnClickItem)
            OnClickItem(*this);
    }
    trigger->HandleTriggers(true, true);
}

// The trigger's entry for a tap. It honours the same one-time flag as OnSelectButton, so a quiet
// selection is swallowed whichever of the two is reached first.
void LegendOfEmpireGradingMenuItem::OnFunction() {
    if (NoSendEvent) {
        NoSendEvent = false;
        return;
    }
    if (OnClickItem) OnClickItem(*this);
}

// ---- a seat

bool LegendOfEmpireGradingCardItem::Mine() const {
    // An empty seat has user id 0, so the zero test keeps it from counting as the player's own
    // should the local id be 0 too.
    return Resp && Resp->get_User_id() != 0 && Resp->get_User_id() == QXUserInfo::GameUserId();
}

// Binds one seat and may run again on a card that showed another one, so both sides of each pair
// of nodes are set each time: portrait or no portrait, held or empty.
void LegendOfEmpireGradingCardItem::Init(const std::shared_ptr<msg::PlayerLadderInfo>& seat) {
    Resp = seat;
    auto table = RefData();
    if (!table || !seat) return;
    gameObject().set_name("LadderSeat" + std::to_string(seat->get_Ranking_id()));
    // The tag is hidden first because a reused card may still carry the one of its former seat.
    // BindCards turns the right tags on once the whole list is bound.
    ShowTag(false);
    FillOutPutRes(seat->get_ResourceList());
    const int32_t icon = seat->get_Icon();
    Ext::SetVisiable(*table, kNoPortrait, icon == 0);
    Ext::SetVisiable(*table, kPortrait, icon != 0);
    if (icon != 0)
        Ext::SetTexture(*table, kPortrait, icon, QXLResType::TextureRoleHalfImage, nullptr, 50);
    const bool held = seat->get_User_id() != 0;
    Ext::SetVisiable(*table, kHeld, held);
    Ext::SetVisiable(*table, kEmpty, !held);
    // A holder's name is the player's own text: no markup of theirs, "#" breaks the line.
    Ext::SetText(*table, kName,
                 held ? Replace(widgets::EscapeMarkup(seat->get_UserName().value_or(std::string())),
                                '#', "\n")
                      : "[00FF00]" + Text(kEmptyName) + "[-]");
    Ext::SetText(*table, kPower,
                 Text(kPowerText) + (held ? Utils::GetValString(seat->get_Fighting_long(), 99999)
                                          : Text(kNoPowerText)));
    Ext::SetSpriteName(*table, kTrait,
                       ConstDict::Instance().GetI32DictValue(kTraits, seat->get_Trait(), 0));
}

void LegendOfEmpireGradingCardItem::ShowTag(bool on) {
    auto table = RefData();
    if (!table) return;
    // The colour is set even when the tag is being hidden, the text only when it is shown. Entry 0
    // of the tag texts is for the player's own seat and entry 1 for another player's.
    if (Resp) Ext::SetColor(*table, kTag, Mine() ? kWhite : kRed);
    Ext::SetVisiable(*table, kTag, on);
    if (on)
        if (const auto* text = ConstDict::Instance().GetStringDictValue(kTagTexts, Mine() ? 0 : 1))
            Ext::SetText(*table, kTagText, *text);
}

void LegendOfEmpireGradingCardItem::FillOutPutRes(const ladder::Resources& list) {
    // The qualified name picks the shared template above; unqualified, the call would find this
    // method itself.
    tournament::FillOutPutRes(*this, cells, list, kCellScale);
}

void LegendOfEmpireGradingCardItem::OnFunction(int32_t code) {
    if (!Resp) return;
    // Code 101 needs a holder whose details can be opened. Code 100 has no such test, so an empty
    // seat can be challenged as well.
    if (code == 101 && Resp->get_User_id() != 0)
        Utils::OpenPlayerInfoView(Resp->get_User_id(), true);
    else if (code == 100 && OnChallenge)
        OnChallenge(*this);
}

// ---- the layer overview

void LegendOfEmpireGradingPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kOpen, false, true);
}

// Fills the overview with the same item type as the view's own menu, but with other items: a click
// here is passed on to the view, which then looks up its own item for that layer.
void LegendOfEmpireGradingPanel::Init(
    const std::vector<std::shared_ptr<ladder::LayerButton>>& layers) {
    using Layer = std::shared_ptr<ladder::LayerButton>;
    Ref<LegendOfEmpireGradingPanel> self(this);
    Ext::UpdateListRef<LegendOfEmpireGradingMenuItem, Layer>(
        *this, kGrid, kItem, legendOfEmpireGradingMenuItems, layers,
        Ext::SetMethod<LegendOfEmpireGradingMenuItem, Layer>(
            [self](const Ref<LegendOfEmpireGradingMenuItem>& item, const Layer& layer) {
                if (!item) return;
                // The handler is replaced on each binding and captures only the panel, so a reused
                // item holds no link to an earlier layer.
                item->OnClickItem = [self](LegendOfEmpireGradingMenuItem& it) {
                    if (self) self->OnClickMenuItem(it);
                };
                item->Init(layer);
            }),
        nullptr, nullptr, true);
}

// The handler runs before the panel begins to close. With no handler set, the tap does nothing and
// the panel stays open.
void LegendOfEmpireGradingPanel::OnClickMenuItem(LegendOfEmpireGradingMenuItem& item) {
    if (!OnClickItem) return;
    OnClickItem(item);
    OnClose();
}

void LegendOfEmpireGradingPanel::OnClose() {
    auto table = RefData();
    if (!table) return;
    Ref<LegendOfEmpireGradingPanel> self(this);
    // The object is switched off only when the closing animation ends; doing it at once would cut
    // the animation short. It is not destroyed, so the view can show the same panel again.
    Ext::StartAnimation(*table, kClose, false, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

// ---- the screen

template <class Panel>
void LegendOfEmpireGradingView::LoadPanel(int32_t templateId, bool& loading,
                                          std::function<void(Ref<Panel>)> ready) {
    // One flag per panel kind stops a second tap from starting another load while the first is
    // under way. The flag is cleared as the panel arrives, before ready stores it.
    auto table = RefData();
    if (!table || loading) return;
    loading = true;
    // The flag is a member of the view, so this pointer is good only while the view lives. The
    // callback therefore writes through it after the self test, not before.
    bool* flag = &loading;
    Ref<LegendOfEmpireGradingView> self(this);
    Ext::InstantiatePoolUnit<Panel>(
        *table, kMount, templateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<Panel>)>([self, flag, ready](const Ref<Panel>& panel) {
            if (!panel) return;
            if (!self) {
                // The view was closed during the load, so nobody would own the panel that has just
                // been made.
                engine::Destroy(Ref<engine::Object>(&panel->gameObject()));
                return;
            }
            *flag = false;
            panel->transform().set_localPosition(engine::Vector3());
            // The view is known to exist at this point, which is why the ready callbacks use self
            // without a test. Handlers they leave on the panel run later and must test it again.
            ready(panel);
        }));
}

// The chosen ladder, with -1 for none yet. It is static because the static helpers, Send among
// them, read it without a view at hand.
int32_t LegendOfEmpireGradingView::CurrentPage = -1;

// Only ladder 2 has an entry. GetFightType gives 1 for it and 0 for the others, and also 0 while
// no ladder is chosen.
const std::map<int32_t, int32_t>& LegendOfEmpireGradingView::TypeDict() {
    static const std::map<int32_t, int32_t> dict = {{2, kChildGeneralType}};
    return dict;
}

// Must list the same ladders as TypeDict, or a formation screen would open with a general type
// meant for the other screen. Ladders not listed use the generals' screen.
const std::map<int32_t, int32_t>& LegendOfEmpireGradingView::TypeEmbattleViewDict() {
    static const std::map<int32_t, int32_t> dict = {{2, FormationPanelSetup::ChildrenScreenId}};
    return dict;
}

int32_t LegendOfEmpireGradingView::GetFightType() {
    const auto it = TypeDict().find(CurrentPage);
    return it == TypeDict().end() ? 0 : it->second;
}

int32_t LegendOfEmpireGradingView::GetEmbattleViewId() {
    const auto it = TypeEmbattleViewDict().find(CurrentPage);
    return it == TypeEmbattleViewDict().end() ? FormationPanelSetup::GeneralsScreenId : it->second;
}

// Each request carries the current ladder, narrowed to eight bits, so a page change has to set
// CurrentPage before it calls this.
void LegendOfEmpireGradingView::Send(int8_t op, int32_t layer, int32_t rankingId, int32_t userId,
                                     int64_t fightId) {
    RequestFactory::SendQX8_CrossServiceLadderRequest(op, layer, rankingId, userId, std::string(),
                                                      fightId, static_cast<int8_t>(CurrentPage));
}

void LegendOfEmpireGradingView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<LegendOfEmpireGradingView> self(this);
    // InvokeRepeating and CancelInvoke find the two ticks by these keys, so they are registered
    // before a response can start a timer.
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
    RegisterInvokable(kTick1, [self] {
        if (self) self->TickTime1();
    });
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kTabBar, false);
    // Highest seat first; a card without its seat compares equal.
    Ext::SetCustomSort(*table, kCards, [](const engine::Transform& a, const engine::Transform& b) {
        auto seat = [](const engine::Transform& t) -> int32_t {
            auto card = t.gameObject().GetComponent<LegendOfEmpireGradingCardItem>();
            return card && card->Resp ? card->Resp->get_Ranking_id() : 0;
        };
        return seat(a) > seat(b);
    });
}

void LegendOfEmpireGradingView::_OnDestroy() {
    // The static outlives the screen. If it kept its value, ChoosePage would take the same tab on
    // the next opening for the current one and return without asking for its layers.
    CurrentPage = -1;
    QXSceneViewer::_OnDestroy();
}

// Handles each server response by its type. Answers meant for a side panel are dropped while that
// panel is not loaded.
void LegendOfEmpireGradingView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto record = QXThriftData();
    if (!record) return;
    const auto& r = *record;
    // The own layer and the shop target are taken from whichever response carries them, before the
    // switch, because GotoMyLayer and button 101 need them later. A field that was not sent leaves
    // the old value alone.
    if (r.__isset.myLayerNum) myLayer = r.get_MyLayerNum();
    if (r.__isset.shopCmdGoTo) cmdGoto = r.get_ShopCmdGoTo().value_or(std::string());
    switch (r.get_RespType()) {
        case Layers:
            // The player may have changed tabs since asking. An answer for another ladder would
            // otherwise fill the menu under the wrong tab.
            if (r.get_LadderType() == CurrentPage) OnLayers();
            break;
        case Challenge:
            OnChallengeOutcome();
            break;
        case Ranking:
            if (legendOfEmpireGradingRankPanel) {
                legendOfEmpireGradingRankPanel->SetTime(r.get_CountDown(), r.get_Award_state());
                legendOfEmpireGradingRankPanel->Init(r.get_LadderRankingList());
            }
            break;
        case ClaimAward:
            if (legendOfEmpireGradingRankPanel)
                legendOfEmpireGradingRankPanel->SetTime(r.get_CountDown(), r.get_Award_state());
            break;
        case Records:
            if (legendOfEmpireGradingRecordPanel)
                legendOfEmpireGradingRecordPanel->Init(r.get_FightRecordList());
            break;
        case Button105:
            // The response already holds the seats, so the layer is selected quietly; an ordinary
            // selection would send ChooseLayer for the same list again. If the menu has no such
            // layer, the cards are left as they are.
            if (QuietSelect(r.get_LayerNum()) && r.get_PlayerLadderInfoList()) BindCards(Finish::A);
            break;
        case Revenge:
            // The record panel is closed first so that the cards, with the opponent tagged as well
            // under Finish::B, can be seen.
            if (legendOfEmpireGradingRecordPanel) legendOfEmpireGradingRecordPanel->OnClose();
            if (QuietSelect(r.get_LayerNum()) && r.get_PlayerLadderInfoList()) BindCards(Finish::B);
            break;
        case ChooseLayer:
            if (r.get_PlayerLadderInfoList()) BindCards(Finish::C);
            break;
        case Overview:
            if (legendOfEmpireGradingPanel) OnOverview();
            break;
        case LadderList:
            OnLadderList();
            break;
        default:
            break;
    }
}

void LegendOfEmpireGradingView::ShowBanner(int32_t type) {
    auto table = RefData();
    if (!table) return;
    // A ladder the map names no banner for shows none, not an empty frame.
    const int32_t banner = ConstDict::Instance().GetI32DictValue(kBanners, type, 0);
    Ext::SetVisiable(*table, kBanner, banner > 0);
    if (banner > 0)
        Ext::SetTexture(*table, kBanner, banner, QXLResType::TextureUIImage, nullptr, 50);
}

// Gives each guided button an id of its own per ladder: ladder 2 adds 20 to the base and element
// id. It reads CurrentPage, so it must run after the page is set.
void LegendOfEmpireGradingView::SetGuides() {
    auto table = RefData();
    if (!table) return;
    for (int32_t id = kFirstGuided; id <= kLastGuided; ++id)
        if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(id, false))
            trigger->SetGuid(kGuideBase + id + 10 * CurrentPage);
}

void LegendOfEmpireGradingView::OnLadderList() {
    const auto& r = *QXThriftData();
    auto table = RefData();
    if (!table) return;
    const int32_t type = r.get_LadderType();
    ShowBanner(type);
    const auto& list = r.get_LadderList();
    if (!list) return;
    // A single ladder needs no tabs: the page is set here and its layers are requested directly.
    // With several, ChoosePage does both when a tab is picked.
    if (list->size() == 1) {
        CurrentPage = type;
        Ext::SetVisiable(*table, kTabBar, false);
        SetGuides();
        Send(Layers);
        return;
    }
    if (list->empty()) return;
    Ext::SetVisiable(*table, kTabBar, true);
    std::vector<std::string> names = *list;
    // The bar always shows at least CURRENTMAXCOUNT tabs. The ones added here have empty names and
    // become blank, disabled tabs.
    if (names.size() < static_cast<size_t>(CURRENTMAXCOUNT)) names.resize(CURRENTMAXCOUNT);
    const int32_t last = static_cast<int32_t>(names.size()) - 1;
    struct Tab {
        int32_t index;
        std::string name;
    };
    std::vector<Tab> tabs;
    for (int32_t i = 0; i <= last; ++i) tabs.push_back({i, names[i]});
    Ref<LegendOfEmpireGradingView> self(this);
    Ext::UpdateListRef<EmptyItem, Tab>(
        *table, kTabs, kTabTemplate, pageBtns, tabs,
        Ext::SetMethod<EmptyItem, Tab>([self, last](const Ref<EmptyItem>& tab, const Tab& t) {
            if (!tab) return;
            tab->Index = t.index;
            // Tabs have three shapes: 0 for the first, 2 for the last and 1 for those between.
            // With four tabs, indices 0 to 3 give 0, 1, 1 and 2.
            const int32_t place = t.index == 0 ? 0 : t.index == last ? 2 : 1;
            auto tt = tab->RefData();
            if (tt)
                for (int32_t node : {10, 11, 12, 20, 21, 22, 30, 31, 32})
                    Ext::SetVisiable(*tt, node, false);
            tab->SetChildNodeVisiable(20 + place);
            const bool blank = t.name.empty();
            // Named tabs use nodes 10 to 12 and blank ones 30 to 32, each beside one of 20 to 22.
            // A blank last tab thus takes 22 and 32.
            tab->SetChildNodeVisiable((blank ? 30 : 10) + place);
            tab->DisableButtonCollider(blank);
            tab->SetTriggerFunctionID(kTabGuideBase + t.index + 1);
            tab->SetButtonText(t.name);
            // The empty action also clears the one a reused tab had when it was named.
            if (blank)
                tab->SetAction(Callback<void(int32_t)>(nullptr));
            else
                tab->SetAction(Callback<void(int32_t)>([self](int32_t index) {
                    if (self) self->ChoosePage(index);
                }));
        }),
        Ext::OnFinish([self, type] {
            if (!self) return;
            for (auto& tab : self->pageBtns)
                if (tab && tab->gameObject().activeSelf() && tab->Index == type) {
                    tab->OnToggleClick();
                    return;
                }
        }),
        nullptr, true);
}

void LegendOfEmpireGradingView::ChoosePage(int32_t index) {
    // Choosing the current tab again sends nothing, so the seats and timers on screen stay.
    if (index == CurrentPage) return;
    auto table = RefData();
    if (!table) return;
    // The change animation is skipped for the first page, when there is nothing to change from.
    if (CurrentPage != -1) Ext::StartAnimation(*table, kTabTween, false, true);
    // The page is set before the two calls that read it: SetGuides for its ids and Send for the
    // ladder it names.
    CurrentPage = index;
    SetGuides();
    ShowBanner(index);
    Send(Layers);
}

// Reads the title from the tab's element 2. The result is empty when no tab matches, as when a
// lone ladder built no tabs.
std::string LegendOfEmpireGradingView::GetPageTitle() {
    for (auto& tab : pageBtns)
        if (tab && tab->Index == CurrentPage)
            if (auto t = tab->RefData()) return Ext::GetText(*t, 2);
    return std::string();
}

void LegendOfEmpireGradingView::OnLayers() {
    const auto& r = *QXThriftData();
    // Kept for OnOverview, whose response gives only the seats taken per layer and needs this
    // limit to tell which layers are full.
    _layerMaxMember = r.get_MaxPlayerNum();
    layerButtons.clear();
    // Layers are numbered from 1, and these ids are what ChooseLayer sends and what GotoMyLayer
    // compares with myLayer.
    for (int32_t layer = 1; layer <= r.get_TatolLayerNum(); ++layer) {
        auto b = std::make_shared<LayerButton>();
        b->Id = layer;
        b->Name = Format(Text(kLayerText), layer);
        layerButtons.push_back(b);
    }
    using Layer = std::shared_ptr<LayerButton>;
    Ref<LegendOfEmpireGradingView> self(this);
    Ext::UpdateListRef<LegendOfEmpireGradingMenuItem, Layer>(
        *this, kMenu, kMenuTemplate, legendOfEmpireGradingMenuItems, layerButtons,
        Ext::SetMethod<LegendOfEmpireGradingMenuItem, Layer>(
            [self](const Ref<LegendOfEmpireGradingMenuItem>& item, const Layer& layer) {
                if (!item) return;
                item->OnClickItem = [self](LegendOfEmpireGradingMenuItem& it) {
                    if (self) self->OnMenuItemClick(it);
                };
                item->Init(layer);
            }),
        Ext::OnFinish([self] {
            if (!self) return;
            if (auto t = self->RefData()) Ext::Reposition(*t, kMenu, true, true);
            // Selection waits for the finished list and its layout, as it looks through the items
            // and may scroll to one. The item's click then asks for the seats.
            self->GotoMyLayer();
        }));
    // Fields missing from the response become -1, which clears the countdown and shows the output
    // clock at zero.
    SetCountDownTime(r.__isset.countDown ? r.get_CountDown() : -1);
    FillMineData(r.get_MyLayerNum(), r.get_ChallengeNum(),
                 r.__isset.duration ? r.get_Duration() : -1, r.get_ResourceList());
}

// Selects the player's layer or, if it is not in the menu, layer 1. Inactive items are passed over
// because they are leftovers of a longer list.
void LegendOfEmpireGradingView::GotoMyLayer() {
    Ref<LegendOfEmpireGradingMenuItem> first;
    for (auto& item : legendOfEmpireGradingMenuItems) {
        if (!item || !item->Resp || !item->gameObject().activeSelf()) continue;
        if (item->Resp->Id == myLayer) {
            item->OnSelectButton();
            return;
        }
        if (item->Resp->Id == 1) first = item;
    }
    if (first) first->OnSelectButton();
}

void LegendOfEmpireGradingView::CentreOn(LegendOfEmpireGradingMenuItem& item) {
    auto table = RefData();
    if (!table) return;
    auto panel = table->ProbeEngineElement<widgets::Panel>(kMenuScroll);
    auto sv = table->ProbeEngineElement<widgets::ScrollView>(kMenuScroll);
    Ref<LegendOfEmpireGradingMenuItem> current(&item);
    if (panel && sv && Utils::ScrollViewDragLimit(&legendOfEmpireGradingMenuItems, current, panel))
        UIScrollViewExtend::ItemSpringMove(*sv, item.transform(), true, 6.0f);
}

// The usual end of a menu click: it asks for the layer's seats, which come back as a ChooseLayer
// response and are bound with Finish::C.
void LegendOfEmpireGradingView::OnMenuItemClick(LegendOfEmpireGradingMenuItem& item) {
    currentMenu = Ref<LegendOfEmpireGradingMenuItem>(&item);
    CentreOn(item);
    if (item.Resp) Send(ChooseLayer, item.Resp->Id);
}

// Selects a layer without requesting it. The false result matters to callers, which bind the cards
// only if the layer was found.
bool LegendOfEmpireGradingView::QuietSelect(int32_t layer) {
    for (auto& item : legendOfEmpireGradingMenuItems) {
        if (!item || !item->Resp || item->Resp->Id != layer) continue;
        // The flag must be set before the selection, which uses it up. As the click is swallowed,
        // OnMenuItemClick does not run, so the current item and the scrolling are handled here.
        item->NoSendEvent = true;
        item->OnSelectButton();
        currentMenu = item;
        CentreOn(*item);
        return true;
    }
    return false;
}

// A tap in the overview is turned into a selection of the menu's own item for the same layer, so
// the highlight, the scrolling and the request follow as for a direct tap.
void LegendOfEmpireGradingView::OnInnerMenuItemClick(LegendOfEmpireGradingMenuItem& item) {
    if (!item.Resp) return;
    for (auto& own : legendOfEmpireGradingMenuItems)
        if (own && own->Resp && own->Resp->Id == item.Resp->Id) {
            own->OnSelectButton();
            return;
        }
}

void LegendOfEmpireGradingView::BindCards(Finish step) {
    const auto record = QXThriftData();
    if (!record || !record->get_PlayerLadderInfoList()) return;
    // Taken now because the finish callback may run after another response has replaced this one.
    const int32_t target = record->get_Target_user_id();
    Ref<LegendOfEmpireGradingView> self(this);
    Ext::UpdateListRef<LegendOfEmpireGradingCardItem, Seat>(
        *this, kCards, kCardTemplate, legendOfEmpireGradingCardItems,
        *record->get_PlayerLadderInfoList(),
        Ext::SetMethod<LegendOfEmpireGradingCardItem, Seat>(
            [self](const Ref<LegendOfEmpireGradingCardItem>& card, const Seat& seat) {
                if (!card) return;
                card->OnChallenge = [self](LegendOfEmpireGradingCardItem& c) {
                    if (self) self->StartChallenge(c);
                };
                card->Init(seat);
            }),
        Ext::OnFinish([self, step, target] {
            if (!self) return;
            // Sorting depends on each card's Resp, so the layout is redone only after all seats
            // are bound.
            if (auto t = self->RefData()) Ext::Reposition(*t, kCards, true, true);
            for (auto& card : self->legendOfEmpireGradingCardItems) {
                if (!card || !card->Resp || !card->gameObject().activeSelf()) continue;
                const bool mine = card->Mine();
                // With C just the player's own seat is tagged. A does the same, and B also tags
                // the target of the revenge. A and B need not hide tags, since Init has already
                // hidden them.
                if (step == Finish::C)
                    card->ShowTag(mine);
                else if (mine || (step == Finish::B && card->Resp->get_User_id() == target))
                    card->ShowTag(true);
            }
        }));
}

// Runs only when the panel exists; the caller has checked both it and the response.
void LegendOfEmpireGradingView::OnOverview() {
    const auto& r = *QXThriftData();
    if (const auto& taken = r.get_LayerPlayerNumMap())
        for (const auto& [layer, seats] : *taken)
            for (auto& b : layerButtons)
                if (b && b->Id == layer) b->IsFull = seats == _layerMaxMember;
    legendOfEmpireGradingPanel->gameObject().SetActive(true);
    legendOfEmpireGradingPanel->Init(layerButtons);
}

// Refreshes the player's summary, shows the fight result for certain states and rebinds the seats
// in every case.
void LegendOfEmpireGradingView::OnChallengeOutcome() {
    const auto record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    const auto& r = *record;
    constexpr int32_t kFirstRate = 90;
    // The first rate label must be read before FillMineData overwrites it. That text and the one
    // read afterwards give the result panel its output before and after the fight.
    const std::string oldText = Ext::GetText(*table, kFirstRate);
    // Here a missing layer leaves the shown one, and a missing duration becomes -2 so that the
    // running output clock goes on undisturbed.
    FillMineData(r.__isset.myLayerNum ? r.get_MyLayerNum() : -1, r.get_ChallengeNum(),
                 r.__isset.duration ? r.get_Duration() : -2, r.get_ResourceList());
    const std::string newText = Ext::GetText(*table, kFirstRate);
    const int8_t state = r.get_State();
    // Only states 11 to 13 and 21 to 23 open the result panel. State 14, for one, goes straight on
    // to the cards.
    const bool shown = (state >= 11 && state <= 13) || (state >= 21 && state <= 23);
    if (shown) {
        // The response and both texts are captured by value because the panel may still have to
        // load. By then QXThriftData could return a later response.
        auto show = [record, state, oldText, newText](LegendOfEmpireGradingResultPanel& panel) {
            panel.gameObject().SetActive(true);
            panel.Init(state, record->get_PlayerLadderInfo(), record->get_Fight_id(),
                       record->get_GeneralList());
            panel.ShowTip(state, oldText, newText);
        };
        if (legendOfEmpireGradingResultPanel) {
            show(*legendOfEmpireGradingResultPanel);
        } else {
            Ref<LegendOfEmpireGradingView> self(this);
            LoadPanel<LegendOfEmpireGradingResultPanel>(
                LegendOfEmpireGradingResultPanel::TemplateId, loadingResult_,
                [self, show](const Ref<LegendOfEmpireGradingResultPanel>& panel) {
                    self->legendOfEmpireGradingResultPanel = panel;
                    show(*panel);
                });
        }
    }
    BindCards(Finish::A);
}

// ---- own summary and timers

void LegendOfEmpireGradingView::FillMineData(int32_t layer, int32_t challenges, int32_t duration,
                                             const ladder::Resources& resources) {
    auto table = RefData();
    if (!table) return;
    if (layer != -1) Ext::SetText(*table, kOwnLayer, Format(Text(kLayerText), layer));
    Ext::SetText(*table, kChallenges, Format(Text(kChallengeText), challenges));
    tournament::FillOutPutRes(*this, summaryCells, resources, kSummaryScale);
    if (duration == -2) return;
    // The old tick is cancelled before a new one starts; two running at once would count two
    // seconds for each one that passes.
    CancelInvoke(kTick);
    if (duration == -1) {
        Ext::SetText(*table, kOutput, Utils::GetTimeHHMMSS(0, true, 1, false));
        return;
    }
    outPutTime = duration;
    InvokeRepeating(kTick, 0.f, 1.f);
}

// Counts up and draws before adding, so a duration of 10 is shown as 10 on the first tick and 11 a
// second later.
void LegendOfEmpireGradingView::TickTime() {
    if (auto table = RefData())
        Ext::SetText(*table, kOutput, Utils::GetTimeHHMMSS(outPutTime, true, 365, true));
    ++outPutTime;
}

void LegendOfEmpireGradingView::SetCountDownTime(int32_t t) {
    CancelInvoke(kTick1);
    if (t == -1) {
        if (auto table = RefData()) Ext::SetText(*table, kCountdown, std::string());
        return;
    }
    countDownTime = t;
    InvokeRepeating(kTick1, 0.f, 1.f);
}

// Counts down and draws before subtracting. From 3 it draws 3, 2 and 1, then the counter reaches 0
// and the tick cancels itself. From 0 it draws once and stops.
void LegendOfEmpireGradingView::TickTime1() {
    if (auto table = RefData())
        Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(countDownTime, true, 1, false));
    if (--countDownTime < 1) CancelInvoke(kTick1);
}

// ---- buttons

void LegendOfEmpireGradingView::OnFunction(int32_t code) {
    // Buttons do nothing until a first response has arrived.
    if (!QXThriftData()) return;
    auto table = RefData();
    if (!table) return;
    Ref<LegendOfEmpireGradingView> self(this);
    switch (code) {
        case 100:
            if (legendOfEmpireGradingPanel) {
                Send(Overview);
                break;
            }
            LoadPanel<LegendOfEmpireGradingPanel>(
                LegendOfEmpireGradingPanel::TemplateId, loadingOverview_,
                [self](const Ref<LegendOfEmpireGradingPanel>& panel) {
                    self->legendOfEmpireGradingPanel = panel;
                    // The overview stays hidden after loading, since its layers are not marked
                    // yet; OnOverview shows it when the counts arrive.
                    panel->gameObject().SetActive(false);
                    // Set once, as the panel is kept. Later taps on button 100 only send the
                    // request.
                    panel->OnClickItem = [self](LegendOfEmpireGradingMenuItem& item) {
                        if (self) self->OnInnerMenuItemClick(item);
                    };
                    Send(Overview);
                });
            break;
        case 102:
            if (legendOfEmpireGradingRankPanel) {
                // The title is set on each opening because the kept panel may last have been shown
                // for another ladder.
                legendOfEmpireGradingRankPanel->SetTitle(GetPageTitle());
                legendOfEmpireGradingRankPanel->gameObject().SetActive(true);
                Send(Ranking);
                break;
            }
            LoadPanel<LegendOfEmpireGradingRankPanel>(
                LegendOfEmpireGradingRankPanel::TemplateId, loadingRank_,
                [self](const Ref<LegendOfEmpireGradingRankPanel>& panel) {
                    self->legendOfEmpireGradingRankPanel = panel;
                    panel->SetTitle(self->GetPageTitle());
                    Send(Ranking);
                });
            break;
        case 103:
            if (legendOfEmpireGradingRecordPanel) {
                legendOfEmpireGradingRecordPanel->SetTitle(GetPageTitle());
                legendOfEmpireGradingRecordPanel->gameObject().SetActive(true);
                Send(Records);
                break;
            }
            LoadPanel<LegendOfEmpireGradingRecordPanel>(
                LegendOfEmpireGradingRecordPanel::TemplateId, loadingRecord_,
                [self](const Ref<LegendOfEmpireGradingRecordPanel>& panel) {
                    self->legendOfEmpireGradingRecordPanel = panel;
                    panel->SetTitle(self->GetPageTitle());
                    Send(Records);
                });
            break;
        case 101:
            // The shop's goto comes from the server.
            if (!cmdGoto.empty()) GotoRunner::Goto(cmdGoto, GotoSource::Server, nullptr);
            break;
        case 104:
            OpenDefence();
            break;
        case 105:
            // The answer comes back under the same type, and _OnInit then selects the layer it
            // names.
            Send(Button105);
            break;
        case 106:
            GotoMyLayer();
            break;
        default:
            break;
    }
}

// ---- formations

void LegendOfEmpireGradingView::StartChallenge(LegendOfEmpireGradingCardItem& card) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener || !card.Resp) return;
    // The page and the seat's ids are copied because the card may be bound to another seat before
    // the player confirms.
    const int32_t page = CurrentPage;
    const int32_t rankingId = card.Resp->get_Ranking_id(), userId = card.Resp->get_User_id();
    FormationPanelSetup setup;
    setup.screenId = GetEmbattleViewId();
    setup.embattlePageIndex = page;
    setup.generalType = GetFightType();
    setup.forbiddenGeneralIds =
        EmbattleMgr::Instance().GetSiteAllGeneralExcludeKey(EmbattleType::LadderDefense, page);
    setup.forbiddenWarning = Text(kForbiddenText);
    setup.embattleType = EmbattleType::LadderAttack;
    setup.onSend = [page, rankingId, userId] {
        // After the challenge goes out, the attack formation also becomes this ladder's defence,
        // provided that defence holds no general yet. One site with a non-zero general is enough
        // to leave it untouched.
        Send(Challenge, 0, rankingId, userId);
        auto& mgr = EmbattleMgr::Instance();
        if (auto defence = mgr.GetSite(EmbattleType::LadderDefense, page))
            for (const auto& [site, general] : *defence)
                if (general != 0) return;
        auto attack = mgr.GetSite(EmbattleType::LadderAttack, page);
        if (!attack) return;
        // Only this ladder's page: the other ladders keep their own defences.
        EmbattleSite pages[4];
        for (int32_t k = 0; k < 4; ++k)
            pages[k] = k == page ? Copy(attack) : Copy(mgr.GetSite(EmbattleType::LadderDefense, k));
        for (auto& p : pages)
            if (!p) p = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // The local formations are updated before the request for that formation type is sent.
        mgr.UpdateEmbattleTemp(EmbattleType::LadderDefense, pages[0], pages[1], pages[2], pages[3]);
        mgr.SendRealEmbattleRequest(EmbattleType::LadderDefense);
    };
    opener->Open(std::move(setup));
}

void LegendOfEmpireGradingView::OpenDefence() {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) return;
    const int32_t page = CurrentPage;
    auto& mgr = EmbattleMgr::Instance();
    FormationPanelSetup setup;
    setup.screenId = GetEmbattleViewId();
    setup.embattlePageIndex = page;
    setup.generalType = GetFightType();
    setup.forbiddenGeneralIds = mgr.GetSiteAllGeneralExcludeKey(EmbattleType::LadderDefense, page);
    setup.forbiddenWarning = Text(kForbiddenText);
    setup.embattleType = EmbattleType::LadderDefense;
    // The snapshot is taken before the formation screen opens, while the four defences are still
    // unedited. If ladder 0 has no site, no snapshot is made and leaving restores nothing.
    if (mgr.GetSite(EmbattleType::LadderDefense, 0)) {
        std::vector<EmbattleSite> held;
        for (int32_t k = 0; k < 4; ++k)
            held.push_back(Copy(mgr.GetSite(EmbattleType::LadderDefense, k)));
        setup.onBack = [held](bool isSend, bool isChange) {
            // Edits are undone only when the player leaves with changes that were not sent. The
            // snapshot is copied again on the way back, so later edits cannot reach the held one.
            if (isSend || !isChange) return;
            EmbattleMgr::Instance().UpdateEmbattleTemp(EmbattleType::LadderDefense, Copy(held[0]),
                                                       Copy(held[1]), Copy(held[2]), Copy(held[3]));
        };
    }
    // This only sends the Defence request; the formation itself is not among its arguments.
    setup.onSend = [] { Send(Defence); };
    opener->Open(std::move(setup));
}

// Must run before these types or their triggers are looked up by name. The result panel has a
// register function of its own.
void RegisterLegendOfEmpireGradingView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingView>("LegendOfEmpireGradingView");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingMenuItem>("LegendOfEmpireGradingMenuItem");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingCardItem>("LegendOfEmpireGradingCardItem");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingPanel>("LegendOfEmpireGradingPanel");
    QXTriggerDelegate::Register<LegendOfEmpireGradingView>("OnFunction",
                                                           &LegendOfEmpireGradingView::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireGradingView>("OnClose",
                                                           &LegendOfEmpireGradingView::OnClose);
    QXTriggerDelegate::Register<LegendOfEmpireGradingMenuItem>(
        "OnFunction", &LegendOfEmpireGradingMenuItem::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireGradingCardItem>(
        "OnFunction", &LegendOfEmpireGradingCardItem::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireGradingPanel>("OnClose",
                                                            &LegendOfEmpireGradingPanel::OnClose);
}

}  // namespace qx::features::tournament
