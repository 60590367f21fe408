/*
 * Runs private chat between friends: a list face and a conversation face, of which at most one is
 * shown, plus the screen that accepts or refuses friend requests. Requests go out through
 * SendFriendsRequest, and the answers come back through _OnInit, where the response type picks the
 * work: refill the list, update a row or add a system line. Game events carry the rest, namely the
 * partner to open, the partner picked and each incoming line. Rows are pooled: partner rows wait
 * in cacheItems and message rows in uItemCache, and hiding the conversation face is what returns
 * its lines. A partner id noted by SecretChatPlyaerID stays in _friendId until a list answer uses
 * it, so the event has to come before that answer.
 */
#include "features/social/privatechat/SecretChatPanel.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/social/mail/EmailWrite.h"
#include "features/social/privatechat/ChatHandleManager.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "requests/SessionRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
using LinePtr = std::shared_ptr<msg::ChatResponse>;

// Reads the first event parameter; an event sent without input gives a default T, which for the
// shared pointers used here is null.
template <class T>
T First(const InputPtr& in) {
    return in ? in->GetParam<T>(0) : T{};
}

// Sort key for the list. A partner without chat info counts as time 0 and so sinks below those
// with a later time.
int64_t LastTalk(const PartnerRecord& p) {
    return p && p->get_ChatInfo() ? p->get_ChatInfo()->get_ChatTime() : 0;
}

bool Alive(const engine::Ref<NewChatItem>& row) { return static_cast<bool>(row); }

// The row is switched off even when there is no parking node to move it to.
void Park(const engine::Ref<NewChatItem>& row, const engine::Ref<engine::Transform>& at) {
    if (!row) return;
    if (at) row->transform().SetParent(at, false);
    row->gameObject().SetActive(false);
}
}  // namespace

// ---- faces

void SecretChatSubPanel::Relayout() {
    // Lays the grid out twice: at once with the spacer inside it, and again after kSpacerSeconds
    // with the spacer parked.
    auto t = RefData();
    if (!t) return;
    if (auto spacer = t->GetEngineElementTransform(kSpacer))
        spacer->SetParent(t->GetEngineElementTransform(kGrid), false);
    Ext::Reposition(*t, kGrid);
    engine::Ref<SecretChatSubPanel> self(this);
    // The face may be gone or have lost its table when the wait ends, so the action holds its own
    // reference and looks everything up again instead of using t.
    QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                              if (!self) return;
                              auto table = self->RefData();
                              if (!table) return;
                              if (auto spacer = table->GetEngineElementTransform(kSpacer))
                                  spacer->SetParent(table->GetEngineElementTransform(kPark), false);
                              Ext::Reposition(*table, kGrid);
                          }),
                          kSpacerSeconds, this);
}

void SecretChatSubPanel::_OnEable() {
    SecretChatSubPanelBase::_OnEable();
    Relayout();
}

// Takes the separator out of the grid while the face is hidden. The kList branch of
// SecretChatPanel::_OnInit puts it back when there are pinned rows.
void SecretChatSubPanel::_OnDisable() {
    if (auto t = RefData())
        if (auto sep = t->GetEngineElementTransform(kSeparator))
            sep->SetParent(t->GetEngineElementTransform(kPark), false);
    SecretChatSubPanelBase::_OnDisable();
}

// Each time the conversation appears, the input focus event goes out, after the base has enabled
// the face.
void SecretChatSubPanel1::_OnEable() {
    SecretChatSubPanelBase::_OnEable();
    GameEventManager::Instance().Dispatch(GameEventConst::SELECT_CHAT_INPUT_FOCUS);
}

// ---- the panel

void SecretChatPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    const auto token = Token();
    // The id and handler pairs are kept because _OnDestroy needs the same pairs to unregister
    // them.
    handlers_ = {
        {GameEventConst::SECRET_CHAT_ADD,
         GameEventHandler::Bind<&SecretChatPanel::SecretChatAdd>(this, token)},
        {GameEventConst::SELECT_PLAYER_SECRET,
         GameEventHandler::Bind<&SecretChatPanel::SelectPlayerSecret>(this, token)},
        {GameEventConst::SECRET_CHAT_PLYAERID,
         GameEventHandler::Bind<&SecretChatPanel::SecretChatPlyaerID>(this, token)},
    };
    for (const auto& [id, h] : handlers_) GameEventManager::Instance().Register(id, h);
    InitPanelData();
}

