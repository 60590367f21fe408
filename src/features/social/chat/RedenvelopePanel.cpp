/*
 * Runs the envelope panel: group tabs, the kinds of the selected group, and the screens that a
 * press on a kind opens. Open requests the list, and _OnInit handles each response. A full list is
 * stored, then the tabs are bound and one is selected, and onTabClick fills the rows from the
 * stored list. Changed kinds update that list and the visible rows, and an opening result brings
 * up the opening or the ranking screen. These steps share allRedPachets, _selectIdx and tabCount_,
 * so the list has to be stored before the tabs are bound.
 */
#include "features/social/chat/RedenvelopePanel.h"

#include <algorithm>
#include <any>
#include <limits>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/social/chat/RedenvelopeDialogs.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/ActivityRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ObtainGuide.h"
#include "widgets/Widget.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// Reads a number kept in a template element, or 0 when the template has no such element.
int32_t IntElement(IQXRefData& t, int32_t id) {
    return t.Exist(id) ? static_cast<int32_t>(t.GetElement(id).As<int32_t>()) : 0;
}

// The kind as the item tip and the where-to-get guide read it.
std::shared_ptr<msg::QX8_ResourceResponse> KindResource(const msg::RedPacketsInfo& kind) {
    // Id, type, icon and name are written both to the resource and to its ItemDetail, so change
    // the two together.
    auto resource = std::make_shared<msg::QX8_ResourceResponse>(kind.get_ResourceType());
    resource->set_Resource_id(kind.get_Id());
    resource->set_Icon(kind.get_Icon());
    resource->set_Resource(kind.get_Name().value_or(""));
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(kind.get_Id());
    detail->set_Type(kind.get_ResourceType());
    detail->set_Description(kind.get_Desc().value_or(""));
    detail->set_IconID(kind.get_Icon());
    detail->set_GoodsName(kind.get_Name().value_or(""));
    resource->set_ItemDetail(detail);
    return resource;
}

// The kind as the item detail dialog reads it: only what it shows.
std::shared_ptr<msg::QX8_ResourceResponse> KindDetail(const msg::RedPacketsInfo& kind) {
    // Id and type, which KindResource sets, are left out here, so the two results are not
    // interchangeable.
    auto resource = std::make_shared<msg::QX8_ResourceResponse>();
    resource->set_Icon(kind.get_Icon());
    resource->set_Resource(kind.get_Name().value_or(""));
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_Description(kind.get_Desc().value_or(""));
    detail->set_IconID(kind.get_Icon());
    detail->set_GoodsName(kind.get_Name().value_or(""));
    resource->set_ItemDetail(detail);
    return resource;
}

// A name a person can press in the prompt and the page.
void NameWidget(engine::GameObject* go, const std::string& name) {
    // A missing object, or one without a Widget, is left as it is.
    if (!go) return;
    if (auto w = go->GetComponent<widgets::Widget>()) w->set_elementId(name);
}

// A kind without a group list belongs to no group and so appears under no tab.
bool InGroup(const msg::RedPacketsInfo& kind, int32_t group) {
    const auto& groups = kind.get_GroupList();
    return groups && std::find(groups->begin(), groups->end(), group) != groups->end();
}
}  // namespace

EnvelopeCount ReadEnvelopeCount(const std::string& buyStr) {
    auto read = activity::ParseStoreRowText(buyStr);
    if (!read) {
        // A text that cannot be read is still shown as it came, but its kind counts as 0 when the
        // rows are sorted.
        XLogger::LogWarning("red envelope: " + read.error());
        return {0, buyStr};
    }
    return {read->order, read->shown};
}

// Compares in 64 bits and narrows only a value already within the limits. With limits 1 and 99,
// 5000000000 gives 99 and 0 gives 1.
int32_t ClampEnvelopeCount(int64_t value, int32_t minNum, int32_t maxNum) {
    if (value < minNum) return minNum;
    if (value > maxNum) return maxNum;
    return static_cast<int32_t>(value);
}

// ---- RedenvelopeChannelItem

void RedenvelopeChannelItem::Init(int32_t channel, const std::string& name) {
    // Channel holds a key of the group map, not a chat type; onTabClick looks it up in the group
    // lists of the kinds. Key 3 names the widget envelope-tab-3.
    Channel = channel;
    NameWidget(&gameObject(), "envelope-tab-" + std::to_string(channel));
    if (auto t = RefData()) Ext::SetText(*t, kName, name);
}

