/*
 * Lets the player write a mail and choose a contact for it. One MailForm rule set serves both the
 * full screen and the panel: the texts stay in the input fields and are read when the mail goes
 * out, while the form remembers whose id belongs to the name. The panel loads its contact picker
 * on first use, and a tapped row flows back through CallBack into MailForm::Pick. The separate
 * contacts screen hands its choice to private chat or to an ally invitation instead. Both pickers
 * request a list, then fill their rows in _OnInit when the answer comes, and taps arrive through
 * the names bound in RegisterMailWriting.
 */
#include "features/social/mail/EmailWrite.h"

#include <any>

#include "app/QXUserInfo.h"
#include "base/Utf16.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "network/GameEventManager.h"
#include "requests/CityRequests.h"
#include "requests/SessionRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/PlayerSearchSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "widgets/Controls.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// The friends request takes its ids as a shared list; calls that only list or search pass nullptr
// instead.
std::shared_ptr<std::vector<int32_t>> Ids(std::vector<int32_t> ids) {
    return std::make_shared<std::vector<int32_t>>(std::move(ids));
}

// Presses a tab in code, as a tap would: its entries run and its toggle switches on quietly.
void PressFirstTab(IQXRefData& t, int32_t id) {
    if (auto trigger = t.GetEngineElement<QXUIEventTrigger>(id, false))
        trigger->HandleTriggers(true, false);
}
}  // namespace

// ---- MailForm

bool MailForm::Ready(IQXRefData& t) {
    // Only the name and the content count; a mail may go out with an empty title.
    return !Ext::GetInputValue(t, kName).empty() && !Ext::GetInputValue(t, kContent).empty();
}

// Must follow each change of the name or the content, whether typed or set by Open and Pick, or
// the button shows a stale state.
void MailForm::CheckSend(IQXRefData& t) {
    Ext::SetButtonState(t, kSend,
                        Ready(t) ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// Without a name only the id is stored, and pickedName stays as it was. After opening with an
// empty name and id 42, typing "Ann" sets userId to 0, because "Ann" is not the picked name.
void MailForm::Open(IQXRefData& t, const std::string& name, int32_t id) {
    if (!name.empty())
        Pick(t, name, id);
    else
        userId = id;
    // Pick has already done this; the call is for the branch without a name.
    CheckSend(t);
}

// The id and the name are stored before the field is written, so that a change event raised by the
// write compares equal in OnNameChange and keeps the id.
void MailForm::Pick(IQXRefData& t, const std::string& name, int32_t id) {
    userId = pickedId = id;
    pickedName = name;
    Ext::SetInputValue(t, kName, name);
    CheckSend(t);
}

// After Pick with "Ann" and 42, typing "Anna" gives userId 0, and going back to "Ann" gives 42
// again, because pickedId is kept apart from userId.
void MailForm::OnNameChange(IQXRefData& t) {
    // A name typed over the picked contact's is someone else: the mail must not reach the
    // contact by its id.
    userId = Ext::GetInputValue(t, kName) == pickedName ? pickedId : 0;
    CheckSend(t);
}

// Does not test the fields itself: callers check Ready first. A userId of 0 leaves the typed name
// as the only mark of the recipient.
void MailForm::Send(IQXRefData& t, int64_t msgId, int8_t msgType) const {
    RequestFactory::SendShortMsgRequest(
        kSendRequest, msgId, msgType, false, Ext::GetInputValue(t, kName),
        Ext::GetInputValue(t, kContent), kListType, Ext::GetInputValue(t, kTitle), userId);
}

// ---- ContactsItem

void ContactsItem::Init(const ContactRecord& contact) {
    // Stored even when there is no table, because the pickers read Response on a tap and skip a
    // row where it is null.
    Response = contact;
    auto t = RefData();
    if (!t) return;
    // Clears the marks of an earlier fill. The panel calls CheckBoxState after Init, so the box
    // comes back when delete mode is on; the other order would lose it.
    Ext::SetVisiable(*t, kCheckBox, false);
    Ext::SetVisiable(*t, kCheckMark, false);
    // A null contact leaves the name, icon and online text as they were, with just the marks
    // hidden.
    if (!contact) return;
    // Gives the row an id of its own, such as contact-42 for user 42.
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("contact-" + std::to_string(contact->get_User_id()));
    // The name is a player's own text, so markup characters in it are escaped to be shown and not
    // read as formatting.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(contact->get_UserName().value_or("")));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, contact->get_Icon(), 0, false);
    Ext::SetText(*t, kOnline,
                 ConstDict::Instance().Get(contact->get_IsOnLine() ? kOnlineText : kOfflineText));
}

// Leaving delete mode also removes the mark, so that a row ticked before a cancel does not come
// back ticked. Entering it shows just the box; the mark waits for a tap.
void ContactsItem::CheckBoxState(bool isDelete) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kCheckBox, isDelete);
    if (!isDelete) Ext::SetVisiable(*t, kCheckMark, false);
}