// Undoes _OnAwake. The event manager is asked for its instance only if it still has one, since it
// may be gone first at shutdown.
void SecretChatPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    if (GameEventManager::HasInstance())
        for (const auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    QXRefThriftBehaviour::_OnDestroy();
}

// Can be called again, as it is also registered as a trigger: the faces are looked up only while
// one of them is missing, but both are hidden on every call that finds the table.
void SecretChatPanel::InitPanelData() {
    auto t = RefData();
    if (!t) return;
    if (!_searchPanel || !_chatPanel) {
        _searchPanel = t->GetEngineElement<SecretChatSubPanel>(kListFace, false);
        _chatPanel = t->GetEngineElement<SecretChatSubPanel1>(kChatFace, false);
        engine::Ref<SecretChatPanel> self(this);
        // Hiding the conversation is what recycles its message rows, so code that hides this face
        // need not call PushToPool itself.
        if (_chatPanel)
            _chatPanel->OnDisable = [self] {
                if (self) self->PushToPool();
            };
    }
    HideAll();
}

// Searches the panel's own table first, then the list face, then the conversation face. Ids repeat
// between tables: 1 is the list face here but the filter in one face and the unpinned mark in the
// other. Elements with such an id must be reached through their face's own table, as CheckTopping
// does.
engine::Ref<engine::Transform> SecretChatPanel::Node(int32_t id) {
    if (auto t = RefData(); t && t->Exist(id)) return t->GetEngineElementTransform(id);
    for (QXRefBehaviour* face : {static_cast<QXRefBehaviour*>(_searchPanel.Get()),
                                 static_cast<QXRefBehaviour*>(_chatPanel.Get())})
        if (face)
            if (auto ft = face->RefData(); ft && ft->Exist(id))
                return ft->GetEngineElementTransform(id);
    return {};
}

// Each grid is laid out through the table of the face that owns it: 300 goes to the list face and
// 301 to the conversation.
void SecretChatPanel::RepositionGrid(int32_t id) {
    if (id == SecretChatSubPanel::kGrid && _searchPanel) {
        if (auto t = _searchPanel->RefData()) Ext::Reposition(*t, id);
    } else if (_chatPanel) {
        if (auto t = _chatPanel->RefData()) Ext::Reposition(*t, id);
    }
}

// Tests the whole hierarchy, so a face left active under a hidden parent does not count as
// showing.
bool SecretChatPanel::ListShowing() const {
    return _searchPanel && _searchPanel->gameObject().activeInHierarchy();
}

bool SecretChatPanel::ChatShowing() const {
    return _chatPanel && _chatPanel->gameObject().activeInHierarchy();
}

// Hiding the conversation runs PushToPool through its OnDisable callback, so going to the list
// also empties useingList.
void SecretChatPanel::MutexShow(bool showSearchPanel) {
    // Hide first, so the face going away parks its rows before the other shows.
    if (showSearchPanel) {
        if (_chatPanel) _chatPanel->gameObject().SetActive(false);
        if (_searchPanel) _searchPanel->gameObject().SetActive(true);
    } else {
        if (_searchPanel) _searchPanel->gameObject().SetActive(false);
        if (_chatPanel) _chatPanel->gameObject().SetActive(true);
    }
}

void SecretChatPanel::HideAll() {
    if (_chatPanel) _chatPanel->gameObject().SetActive(false);
    if (_searchPanel) _searchPanel->gameObject().SetActive(false);
}

void SecretChatPanel::SendFriends(int8_t op, int32_t userId, const std::string& name) {
    RequestFactory::SendFriendsRequest(op, userId, name, std::string(), 0, nullptr);
}

