/*
 * Turns alliance answers into three drawn rows and turns button codes into alliance requests or
 * events. A request goes out with dungeonId, the answer arrives in _OnInit, and a state answer
 * refills members_, binds the rows and then sets the vote marks over the finished rows. Joining
 * and leaving events carry no data into the panel; they make it ask for the state again. Rows
 * reach the panel through two callbacks that BindData sets, and a null member stands for a free
 * place throughout.
 */
#include "features/city/alliance/AdvanceAllyView.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/city/alliance/DialogView.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "shell/functions/NewTagMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/AllianceBoardSeams.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/SpriteAnimation.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// A free place is never the player: the null test comes first, so callers may pass an empty
// pointer.
bool IsPlayer(const AdvanceAllyItem::Member& m) {
    return m && m->get_User_id() == QXUserInfo::GameUserId();
}

void Hint(int32_t text, uint8_t row) {
    DialogMgr::Instance().AddHint(ConstDict::Instance().Get(text), row, 0, true, 2);
}

// True for an empty string as well, since all_of holds on an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes of non-ASCII text can
// give where char is signed.
bool OnlySpace(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// Sets the three title pictures by number. The third may also be animated, so its frame name
// prefix has to follow the same number; otherwise a reused row would keep playing the frames of
// its previous member.
void SetTitleSprites(IQXRefData& table, int32_t t1, int32_t t2, int32_t t3) {
    Ext::SetSpriteName(table, AdvanceAllyItem::kTitle1, t1);
    Ext::SetSpriteName(table, AdvanceAllyItem::kTitle2, t2);
    Ext::SetSpriteName(table, AdvanceAllyItem::kTitle3, t3);
    if (auto go = table.GetEngineElementSceneObject(AdvanceAllyItem::kTitle3))
        if (auto anim = go->GetComponent<widgets::SpriteAnimation>())
            anim->set_namePrefix(std::to_string(t3));
}
}  // namespace

// ---- one member row

void AdvanceAllyItem::SetRespones(Member value) {
    // Storing comes first because FillData reads the field. A null value is valid and draws the
    // row as a free place.
    respones = std::move(value);
    FillData();
}

bool AdvanceAllyItem::IsOwn() const { return IsPlayer(respones); }

