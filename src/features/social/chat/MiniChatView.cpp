/*
 * Runs the small chat box of the main screen, from loading its template to showing the newest two
 * messages and opening the full chat screen. MainUIChatService loads the box and activates its
 * root once there is a message; MiniChatHelper keeps the stack of anchors the box is moved
 * between. MiniChatView listens to ChatMgr, adds a TalkItem per message, and after each layout of
 * the lines trims the old ones and fits the background. A repeating timer eases the clip regions
 * between open and closed. Both listeners must leave ChatMgr before they go away, which
 * _OnDestroy, Show and ClearMiniChat see to.
 */
#include "features/social/chat/MiniChatView.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "app/sdk/SDKInfo.h"
#include "base/Format.h"
#include "base/Utf16.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "features/social/chat/ChatRules.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/emoji/UIEmojiText.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
using engine::Transform;

// One state for the whole process, reached through Helper(). The last entry of parentNodes is the
// anchor the box hangs from, the first is the root given to Create.
struct HelperState {
    Ref<Transform> rootNode;
    Ref<Transform> miniChat;
    std::vector<Ref<Transform>> parentNodes;
};
HelperState& Helper() {
    static HelperState state;
    return state;
}

void Reparent(const Ref<Transform>& box, const Ref<Transform>& anchor) {
    if (!box || !anchor) return;
    // Position, rotation and scale are reset after the move, so the box sits exactly on the anchor
    // whatever offset it had under its former parent. It takes the anchor's layer as well.
    box->SetParent(anchor.Get(), false);
    box->set_localPosition(engine::Vector3());
    box->set_localRotation(engine::Quaternion::identity());
    box->set_localScale(engine::Vector3(1, 1, 1));
    SceneObjectExtension::SetLayer(Ref<engine::GameObject>(&box->gameObject()),
                                   anchor->gameObject().layer(), true);
}

MiniChatView::Region RegionOf(const widgets::Panel& panel) {
    // The order is centre x, centre y, width, height. Index 3 is thus the height, the one value
    // that differs between the open and the closed region.
    return {panel.clipCenter.x, panel.clipCenter.y, panel.clipSize.x, panel.clipSize.y};
}
void SetRegion(widgets::Panel& panel, const MiniChatView::Region& r) {
    panel.clipCenter = engine::Vector2(r[0], r[1]);
    panel.clipSize = engine::Vector2(r[2], r[3]);
}
float Distance2(const MiniChatView::Region& a, const MiniChatView::Region& b) {
    float d = 0;
    for (size_t i = 0; i < 4; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}
}  // namespace

// ---- MiniChatHelper

void MiniChatHelper::Create(Ref<Transform> root, Ref<Transform> box) {
    auto& s = Helper();
    // The first call wins: until Clear drops the root, later calls leave the stack and the box as
    // they are.
    if (s.rootNode) return;
    s.rootNode = root;
    s.parentNodes.push_back(root);
    s.miniChat = box;
}

void MiniChatHelper::PushParentNode(Ref<Transform> parent) {
    auto& s = Helper();
    if (!s.miniChat || !parent) return;
    // An anchor already anywhere in the stack is ignored, and the box does not move to it. Each
    // anchor therefore stands in the stack once and one pop removes it.
    if (std::find(s.parentNodes.begin(), s.parentNodes.end(), parent) != s.parentNodes.end())
        return;
    s.parentNodes.push_back(parent);
    Reparent(s.miniChat, parent);
}

// Returns the box to the anchor below the current one. Popping the root pushes it straight back,
// so the box keeps a place while the root lives. Anchors destroyed meanwhile are dropped on the
// way: with root, A and B stacked and A gone, one pop removes B, finds A dead, removes it too and
// hangs the box on the root.
void MiniChatHelper::PopParentNode() {
    auto& s = Helper();
    if (s.parentNodes.empty()) {
        PushParentNode(s.rootNode);
        return;
    }
    s.parentNodes.pop_back();
    if (s.parentNodes.empty()) {
        PushParentNode(s.rootNode);
        return;
    }
    const auto& top = s.parentNodes.back();
    if (!top) {
        PopParentNode();
        return;
    }
    if (s.miniChat) Reparent(s.miniChat, top);
}