void SecretChatPanel::_OnFunction(int32_t code) {
    switch (code) {
        case 99:
            // The pending requests are asked for once the screen has loaded, so that the answer
            // finds a view to fill.
            SceneMgr::Instance().LoadAsync(kVerifyScreen,
                                           SceneMgr::OnLoadedFn([](SceneMgr::Viewer viewer) {
                                               if (viewer) SendFriendsRequestOf(kRequests);
                                           }),
                                           false, false);
            break;
        case 100:
            SceneMgr::Instance().LoadAsync<EmailContactsView>(
                kPickerScreen, [](engine::Ref<EmailContactsView> view) {
                    if (view) view->OpenSource = EmailContactsView::kPrivateChat;
                });
            break;
        case 200:
        case 201:
            // Nothing changes locally yet: the answer to either operation makes _OnInit reload the
            // list and drop the current partner.
            if (_current)
                SendFriends(code == 200 ? kRemove : kBlock, _current->get_User_id(),
                            _current->get_UserName().value_or(""));
            break;
        case 202:
        case 203: {
            if (!_current) break;
            // Here pinned is the new state, not the old one. A Topping of 0 becomes 1 and shows
            // the pinned mark; a Topping of 1 becomes 0 and shows the other. Both codes run this
            // same toggle, and the marks change before the server has answered.
            const bool pinned = _current->get_Topping() == 0;
            _current->set_Topping(pinned ? 1 : 0);
            if (_chatPanel)
                if (auto t = _chatPanel->RefData()) {
                    Ext::SetVisiable(*t, SecretChatSubPanel1::kPinned, pinned);
                    Ext::SetVisiable(*t, SecretChatSubPanel1::kNotPinned, !pinned);
                }
            SendFriends(kPin, _current->get_User_id(), _current->get_UserName().value_or(""));
            break;
        }
        case 204:
            // Also the way back from a conversation: the kList answer is what switches to the list
            // face.
            SendFriendsRequestOf(kList);
            break;
        default:
            break;
    }
}

// For operations that concern no single partner, so the user id is 0 and the name is empty.
void SecretChatPanel::SendFriendsRequestOf(int8_t op) {
    RequestFactory::SendFriendsRequest(op, 0, std::string(), std::string(), 0, nullptr);
}

void SecretChatPanel::showSeparator(bool show) {
    if (auto sep = Node(SecretChatSubPanel::kSeparator)) sep->gameObject().SetActive(show);
}

