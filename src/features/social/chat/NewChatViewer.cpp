/*
 * Drives the chat screen: a button for each configured channel, a row for each chat record and a
 * message board for alliance channels. Turning a button on is the central event: its toggle calls
 * back into the screen, which switches areas, empties the rows and asks ChatMgr to update it for
 * the channel GetHashKey names. The channel list is shared by the whole class and must be filled
 * before the screen starts, because the buttons are made from it then. Channel requests that
 * arrive before the buttons exist are stored and honoured at the end of the start. New rows are
 * laid out at once, but the scroll to the newest waits some frames.
 */
#include "features/social/chat/NewChatViewer.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <exception>
#include <limits>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/social/chat/ChatManager.h"
#include "features/social/chat/ChatRules.h"
#include "features/social/chat/RedenvelopePanel.h"
#include "features/social/privatechat/SecretChatPanel.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "requests/ActivityRequests.h"
#include "requests/SessionRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/EmojiPanel.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

bool SentByPlayer(const msg::ChatResponse& r) {
    return r.get_User_id() == QXUserInfo::GameUserId();
}

std::string Ago(int64_t chatTime) {
    return Format(ConstDict::Instance().Get(NewChatItem::kAgoFormat),
                  Utils::GetTimeDDHHMMSS(Utils::GetTimeSpan(chatTime)));
}
}  // namespace

// ---- ChannelItem

void ChannelItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("labelNormal", labelNormal);
    v.Field("toggle", toggle);
}

void ChannelItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (!toggle) return;
    engine::Ref<ChannelItem> self(this);
    // The assignment replaces the toggle's handlers with this one. The delegate tests its
    // reference on each call, since the toggle may report a change after the item is gone.
    toggle->onChange = {widgets::EventDelegate([self] {
        if (self) self->OnChange();
    })};
}

// A null entry is stored too, but the label then keeps its old text. Whether friendResponse is set
// is what tells a single conversation's button from a configured channel's.
void ChannelItem::SetFriendResponse(std::shared_ptr<msg::FriendResponse> f) {
    friendResponse = std::move(f);
    if (labelNormal && friendResponse)
        labelNormal->set_text(widgets::EscapeMarkup(friendResponse->get_UserName().value_or("")));
}

// A name may hold two parts divided by '&', one for each label; channelName keeps it whole,
// because _OnStart matches and passes it in that form.
void ChannelItem::SetName(const std::string& value) {
    channelName = value;
    auto table = RefData();
    if (!table) return;
    const size_t amp = value.find('&');
    if (amp != std::string::npos) {
        // Text after a second '&' is dropped. For "AB&CD&EF", amp is 2 and next is 5, so the
        // labels get "AB" and the two characters from position 3, "CD".
        const size_t next = value.find('&', amp + 1);
        Ext::SetText(*table, kFirstPart, value.substr(0, amp));
        Ext::SetText(
            *table, kSecondPart,
            value.substr(amp + 1, next == std::string::npos ? std::string::npos : next - amp - 1));
    } else {
        Ext::SetText(*table, kFirstPart, value);
        // Without a second part the first label moves to its parent's origin, as nothing stands
        // beside it.
        if (auto first = table->GetEngineElementTransform(kFirstPart))
            first->set_localPosition(engine::Vector3());
        Ext::SetText(*table, kSecondPart, std::string());
    }
}

void ChannelItem::OnChange() {
    // Only turning on counts; the button that goes off at the same time has nothing to do.
    if (!toggle || !toggle->value()) return;
    if (OnDelSelect) OnDelSelect(*this);
    if (channelType && channelType->Type == NewChatViewer::kFriendChannel) isNewChat = false;
}

void ChannelItem::OnDelet() {
    if (mParent) mParent->DeletUserChannelItem(*this);
}

// ---- NewChatItem

void NewChatItem::SetResponse(ChatRecord r) {
    response = std::move(r);
    Init();
}

// The entry is kept even when there is no table to draw on, so the tap handlers can still use it.
void NewChatItem::SetFriendResponse(std::shared_ptr<msg::FriendResponse> f) {
    friendEntry = std::move(f);
    auto table = RefData();
    if (!table || !friendEntry) return;
    const auto& p = *friendEntry;
    const auto& last = p.get_ChatInfo();
    Ext::SetText(*table, kText,
                 last ? widgets::EscapeMarkup(last->get_Content().value_or("")) : std::string());
    // The time is blanked when the conversation has no last message or that message carries no
    // time, so that no span is computed from an unset value.
    Ext::SetText(*table, kTime, last && last->__isset.chatTime ? Ago(last->get_ChatTime()) : "");
    Ext::SetText(*table, kName, widgets::EscapeMarkup(p.get_UserName().value_or("")));
    // A player may write his own description: shown as typed.
    Ext::SetText(*table, kOffice, widgets::EscapeMarkup(p.get_User_desc().value_or("")));
    Ext::SetVisiable(*table, kSystem, false);
    Ext::SetVisiable(*table, kPortrait, true);
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kPortrait, p.get_Icon(), 0, false);
    ShowTitles(p.get_TitleMap());
    // Not every row template needs an unread badge, hence the test. At zero the badge is hidden,
    // though its text is still written.
    if (table->Exist(kUnread)) {
        Ext::SetVisiable(*table, kUnread, p.get_Unread() > 0);
        Ext::SetText(*table, kUnread, std::to_string(p.get_Unread()));
    }
}