// Draws the whole row from respones. Rows are reused, so the two branches must mirror each other:
// what the free branch hides, the filled branch has to show or set again, and a new element needs
// a line in both.
void AdvanceAllyItem::FillData() {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    if (!respones) {
        for (int32_t id :
             {kFilled, kPortrait, kVoted, kKickout, kMailButton, kName, kTitle, kOnline, kPower,
              kRanking, kOfflineTime, kLevel, kOwnMark, kOtherMark, kOwnBack})
            Ext::SetVisiable(t, id, false);
        Ext::SetText(t, kVerdict, std::string());
        Ext::SetVisiable(t, kFreeMark, true);
        SetTitleSprites(t, 0, 0, 0);
        return;
    }
    const auto& m = *respones;
    const bool own = IsOwn();
    auto& dict = ConstDict::Instance();
    Ext::SetVisiable(t, kFilled, true);
    Ext::SetVisiable(t, kPortrait, true);
    if (t.Exist(kPortrait))
        Ext::SetTexture(t, kPortrait, m.get_Icon(), QXLResType::TextureRoleHalfImage, nullptr, 50);
    // A first setting from the member alone; AfterBinding sets the button again through
    // ShowKickoutButton once the list is bound.
    Ext::SetVisiable(t, kKickout, !own);
    Ext::SetVisiable(t, kFreeMark, false);
    Ext::SetVisiable(t, kMailButton, !own);
    // Shown again: a row that was a free place before hid it.
    Ext::SetVisiable(t, kName, true);
    // Player names are free text, so they are escaped before they reach a label that reads markup.
    Ext::SetText(t, kName, widgets::EscapeMarkup(m.get_User_name().value_or("")));
    Ext::SetColor(
        t, kName,
        own ? engine::Color{0.f, 1.f, 0.f, 1.f} : engine::Color{0.137f, 0.73f, 0.847f, 1.f});
    Ext::SetVisiable(t, kTitle, true);
    Ext::SetText(t, kTitle, std::string());
    const std::string offline = m.get_Offline_time().value_or("");
    Ext::SetVisiable(t, kOnline, true);
    std::string online;
    // The own row shows no online text. For another member with state 0 the text is kOfflineText,
    // but a non-empty offline time clears it again, so that the label does not say the same thing
    // twice beside kOfflineTime.
    if (!own) online = dict.Get(m.get_Online_state() != 0 ? kOnlineText : kOfflineText);
    if (!offline.empty()) online.clear();
    Ext::SetText(t, kOnline, online);
    Ext::SetVisiable(t, kPower, true);
    Ext::SetText(t, kPower, std::to_string(m.get_Fighting_long()));
    Ext::SetVisiable(t, kRanking, true);
    Ext::SetText(t, kRanking, Format(dict.Get(kRankingText), m.get_Dungeon_ranking()));
    Ext::SetVisiable(t, kOfflineTime, !offline.empty());
    Ext::SetText(t, kOfflineTime, widgets::EscapeMarkup(offline));
    Ext::SetVisiable(t, kLevel, true);
    Ext::SetText(t, kLevel, std::to_string(m.get_Level()));
    Ext::SetVisiable(t, kOwnMark, own);
    Ext::SetVisiable(t, kLeader, m.get_Leader());
    Ext::SetVisiable(t, kOtherMark, !own);
    Ext::SetVisiable(t, kOwnBack, own);
    // A card value of 1 shows the first mark alone, 2 shows both marks, and 0 shows neither.
    Ext::SetVisiable(t, kPrivilege, m.get_IsPrivilegeCard() > 0);
    Ext::SetVisiable(t, kPrivilegeTop, m.get_IsPrivilegeCard() == 2);
    Ext::SetVisiable(t, kVoted, own && m.get_State());
    // Removes a verdict that ShowVerdictTip wrote earlier. Vote marks must therefore be applied
    // after the row is filled, never before.
    Ext::SetText(t, kVerdict, std::string());
    SetTitleSprites(t, m.get_Title_icon1(), m.get_Title_icon2(), m.get_Title_icon3());
}

// Runs the action behind a button of this row. Each callback is copied to a local before the call,
// so it stays alive even if the call leads to the row being bound again with new callbacks.
void AdvanceAllyItem::OnFunction(int32_t code) {
    switch (code) {
        case kMailCode:
            if (auto f = ClickEmail) f(*this);
            break;
        case kInviteCode:
            if (auto f = OnClickItem) f(GameEventConst::INVITE);
            break;
        case kLeaveCode:
            if (auto f = OnClickItem) f(GameEventConst::LEAVE_ALLY_REQUEST);
            break;
        case kProfileCode:
            // A free place has no user to open, so the click does nothing there; voting below has
            // the same guard.
            if (respones) Utils::OpenPlayerInfoView(respones->get_User_id(), true);
            break;
        case kVoteCode:
            if (respones)
                RequestFactory::Send_Ally_Request(kVote, respones->get_Dungeon_id(),
                                                  respones->get_User_id(), std::nullopt);
            break;
        default:
            break;
    }
}

// The own row refuses the button whatever v says, so a caller can pass one value to all rows.
void AdvanceAllyItem::ShowKickoutButton(bool v) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kKickout, v && !IsOwn());
}

// Replaces the kick-out button with a text naming this row's member. FillData brings the normal
// look back.
void AdvanceAllyItem::ShowVerdictTip() {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kKickout, false);
    const std::string name = respones ? respones->get_User_name().value_or("") : std::string();
    Ext::SetText(*table, kVerdict,
                 Format(ConstDict::Instance().Get(kVerdictText), widgets::EscapeMarkup(name)));
}