void SecretChatPanel::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    const auto& list = r->get_FriendList();
    switch (r->get_RespType()) {
        case kList: {
            // keep is the partner whose unread count is cleared in the new list. A waiting
            // _friendId takes precedence; otherwise it is the partner whose conversation is being
            // left, who then stops being current. With neither, -1 matches no one.
            int32_t keep = -1;
            if (_friendId) {
                keep = *_friendId;
            } else {
                keep = _current ? _current->get_User_id() : -1;
                _current = nullptr;
            }
            // Read before MutexShow, which would make the answer true in any case. A face that was
            // hidden starts its own Relayout when enabled, so the explicit one further down is for
            // a list that was already on screen.
            const bool wasShowing = ListShowing();
            MutexShow(true);
            // The old rows must reach the cache before the new list is built, so that
            // AddSessionItems can use them again.
            ResetSessionUItem();
            PartnerRecord found;
            if (list) {
                // Kept for CheckTopping, which looks up the pinned state of the current partner in
                // it.
                friendResponses = list;
                std::vector<PartnerRecord> pinned, others;
                // Null records are dropped here, and AddSessionItems relies on that when it
                // dereferences each partner.
                for (const auto& p : *list)
                    if (p) (p->get_Topping() > 0 ? pinned : others).push_back(p);
                // Newest talk first: times 50, 90 and none come out as 90, 50, none. The stable
                // sort leaves partners with equal times in the server's order.
                auto newest = [](const PartnerRecord& a, const PartnerRecord& b) {
                    return LastTalk(a) > LastTalk(b);
                };
                std::stable_sort(pinned.begin(), pinned.end(), newest);
                std::stable_sort(others.begin(), others.end(), newest);
                if (_friendId) {
                    for (const auto& p : *list)
                        if (p && p->get_User_id() == *_friendId) {
                            found = p;
                            break;
                        }
                    // The waiting id is used up even if no partner matched, so a later list answer
                    // does not open a conversation by surprise. An answer without a list leaves it
                    // waiting.
                    _friendId.reset();
                }
                // Rows are appended as last siblings, so the calls must run in display order:
                // pinned partners, then the separator, then the others.
                AddSessionItems(pinned, toppingItems, keep);
                if (!toppingItems.empty())
                    if (auto sep = Node(SecretChatSubPanel::kSeparator)) {
                        sep->SetParent(Node(SecretChatSubPanel::kGrid), false);
                        sep->SetAsLastSibling();
                    }
                showSeparator(!toppingItems.empty());
                AddSessionItems(others, notToppingItems, keep);
                if (found) {
                    engine::Ref<NewChatItem> row;
                    // Compared by pointer, not by id: found comes from the same list the rows were
                    // just filled from.
                    for (auto* rows : {&toppingItems, &notToppingItems})
                        for (const auto& it : *rows)
                            if (!row && it && it->friendEntry == found) row = it;
                    if (row) row->_OnFunction(100);
                }
            }
            if (wasShowing) RepositionSearchPanel();
            break;
        }
        case kRemove:
        case kBlock:
            SendFriendsRequestOf(kList);
            // With no current partner, the next list pass gets a keep of -1 unless a friend id is
            // waiting, so no unread count is cleared on behalf of the partner who was removed or
            // blocked.
            _current = nullptr;
            break;
        case kRead:
            // Only the first entry is read. Its friend state is copied to the current partner and,
            // if above 0, shown as a system line.
            if (list && !list->empty() && _current && list->front()) {
                _current->set_TarAddFriendType(list->front()->get_TarAddFriendType());
                GenerateSystemInfo(_current);
            }
            break;
        case kChanged:
            if (!list) break;
            for (const auto& entry : *list) {
                if (!entry) continue;
                engine::Ref<NewChatItem> row;
                for (auto* rows : {&toppingItems, &notToppingItems})
                    for (const auto& it : *rows)
                        if (!row && it && it->friendEntry &&
                            it->friendEntry->get_User_id() == entry->get_User_id())
                            row = it;
                // A known partner is redrawn in place, without sorting or moving between the
                // pinned and other rows; that waits for the next kList answer. A partner without a
                // row needs a whole new list, which is asked for only while the list is on screen.
                if (row)
                    row->SetFriendResponse(entry);
                else if (ListShowing())
                    SendFriendsRequestOf(kList);
            }
            break;
        case kPartnerInfo:
            if (!list) break;
            // With no conversation open there is nowhere to put a system line, so the list is
            // refreshed instead.
            if (!_current) {
                SendFriendsRequestOf(kList);
                break;
            }
            for (const auto& entry : *list)
                if (entry && entry->get_User_id() == _current->get_User_id()) {
                    GenerateSystemInfo(entry);
                    break;
                }
            break;
        default:
            break;
    }
}

// Moves all partner rows, pinned or not, to the one cache they share. Dropping friendEntry keeps
// an idle row from holding on to an old record.
void SecretChatPanel::ResetSessionUItem() {
    auto park = Node(kPark);
    for (auto* rows : {&toppingItems, &notToppingItems}) {
        for (const auto& row : *rows) {
            if (!row) continue;
            row->friendEntry = nullptr;
            Park(row, park);
            cacheItems.push_back(row);
        }
        rows->clear();
    }
}