void NewChatItem::SetChannelType(ChannelPtr channel) {
    channelType = std::move(channel);
    auto table = RefData();
    // A null channel leaves the tag's text and colour as they were.
    if (!table || !channelType) return;
    Ext::SetText(*table, kTag,
                 Format("\u3010{0}\u3011", NameBeforeBreak(channelType->ChannelName)));
    Ext::SetColor(*table, kTag, channelType->ChannelColor);
}

// Draws the whole row again from the record it holds, so it serves both the first showing and a
// later change reported to ModificationMessage.
void NewChatItem::Init() {
    auto table = RefData();
    if (!table || !response) return;
    const auto& r = *response;
    // Players write these; only their emoji codes are meant to show as such.
    Ext::SetText(*table, kText, widgets::EscapeMarkup(r.get_Content().value_or("")));
    if (r.__isset.chatTime) Ext::SetText(*table, kTime, Ago(r.get_ChatTime()));
    Ext::SetVisiable(*table, kLink, !r.get_GotoCmd().value_or("").empty());
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r.get_User_name().value_or("")));
    Ext::SetText(*table, kOffice, r.get_CabinetName().value_or(""));
    // The system mark and the portrait exclude each other, and an icon is loaded only for a real
    // sender.
    const bool system = IsSystem(r.get_User_id());
    Ext::SetVisiable(*table, kSystem, system);
    Ext::SetVisiable(*table, kPortrait, !system);
    if (!system)
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kPortrait, r.get_Icon(), 0, false);
    ShowTitles(r.get_TitleMap());
    // Only messages of this kind carry a used or unused state; the state elements of other rows
    // are not touched.
    if (r.get_Msg_type() == kGotoMessage) {
        const bool unused = r.get_Msg_state() == kUnusedState;
        Ext::SetSpriteName(*table, kStateSprite, unused ? kUnusedSprite : kUsedSprite);
        Ext::SetText(*table, kStateText,
                     ConstDict::Instance().Get(unused ? kUnusedText : kUsedText));
    }
}

void NewChatItem::ShowTitles(const std::shared_ptr<OrderedMap<int32_t, int32_t>>& titles) {
    // Rows without title places show none.
    if (auto table = RefData()) QXRefDataExtendExtension::SetTitles(*table, titles);
}

void NewChatItem::ClickUText() {
    if (!response) return;
    const std::string cmd = response->get_GotoCmd().value_or("");
    if (cmd.empty()) return;
    // The fallback of 0 means that without a configured level the link is open to any player whose
    // level is 0 or more.
    const int32_t need = ConstDict::Instance().GetI32(kLinkLevel, 0);
    if (PlayerMgr::Instance().GetAttributeI32(NewChatViewer::kLevelAttribute) < need) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kLinkLevelHint), 0);
        return;
    }
    // Another player wrote the link: what it may do is the player-content policy's call.
    GotoRunner::Goto(cmd, GotoSource::PlayerContent, nullptr);
    if (response->get_Msg_type() == kGotoMessage) {
        // The state is written to the record as well as drawn, so a later Init shows the link as
        // used again.
        response->set_Msg_state(kUsedState);
        if (auto table = RefData()) {
            Ext::SetSpriteName(*table, kStateSprite, kUsedSprite);
            Ext::SetText(*table, kStateText, ConstDict::Instance().Get(kUsedText));
        }
    }
}

// A conversation entry takes precedence over a chat record. Sender ids below 1 belong to no
// player, and the player's own row opens nothing.
void NewChatItem::OnFunction() {
    int32_t userId = 0;
    if (friendEntry)
        userId = friendEntry->get_User_id();
    else if (response && response->get_User_id() >= 1)
        userId = response->get_User_id();
    if (userId <= 0 || userId == QXUserInfo::GameUserId()) return;
    Utils::OpenPlayerInfoView(userId, true);
}

void NewChatItem::_OnFunction(int32_t code) {
    // Rows made from a chat record have no friendEntry, so this code does nothing on them.
    if (code != 100 || !friendEntry) return;
    GameEventManager::Instance().Dispatch(
        GameEventConst::SELECT_PLAYER_SECRET,
        std::make_shared<InputEventParam>(std::vector<std::any>{friendEntry}));
    RequestFactory::SendFriendsRequest(16, friendEntry->get_User_id(), std::string(), std::string(),
                                       0, nullptr);
}

// ---- NewChatViewer: the class-wide channel list

std::vector<std::string>& NewChatViewer::channelName() {
    // Created on first use and kept after a screen closes, so that the next screen reads the same
    // list.
    static std::vector<std::string> names;
    return names;
}

int32_t& NewChatViewer::selectIndex() {
    // A position in the channel list, not a channel type. It starts at 1, the second entry, and
    // may be -1 after a failed SelectChanel until _OnStart corrects it.
    static int32_t index = 1;
    return index;
}

std::vector<ChannelPtr>& NewChatViewer::ChinnelList() {
    static std::vector<ChannelPtr> list;
    return list;
}