void RedenvelopeChannelItem::OnFunction() {
    if (OnClickItem) OnClickItem(*this);
}

void RedenvelopeChannelItem::OnSelectClick() {
    auto t = RefData();
    if (!t) return;
    // Selects through the tab's own trigger instead of calling OnClickItem directly; a tab without
    // that element does nothing.
    if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kTrigger, false))
        trigger->HandleTriggers(true, false);
}

// ---- RedenvelopeItem

void RedenvelopeItem::Init(const PacketKind& kind) {
    // Reset before the early return, so a row without a kind sorts as 0 and not by its former
    // count.
    Number = 0;
    Response = kind;
    auto t = RefData();
    if (!t || !kind) return;
    // A kind with id 12 names its row envelope-12 and its button envelope-12-action.
    const std::string name = "envelope-" + std::to_string(kind->get_Id());
    NameWidget(&gameObject(), name);
    NameWidget(t->GetEngineElementSceneObject(kButton).Get(), name + "-action");
    Ext::SetSpriteName(*t, kIcon, kind->get_Icon());
    Ext::SetText(*t, kName, kind->get_Name().value_or(""));
    const auto count = ReadEnvelopeCount(kind->get_BuyStr().value_or(""));
    // The sort set in _OnAwake reads Number, so the rows have to be laid out again after Init.
    Number = count.number;
    Ext::SetText(*t, kCount, count.shown);
    int32_t text = 0, icon = 0;
    switch (kind->get_State()) {
        case kSend:
            text = kSendText, icon = kSendIcon;
            break;
        case kBuy:
            text = kBuyText, icon = kBuyIcon;
            break;
        case kFind:
            text = kFindText, icon = kFindIcon;
            break;
        default:
            return;
    }
    Ext::SetButtonText(*t, kButton, ConstDict::Instance().Get(text));
    // icon is the id of a template element that holds the sprite number, not the sprite number
    // itself, hence the lookup.
    Ext::SetButtonSprite(*t, kButton, IntElement(*t, icon));
    Ext::SetVisiable(*t, kButton, true);
}

void RedenvelopeItem::OnFunction() {
    // The row only passes the press on; the panel chooses the action by state in OnClickItem.
    if (Response && OnAction) OnAction(*this);
}

void RedenvelopeItem::OnShowDetail() {
    if (!Response) return;
    DialogMgr::Instance().SetItemData(KindDetail(*Response), kDetailDialog, 0);
}

// ---- RedenvelopePanel

void RedenvelopePanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    if (auto t = RefData())
        Ext::SetCustomSort(*t, kKinds, [](const engine::Transform& a, const engine::Transform& b) {
            // Larger counts come first, and an object without a RedenvelopeItem counts as 0. The
            // comparison is strict, so equal counts put neither row before the other.
            auto ia = a.gameObject().GetComponent<RedenvelopeItem>();
            auto ib = b.gameObject().GetComponent<RedenvelopeItem>();
            return (ia ? ia->Number : 0) > (ib ? ib->Number : 0);
        });
}