void MiniChatHelper::Clear() {
    auto& s = Helper();
    // The root must be emptied along with the stack, because Create does nothing while one is
    // held.
    s.parentNodes.clear();
    s.rootNode = {};
    s.miniChat = {};
}

Ref<Transform> MiniChatHelper::RootNode() { return Helper().rootNode; }
Ref<Transform> MiniChatHelper::MiniChat() { return Helper().miniChat; }
const std::vector<Ref<Transform>>& MiniChatHelper::ParentNodes() { return Helper().parentNodes; }

// ---- TalkItem

void TalkItem::Init(const ChatRecord& response, const ChannelPtr& channel) {
    Response = response;
    // Without a channel the tag colour and channel name stay as the template has them, but the
    // message text is still set.
    if (channel)
        if (auto table = RefData()) {
            Ext::SetColor(*table, kTag, channel->ChannelColor);
            Ext::SetText(*table, kChannel, NameBeforeBreak(channel->ChannelName));
        }
    Modification();
}

// Builds the line from the record it holds, so the same code serves the first fill and a later
// change of the message.
void TalkItem::Modification() {
    if (!Response) return;
    // Both parts are typed by players.
    const std::string content = widgets::EscapeMarkup(Response->get_Content().value_or(""));
    const std::string name = Response->get_User_name().value_or("");
    // A message without a sender name is shown as its content alone, outside the configured
    // pattern of name and text.
    sContent = name.empty() ? content
                            : Format(ConstDict::Instance().Get(kLineFormat),
                                     widgets::EscapeMarkup(name), content);
    auto table = RefData();
    auto label = table ? table->ProbeEngineElement<widgets::Label>(kText) : Ref<widgets::Label>();
    if (!label) return;
    std::string text = sContent;
    // Positions are measured on the text without emoji tags, since a tag's own characters are not
    // drawn and would shift the index.
    const std::string stripped = UIEmojiText::StripSymbols(text);
    if (!stripped.empty()) {
        const size_t units = utf16::Length(stripped);
        for (size_t i = 0; i < units; ++i) {
            const auto at =
                UILabelTool::CalculateSinglePosition(*label, stripped, static_cast<int>(i));
            if (std::fabs(at.y) > static_cast<float>(label->height())) {
                // The line overflows here: keep what fits, cut between characters.
                text = CutShownText(text, i >= 2 ? i - 2 : 0);
                break;
            }
        }
    }
    label->set_text(text);
}

int32_t TalkItem::TextTotalWidth() {
    auto table = RefData();
    auto label = table ? table->ProbeEngineElement<widgets::Label>(kText) : Ref<widgets::Label>();
    // Measured from sContent, the line before any cut, and not from the shortened text the label
    // may hold.
    const std::string plain = UIEmojiText::StripSymbols(sContent);
    if (!label || plain.empty()) return 0;
    return static_cast<int32_t>(UILabelTool::CalculatePrintedSize(*label, plain).x);
}

// ---- AllyChatChannelItem

void AllyChatChannelItem::Init(int32_t channelId) {
    _channelId = channelId;
    auto table = RefData();
    const auto* name = ConstDict::Instance().GetStringDictValue(NewChatViewer::kNames, channelId);
    // A channel with no configured name gets an empty label instead of the template's text.
    if (table) Ext::SetText(*table, 1, name ? NameBeforeBreak(*name) : std::string());
}

void AllyChatChannelItem::OnFunction() {
    // Hidden before the callback runs, because the callback lays out the button grid again and
    // should close the gap this button leaves.
    gameObject().SetActive(false);
    // A button that was never given its callback hides itself and does nothing more; the chat
    // screen is not opened.
    if (!OnClickCallBack) return;
    OnClickCallBack();
    ChatMgr::Instance().ViewChannelMessage(_channelId);
    // The channel is chosen before the load is requested, so the choice is already in place when
    // the screen comes up.
    NewChatViewer::SelectChanel(_channelId);
    SceneMgr::Instance().LoadAsync(NewChatViewer::SceneId, nullptr, false, false);
}