// In the panel's delete mode two things must stay in step: ItemClick puts the row into deleteList
// or takes it out, and the mark flips. The first tap gives listed and marked, the second neither.
// Where the box is hidden, the mark is left alone.
void ContactsItem::OnFunction() {
    if (ItemClick) ItemClick(*this);
    auto t = RefData();
    if (t && Ext::GetVisiable(*t, kCheckBox))
        Ext::SetVisiable(*t, kCheckMark, !Ext::GetVisiable(*t, kCheckMark));
}

// The row's second action. The contacts screen binds it to removing the contact; the panel leaves
// it unset, and then nothing happens.
void ContactsItem::OnFunction1() {
    if (ItemClick1) ItemClick1(*this);
}

// ---- EmailWriteView

void EmailWriteView::Init(const std::string& name, int32_t userId) {
    if (auto t = RefData()) form_.Open(*t, name, userId);
}

// The title plays no part in Ready, so the send button needs no refresh here.
void EmailWriteView::SetTheme(const std::string& v) {
    if (auto t = RefData()) Ext::SetInputValue(*t, MailForm::kTitle, v);
}

void EmailWriteView::SetContent(const std::string& v) {
    if (auto t = RefData()) Ext::SetInputValue(*t, MailForm::kContent, v);
}

void EmailWriteView::OnNameChange() {
    if (auto t = RefData()) form_.OnNameChange(*t);
}

void EmailWriteView::OnContentChange() {
    if (auto t = RefData()) MailForm::CheckSend(*t);
}

void EmailWriteView::OnFunction(int32_t code) {
    if (code != 100) return;
    auto t = RefData();
    if (!t) return;
    // The button is only drawn disabled: a press still reaches here.
    if (!MailForm::Ready(*t)) return;
    // Zero for the message id and type, since this screen has no way to name a message being
    // answered.
    form_.Send(*t, 0, 0);
    // The listener hears of the mail before the screen closes, and without waiting for the
    // server's answer.
    if (OnSendEmail) OnSendEmail();
    OnClose();
}

// ---- EmailWritePanel

namespace {
// A tween group plays and then runs `then`; without the group `then` runs at once, so a panel
// whose template lacks it still closes.
void PlayThen(IQXRefData& t, int32_t group, std::function<void()> then) {
    if (!t.Exist(group)) return then();
    Ext::StartAnimation(t, group, false, true, [then] { then(); });
}
}  // namespace

void EmailWritePanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    // With a special language in use the inputs keep the limits they already have.
    if (Utils::IsCurrentUseSpecialLanguage()) return;
    auto t = RefData();
    if (!t) return;
    const std::pair<int32_t, int32_t> limits[] = {{MailForm::kName, kNameLimit},
                                                  {MailForm::kTitle, kTitleLimit},
                                                  {MailForm::kContent, kContentLimit}};
    // The limits are numbers held in the panel's own reference table. A missing input or limit
    // skips that pair and leaves the others working.
    for (const auto& [input, limit] : limits) {
        auto field = t->GetEngineElement<widgets::Input>(input, false);
        if (field && t->Exist(limit)) field->characterLimit = t->GetElement(limit).As<int32_t>();
    }
}