// Appends one row per partner to the grid and to rows, keeping their order, then lays the grid out
// once at the end.
void SecretChatPanel::AddSessionItems(const std::vector<PartnerRecord>& partners,
                                      std::vector<engine::Ref<NewChatItem>>& rows, int32_t keepId) {
    auto t = RefData();
    auto grid = Node(SecretChatSubPanel::kGrid);
    if (!t || !grid) return;
    for (const auto& p : partners) {
        engine::Ref<NewChatItem> row;
        // References that have gone empty are discarded on the way: with one empty and one live
        // row cached, the first is dropped and the second used. A new row is created only when the
        // cache runs out.
        while (!cacheItems.empty() && !row) {
            row = cacheItems.front();
            cacheItems.erase(cacheItems.begin());
        }
        if (!row) row = Ext::Instantiate<NewChatItem>(*t, grid, kPartnerRow);
        if (!row) continue;
        // The count is cleared before the row receives the record, so that the row is given the
        // value 0.
        if (keepId != -1 && keepId == p->get_User_id()) p->set_Unread(0);
        row->transform().SetParent(grid, false);
        row->transform().SetAsLastSibling();
        row->gameObject().SetActive(true);
        row->gameObject().set_name("Partner" + std::to_string(p->get_User_id()));
        if (auto w = row->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("partner-" + std::to_string(p->get_User_id()));
        row->SetFriendResponse(p);
        rows.push_back(row);
    }
    RepositionGrid(SecretChatSubPanel::kGrid);
}

// Just notes the partner to open. The id takes effect when the next kList answer that carries a
// list is handled, and input without an integer leaves an earlier id in place.
OutPtr SecretChatPanel::SecretChatPlyaerID(const InputPtr& input) {
    if (input)
        if (auto id = input->IntegerAt(0)) _friendId = static_cast<int32_t>(*id);
    return std::make_shared<OutEventParam>();
}

OutPtr SecretChatPanel::SelectPlayerSecret(const InputPtr& input) {
    auto partner = First<PartnerRecord>(input);
    // Compared by pointer, so selecting the record that is already current merely repositions the
    // view. A null partner clears the current one without switching faces.
    if (partner != _current) {
        _current = partner;
        if (partner) {
            try {
                // Stored lines are loaded for FriendType 0 while the conversation is still hidden,
                // so they are in the grid before MutexShow(false) reveals it.
                if (partner->get_FriendType() == 0 && !ChatShowing())
                    if (auto history =
                            ChatHandleManager::Instance().GetChatRecordById(partner->get_User_id());
                        history && history->get_ChatResponseList())
                        for (const auto& line : *history->get_ChatResponseList()) AddChatItem(line);
            } catch (const std::exception& e) {
                // The partner is current, but the conversation does not open.
                XLogger::LogError(std::string("private chat history: ") + e.what());
                return std::make_shared<OutEventParam>();
            }
            MutexShow(false);
            CheckTopping();
        }
    }
    // Must follow MutexShow, because RepositionScrollView chooses its work by the face that is
    // showing.
    RepositionScrollView();
    return std::make_shared<OutEventParam>();
}

OutPtr SecretChatPanel::SecretChatAdd(const InputPtr& input) {
    auto line = First<LinePtr>(input);
    // Lines that arrive while the conversation is hidden are not drawn here.
    if (!line || !ChatShowing()) return std::make_shared<OutEventParam>();
    const bool mine = line->get_User_id() == QXUserInfo::GameUserId();
    // Own lines pass; a line from someone else must come from the current partner. With partner 7
    // open, a line from 9 is ignored and no read notice is sent.
    if (!mine && (!_current || line->get_User_id() != _current->get_User_id()))
        return std::make_shared<OutEventParam>();
    if (line->get_Add_friend_state() > 0) {
        AddChatItem(line);
        RepositionScrollView();
    }
    // The read notice goes out even when the line itself was not drawn because its friend state is
    // 0. The kRead answer then updates the partner's friend state.
    if (_current) SendFriends(kRead, _current->get_User_id(), std::string());
    return std::make_shared<OutEventParam>();
}

void SecretChatPanel::AddChatItem(const LinePtr& line) {
    if (!line) return;
    auto t = RefData();
    auto grid = Node(SecretChatSubPanel1::kGrid);
    if (!t || !grid) return;
    // System lines take template 13 whoever sent them. Otherwise the addressee decides: a line
    // sent to this user takes 12, and one sent to anybody else takes 11.
    int32_t node = kSystemRow;
    if (line->get_Msg_type() != kSystemLine)
        node = line->get_To_user_id() == QXUserInfo::GameUserId() ? kReceivedRow : kOwnRow;
    engine::Ref<NewChatItem> row;
    // Pools are separate for each template, so an own row is not reused as a received one. The
    // lookup creates an empty pool the first time a template is needed.
    auto& idle = uItemCache[node];
    while (!idle.empty() && !row) {
        row = idle.front();
        idle.erase(idle.begin());
    }
    if (!row) row = Ext::Instantiate<NewChatItem>(*t, grid, node);
    if (!row) return;
    row->transform().SetParent(grid, false);
    row->transform().SetAsLastSibling();
    row->gameObject().SetActive(true);
    row->gameObject().set_name("Line" + std::to_string(useingList.size()));
    row->SetResponse(line);
    // The template id travels with the row so that PushToPool can return it to the right pool.
    useingList.push_back({node, row});
    RepositionGrid(SecretChatSubPanel1::kGrid);
}

// Builds a local line that is not sent anywhere. State 1 gives text 6293 and state 2 gives 6294; a
// higher state still adds a line, with empty content, while 0 or less adds none.
void SecretChatPanel::GenerateSystemInfo(const PartnerRecord& partner) {
    if (!partner || partner->get_TarAddFriendType() <= 0) return;
    auto line = std::make_shared<msg::ChatResponse>();
    line->set_Msg_type(kSystemLine);
    const int8_t kind = partner->get_TarAddFriendType();
    line->set_Content(kind == 1   ? ConstDict::Instance().Get(kAddedText)
                      : kind == 2 ? ConstDict::Instance().Get(kVerifiedText)
                                  : std::string());
    AddChatItem(line);
}

void SecretChatPanel::CheckTopping() {
    if (!_chatPanel) return;
    auto t = _chatPanel->RefData();
    if (!t) return;
    // Matched by user id in the last list received, so a partner who is not in that list is shown
    // as not pinned.
    PartnerRecord entry;
    if (friendResponses && _current)
        for (const auto& p : *friendResponses)
            if (p && p->get_User_id() == _current->get_User_id()) entry = p;
    const bool pinned = entry && entry->get_Topping() > 0;
    Ext::SetVisiable(*t, SecretChatSubPanel1::kPinned, pinned);
    Ext::SetVisiable(*t, SecretChatSubPanel1::kNotPinned, !pinned);
}

void SecretChatPanel::RepositionSearchPanel() {
    if (_searchPanel) _searchPanel->Relayout();
}

void SecretChatPanel::RepositionScrollView() {
    if (ListShowing()) {
        RepositionSearchPanel();
        return;
    }
    if (!ChatShowing()) return;
    // The grid is laid out now, but the scroll position is set after kScrollSeconds. By then the
    // panel, the face or the rows may be gone, so the action checks each of them again.
    RepositionGrid(SecretChatSubPanel1::kGrid);
    engine::Ref<SecretChatPanel> self(this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action([self] {
            if (!self || !self->_chatPanel) return;
            auto t = self->_chatPanel->RefData();
            if (!t) return;
            auto scroll =
                t->GetEngineElement<widgets::ScrollView>(SecretChatSubPanel1::kScroll, false);
            if (!scroll) return;
            engine::Ref<NewChatItem> last;
            // Walks back from the newest line past rows that no longer exist.
            for (auto it = self->useingList.rbegin(); it != self->useingList.rend() && !last; ++it)
                if (Alive(it->ChatItem)) last = it->ChatItem;
            if (!last) return;
            // Decides whether the last line reaches below the visible area. With a height of 400,
            // a last row at y -390 and a text 40 high, 390 + 20 is 410, so the view goes to the
            // end; at y -300 the sum is 320 and the view returns to its start. Without a clip
            // panel the height stays 0 and the view goes to the end.
            float visible = 0;
            if (auto panel = scroll->panel()) visible = panel->clipSize.y;
            float half = 0;
            if (auto rt = last->RefData())
                if (auto text = rt->ProbeEngineElement<widgets::Widget>(NewChatItem::kText))
                    half = static_cast<float>(text->height()) * 0.5f;
            if (visible <= std::fabs(last->transform().localPosition().y) + half) {
                // To the end: the content moved past its bottom, then brought back inside.
                scroll->MoveRelative(engine::Vector3(0, 1e6f, 0));
                scroll->RestrictWithinBounds(true);
            } else {
                scroll->ResetPosition();
            }
        }),
        kScrollSeconds, this);
}

// The counterpart of AddChatItem, run when the conversation face is disabled. Rows that no longer
// exist are dropped instead of pooled.
void SecretChatPanel::PushToPool() {
    auto park = Node(kPark);
    for (const auto& w : useingList) {
        if (!w.ChatItem) continue;
        Park(w.ChatItem, park);
        uItemCache[w.NodeId].push_back(w.ChatItem);
    }
    useingList.clear();
}

void SecretChatPanel::OnInputValueChange() {
    if (!_searchPanel) return;
    auto ft = _searchPanel->RefData();
    if (!ft) return;
    // The match is a case-sensitive search anywhere in the name: "ra" keeps "Dragon" but hides
    // "Raven". Empty text shows every partner again.
    const std::string text = Ext::GetInputValue(*ft, SecretChatSubPanel::kFilter);
    bool pinnedShown = false;
    for (auto* rows : {&toppingItems, &notToppingItems})
        for (const auto& row : *rows) {
            if (!row || !row->friendEntry) continue;
            const bool match = text.empty() || row->friendEntry->get_UserName().value_or("").find(
                                                   text) != std::string::npos;
            row->gameObject().SetActive(match);
            // The separator is kept only if a pinned row passes the filter, so it does not stand
            // alone above the other partners.
            if (match && rows == &toppingItems) pinnedShown = true;
        }
    showSeparator(pinnedShown);
    RepositionGrid(SecretChatSubPanel::kGrid);
}

// Rows hidden by the name filter are left out. The test looks at the row's own switch, so the
// result does not depend on whether the list face is on screen.
std::vector<engine::Ref<NewChatItem>> SecretChatPanel::PartnerRows() const {
    std::vector<engine::Ref<NewChatItem>> out;
    for (const auto* rows : {&toppingItems, &notToppingItems})
        for (const auto& row : *rows)
            if (row && row->gameObject().activeSelf()) out.push_back(row);
    return out;
}

std::vector<engine::Ref<NewChatItem>> SecretChatPanel::MessageRows() const {
    std::vector<engine::Ref<NewChatItem>> out;
    for (const auto& w : useingList)
        if (w.ChatItem) out.push_back(w.ChatItem);
    return out;
}

// ---- the verification screen

void SecretChatVerifyItem::Init(std::shared_ptr<msg::ChatResponse> d) {
    ChatResponse = std::move(d);
    draw();
}

void SecretChatVerifyItem::draw() {
    auto t = RefData();
    if (!t || !ChatResponse) return;
    const auto& r = *ChatResponse;
    // The message and the name are typed by users, so they are escaped to appear as plain text
    // instead of being read as markup.
    Ext::SetText(*t, kText, widgets::EscapeMarkup(r.get_Content().value_or("")));
    Ext::SetText(*t, kOffice, r.get_CabinetName().value_or(""));
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r.get_User_name().value_or("")));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, r.get_Icon(), 0, false);
    Ext::SetText(*t, kAge,
                 Format(ConstDict::Instance().Get(kAgoFormat),
                        Utils::GetTimeDDHHMMSS(Utils::GetTimeSpan(r.get_ChatTime()))));
    // State 0 is an open request and shows the two buttons. Any positive state replaces them with
    // the decision: 1 reads as accepted, 2 as refused, and others leave the text empty.
    const int32_t state = r.get_Add_friend_state();
    Ext::SetVisiable(*t, kAccept, state == 0);
    Ext::SetVisiable(*t, kRefuse, state == 0);
    Ext::SetVisiable(*t, kState, state > 0);
    Ext::SetText(*t, kState,
                 state == 1   ? ConstDict::Instance().Get(kAcceptedText)
                 : state == 2 ? ConstDict::Instance().Get(kRefusedText)
                              : std::string());
}