// Leaves the button in place but disabled; ApplyVoteMarks uses this for the member the player has
// voted against.
void AdvanceAllyItem::KickoutButtonState() {
    if (auto table = RefData())
        Ext::SetButtonState(*table, kKickout, QXUITriggerState::ShowButDisable);
}

// ---- the member panel

std::vector<std::pair<int32_t, GameEventHandler>> AdvanceAllyView::Handlers() {
    // Builds the same pairs for registering and unregistering, so an event added here is covered
    // in both places. The weak pointer means that a stored handler does not keep token_ alive.
    std::weak_ptr<const void> token(token_);
    return {
        {GameEventConst::JION_ALLY_RESPONSE,
         GameEventHandler::Bind<&AdvanceAllyView::JionAlly>(this, token)},
        {GameEventConst::LEAVE_ALLY_RESPONSE,
         GameEventHandler::Bind<&AdvanceAllyView::LeaveAlly>(this, token)},
    };
}

void AdvanceAllyView::_OnAwake() {
    QXRefThriftBehaviour<Record>::_OnAwake();
    _OnRegistResponseHandler(kResponseType);
}

void AdvanceAllyView::_OnStart() {
    QXRefThriftBehaviour<Record>::_OnStart();
    // A second start must not add the handlers again, or one event would send the state request
    // twice.
    if (registered_) return;
    registered_ = true;
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
}

void AdvanceAllyView::_OnDestroy() {
    // Undoes _OnAwake and _OnStart before the base class is torn down. HasInstance is tested first
    // so that Instance() is not called when the event manager is already gone.
    _OnUnregistResponseHandler(kResponseType);
    // Only our own handlers: the alliance manager and the city views follow the same events.
    if (registered_ && GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    registered_ = false;
    QXRefThriftBehaviour<Record>::_OnDestroy();
}

// Sends the state request for the current region. The answer comes back separately and is drawn by
// _OnInit, so nothing on the panel changes at this point.
void AdvanceAllyView::AskState() const {
    RequestFactory::Send_Ally_Request(kState, dungeonId, QXUserInfo::GameUserId(), std::nullopt);
}

// The region must be stored before asking, because AskState reads dungeonId.
void AdvanceAllyView::ComponentLoadFinish(int32_t extraData) {
    dungeonId = extraData;
    AskState();
}

// The event's own user list is ignored and the state is asked for afresh. A hidden panel skips
// this to save a request nobody would see.
OutPtr AdvanceAllyView::JionAlly(const InputPtr& param) {
    (void)param;
    if (gameObject().activeInHierarchy()) AskState();
    return nullptr;
}

OutPtr AdvanceAllyView::LeaveAlly(const InputPtr& param) {
    (void)param;
    if (gameObject().activeInHierarchy()) AskState();
    return nullptr;
}

// Finds the player's shown row, or returns an empty reference. Inactive rows are passed over
// because they may still hold a member from a longer list.
engine::Ref<AdvanceAllyItem> AdvanceAllyView::OwnRow() const {
    for (const auto& row : advanceAllyItems)
        if (row && row->gameObject().activeSelf() && row->IsOwn()) return row;
    return {};
}

// Handles one answer according to its RespType. A type without a case here leaves the panel as it
// is.
void AdvanceAllyView::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    switch (data->get_RespType()) {
        case kState: {
            // The answer's own list stays as the server sent it: others hold the same record.
            members_.clear();
            // Copies the list and then pads it: two users become two members and one null, and a
            // missing list becomes three nulls.
            if (const auto& users = data->get_UserListResponse())
                members_.assign(users->begin(), users->end());
            while (static_cast<int32_t>(members_.size()) < INITCOUNT) members_.push_back(nullptr);
            engine::Ref<AdvanceAllyView> self(this);
            // BindData handles one row at a time, while AfterBinding compares rows with each other
            // and so is given as the finish callback. Both check self first, as the view may be
            // gone by then.
            Ext::UpdateListRef<AdvanceAllyItem, Member>(
                *this, kRows, kRowTemplate, advanceAllyItems, members_,
                Ext::SetMethod<AdvanceAllyItem, Member>(
                    [self](engine::Ref<AdvanceAllyItem> row, const Member& m) {
                        if (self) self->BindData(row, m);
                    }),
                QXRefList::OnFinish([self] {
                    if (self) self->AfterBinding();
                }),
                nullptr, true, 0);
            // The region may have changed through the step buttons, so their state is worked out
            // again with each state answer.
            ChangeDungeonState();
            break;
        }
        case kSetMessage:
            // An answer that does not carry the message field leaves the shown text alone instead
            // of blanking it.
            if (data->__isset.ally_msg)
                if (auto table = RefData())
                    Ext::SetText(*table, kMessage,
                                 widgets::EscapeMarkup(data->get_Ally_msg().value_or("")));
            break;
        // Takes just the player's own record from the list, redraws that row and then marks the
        // others from it. Without that record or a shown own row, nothing changes.
        case kVoteAnswer: {
            const auto& users = data->get_UserListResponse();
            if (!data->__isset.userListResponse || !users) break;
            Member own;
            for (const auto& u : *users)
                if (IsPlayer(u)) {
                    own = u;
                    break;
                }
            auto row = OwnRow();
            if (!own || !row) break;
            row->SetRespones(own);
            if (own->__isset.outUserId) ApplyVoteMarks(own);
            break;
        }
        default:
            break;
    }
}