void NewChatViewer::InitChannelData() {
    auto& list = ChinnelList();
    list.clear();
    auto names = ConstDict::Instance().GetStringDict(kNames);
    auto colours = ConstDict::Instance().GetStringDict(kColours);
    if (!names || !colours) return;
    // The order of the configured names becomes the order of the list, and positions matter:
    // selectIndex counts them, and AddFriendToChannel takes the entry at position 4.
    for (const auto& [type, name] : *names) {
        auto c = std::make_shared<ChannelType>();
        c->Type = static_cast<int8_t>(type);
        c->ChannelName = name;
        // A channel with no configured colour keeps the default of ChannelType.
        if (auto it = colours->find(type); it != colours->end())
            c->ChannelColor = ParseChannelColour(it->second);
        list.push_back(std::move(c));
    }
    auto& out = channelName();
    out.clear();
    // The names repeat the list's order, so an index found in the list by SelectChanel also fits
    // the names that _OnStart walks.
    for (const auto& c : list) out.push_back(c->ChannelName);
}

// Returns null for a type that is not in the list, for instance before InitChannelData has run;
// callers have to allow for that.
ChannelPtr NewChatViewer::ChannelTypeGet(int32_t type) {
    for (const auto& c : ChinnelList())
        if (c->Type == type) return c;
    return nullptr;
}

// Turns a channel type into its position. With types 1, 5 and 7 in that order, type 5 gives 1 and
// type 9 gives -1.
void NewChatViewer::SelectChanel(int32_t type) {
    const auto& list = ChinnelList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Type == type) {
            selectIndex() = static_cast<int32_t>(i);
            return;
        }
    selectIndex() = -1;
}

// Goes from a map to the channel type configured for it, then to that type's position. If type 7
// is configured with map 3, asking for map 3 selects channel 7; an unknown map falls back to
// position 1.
void NewChatViewer::SelectChannel(int32_t mapId) {
    if (auto maps = ConstDict::Instance().GetI32Dict(kAllyMaps))
        for (const auto& [type, map] : *maps)
            if (map == mapId) {
                SelectChanel(type);
                return;
            }
    selectIndex() = 1;
}

// Having an entry in kAllyMaps is all that makes a channel an alliance channel; without that
// setting there are none.
bool NewChatViewer::IsAllyChannel(int32_t type) {
    auto maps = ConstDict::Instance().GetI32Dict(kAllyMaps);
    return maps && maps->contains(static_cast<int8_t>(type));
}

// ---- NewChatViewer: the screen

void NewChatViewer::VisitFields(engine::FieldVisitor& v) {
    QXSceneViewerNoneResponse::VisitFields(v);
    v.Field("gridChannel", gridChannel);
    v.Field("templateChannel", templateChannel);
    v.Field("input", input);
    v.Field("btnToggles", btnToggles);
    v.Field("tweenOfffset", tweenOfffset);
}

void NewChatViewer::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    const auto token = Token();
    // The pairs are kept so that _OnDestroy can unregister the same handlers. Events can arrive
    // from here on, before _OnStart has made a button, which is why InformChatView checks
    // buttonsMade_.
    handlers_ = {
        {GameEventConst::MODIFICATION_MESSAGE,
         GameEventHandler::Bind<&NewChatViewer::ModificationMessage>(this, token)},
        {GameEventConst::INFORM_CHATVIEW,
         GameEventHandler::Bind<&NewChatViewer::InformChatView>(this, token)},
    };
    for (const auto& [id, h] : handlers_) GameEventManager::Instance().Register(id, h);
}