// Tied to enabling and not to Init, so the animation plays again when Init switches on a panel
// that Hide had switched off.
void EmailWritePanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto t = RefData()) Ext::StartAnimation(*t, kOpenAnimation, false, true);
}

// Sets the recipient but not the message being answered: a reply needs SetReplyData as well.
// Without it msgId and msgType keep the zeros left by Hide, and the mail goes out as a new one.
void EmailWritePanel::Init(const std::string& name, int32_t userId) {
    gameObject().SetActive(true);
    if (auto t = RefData()) form_.Open(*t, name, userId);
}

// A msgId other than 0 means a reply, whose recipient is fixed: the name is locked and the
// contacts button hidden. With 0 both are given back. Hide zeroes msgId but does not touch these
// two controls, so a call with 0 is what unlocks them. The type is narrowed to eight bits and must
// fit -128 to 127.
void EmailWritePanel::SetReplyData(int64_t replyTo, int32_t replyType) {
    msgId = replyTo;
    msgType = static_cast<int8_t>(replyType);
    NameReadOnly(msgId != 0);
    HideContactsButton(msgId != 0);
}

// Works by switching off the field's collider: it no longer takes taps, while code can still set
// its text.
void EmailWritePanel::NameReadOnly(bool isReadOnly) {
    if (auto t = RefData()) Ext::SetBoxColliderEnable(*t, MailForm::kName, !isReadOnly);
}

void EmailWritePanel::HideContactsButton(bool isHide) {
    if (auto t = RefData()) Ext::SetVisiable(*t, kContacts, !isHide);
}

// The fields and the reply data are cleared after the closing animation, so the text does not
// vanish while the panel is still in view. The callback holds a Ref and checks it, as the panel
// may be gone by then.
void EmailWritePanel::Hide() {
    auto t = RefData();
    if (!t) return;
    engine::Ref<EmailWritePanel> self(this);
    PlayThen(*t, kCloseAnimation, [self] {
        if (!self) return;
        if (auto table = self->RefData())
            for (int32_t input : {MailForm::kName, MailForm::kTitle, MailForm::kContent})
                Ext::SetInputValue(*table, input, "");
        self->msgId = 0;
        self->msgType = 0;
        // Drops pickedName and pickedId as well; otherwise typing the last contact's name into the
        // next mail would bring the old id back.
        self->form_ = MailForm{};
        self->gameObject().SetActive(false);
        // Called last, so the listener finds the panel already emptied and switched off.
        if (self->onClose) self->onClose();
    });
}

void EmailWritePanel::OnNameChange() {
    if (auto t = RefData()) form_.OnNameChange(*t);
}

void EmailWritePanel::OnContentChange() {
    if (auto t = RefData()) MailForm::CheckSend(*t);
}

void EmailWritePanel::OnFunction(int32_t code) {
    auto t = RefData();
    if (!t) return;
    if (code == kPick) return openPicker();
    if (code != kSend) return;
    // The button is only drawn disabled: a press still reaches here.
    if (!MailForm::Ready(*t)) return;
    // Must come before Hide, which sets msgId and msgType back to zero, at once if there is no
    // closing animation.
    form_.Send(*t, msgId, msgType);
    // When isSendClose is false the panel stays open with its text and reply data, and a further
    // press sends again.
    if (isSendClose) Hide();
}

void EmailWritePanel::openPicker() {
    // The picker is loaded once and kept; later presses just open it again.
    if (emailContactsPanel) return emailContactsPanel->Open();
    auto t = RefData();
    if (!t || pickerLoading_) return;
    // Raised until the load succeeds or fails, so that a second press in between does not create a
    // second picker.
    pickerLoading_ = true;
    engine::Ref<EmailWritePanel> self(this);
    Utils::LoadComponent<EmailContactsPanel>(
        EmailContactsPanel::ComponentId, t->GetEngineElementTransform(kPickerMount),
        [self](engine::Ref<EmailContactsPanel> picker) {
            if (!self) return;
            self->pickerLoading_ = false;
            self->emailContactsPanel = picker;
            // Having CallBack set makes a tap on a row choose the contact and hide the picker at
            // once, with no confirm step. The name goes into the form unescaped, since it is sent
            // as text and compared with what is typed.
            picker->CallBack = [self](ContactsItem& row) {
                if (!self || !row.Response) return;
                if (auto table = self->RefData())
                    self->form_.Pick(*table, row.Response->get_UserName().value_or(""),
                                     row.Response->get_User_id());
            };
            picker->Open();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // The next press loads it again.
            if (self) self->pickerLoading_ = false;
        });
}