// Connects a row to the panel and fills it. The panel's heading is drawn from the player's own
// record, so it is refreshed when that member comes by.
void AdvanceAllyView::BindData(const engine::Ref<AdvanceAllyItem>& row, const Member& member) {
    if (!row) return;
    engine::Ref<AdvanceAllyView> self(this);
    row->ClickEmail = [self](AdvanceAllyItem& r) {
        if (self) self->ClickEmail(r);
    };
    row->OnClickItem = [self](int32_t id) {
        if (self) self->OnRowEvent(id);
    };
    row->SetRespones(member);
    if (IsPlayer(member)) FillViewData(member);
}

void AdvanceAllyView::AfterBinding() {
    const bool full = static_cast<int32_t>(members_.size()) == INITCOUNT;
    for (const auto& row : advanceAllyItems)
        if (row && row->gameObject().activeSelf() && row->Respones()) row->ShowKickoutButton(full);
    // The vote id counts only if the record really carries it; a plain 0 would look the same as a
    // field that was never sent.
    auto own = OwnRow();
    if (own && own->Respones()->__isset.outUserId) ApplyVoteMarks(own->Respones());
}

// Marks the rows after the player's vote. With own id 7 and out id 8, row 8 gets a disabled
// button, row 9 loses its button and shows the verdict text, and row 7 is left alone. Free places
// and inactive rows are skipped.
void AdvanceAllyView::ApplyVoteMarks(const Member& own) {
    const int32_t out = own->get_OutUserId();
    for (const auto& row : advanceAllyItems) {
        if (!row || !row->gameObject().activeSelf() || !row->Respones()) continue;
        const int32_t id = row->Respones()->get_User_id();
        if (id == out)
            row->KickoutButtonState();
        else if (id != own->get_User_id())
            row->ShowVerdictTip();
    }
}

void AdvanceAllyView::OnRowEvent(int32_t id) {
    if (id == GameEventConst::INVITE) {
        // A free place invites a contact into this region's alliance.
        const int32_t region = dungeonId;
        IAllianceInviteContacts::OpenFor(region);
        return;
    }
    // Sends the row's event on with the region as parameter 0. AllyManager::LeaveAlly reads it as
    // int32_t, so the type put into the any must stay int32_t.
    GameEventManager::Instance().Dispatch(
        id, std::make_shared<InputEventParam>(std::vector<std::any>{dungeonId}));
}