void NewChatViewer::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    const auto& names = channelName();
    // After a return to login the view opens on its default channel again.
    if (ChatViewSelection::TakeSelectDefault()) ResetSelectDefault();
    // A region's screen asked for its alliance channel.
    if (auto map = ChatViewSelection::TakeSelectMap()) SelectChannel(*map);
    // This is a reference, so the corrected value goes back to the shared index. With six names an
    // index of 9 becomes 5, and -1 becomes 0.
    auto& index = selectIndex();
    if (index < 0) index = 0;
    if (!names.empty() && index > static_cast<int32_t>(names.size()) - 1)
        index = static_cast<int32_t>(names.size()) - 1;
    const int32_t level = PlayerMgr::Instance().GetAttributeI32(kLevelAttribute);
    auto levels = ConstDict::Instance().GetI32Dict(kLevels);
    engine::Ref<NewChatViewer> self(this);
    for (size_t i = 0; i < names.size() && gridChannel && templateChannel; ++i) {
        ChannelPtr channel;
        // Buttons find their channel by name, so the configured names must differ; of two equal
        // ones the later would serve both buttons.
        for (const auto& c : ChinnelList())
            if (c->ChannelName == names[i]) channel = c;
        auto item = Ext::Instantiate<ChannelItem>(
            engine::Ref<engine::Transform>(&gridChannel->transform()), templateChannel);
        if (!item) continue;
        item->gameObject().SetActive(true);
        // firstChannel is the button the screen opens on, not necessarily the leftmost one.
        // Deleting a conversation returns to it.
        if (static_cast<int32_t>(i) == index) firstChannel = curChannel = item;
        item->mParent = self;
        item->SetName(names[i]);
        item->OnDelSelect = [self](ChannelItem& it) {
            if (self) self->onChannelSelect(it);
        };
        item->channelType = channel;
        const int32_t type = channel ? channel->Type : 0;
        // A required level of 0, or none, leaves the button shown. With a requirement of 15, a
        // player of level 12 gets the button made but inactive, so it still appears in
        // ChannelItems.
        if (levels)
            if (auto it = levels->find(type); it != levels->end() && it->second != 0)
                item->gameObject().SetActive(level >= it->second);
        if (auto trigger = item->gameObject().GetComponent<QXUIEventTrigger>())
            trigger->SetGuid(kGuideBase + type);
        // The element id, like the trigger's id above, comes from the channel type and not the
        // position, so a changed channel order does not alter it.
        if (auto w = item->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("channel-" + std::to_string(type));
    }
    if (gridChannel) gridChannel->Reposition();
    // From here on InformChatView and HandleGotoExtraEvent act on the buttons directly; until now
    // they only stored their request.
    buttonsMade_ = true;
    engine::Ref<ChannelItem> informed;
    if (informedBeforeStart_)
        for (const auto& item : ChannelItems())
            if (item->channelType && item->channelType->Type == *informedBeforeStart_) {
                informed = item;
                break;
            }
    informedBeforeStart_.reset();
    // A region request outranks an informed channel, and either outranks the shared index.
    if (gotoRegion_)
        if (auto ally = AllyButtonFor(*gotoRegion_)) informed = ally;
    // Turning the toggle on leads through OnChange to onChannelSelect, which fills the screen. The
    // friend channel is opened here only when it was asked for; as the plain opening channel it is
    // left unpressed.
    if (informed && informed->toggle)
        informed->toggle->Set(true, true);
    else if (curChannel && curChannel->channelType &&
             curChannel->channelType->Type != kFriendChannel && curChannel->toggle)
        curChannel->toggle->Set(true, true);
    // Taken by the alliance selection; a region with no shown alliance button is dropped.
    gotoRegion_.reset();
    // Registration follows the selection, so that GetHashKey already answers with the channel the
    // screen opened on.
    ChatMgr::Instance().Regist(this, false);
    watchEnvelopeCount();
}

void NewChatViewer::watchEnvelopeCount() {
    auto table = RefData();
    if (!table) return;
    auto counter = table->GetEngineElement<QXPlayerAttributeItem>(kEnvelopeCount, false);
    if (!counter) return;
    engine::Ref<NewChatViewer> self(this);
    // The callback is told the attribute's type and ignores others. It is set before SetConfigure
    // names the attribute, so a value reported during that call is not lost.
    counter->OnChangeCallBack = [self](int32_t type, AttributeValueType, const AttributeValue& v) {
        if (type != kEnvelopeAttribute || !self) return;
        if (auto t = self->RefData()) Ext::SetVisiable(*t, kEnvelopeMarker, AttributeNumber(v) > 0);
    };
    counter->SetConfigure("{\"attributeId\": " + std::to_string(kEnvelopeAttribute) + "}");
}

// Null when there is no table or the panel is not found, so each caller tests the result. The cast
// is there because RefData is not a const method.
engine::Ref<RedenvelopePanel> NewChatViewer::EnvelopePanel() const {
    auto table = const_cast<NewChatViewer*>(this)->RefData();
    return table ? table->GetEngineElement<RedenvelopePanel>(kEnvelopePanel, false)
                 : engine::Ref<RedenvelopePanel>();
}

engine::Ref<SecretChatPanel> NewChatViewer::PrivatePanel() const {
    auto table = const_cast<NewChatViewer*>(this)->RefData();
    return table ? table->ProbeEngineElement<SecretChatPanel>(kPrivatePanel)
                 : engine::Ref<SecretChatPanel>();
}

void NewChatViewer::_OnForceground(bool topViewerIsfullScreen) {
    QXSceneViewerNoneResponse::_OnForceground(topViewerIsfullScreen);
    // Only the first time in the foreground triggers the layout and scroll; on later returns the
    // reader's position in the list is left alone.
    if (isExecueOnce) return;
    isExecueOnce = true;
    ChannelItemGenerateFinish();
}

void NewChatViewer::_OnDestroy() {
    // At shutdown a manager may be gone before the screen, so each is used only while it has an
    // instance.
    if (GameEventManager::HasInstance())
        for (const auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    if (ChatMgr::HasInstance()) ChatMgr::Instance().Unregist(this);
    QXSceneViewerNoneResponse::_OnDestroy();
}

// Lists the buttons in grid order, including inactive ones and those of single friends; a caller
// that wants only shown buttons must test activeSelf itself.
std::vector<engine::Ref<ChannelItem>> NewChatViewer::ChannelItems() const {
    std::vector<engine::Ref<ChannelItem>> out;
    if (!gridChannel) return out;
    auto& t = gridChannel->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto item = t.GetChild(i)->gameObject().GetComponent<ChannelItem>())
            out.push_back(item);
    return out;
}