// ---- MiniChatView

void MiniChatView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    const auto token = Token();
    // Handlers are kept just as they were registered, because _OnDestroy removes them by the same
    // id and handler.
    handlers_ = {{GameEventConst::ALLY_CHAT_CHANNEL_CLICK,
                  GameEventHandler::Bind<&MiniChatView::OnAllyClick>(this, token)}};
    GameEventManager::Instance().Register(handlers_.back().first, handlers_.back().second);
    auto table = RefData();
    if (table)
        if (auto maps = ConstDict::Instance().GetI32Dict(NewChatViewer::kAllyMaps))
            for (const auto& [type, map] : *maps) {
                (void)map;
                if (auto button =
                        table->ProbeEngineElement<AllyChatChannelItem>(kAllyGrid + type)) {
                    // The callbacks below hold a Ref and test it on each call, since a button or
                    // timer may fire after the view is gone.
                    Ref<MiniChatView> self(this);
                    button->OnClickCallBack = [self] {
                        if (auto t = self ? self->RefData() : nullptr)
                            Ext::Reposition(*t, kAllyGrid, true, true);
                    };
                    button->Init(type);
                }
                // The buttons start hidden; UpdateChat shows one when a message of its type comes
                // in that has not been read.
                Ext::SetVisiable(*table, kAllyGrid + type, false);
            }
    handlers_.push_back({GameEventConst::MODIFICATION_MESSAGE,
                         GameEventHandler::Bind<&MiniChatView::OnModification>(this, token)});
    GameEventManager::Instance().Register(handlers_.back().first, handlers_.back().second);
    // Registered with getValueNow set, so that messages stored before the box existed can be shown
    // without waiting for the next one.
    ChatMgr::Instance().Regist(this, true);
    Ref<MiniChatView> self(this);
    RegisterInvokable("OnTime", [self] {
        if (self) self->OnTime();
    });
    InvokeRepeating("OnTime", 0, kTickRate);
    if (table) {
        if ((p = table->ProbeEngineElement<widgets::Panel>(kPanel))) {
            // The laid-out region has to be read before the panel is collapsed, as it is the
            // target for opening. The closed region keeps centre and width and only shrinks the
            // height to 0.1.
            showClipRegion = RegionOf(*p);
            closeclipRegion = showClipRegion;
            closeclipRegion[3] = 0.1f;
            SetRegion(*p, closeclipRegion);
            Ext::SetVisiable(*table, kOpened, false);
            Ext::SetVisiable(*table, kClosed, true);
        }
        if ((p1 = table->ProbeEngineElement<widgets::Panel>(kPanel1))) {
            showClipRegion1 = RegionOf(*p1);
            closeclipRegion1 = showClipRegion1;
            closeclipRegion1[3] = 0.1f;
            SetRegion(*p1, closeclipRegion1);
        }
        // Trimming hangs on the table's layout, so the background is measured after the lines have
        // been placed.
        if (auto lines = table->ProbeEngineElement<widgets::Table>(kLines))
            lines->onReposition.Add([self] {
                if (self) self->Trim();
            });
        // The width from the template is the fixed part of every later width; AdaptiveBackGround
        // adds tag and text to it.
        bgWidth = Ext::GetWidth(*table, kBackground);
    }
    adaptiveWidth = ConstDict::Instance().GetI32(kAdaptiveWidth, 0);
}

// Hidden at its start, outside the activation that woke it (which would show it again).
void MiniChatView::_OnStart() {
    QXRefBehaviour::_OnStart();
    if (SDKInfo::IsVerifingSoftware()) gameObject().SetActive(false);
}