// Draws title, region, count and message. An id missing from the region names gives an empty name,
// so the title then shows its fixed text alone.
void AdvanceAllyView::FillViewData(const Member& own) {
    auto table = RefData();
    if (!table || !own) return;
    auto& dict = ConstDict::Instance();
    const auto* regionName = dict.GetStringDictValue(kRegionNames, own->get_Dungeon_id());
    const std::string name = regionName ? *regionName : std::string();
    Ext::SetText(*table, kTitle, name + dict.Get(kTitleText));
    Ext::SetText(*table, kRegion, dict.Get(kRegionText) + name);
    // Padding is not counted: two members and one free place put 2 and 3 into the count format.
    const auto filled = std::count_if(members_.begin(), members_.end(),
                                      [](const Member& m) { return m != nullptr; });
    Ext::SetText(*table, kCount,
                 dict.Get(kCountText) +
                     Format(dict.Get(kCountFormat), static_cast<int32_t>(filled), INITCOUNT));
    const auto& data = QXThriftData();
    Ext::SetText(*table, kMessage,
                 data ? widgets::EscapeMarkup(data->get_Ally_msg().value_or("")) : std::string());
    Ext::SetVisiable(*table, kOwnMark1, own->get_State());
    Ext::SetVisiable(*table, kOwnMark2, own->get_State());
}

void AdvanceAllyView::ChangeDungeonState() {
    if (auto table = RefData())
        Utils::CheckPassMultipleDungeonCity(table.Get(), dungeonId, kPrev, kNext);
}

// Opens the mail panel for a row's member, loading it on first use. Name and id are copied before
// loading starts, since the row may show someone else by the time the panel arrives.
void AdvanceAllyView::ClickEmail(AdvanceAllyItem& row) {
    const auto member = row.Respones();
    if (!member) return;
    const std::string name = member->get_User_name().value_or("");
    const int32_t id = member->get_User_id();
    // The raw pointer is used only while the reference beside it is set, because it points into
    // that component.
    if (emailWritePanel && emailWriter_) {
        emailWriter_->Init(name, id);
        return;
    }
    // Clicks during loading are dropped, so two quick clicks cannot create two panels.
    if (loadingMail_) return;
    loadingMail_ = true;
    engine::Ref<AdvanceAllyView> self(this);
    Utils::LoadComponent<engine::GameObject>(
        IEmailWritePanel::ComponentId, engine::Ref<engine::Transform>(&transform()),
        [self, name, id](engine::Ref<engine::GameObject> go) {
            if (!self || !go) return;
            self->loadingMail_ = false;
            // The panel is found through its interface, so any component that implements
            // IEmailWritePanel will do.
            for (const auto& c : go->GetComponents<engine::Component>()) {
                auto* panel = dynamic_cast<IEmailWritePanel*>(c.Get());
                if (!panel) continue;
                self->emailWritePanel = c;
                self->emailWriter_ = panel;
                panel->NameReadOnly(true);
                panel->HideContactsButton(true);
                panel->SendClose(true);
                panel->Init(name, id);
                return;
            }
            XLogger::LogWarning("AdvanceAllyView: the mail template carries no mail panel");
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->loadingMail_ = false;
        });
}

void AdvanceAllyView::OpenMessageDialog() {
    engine::Ref<AdvanceAllyView> self(this);
    SceneMgr::Instance().LoadAsync(
        kDialog,
        [self](SceneMgr::Viewer viewer) {
            auto* dialog = viewer ? dynamic_cast<DialogView*>(viewer.Get()) : nullptr;
            if (!dialog || !self) return;
            // The dialog's table may hold a character limit as an int element. Without that
            // element, or in a special language, the input keeps the limit it already has.
            if (auto table = dialog->RefData(); table && !Utils::IsCurrentUseSpecialLanguage() &&
                                                table->IsThat<int32_t>(kInputLimit))
                if (auto go = table->GetEngineElementSceneObject(DialogView::kInput))
                    if (auto input = go->GetComponent<widgets::Input>())
                        input->characterLimit = table->GetElement<int32_t>(kInputLimit);
            dialog->Show(
                DialogView::DialogViewType::Input, std::string(), nullptr, nullptr,
                [self](const std::string& text) {
                    // Empty or blank text sends nothing, so the old alliance message stays.
                    if (!self || text.empty() || OnlySpace(text)) return;
                    // Read when the text is confirmed, not when the dialog opens. The first
                    // member's region is preferred, and dungeonId serves when the first place is
                    // free.
                    int32_t region = self->dungeonId;
                    if (!self->members_.empty() && self->members_.front())
                        region = self->members_.front()->get_Dungeon_id();
                    RequestFactory::Send_Ally_Request(kSetMessage, region, 0, text);
                },
                nullptr);
        },
        false, false);
}