std::vector<engine::Ref<NewChatItem>> NewChatViewer::Rows() const {
    std::vector<engine::Ref<NewChatItem>> out;
    auto table = const_cast<NewChatViewer*>(this)->RefData();
    if (!table) return out;
    auto parent = table->GetEngineElementTransform(ShownTable());
    if (!parent) return out;
    for (int i = 0; i < parent->childCount(); ++i)
        if (auto row = parent->GetChild(i)->gameObject().GetComponent<NewChatItem>())
            out.push_back(row);
    // Rows are named by a falling count; the oldest has the highest.
    return out;
}

int32_t NewChatViewer::GetCurrentChannel() const {
    // -1 stands both for no selected button and for a button without a channel; GetHashKey tells
    // the two apart by looking at curChannel.
    return curChannel && curChannel->channelType ? curChannel->channelType->Type : -1;
}

int32_t NewChatViewer::GetHashKey() {
    const int32_t current = GetCurrentChannel();
    // With nothing selected the screen wants no channel (-1 would ask for every one).
    if (current == -1 && !curChannel) return std::numeric_limits<int32_t>::min();
    return ChatMgr::GetHashKey(current, 0, 0);
}

void NewChatViewer::UpdateChat(const ChatRecord& response) {
    addChatItem(response);
    ChannelItemGenerateFinish();
}

void NewChatViewer::UpdateChatList(const ChatRecordList& list) {
    if (!list) return;
    // The rows are all added before the single layout pass, so a long list causes one reposition
    // and one scroll rather than one for each record.
    for (const auto& r : *list) addChatItem(r);
    ChannelItemGenerateFinish();
}

void NewChatViewer::onChannelSelect(ChannelItem& item) {
    // Set first because later steps depend on it: GetHashKey and GetCurrentChannel both answer
    // from curChannel, and CallUpdateAll is made for the channel they name.
    curChannel = engine::Ref<ChannelItem>(&item);
    const int32_t type = item.channelType ? item.channelType->Type : 0;
    _isAllyChannel = IsAllyChannel(type);
    auto table = RefData();
    // The friend channel is the private chat panel's: its conversation list, asked for once.
    const bool privateChat = type == kFriendChannel && !item.friendResponse && PrivatePanel();
    if (table) {
        // The private conversation list hides the normal area, since its own panel takes the
        // place. A single friend's button has a friendResponse and therefore uses the normal area.
        Ext::SetVisiable(*table, kNormalArea, !_isAllyChannel && !privateChat);
        Ext::SetVisiable(*table, kAllyArea, _isAllyChannel);
    }
    if (auto panel = PrivatePanel()) {
        if (privateChat) {
            panel->MutexShow(true);
            if (!privateListAsked_) {
                privateListAsked_ = true;
                panel->_OnFunction(204);
            }
        } else {
            panel->HideAll();
        }
    }
    if (_isAllyChannel) {
        // The requested region is taken once and cleared, so that the next press of the button
        // shows the channel's own map again. If channel 7 is configured with map 3, a request for
        // region 5 shows 5, and a plain press shows 3.
        const int32_t asked = gotoRegion_.value_or(0);
        gotoRegion_.reset();
        showBoard(asked > 0 ? asked : ConstDict::Instance().GetI32DictValue(kAllyMaps, type, 0));
        // std::any remembers the exact type, so the cast to int8_t decides what a receiver has to
        // read from the event.
        GameEventManager::Instance().Dispatch(
            GameEventConst::ALLY_CHAT_CHANNEL_CLICK,
            std::make_shared<InputEventParam>(std::vector<std::any>{static_cast<int8_t>(type)}));
    }
    if (auto panel = EnvelopePanel()) panel->SetExtraData(static_cast<int8_t>(type));
    // The old rows must go before the update is asked for, or the new channel's records would be
    // added below those of the previous one.
    clear();
    ChatMgr::Instance().CallUpdateAll(this);
}

void NewChatViewer::HandleGotoExtraEvent(int32_t extraId) {
    if (extraId < 1) return;
    // Stored before ShowRegion runs, because the button's selection picks the region up from here.
    gotoRegion_ = extraId;
    // Before the buttons exist the opening selects the region's channel.
    if (buttonsMade_) ShowRegion(extraId);
}

// Looks for the shown alliance button of the region itself and otherwise settles for the first
// shown one. With shown buttons for maps 1 and 2, region 2 gives the second, and region 9 gives
// the first. The result is null when no alliance button is shown.
engine::Ref<ChannelItem> NewChatViewer::AllyButtonFor(int32_t region) const {
    auto maps = ConstDict::Instance().GetI32Dict(kAllyMaps);
    if (!maps) return {};
    engine::Ref<ChannelItem> first;
    for (const auto& item : ChannelItems()) {
        if (!item->channelType || !item->toggle || !item->gameObject().activeSelf()) continue;
        auto it = maps->find(item->channelType->Type);
        if (it == maps->end()) continue;
        if (it->second == region) return item;
        if (!first) first = item;
    }
    return first;
}