void RedenvelopePanel::_OnDestroy() {
    // Undone in the reverse order of _OnAwake: the handler goes first, then the base class cleans
    // up.
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void RedenvelopePanel::Open() {
    IsShow = true;
    if (auto t = RefData()) {
        Ext::SetVisiable(*t, kFrame, true);
        Ext::StartAnimation(*t, kOpenAnimation);
    }
    // Requested on each opening. Tabs and rows from an earlier opening stay in place until the new
    // list arrives.
    RequestFactory::SendQX8_RedPacketsRequset(kList, 0, 0, std::nullopt, 0);
}

void RedenvelopePanel::Close() {
    // Cleared before the animation starts, since the callback at its end hides the frame only
    // while this is still false.
    IsShow = false;
    auto t = RefData();
    if (!t) return;
    // With no closing animation there is no end to wait for, so the frame is hidden at once.
    if (!t->Exist(kCloseAnimation)) {
        Ext::SetVisiable(*t, kFrame, false);
        return;
    }
    // Lets the callback notice that the panel has gone before the animation ended.
    engine::Ref<RedenvelopePanel> self(this);
    Ext::StartAnimation(*t, kCloseAnimation, false, true, [self] {
        // Opened again while closing: the frame stays.
        if (!self || self->IsShow) return;
        if (auto table = self->RefData()) Ext::SetVisiable(*table, kFrame, false);
    });
}

void RedenvelopePanel::SetExtraData(int8_t chatType) {
    extraData = chatType;
    // The tab position for this chat channel, or 0, the first tab, when the dictionary has no
    // entry. It is kept even if the tabs are not there yet: selectTab then does nothing, and
    // bindTabs selects again once they are.
    _selectIdx = ConstDict::Instance().GetI32DictValue(kTabOfChannel, chatType, 0);
    selectTab();
}

void RedenvelopePanel::selectTab() {
    // Checked against tabCount_ and not channelItems.size(), because the vector may hold hidden
    // tabs. With 3 tabs in use out of 5, position 3 is refused although an object exists there.
    if (_selectIdx < 0 || static_cast<size_t>(_selectIdx) >= tabCount_) return;
    const auto& tab = channelItems[static_cast<size_t>(_selectIdx)];
    if (tab) tab->OnSelectClick();
}

void RedenvelopePanel::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case kFullList:
            // Must precede bindTabs, which ends by selecting a tab whose rows come from this list.
            // If either part is missing from the response, the one already held stays in use.
            if (r->get_RedPacketsInfoList()) allRedPachets = r->get_RedPacketsInfoList();
            if (r->get_GroupMap()) bindTabs(*r->get_GroupMap());
            break;
        case kChangedKinds:
            if (!r->get_RedPacketsInfoList()) break;
            for (const auto& kind : *r->get_RedPacketsInfoList()) {
                if (!kind) continue;
                // Replaced within the stored list, so the next tab press shows the new data too. A
                // kind whose id is not in the list is not added.
                if (allRedPachets) {
                    auto at = std::find_if(
                        allRedPachets->begin(), allRedPachets->end(),
                        [&](const PacketKind& k) { return k && k->get_Id() == kind->get_Id(); });
                    if (at != allRedPachets->end()) *at = kind;
                }
                // Inactive rows are passed over, as they may still hold a kind from an earlier,
                // longer list. The search stops at the first match, so an id is expected in one
                // visible row at most.
                for (const auto& item : items)
                    if (item && item->gameObject().activeSelf() && item->Response &&
                        item->Response->get_Id() == kind->get_Id()) {
                        item->Init(kind);
                        break;
                    }
            }
            // A changed count moves its kind to its place in the order by count.
            if (auto t = RefData()) Ext::RepositionAll(*t, kKinds, true);
            break;
        case kOpenResult:
            showResult(r->get_RedPacketsReceive());
            break;
        default:
            break;
    }
}

void RedenvelopePanel::bindTabs(const OrderedMap<int32_t, std::string>& groups) {
    std::vector<std::pair<int32_t, std::string>> entries;
    // The map's order becomes the tab order, and _selectIdx is a position in it, not a group key.
    for (const auto& [group, name] : groups) entries.emplace_back(group, name);
    engine::Ref<RedenvelopePanel> self(this);
    Ext::UpdateListRef<RedenvelopeChannelItem, std::pair<int32_t, std::string>>(
        *this, kTabs, kTabTemplate, channelItems, entries,
        Ext::SetMethod<RedenvelopeChannelItem, std::pair<int32_t, std::string>>(
            [self](engine::Ref<RedenvelopeChannelItem> tab,
                   const std::pair<int32_t, std::string>& entry) {
                if (!tab) return;
                tab->OnClickItem = [self](RedenvelopeChannelItem& clicked) {
                    if (self) self->onTabClick(clicked);
                };
                tab->Init(entry.first, entry.second);
            }));
    // Surplus tabs of an earlier, longer list stay hidden and are never selected; a tab the
    // template could not make is not there to select.
    tabCount_ = std::min(entries.size(), channelItems.size());
    if (auto t = RefData()) Ext::RepositionAll(*t, kTabs, true);
    // Selects the remembered tab again after a new list, so that its rows are built from the new
    // data.
    selectTab();
}

void RedenvelopePanel::onTabClick(RedenvelopeChannelItem& tab) {
    // A press before the first full list has arrived changes nothing.
    if (!allRedPachets) return;
    // A kind that lists several groups is shown under each of their tabs.
    std::vector<PacketKind> shown;
    for (const auto& kind : *allRedPachets)
        if (kind && InGroup(*kind, tab.Channel)) shown.push_back(kind);
    engine::Ref<RedenvelopePanel> self(this);
    Ext::UpdateListRef<RedenvelopeItem, PacketKind>(
        *this, kKinds, kKindTemplate, items, shown,
        Ext::SetMethod<RedenvelopeItem, PacketKind>(
            [self](engine::Ref<RedenvelopeItem> item, const PacketKind& kind) {
                if (!item) return;
                item->OnAction = [self](RedenvelopeItem& pressed) {
                    if (self) self->OnClickItem(pressed);
                };
                item->Init(kind);
            }));
    auto t = RefData();
    if (!t) return;
    Ext::RepositionUIScrollView(*t, kScroll);
    // Comes after the rows are filled: the order by count needs the Number that Init has just set.
    Ext::RepositionAll(*t, kKinds, true);
}