// Accepting or refusing only sends the request. The row keeps its buttons until the server's
// answer reaches UpdateData.
void SecretChatVerifyItem::_OnFunction(int32_t code) {
    if (!ChatResponse) return;
    const int32_t sender = ChatResponse->get_User_id();
    switch (code) {
        case 99:
            Utils::OpenPlayerInfoView(sender, true);
            break;
        case 100:
        case 101:
            RequestFactory::SendFriendsRequest(
                code == 100 ? SecretChatPanel::kAccepted : SecretChatPanel::kRefused, sender,
                std::string(), std::string(), 0, nullptr);
            break;
        default:
            break;
    }
}

// Takes the response type, not the state stored in the record: type 1 becomes state 1 and type 19
// becomes state 2. Other values leave the row untouched.
void SecretChatVerifyItem::UpdateData(int32_t state) {
    if (!ChatResponse) return;
    if (state == SecretChatPanel::kAccepted)
        ChatResponse->set_Add_friend_state(1);
    else if (state == SecretChatPanel::kRefused)
        ChatResponse->set_Add_friend_state(2);
    else
        return;
    draw();
}

void SecretChatVerifyView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    const int8_t type = r->get_RespType();
    // Two kinds of answer arrive here: the full set of requests, which rebuilds the rows, and the
    // result of a decision, which updates rows already shown.
    if (type == SecretChatPanel::kRequests && r->get_ChatResponseList()) {
        Ext::UpdateListRef<SecretChatVerifyItem, std::shared_ptr<msg::ChatResponse>>(
            *this, kRows, kRowTemplate, secretChatVerifyItems, *r->get_ChatResponseList(),
            Ext::SetMethod<SecretChatVerifyItem, std::shared_ptr<msg::ChatResponse>>(
                [](engine::Ref<SecretChatVerifyItem> row,
                   const std::shared_ptr<msg::ChatResponse>& request) {
                    if (row) row->Init(request);
                }));
        if (auto t = RefData()) Ext::RepositionAll(*t, kRows, true);
        return;
    }
    if ((type != SecretChatPanel::kAccepted && type != SecretChatPanel::kRefused) ||
        !r->get_FriendList())
        return;
    engine::Ref<SecretChatVerifyItem> lastRow;
    for (const auto& f : *r->get_FriendList()) {
        // Reset for each entry, so after the loop lastRow belongs to the last entry of the answer
        // and is null if that entry had no row.
        lastRow = {};
        if (!f) continue;
        for (const auto& row : secretChatVerifyItems)
            if (row && row->gameObject().activeSelf() && row->ChatResponse &&
                row->ChatResponse->get_User_id() == f->get_User_id()) {
                row->UpdateData(type);
                lastRow = row;
                break;
            }
    }
    // A refusal ends here, leaving the screen open even if it was the last request.
    if (type != SecretChatPanel::kAccepted) return;
    // The screen stays open as long as an active row is still undecided. With requests from 7 and
    // 9, accepting 7 changes its row only; accepting 9 afterwards goes on to close the screen.
    for (const auto& row : secretChatVerifyItems)
        if (row && row->gameObject().activeSelf() && row->ChatResponse &&
            row->ChatResponse->get_Add_friend_state() == 0)
            return;
    if (!lastRow || !lastRow->ChatResponse) return;
    // Tells the panel whom to open next: SecretChatPlyaerID stores this id for the following list
    // answer.
    GameEventManager::Instance().Dispatch(GameEventConst::SECRET_CHAT_PLYAERID,
                                          std::make_shared<InputEventParam>(std::vector<std::any>{
                                              lastRow->ChatResponse->get_User_id()}));
    OnClose();
}