void NewChatViewer::ShowRegion(int32_t region) {
    auto ally = AllyButtonFor(region);
    if (!ally) {
        // Dropped so that a later press on an alliance button does not open a region asked for
        // long before.
        gotoRegion_.reset();
        return;
    }
    // The button is already on, so turning it on again cannot be relied on to report a change; the
    // board is switched directly instead.
    if (ally == curChannel && ally->toggle->value()) {
        gotoRegion_.reset();
        showBoard(region);
        return;
    }
    // gotoRegion_ is still set here on purpose: onChannelSelect takes it and shows that region
    // rather than the channel's own.
    ally->toggle->Set(true, true);
}

void NewChatViewer::showBoard(int32_t mapId) {
    // Recorded before anything else, because a load already under way reads it when it ends. If
    // map 3 starts the load and map 5 is chosen meanwhile, the board opens on 5.
    boardMap_ = mapId;
    if (board_) {
        board_->ClickRequest();
        board_->ComponentLoadFinish(mapId);
        return;
    }
    auto table = RefData();
    auto mount = table ? table->ProbeEngineElement<engine::Transform>(kBoard)
                       : engine::Ref<engine::Transform>{};
    if (!mount || boardLoading_) return;
    // Set before the load begins: if the callback ran within Load itself, setting the flag
    // afterwards would leave it on for good and block later loads.
    boardLoading_ = true;
    engine::Ref<NewChatViewer> self(this);
    try {
        QXLoader::Load<engine::GameObject>(
            IAllianceMessageBoard::TemplateId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                [self, mount](const engine::Ref<engine::GameObject>& go, bool error) {
                    // Cleared before the error check, so that after a failed load the next
                    // selection can try again.
                    if (self) self->boardLoading_ = false;
                    if (error || !go) return;
                    auto board = go->GetComponent<IAllianceMessageBoard>();
                    // If the screen or the mount has gone in the meantime, nobody would own the
                    // loaded object, so it is destroyed here.
                    if (!self || !mount || !board) {
                        engine::Destroy(engine::Ref<engine::Object>(go));
                        return;
                    }
                    // The screen's layer too, or the chat's camera would not draw it.
                    TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()),
                                                mount, true);
                    self->board_ = board;
                    // The map of the channel selected last, which may have changed meanwhile.
                    board->ClickRequest();
                    board->ComponentLoadFinish(self->boardMap_);
                }),
            {}, QXLoader::DefaultPrority, true, false);
    } catch (const std::exception& e) {
        boardLoading_ = false;
        XLogger::LogException(e);
    }
}

void NewChatViewer::clear() {
    auto table = RefData();
    if (!table) return;
    countIndex = 9999;
    // DestroyImmediate shortens the child list at once, so the loop runs from the end; counting
    // upwards would skip the row that moves into the freed place.
    if (auto parent = table->ProbeEngineElement<engine::Transform>(ShownTable()))
        for (int i = parent->childCount() - 1; i >= 0; --i)
            engine::DestroyImmediate(&parent->GetChild(i)->gameObject());
}

void NewChatViewer::addChatItem(const ChatRecord& response) {
    if (!response) return;
    auto table = RefData();
    if (!table) return;
    const auto& r = *response;
    const bool own = SentByPlayer(r);
    // Own or other is only the starting choice. The message type overrides it, and a read-only
    // channel gives system rows only to messages of no special type; a type 4 message of the
    // player's own is still a system row.
    int32_t row = own ? kRowSelf : kRowOther;
    if (r.get_Msg_type() == 4)
        row = kRowSystem;
    else if (r.get_Msg_type() == 3)
        row = kRowSpecial;
    else if (r.get_Msg_type() == NewChatItem::kGotoMessage)
        row = own ? kRowGotoSelf : kRowGotoOther;
    else if (r.get_ChatType() == ChatSendRules::kReadOnly)
        row = kRowSystem;
    auto item = Ext::Instantiate<NewChatItem>(*table, ShownTable(), row);
    if (!item) return;
    item->gameObject().SetActive(true);
    item->SetResponse(response);
    // The count restarts at 9999 in clear, so the first row is ChatItem9999 and the next, newer
    // one ChatItem9998.
    item->gameObject().set_name("ChatItem" + std::to_string(countIndex));
    --countIndex;
    item->SetChannelType(ChannelTypeGet(r.get_ChatType()));
}

void NewChatViewer::ChannelItemGenerateFinish() {
    auto table = RefData();
    if (!table || !table->ProbeEngineElement<engine::Transform>(ShownTable())) return;
    Ext::Reposition(*table, ShownTable(), false, true, true);
    // Once the rows have settled: back to the top, then down to the newest when they overflow.
    engine::Ref<NewChatViewer> self(this);
    // Fixed now, because another channel with a different table may be selected before the wait is
    // over.
    const int32_t shown = ShownTable();
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self, shown] {
                                                   if (self) self->ScrollToNewest(shown);
                                               }),
                          kSettleFrames, FramePoint::EndOfFrame, this);
}