// ---- EmailContactsPanel

void EmailContactsPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    ConfiromButton(false);
    _OnRegistResponseHandler(kResponse);
    if (auto t = RefData())
        Ext::SetVisiable(*t, SupportWindowBackButtonView::WindowBackButton,
                         QXDeviceInfo::IsSupportWindowBackButton());
}

void EmailContactsPanel::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    if (auto t = RefData()) Ext::StartAnimation(*t, kOpenAnimation, false, true);
}

// Undoes _OnAwake in reverse: the response handler goes first, then the base class is torn down.
void EmailContactsPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void EmailContactsPanel::Open() {
    gameObject().SetActive(true);
    if (auto t = RefData()) PressFirstTab(*t, kFirstTab);
}

// The button starts disabled even when shown; OnItemClick enables it once a row is tapped and
// OnConfirom is set.
void EmailContactsPanel::ConfiromButton(bool isShow) {
    auto t = RefData();
    if (!t) return;
    Ext::SetButtonState(*t, kConfirm, QXUITriggerState::ShowButDisable);
    Ext::SetVisiable(*t, kConfirm, isShow);
}

void EmailContactsPanel::SetConfirm(std::function<void(int32_t, const std::string&)> f) {
    // An empty function must not be wrapped: the wrapper itself would count as set, so the panel
    // would behave as if in confirm mode and then call nothing, which throws.
    if (!f) {
        OnConfirom = nullptr;
        return;
    }
    // Turns the row into an id and a name for the caller. A null row, as when confirm is pressed
    // before a row is tapped, reports nothing.
    OnConfirom = [f = std::move(f)](ContactsItem* row) {
        if (row && row->Response)
            f(row->Response->get_User_id(), row->Response->get_UserName().value_or(""));
    };
}