void AdvanceAllyView::OpenConfirm() {
    // Copied now, so confirming opens places in the region shown at the click even if the player
    // has moved on since.
    const int32_t region = dungeonId;
    SceneMgr::Instance().LoadAsync(
        kDialog,
        [region](SceneMgr::Viewer viewer) {
            auto* dialog = viewer ? dynamic_cast<DialogView*>(viewer.Get()) : nullptr;
            if (!dialog) return;
            dialog->Show(
                DialogView::DialogViewType::Confirm, ConstDict::Instance().Get(kOpenText),
                [region] {
                    RequestFactory::Send_Ally_Request(kOpen, region, QXUserInfo::GameUserId(),
                                                      std::nullopt);
                },
                nullptr, nullptr, nullptr);
        },
        false, false);
}

// Runs the action behind a panel button; unknown codes are ignored.
void AdvanceAllyView::OnFunction(int32_t code) {
    switch (code) {
        case kMessageCode:
            OpenMessageDialog();
            break;
        case kMatchCode:
            Hint(kMatchingHint, 0);
            RequestFactory::Send_Ally_Request(kMatch, dungeonId, 0, std::nullopt);
            break;
        case kOpenCode: {
            // A shown row without a member is a free place. With none left there is nothing to
            // open, so a hint appears instead of the dialog.
            const bool freePlace =
                std::any_of(advanceAllyItems.begin(), advanceAllyItems.end(),
                            [](const engine::Ref<AdvanceAllyItem>& r) {
                                return r && r->gameObject().activeSelf() && !r->Respones();
                            });
            if (freePlace)
                OpenConfirm();
            else
                Hint(kFullHint, 1);
            break;
        }
        case kChatCode:
            // The region is selected before the chat screen loads, so the choice is already made
            // when the screen appears.
            ChatViewSelection::SelectMap(dungeonId);
            SceneMgr::Instance().LoadAsync(kChatScreen, nullptr, false, false);
            break;
        case kPrevCode:
        case kNextCode: {
            auto& player = PlayerMgr::Instance();
            const int32_t to = code == kPrevCode ? player.GetPrevMultiDungeonId(dungeonId)
                                                 : player.GetNextMultiDungeonId(dungeonId);
            // -1 means there is no region in that direction, and the panel stays where it is.
            if (to == -1) break;
            dungeonId = to;
            shell::functions::NewTagMgr::Instance().SetDungeonId(to);
            // Comes after the new dungeonId is stored, or the old region would be asked for again.
            AskState();
            break;
        }
        default:
            break;
    }
}

// Can be called again: later calls still go through the type and trigger registration and stop
// before the message handler.
void RegisterAdvanceAllyView() {
    engine::ComponentTypes::RegisterOnce<AdvanceAllyView>("AdvanceAllyView");
    engine::ComponentTypes::RegisterOnce<AdvanceAllyItem>("AdvanceAllyItem");
    QXTriggerDelegate::Register<AdvanceAllyView>("OnFunction", &AdvanceAllyView::OnFunction);
    QXTriggerDelegate::Register<AdvanceAllyItem>("OnFunction", &AdvanceAllyItem::OnFunction);
    // Message handlers are code tables that outlive resets: add them once.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<AdvanceAllyView, int32_t>("ComponentLoadFinish",
                                                         &AdvanceAllyView::ComponentLoadFinish);
}

}  // namespace qx::features::city