void NewChatViewer::ScrollToNewest(int32_t shown) {
    auto table = RefData();
    auto rows = table ? table->ProbeEngineElement<engine::Transform>(shown)
                      : engine::Ref<engine::Transform>();
    if (!rows) return;
    auto scroll = rows->gameObject().GetComponentInParent<widgets::ScrollView>();
    auto panel = scroll ? scroll->panel() : engine::Ref<widgets::Panel>();
    if (!scroll || !panel) return;
    // The reset comes first so that the bounds and the final shift are measured from a known
    // position, not from wherever the reader had scrolled.
    scroll->ResetPosition();
    if (rows->childCount() == 0) return;
    auto& last = *rows->GetChild(rows->childCount() - 1);
    const auto own = widgets::CalculateRelativeWidgetBounds(last, last);
    // The last row's distance from the origin plus half its height is the depth of the list. A row
    // at y -500 with height 80 reaches 540: a clip height of 600 holds that and the list stays at
    // the top, while 400 makes it scroll.
    if (std::fabs(last.localPosition().y) + own.size().y * 0.5f <= panel->clipSize.y) return;
    // The content's bottom meets the clip region's.
    const auto b = scroll->bounds();
    const engine::Vector2 c = panel->finalClipCenter();
    // With the clip centre at 0 and a height of 400, the lower edge is at -200. Content whose
    // bottom is at -540 is moved by 0 - 200 + 540 = 340 upwards, which puts its bottom on that
    // edge.
    scroll->MoveRelative({0, c.y - panel->clipSize.y * 0.5f - b.min.y, 0});
}

void NewChatViewer::OnSubmit() {
    if (!input) return;
    const std::string text = input->value();
    const int32_t level = PlayerMgr::Instance().GetAttributeI32(kLevelAttribute);
    const int32_t channel = GetCurrentChannel();
    // Refusal returns the id of the hint to show, and 0 when the message may go out. A refused
    // text stays in the input for the player to change.
    if (const int32_t hint = ChatSendRules::Refusal(level, text, channel)) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(hint), 1);
        return;
    }
    if (channel == kFriendChannel) {
        // A friend channel's button names the addressee, else the open private conversation;
        // without one nothing is sent.
        std::shared_ptr<com::tolvo::messages::FriendResponse> to =
            curChannel ? curChannel->friendResponse : nullptr;
        if (!to)
            if (auto panel = PrivatePanel(); panel && panel->ChatShowing())
                to = panel->CurrentTarget();
        if (!to) return;
        RequestFactory::sendChatRequest(kFriendChannel, to->get_UserName().value_or(""), text, 0);
    } else {
        RequestFactory::sendChatRequest(static_cast<int8_t>(channel), std::string(), text, 0);
    }
    // Reached only after a request was made; a refusal or a missing addressee returns earlier and
    // keeps the text.
    input->set_value(std::string());
}

void NewChatViewer::OnFunction(int32_t keyEvent) {
    switch (keyEvent) {
        case 5:
            if (!btnToggles.empty() && btnToggles.front()) btnToggles.front()->Set(true, true);
            break;
        case 6:
            openEmoji();
            break;
        case 7: {
            auto table = RefData();
            // The emoji picker and the envelope panel are not shown together: this case closes the
            // picker first, and openEmoji closes the envelope panel.
            if (auto emoji = table ? table->GetEngineElement<EmojiPanel>(kEmoji, false)
                                   : engine::Ref<EmojiPanel>();
                emoji && emoji->IsShow)
                emoji->Close();
            auto panel = EnvelopePanel();
            if (!panel) break;
            if (curChannel) panel->SetExtraData(static_cast<int8_t>(GetCurrentChannel()));
            panel->Open();
            break;
        }
        case 8:
            RequestFactory::SendQX8_RedPacketsRequset(RedenvelopePanel::kOpenEnvelope, 0, 0,
                                                      std::nullopt, 0);
            break;
        default:
            break;
    }
}

void NewChatViewer::openEmoji() {
    if (auto panel = EnvelopePanel(); panel && panel->IsShow) panel->Close();
    auto table = RefData();
    auto emoji =
        table ? table->GetEngineElement<EmojiPanel>(kEmoji, false) : engine::Ref<EmojiPanel>();
    if (!emoji) return;
    engine::Ref<NewChatViewer> self(this);
    // Owned by the screen: the picker calls only a handler whose owner lives.
    emoji->OnAddEmoji =
        Callback<void(const std::string&)>(Token(), [self](const std::string& code) {
            // The code is added at the end of the text, wherever the cursor stands.
            if (self && self->input) self->input->set_value(self->input->value() + code);
        });
    emoji->Open();
}

void NewChatViewer::Back() {
    if (!tweenOfffset) {
        BackFinish();
        return;
    }
    // BackFinish is found by its name, so the string must match the registration in
    // RegisterChatScreen. Without a tween there is nothing to wait for, and Back calls it
    // directly.
    tweenOfffset->SetOnFinished(
        widgets::EventDelegate(engine::Ref<engine::Behaviour>(this), "BackFinish", true));
    tweenOfffset->PlayReverse();
}

void NewChatViewer::DeletUserChannelItem(ChannelItem& item) {
    // Only buttons of single friends carry a friendResponse, so the configured channels cannot be
    // deleted.
    if (!item.friendResponse) return;
    ChatManager::Instance().RemoveUserChat(item.friendResponse->get_User_id());
    engine::Destroy(&item.gameObject());
    if (gridChannel) gridChannel->RepositionSoon();
    // The screen goes back to its opening channel whether or not the deleted conversation was the
    // selected one.
    if (firstChannel && firstChannel->toggle) firstChannel->toggle->Set(true, true);
}