// Only switches the panel off, so it can be opened again; a confirmed choice destroys it instead.
void EmailContactsPanel::Hide() {
    auto t = RefData();
    if (!t) return;
    engine::Ref<EmailContactsPanel> self(this);
    PlayThen(*t, kCloseAnimation, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

// Leaves the rows' boxes alone: the next list answer refills the rows with isDelete false and
// hides them. The delete mode button also stays hidden until that answer tells which kind of list
// it is.
void EmailContactsPanel::clear() {
    isDelete = false;
    if (auto t = RefData())
        for (int32_t id : {kDeleteMode, kDeleteBar, kDeleteSelected})
            Ext::SetVisiable(*t, id, false);
    deleteList.clear();
}

void EmailContactsPanel::OnFunction(int32_t friendType) {
    // Comes before the request so that rows ticked under one tab are not deleted under another.
    clear();
    RequestFactory::SendFriendsRequest(EmailContactsView::kList, QXUserInfo::GameUserId(),
                                       std::nullopt, std::nullopt, static_cast<int8_t>(friendType),
                                       nullptr);
}

void EmailContactsPanel::OnFunction1(int32_t code) {
    auto t = RefData();
    if (!t) return;
    switch (code) {
        case kDelete: {
            std::vector<int32_t> ids;
            int8_t type = 0;
            for (const auto& row : deleteList)
                if (row && row->Response) {
                    ids.push_back(row->Response->get_User_id());
                    // One type covers the whole request, and the last ticked row supplies it. Rows
                    // 11 and 12 of type 2 give the ids 11 and 12 with type 2. This relies on
                    // deleteList holding rows of one list, which the clearing in OnFunction
                    // provides.
                    type = row->Response->get_FriendType();
                }
            RequestFactory::SendFriendsRequest(EmailContactsView::kDelete, QXUserInfo::GameUserId(),
                                               std::nullopt, std::nullopt, type,
                                               Ids(std::move(ids)));
            // Delete mode ends before the answer arrives, so when _OnInit refills the rows it
            // hides their boxes. The same answer brings back the delete mode button if its type
            // allows one.
            isDelete = false;
            Ext::SetVisiable(*t, kDeleteSelected, false);
            Ext::SetVisiable(*t, kDeleteBar, false);
            deleteList.clear();
            return;
        }
        // The bar takes the place of the delete mode button. The delete button itself appears
        // later, once OnItemClick has a row in deleteList.
        case kEnterDelete:
            isDelete = true;
            Ext::SetVisiable(*t, kDeleteMode, false);
            Ext::SetVisiable(*t, kDeleteBar, true);
            for (const auto& row : contactList)
                if (row) row->CheckBoxState(true);
            return;
        // Undone locally with no request, so the rows must be reset here and not by an answer.
        case kCancel:
            isDelete = false;
            Ext::SetVisiable(*t, kDeleteSelected, false);
            Ext::SetVisiable(*t, kDeleteBar, false);
            Ext::SetVisiable(*t, kDeleteMode, true);
            for (const auto& row : contactList)
                if (row) row->CheckBoxState(false);
            deleteList.clear();
            return;
        case kConfirmCode: {
            if (!OnConfirom) return;
            OnConfirom(currentItem.Get());
            engine::Ref<EmailContactsPanel> self(this);
            // The panel is destroyed after a confirmed choice, so its owner has to load a new one
            // to pick again.
            PlayThen(*t, kCloseAnimation, [self] {
                if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
            });
            return;
        }
        default:
            return;
    }
}

// What a tap means is decided in a fixed order: in delete mode it ticks the row and chooses
// nobody; otherwise CallBack takes the row and closes the panel; with only OnConfirom set, it
// enables the confirm button and waits. When both are set, CallBack wins.
void EmailContactsPanel::OnItemClick(ContactsItem& row) {
    currentItem = engine::Ref<ContactsItem>(&row);
    auto t = RefData();
    if (!t) return;
    if (isDelete) {
        auto it = std::find(deleteList.begin(), deleteList.end(), currentItem);
        if (it != deleteList.end())
            deleteList.erase(it);
        else
            deleteList.push_back(currentItem);
        Ext::SetVisiable(*t, kDeleteSelected, !deleteList.empty());
        return;
    }
    if (CallBack) {
        CallBack(row);
        Hide();
    } else if (OnConfirom) {
        Ext::SetButtonState(*t, kConfirm, QXUITriggerState::Normal);
    }
}

void EmailContactsPanel::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t ||
        (r->get_RespType() != EmailContactsView::kList &&
         r->get_RespType() != EmailContactsView::kDelete))
        return;
    // A missing list and an empty one both show the empty notice, but only a missing one skips the
    // fill, so its old rows are switched off by hand below.
    const auto& list = r->get_FriendList();
    Ext::SetVisiable(*t, kEmpty, !list);
    if (list) {
        engine::Ref<EmailContactsPanel> self(this);
        // Read once, so all rows of this answer get the same mode.
        const bool deleting = isDelete;
        Ext::UpdateListPoolUnitRef<ContactsItem, ContactRecord>(
            *this, kRows, kRowComponent, QXLResType::TemplateUIComponent, contactList, *list,
            Ext::SetMethod<ContactsItem, ContactRecord>(
                [self, deleting](engine::Ref<ContactsItem> row, const ContactRecord& contact) {
                    if (!row) return;
                    row->ItemClick = [self](ContactsItem& picked) {
                        if (self) self->OnItemClick(picked);
                    };
                    row->Init(contact);
                    row->CheckBoxState(deleting);
                }));
        Ext::SetVisiable(*t, kEmpty, list->empty());
    } else {
        for (const auto& row : contactList)
            if (row) row->gameObject().SetActive(false);
    }
    // An answer without a friend type leaves the delete mode button as it was.
    if (r->__isset.friendType) {
        const int8_t type = r->get_FriendType();
        // Depends on the list being present, not on its size: an empty list of type 2 still shows
        // the button, while type 1 hides it, as does a panel that has OnConfirom set.
        Ext::SetVisiable(*t, kDeleteMode, list && (type == 0 || type == 2) && !OnConfirom);
    }
}