void MiniChatView::_OnEable() {
    QXRefBehaviour::_OnEable();
    auto table = RefData();
    if (!table) return;
    // UpdateChat goes on adding lines and switching buttons while the box is inactive, so both
    // layouts are renewed on activation.
    if (auto lines = table->ProbeEngineElement<widgets::Table>(kLines)) lines->repositionNow = true;
    if (auto grid = table->ProbeEngineElement<widgets::Grid>(kAllyGrid)) grid->Reposition();
}

void MiniChatView::_OnDestroy() {
    // Only the box's own handlers go: the chat screen listens to the same events.
    if (GameEventManager::HasInstance())
        for (const auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    // Asked first so that a teardown in which the manager is already gone does not reach for its
    // instance.
    if (ChatMgr::HasInstance()) ChatMgr::Instance().Unregist(this);
    QXRefBehaviour::_OnDestroy();
}

void MiniChatView::OnFunction() {
    // Opens the chat screen on the channel of the line added last.
    NewChatViewer::SelectChanel(lastChanel);
    SceneMgr::Instance().LoadAsync(NewChatViewer::SceneId, nullptr, false, false);
}

int32_t MiniChatView::GetHashKey() {
    // Answers with the type of the newest stored message, not a fixed one. Listeners are asked
    // anew for each message, so the box follows whichever channel spoke last; 1 stands in until
    // there is a message.
    auto last = ChatMgr::Instance().GetLastChatData();
    return last ? last->Channel() : 1;
}

void MiniChatView::UpdateChat(const ChatRecord& response) {
    if (!response || response->get_Msg_type() == kSpecialRow) return;
    // OnTime counts this down by elapsed seconds, and 1e15 of them outlast any session, so once a
    // message has been accepted the box opens and stays open.
    tickTime = 1e15;
    const int32_t type = response->get_ChatType();
    auto channel = NewChatViewer::ChannelTypeGet(type);
    if (!channel) return;
    auto table = RefData();
    if (!table) return;
    if (auto line = Ext::Instantiate<TalkItem>(*table, kLines, kLineTemplate)) {
        line->gameObject().SetActive(true);
        line->Init(response, channel);
        items.push_back(line);
        lastChanel = type;
        Ext::Reposition(*table, kLines, false, true, true);
    }
    // The type's button calls attention to unread messages. It stays hidden when the chat screen
    // is already on that channel or the stored entry is marked read; a message with no stored
    // entry counts as unread.
    if (auto button = table->ProbeEngineElement<AllyChatChannelItem>(kAllyGrid + type)) {
        bool show = true;
        if (auto viewer = SceneMgr::Instance().Get(NewChatViewer::SceneId)) {
            auto* chat = dynamic_cast<NewChatViewer*>(viewer.Get());
            if (chat && chat->GetCurrentChannel() == type) show = false;
        }
        if (show) {
            auto entry = ChatMgr::Instance().FindChatData(response);
            show = !entry || !entry->read;
        }
        button->gameObject().SetActive(show);
        Ext::Reposition(*table, kAllyGrid, true, true);
    }
}

void MiniChatView::UpdateChatList(const ChatRecordList&) {
    // The list passed in covers a single type, so it is ignored in favour of the newest two
    // messages of all types. With five stored, the loop starts at index 3; with one, at 0.
    const auto& all = ChatMgr::Instance().GetAllDataList();
    const size_t from = all.size() > 2 ? all.size() - 2 : 0;
    // Copies: a line may be told while the store grows.
    std::vector<ChatRecord> last;
    for (size_t i = from; i < all.size(); ++i) last.push_back(all[i]->response);
    for (const auto& r : last) UpdateChat(r);
}

void MiniChatView::Trim() {
    while (items.size() > 2) {
        auto oldest = items.front();
        // The handle leaves the list before its object is destroyed, so items never holds a line
        // that is being torn down.
        items.erase(items.begin());
        if (oldest) engine::DestroyImmediate(&oldest->gameObject());
    }
    // Lines destroyed elsewhere are dropped here, because AdaptiveBackGround dereferences every
    // item without a test.
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& i) { return !i; }),
                items.end());
    AdaptiveBackGround();
}