void NewChatViewer::AddFriendToChannel(std::shared_ptr<msg::FriendResponse> f, bool isNew,
                                       bool isOpen) {
    if (!f) return;
    const int32_t id = f->get_User_id();
    auto& deleted = ChatManager::Instance().cacheDelFriendChatList;
    // A new message lifts an earlier deletion, so the conversation may appear again; without one,
    // a deleted conversation stays away.
    if (isNew) deleted.erase(std::remove(deleted.begin(), deleted.end(), id), deleted.end());
    if (std::find(deleted.begin(), deleted.end(), id) != deleted.end()) return;
    auto open = [isNew, isOpen](ChannelItem& item) {
        // A conversation that is opened at once is not marked as new, even if a new message
        // brought it up.
        item.isNewChat = isNew && !isOpen;
        if (isOpen && item.toggle) item.toggle->Set(true, true);
    };
    // There is one button for each friend: an existing one is reused and keeps its place in the
    // grid.
    for (const auto& item : ChannelItems())
        if (item->friendResponse && item->friendResponse->get_User_id() == id) {
            open(*item);
            return;
        }
    if (!gridChannel || !templateChannel) return;
    auto item = Ext::Instantiate<ChannelItem>(
        engine::Ref<engine::Transform>(&gridChannel->transform()), templateChannel);
    if (!item) return;
    item->gameObject().SetActive(true);
    engine::Ref<NewChatViewer> self(this);
    item->mParent = self;
    item->OnDelSelect = [self](ChannelItem& it) {
        if (self) self->onChannelSelect(it);
    };
    // Friend conversations are the fifth channel of the list.
    const auto& list = ChinnelList();
    if (list.size() > 4) item->channelType = list[4];
    item->SetFriendResponse(f);
    if (auto w = item->gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("channel-friend-" + std::to_string(id));
    // Opening has to come after the callback, channel and friend are set, because the toggle leads
    // straight into onChannelSelect. Without the friend, that method would show the private
    // conversation list instead.
    open(*item);
    gridChannel->Reposition();
}

void NewChatViewer::updateChannelItem(int32_t userId) {
    for (const auto& item : ChannelItems())
        if (item->friendResponse && item->friendResponse->get_User_id() == userId &&
            item != curChannel) {
            // The selected conversation is left unmarked, since the player is already looking at
            // it.
            item->isNewChat = true;
            ChatManager::Instance().cacheNewFriendChatList.clear();
        }
}

OutPtr NewChatViewer::InformChatView(const InputPtr& in) {
    const auto type = static_cast<int8_t>(in ? in->IntegerAt(0).value_or(0) : 0);
    if (!buttonsMade_) {
        // Only the last type reported before the start is kept; _OnStart looks for its button once
        // the buttons exist.
        informedBeforeStart_ = type;
        return std::make_shared<OutEventParam>();
    }
    for (const auto& item : ChannelItems())
        if (item->channelType && item->channelType->Type == type) {
            if (item->toggle) item->toggle->Set(true, true);
            break;
        }
    return std::make_shared<OutEventParam>();
}

// The event's first value is the id of the changed message. Only rows in the shown table are
// searched, and an id without a row there changes nothing.
OutPtr NewChatViewer::ModificationMessage(const InputPtr& in) {
    const int64_t id = (in ? in->IntegerAt(0).value_or(0) : 0);
    for (const auto& row : Rows())
        if (row->response && row->response->get_Id() == id) {
            row->Init();
            break;
        }
    return std::make_shared<OutEventParam>();
}

// Ties the names used as strings to the classes and methods behind them, so it must run before
// anything looks them up. Renaming a method here means changing the strings that refer to it, such
// as the one in Back.
void RegisterChatScreen() {
    engine::ComponentTypes::RegisterOnce<NewChatViewer>("NewChatViewer");
    engine::ComponentTypes::RegisterOnce<ChannelItem>("ChannelItem");
    engine::ComponentTypes::RegisterOnce<NewChatItem>("NewChatItem");
    QXTriggerDelegate::Register<NewChatViewer>("OnFunction", &NewChatViewer::OnFunction);
    QXTriggerDelegate::Register<NewChatViewer>("Back", &NewChatViewer::Back);
    QXTriggerDelegate::Register<NewChatViewer>("OnSubmit", &NewChatViewer::OnSubmit);
    // OnSubmit is registered a second time because event delegates look names up separately from
    // the trigger delegates above.
    widgets::EventDelegate::Register<NewChatViewer>("OnSubmit", &NewChatViewer::OnSubmit);
    widgets::EventDelegate::Register<NewChatViewer>("BackFinish", &NewChatViewer::BackFinish);
    QXTriggerDelegate::Register<ChannelItem>("OnDelet", &ChannelItem::OnDelet);
    QXTriggerDelegate::Register<NewChatItem>("ClickUText", &NewChatItem::ClickUText);
    QXTriggerDelegate::Register<NewChatItem>("OnFunction", &NewChatItem::OnFunction);
    QXTriggerDelegate::Register<NewChatItem>("_OnFunction", &NewChatItem::_OnFunction);
}

}  // namespace qx::features::social