// Ties the types and callbacks to string names. Renaming a method in the code must leave its
// string alone, or whatever refers to it by name no longer finds it.
void RegisterPrivateChat() {
    engine::ComponentTypes::RegisterOnce<SecretChatPanel>("SecretChatPanel");
    engine::ComponentTypes::RegisterOnce<SecretChatSubPanel>("SecretChatSubPanel");
    engine::ComponentTypes::RegisterOnce<SecretChatSubPanel1>("SecretChatSubPanel1");
    engine::ComponentTypes::RegisterOnce<SecretChatVerifyView>("SecretChatVerifyView");
    engine::ComponentTypes::RegisterOnce<SecretChatVerifyItem>("SecretChatVerifyItem");
    QXTriggerDelegate::Register<SecretChatPanel>("_OnFunction", &SecretChatPanel::_OnFunction);
    QXTriggerDelegate::Register<SecretChatPanel>("InitPanelData", &SecretChatPanel::InitPanelData);
    widgets::EventDelegate::Register<SecretChatPanel>("OnInputValueChange",
                                                      &SecretChatPanel::OnInputValueChange);
    QXTriggerDelegate::Register<SecretChatVerifyView>("OnClose", &SecretChatVerifyView::OnClose);
    QXTriggerDelegate::Register<SecretChatVerifyItem>("_OnFunction",
                                                      &SecretChatVerifyItem::_OnFunction);
}

}  // namespace qx::features::social