// ---- EmailContactsView

void EmailContactsView::_OnStart() {
    QXSceneViewer::_OnStart();
    if (auto t = RefData()) PressFirstTab(*t, kFirstTab);
}

// Unlike the panel there is nothing to clear first, since this screen keeps no selection.
void EmailContactsView::OnFunction(int32_t friendType) {
    RequestFactory::SendFriendsRequest(kList, QXUserInfo::GameUserId(), std::nullopt, std::nullopt,
                                       static_cast<int8_t>(friendType), nullptr);
}

void EmailContactsView::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    // Delete answers are accepted too: they refill the list after onRemove.
    if (!r || !t || (r->get_RespType() != kList && r->get_RespType() != kDelete)) return;
    const auto& list = r->get_FriendList();
    Ext::SetVisiable(*t, kEmpty, !list);
    if (list) {
        engine::Ref<EmailContactsView> self(this);
        const bool chat = OpenSource == kPrivateChat;
        Ext::UpdateListRef<ContactsItem, ContactRecord>(
            *this, kRows, kRowTemplate, contactList, *list,
            Ext::SetMethod<ContactsItem, ContactRecord>(
                [self, chat](engine::Ref<ContactsItem> row, const ContactRecord& contact) {
                    if (!row) return;
                    row->ItemClick = [self](ContactsItem& picked) {
                        if (self) self->onPick(picked);
                    };
                    row->ItemClick1 = [self](ContactsItem& removed) {
                        if (self) self->onRemove(removed);
                    };
                    row->Init(contact);
                    if (auto rt = row->RefData()) Ext::SetVisiable(*rt, ContactsItem::kChat, chat);
                }));
        Ext::RepositionAll(*t, kRows, true);
        Ext::SetVisiable(*t, kEmpty, list->empty());
    } else {
        for (const auto& row : contactList)
            if (row) row->gameObject().SetActive(false);
    }
    // This picker never deletes many at once.
    if (r->__isset.friendType) Ext::SetVisiable(*t, kDeleteMode, false);
}

// OpenSource decides where the contact goes: to listeners of the chat event, or into an invitation
// carrying SendValue. Either way the screen closes, but a row without a contact leaves it open.
void EmailContactsView::onPick(ContactsItem& row) {
    if (!row.Response) return;
    if (OpenSource == kPrivateChat) {
        // The record travels inside std::any, so a listener must cast it to the exact type of
        // Response.
        GameEventManager::Instance().Dispatch(
            GameEventConst::SELECT_PLAYER_SECRET,
            std::make_shared<InputEventParam>(std::vector<std::any>{row.Response}));
    } else {
        RequestFactory::Send_Ally_Request(kInvite, SendValue, row.Response->get_User_id(),
                                          std::nullopt);
    }
    OnClose();
}

// The row stays visible until the server's answer brings the new list.
void EmailContactsView::onRemove(ContactsItem& row) {
    if (!row.Response) return;
    RequestFactory::SendFriendsRequest(kDelete, QXUserInfo::GameUserId(), std::nullopt,
                                       std::nullopt, row.Response->get_FriendType(),
                                       Ids({row.Response->get_User_id()}));
}