void RedenvelopePanel::OnClickItem(RedenvelopeItem& item) {
    // A copy, because the row may be given another kind while a screen is loading; the callbacks
    // below keep this one.
    const PacketKind kind = item.Response;
    if (!kind) return;
    switch (kind->get_State()) {
        case RedenvelopeItem::kFind:
            FindView::OpenFindView(KindResource(*kind), 0);
            break;
        case RedenvelopeItem::kBuy:
            SceneMgr::Instance().LoadAsync<BuyRedenvelopeView>(
                kBuyScreen, [kind](engine::Ref<BuyRedenvelopeView> view) {
                    if (view) view->Init(kind);
                });
            break;
        case RedenvelopeItem::kSend: {
            engine::Ref<RedenvelopePanel> self(this);
            const int8_t openedOn = extraData;
            SceneMgr::Instance().LoadAsync<EmitRedenvelopeView>(
                kSendScreen, [self, kind, openedOn](engine::Ref<EmitRedenvelopeView> view) {
                    if (!view) return;
                    view->OnEmit = [self, openedOn](int32_t id, int32_t count,
                                                    const std::string& wish) {
                        // The channel selected when it goes; the one it opened on when the
                        // chat screen has closed meanwhile.
                        const int8_t channel = self ? self->extraData : openedOn;
                        RequestFactory::SendQX8_RedPacketsRequset(kSendEnvelope, id, count, wish,
                                                                  channel);
                    };
                    // Supplies the id and the limits that OnEmit's values later come from, so it
                    // has to run before the player can send.
                    view->Init(kind);
                });
            break;
        }
        default:
            break;
    }
}

void RedenvelopePanel::showResult(const PacketResult& result) {
    if (!result) return;
    const int8_t channel = result->get_ChatType();
    auto backToChannel = [channel](const PacketResult&) {
        // The channel travels as int8_t. std::any keeps the exact type, so a listener must cast to
        // int8_t; a cast to int32_t would fail.
        GameEventManager::Instance().Dispatch(
            GameEventConst::INFORM_CHATVIEW,
            std::make_shared<InputEventParam>(std::vector<std::any>{channel}));
    };
    // State 0 leads to the opening screen and state 1 straight to the ranking; other states open
    // nothing.
    if (result->get_State() == 0) {
        SceneMgr::Instance().LoadAsync<OpenRedenvelopeView>(
            kOpenScreen, [result, backToChannel](engine::Ref<OpenRedenvelopeView> view) {
                if (!view) return;
                // Closing reports only with both this callback and the result that Init stores.
                view->CloseCallBack = backToChannel;
                view->Init(result);
            });
    } else if (result->get_State() == 1) {
        SceneMgr::Instance().LoadAsync<RedenvelopeRankingView>(
            kRankingScreen, [result, backToChannel](engine::Ref<RedenvelopeRankingView> view) {
                if (!view) return;
                view->CloseCallBack = backToChannel;
                view->Init(result);
            });
    }
}

void RegisterRedenvelopes() {
    engine::ComponentTypes::RegisterOnce<RedenvelopePanel>("RedenvelopePanel");
    engine::ComponentTypes::RegisterOnce<RedenvelopeChannelItem>("RedenvelopeChannelItem");
    engine::ComponentTypes::RegisterOnce<RedenvelopeItem>("RedenvelopeItem");
    QXTriggerDelegate::Register<RedenvelopeChannelItem>("OnFunction",
                                                        &RedenvelopeChannelItem::OnFunction);
    QXTriggerDelegate::Register<RedenvelopeItem>("OnFunction", &RedenvelopeItem::OnFunction);
    QXTriggerDelegate::Register<RedenvelopeItem>("OnShowDetail", &RedenvelopeItem::OnShowDetail);
    // The panel's own close button.
    QXTriggerDelegate::Register<RedenvelopePanel>("Close", &RedenvelopePanel::Close);
    // The dialogs are registered along with the panel, so one call to this function covers both.
    RegisterRedenvelopeDialogs();
}

}  // namespace qx::features::social