void MiniChatView::AdaptiveBackGround() {
    auto table = RefData();
    if (!table) return;
    std::vector<MiniBoxLine> lines;
    for (const auto& item : items) {
        auto t = item->RefData();
        const int32_t tag = t ? Ext::GetWidth(*t, TalkItem::kTag) : 0;
        const int32_t text = t ? Ext::GetWidth(*t, TalkItem::kText) : 0;
        // The first value is the background this line needs: a base of 20, a tag of 40 and text of
        // 150 give 210. The second is the label's own width, which may differ from the measured
        // text.
        lines.push_back({bgWidth + tag + item->TextTotalWidth(), text});
    }
    const int32_t current = Ext::GetWidth(*table, kBackground);
    const int32_t width = AdaptiveBackgroundWidth(lines, adaptiveWidth, current);
    if (width != current) Ext::SetWidth(*table, kBackground, width);
}

// Picks the width from the newest two lines, capped at adaptiveWidth; with no lines the current
// width stays. If the older line is wider by far, at least 50 over the cap, its label width is
// taken off, but never below the newer line. With a cap of 300, a newer line of 200 and an older
// one of 360 with a label of 120, the result is 240. An older line of 340 is under 350, so it is
// only capped, to 300.
int32_t AdaptiveBackgroundWidth(const std::vector<MiniBoxLine>& lines, int32_t adaptiveWidth,
                                int32_t current) {
    if (lines.empty()) return current;
    if (lines.size() == 1) return std::min(lines[0].width, adaptiveWidth);
    const int32_t a = lines.back().width;
    int32_t b = lines[lines.size() - 2].width;
    if (a >= b) return std::min(a, adaptiveWidth);
    if (b >= adaptiveWidth + 50) b = std::max(a, b - lines[lines.size() - 2].textWidth);
    return std::min(b, adaptiveWidth);
}

void MiniChatView::OnTime() {
    tickTime -= engine::Time::unscaledDeltaTime();
    auto table = RefData();
    Ref<MiniChatView> self(this);
    // Makes the callback that swaps the open and closed decoration. Only the main panel gets it,
    // so the swap happens once, when that panel has arrived.
    auto decorate = [self](bool open) {
        return [self, open] {
            auto t = self ? self->RefData() : nullptr;
            if (!t) return;
            Ext::SetVisiable(*t, kClosed, !open);
            Ext::SetVisiable(*t, kOpened, open);
        };
    };
    if (tickTime > 0) {
        MiniViewAnimation(p1, showClipRegion1, nullptr);
        MiniViewAnimation(p, showClipRegion, decorate(true));
    } else {
        MiniViewAnimation(p1, closeclipRegion1, nullptr);
        MiniViewAnimation(p, closeclipRegion, decorate(false));
    }
}

void MiniChatView::MiniViewAnimation(const Ref<widgets::Panel>& panel, const Region& target,
                                     const std::function<void()>& onFinish) {
    if (!panel) return;
    Region now = RegionOf(*panel);
    // A panel already at its target returns here, so onFinish is not called again on every tick.
    if (Distance2(now, target) < 1e-10f) return;
    const float step = engine::Time::unscaledDeltaTime() * 5;
    // Each tick covers a share of what is left: with a delta of 0.02 the share is 0.1, and a
    // height of 0.1 heading for 100 becomes 10.09.
    for (size_t i = 0; i < 4; ++i) now[i] += (target[i] - now[i]) * step;
    SetRegion(*panel, now);
    // Steps of a share only come nearer and nearer, so within 0.5 the panel is set exactly on the
    // target. The next tick then finds no distance left and stops.
    if (std::sqrt(Distance2(now, target)) < 0.5f) {
        SetRegion(*panel, target);
        if (onFinish) onFinish();
    }
}