void EmailContactsView::OnInputSubmit() {
    auto t = RefData();
    if (!t) return;
    const std::string text = Ext::GetInputValue(*t, kSearch);
    if (text.empty()) return;
    // Measured by utf16::Length and not by bytes: a lone accented letter can take two bytes in
    // UTF-8, and text.size() would let it pass as two. An empty text is dropped silently above,
    // while a short one gets a message.
    if (utf16::Length(text) < 2) {
        DialogMgr::Instance().OpenMessage(kShortSearchText, true, DialogMgr::MessageComponentId,
                                          60);
        return;
    }
    // Copied to locals because this screen closes below and may be gone when the load finishes;
    // the callback must not reach back into it.
    const bool chat = OpenSource == kPrivateChat;
    const int32_t dungeon = SendValue;
    SceneMgr::Instance().LoadAsync(
        kFindPlayerScreen, SceneMgr::OnLoadedFn([text, chat, dungeon](SceneMgr::Viewer viewer) {
            if (!viewer) return;
            if (auto root = viewer->GetSceneObject())
                if (auto table = root->GetComponent<QXRefData>())
                    Ext::SetInputValue(*table, 3, text);
            // An invitation from the results goes to this picker's dungeon.
            if (auto* list = dynamic_cast<IPlayerSearchList*>(viewer.Get()))
                list->SetSendValue(dungeon);
            // Sent from the callback, so the search screen exists before its answer can arrive. If
            // the load gives no viewer, no search is sent.
            if (chat)
                RequestFactory::SendFriendsRequest(kSearchPlayer, 0, text, std::string(), 0,
                                                   nullptr);
            else
                RequestFactory::Send_Ally_Request(kAllySearch, dungeon, 0, text);
        }),
        false, false);
    OnClose();
}

// Binds the names by which components and handlers are looked up. The strings are separate from
// the C++ identifiers, so renaming a method must not change its string, or whatever refers to the
// old name no longer finds it.
void RegisterMailWriting() {
    engine::ComponentTypes::RegisterOnce<EmailWriteView>("EmailWriteView");
    engine::ComponentTypes::RegisterOnce<EmailWritePanel>("EmailWritePanel");
    engine::ComponentTypes::RegisterOnce<EmailContactsPanel>("EmailContactsPanel");
    QXTriggerDelegate::Register<EmailWritePanel>("OnFunction", &EmailWritePanel::OnFunction);
    QXTriggerDelegate::Register<EmailWritePanel>("Hide", &EmailWritePanel::Hide);
    QXTriggerDelegate::Register<EmailContactsPanel>("Hide", &EmailContactsPanel::Hide);
    QXTriggerDelegate::Register<EmailContactsPanel>("OnFunction", &EmailContactsPanel::OnFunction);
    QXTriggerDelegate::Register<EmailContactsPanel>("OnFunction1",
                                                    &EmailContactsPanel::OnFunction1);
    // Input events are bound through EventDelegate, button presses through QXTriggerDelegate; a
    // handler put in the other table would not be found.
    widgets::EventDelegate::Register<EmailWritePanel>("OnNameChange",
                                                      &EmailWritePanel::OnNameChange);
    widgets::EventDelegate::Register<EmailWritePanel>("OnContentChange",
                                                      &EmailWritePanel::OnContentChange);
    engine::ComponentTypes::RegisterOnce<EmailContactsView>("EmailContactsView");
    QXTriggerDelegate::Register<EmailContactsView>("OnClose", &EmailContactsView::OnClose);
    engine::ComponentTypes::RegisterOnce<ContactsItem>("ContactsItem");
    QXTriggerDelegate::Register<EmailWriteView>("OnFunction", &EmailWriteView::OnFunction);
    QXTriggerDelegate::Register<EmailWriteView>("OnClose", &EmailWriteView::OnClose);
    QXTriggerDelegate::Register<EmailContactsView>("OnFunction", &EmailContactsView::OnFunction);
    QXTriggerDelegate::Register<ContactsItem>("OnFunction", &ContactsItem::OnFunction);
    QXTriggerDelegate::Register<ContactsItem>("OnFunction1", &ContactsItem::OnFunction1);
    widgets::EventDelegate::Register<EmailWriteView>("OnNameChange", &EmailWriteView::OnNameChange);
    widgets::EventDelegate::Register<EmailWriteView>("OnContentChange",
                                                     &EmailWriteView::OnContentChange);
    widgets::EventDelegate::Register<EmailContactsView>("OnInputSubmit",
                                                        &EmailContactsView::OnInputSubmit);
}

}  // namespace qx::features::social