OutPtr MiniChatView::OnAllyClick(const InputPtr& in) {
    // The first event parameter is the chat type; without one, type 0 is taken.
    const auto type = static_cast<int8_t>(in ? in->IntegerAt(0).value_or(0) : 0);
    if (auto table = RefData()) Ext::SetVisiable(*table, kAllyGrid + type, false);
    ChatMgr::Instance().ViewChannelMessage(type);
    return std::make_shared<OutEventParam>();
}

OutPtr MiniChatView::OnModification(const InputPtr& in) {
    const int64_t id = (in ? in->IntegerAt(0).value_or(0) : 0);
    // The line reads its own record again, so the id is all the event has to bring. A message no
    // longer shown in the box matches nothing and needs no work.
    for (const auto& item : items)
        if (item && item->Response && item->Response->get_Id() == id) {
            item->Modification();
            break;
        }
    return std::make_shared<OutEventParam>();
}

// ---- MainUIChatService

void MainUIChatService::InitChannelData() { NewChatViewer::InitChannelData(); }

void MainUIChatService::CreateMiniChat(Ref<Transform> root, Ref<Transform> chatBox) {
    // The helper learns of root and box before the load starts, so anchors can be pushed while the
    // template is still loading.
    MiniChatHelper::Create(root, chatBox);
    root_ = root;
    if (!chatBox) return;
    std::weak_ptr<const void> token(token_);
    try {
        QXLoader::Load<engine::GameObject>(
            MiniChatView::TemplateId, QXLResType::TemplateUIComponent, engine::Vector3::zero(),
            engine::Quaternion::identity(), chatBox.Get(),
            QXLoader::OnLoaded<engine::GameObject>(
                token,
                [chatBox](Ref<engine::GameObject> go, bool error) {
                    if (!go || error) return;
                    // The box may have been destroyed during the load; the loaded object then has
                    // no parent to go to and is destroyed as well.
                    if (!chatBox) {
                        engine::Destroy(go);
                        return;
                    }
                    Reparent(Ref<Transform>(&go->transform()), chatBox);
                }),
            {}, QXLoader::DefaultPrority);
    } catch (const std::exception& e) {
        // A failed load is only logged, so the code below still shows the root or waits for a
        // message.
        XLogger::LogException(e);
    }
    // With a message already stored the root is shown at once; otherwise the service listens until
    // the first one arrives.
    if (ChatMgr::Instance().GetLastChatData())
        Show();
    else
        ChatMgr::Instance().Regist(this, false);
}

void MainUIChatService::UpdateChat(const ChatRecord&) { Show(); }

void MainUIChatService::Show() {
    // Listening ends with the first message, as the root needs to be activated just once.
    if (ChatMgr::HasInstance()) ChatMgr::Instance().Unregist(this);
    if (root_ && !root_->gameObject().activeSelf()) root_->gameObject().SetActive(true);
}

void MainUIChatService::ClearMiniChat() {
    // Leaves ChatMgr first, so no message can call Show after the root has been dropped.
    if (ChatMgr::HasInstance()) ChatMgr::Instance().Unregist(this);
    root_ = {};
    MiniChatHelper::Clear();
}

void RegisterMiniChat() {
    engine::ComponentTypes::RegisterOnce<MiniChatView>("MiniChatView");
    engine::ComponentTypes::RegisterOnce<TalkItem>("TalkItem");
    engine::ComponentTypes::RegisterOnce<AllyChatChannelItem>("AllyChatChannelItem");
    // Triggers find these click methods by name, so the text must match the one used in the scene
    // data.
    QXTriggerDelegate::Register<MiniChatView>("OnFunction", &MiniChatView::OnFunction);
    QXTriggerDelegate::Register<AllyChatChannelItem>("OnFunction",
                                                     &AllyChatChannelItem::OnFunction);
    auto& services = QXServices::Instance();
    // A chat service registered earlier is kept, so calling this again does not replace it.
    if (!services.GetService<shell::mainui::IMainUIChat>())
        services.Regist<shell::mainui::IMainUIChat>(std::make_shared<MainUIChatService>());
}

}  // namespace qx::features::social
