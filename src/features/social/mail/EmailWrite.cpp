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
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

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

void MailForm::CheckSend(IQXRefData& t) {
    const bool ready =
        !Ext::GetInputValue(t, kName).empty() && !Ext::GetInputValue(t, kContent).empty();
    Ext::SetButtonState(t, kSend,
                        ready ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void MailForm::Pick(IQXRefData& t, const std::string& name, int32_t id) {
    userId = pickedId = id;
    pickedName = name;
    Ext::SetInputValue(t, kName, name);
    CheckSend(t);
}

void MailForm::OnNameChange(IQXRefData& t) {
    // A name typed over the picked contact's is someone else: the mail must not reach the
    // contact by its id.
    userId = Ext::GetInputValue(t, kName) == pickedName ? pickedId : 0;
    CheckSend(t);
}

void MailForm::Send(IQXRefData& t, int64_t msgId, int8_t msgType) const {
    RequestFactory::SendShortMsgRequest(
        kSendRequest, msgId, msgType, false, Ext::GetInputValue(t, kName),
        Ext::GetInputValue(t, kContent), kListType, Ext::GetInputValue(t, kTitle), userId);
}

// ---- ContactsItem

void ContactsItem::Init(const ContactRecord& contact) {
    Response = contact;
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kCheckBox, false);
    Ext::SetVisiable(*t, kCheckMark, false);
    if (!contact) return;
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("contact-" + std::to_string(contact->get_User_id()));
    Ext::SetText(*t, kName, widgets::EscapeMarkup(contact->get_UserName().value_or("")));
    Ext::SetSpriteName(*t, kIcon, contact->get_Icon());
    Ext::SetText(*t, kOnline,
                 ConstDict::Instance().Get(contact->get_IsOnLine() ? kOnlineText : kOfflineText));
}

void ContactsItem::CheckBoxState(bool isDelete) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kCheckBox, isDelete);
    if (!isDelete) Ext::SetVisiable(*t, kCheckMark, false);
}

void ContactsItem::OnFunction() {
    if (ItemClick) ItemClick(*this);
    auto t = RefData();
    if (t && Ext::GetVisiable(*t, kCheckBox))
        Ext::SetVisiable(*t, kCheckMark, !Ext::GetVisiable(*t, kCheckMark));
}

void ContactsItem::OnFunction1() {
    if (ItemClick1) ItemClick1(*this);
}

// ---- EmailWriteView

void EmailWriteView::Init(const std::string& name, int32_t userId) {
    auto t = RefData();
    if (!t) return;
    if (!name.empty())
        form_.Pick(*t, name, userId);
    else
        form_.userId = userId;
    MailForm::CheckSend(*t);
}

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
    if (Ext::GetInputValue(*t, MailForm::kName).empty() ||
        Ext::GetInputValue(*t, MailForm::kContent).empty())
        return;
    form_.Send(*t, 0, 0);
    if (OnSendEmail) OnSendEmail();
    OnClose();
}

// ---- EmailContactsView

void EmailContactsView::_OnStart() {
    QXSceneViewer::_OnStart();
    if (auto t = RefData()) PressFirstTab(*t, kFirstTab);
}

void EmailContactsView::OnFunction(int32_t friendType) {
    RequestFactory::SendFriendsRequest(kList, QXUserInfo::GameUserId(), std::nullopt, std::nullopt,
                                       static_cast<int8_t>(friendType), nullptr);
}

void EmailContactsView::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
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
    Ext::SetVisiable(*t, kDeleteMode, false);
}

void EmailContactsView::onPick(ContactsItem& row) {
    if (!row.Response) return;
    if (OpenSource == kPrivateChat) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::SELECT_PLAYER_SECRET,
            std::make_shared<InputEventParam>(std::vector<std::any>{row.Response}));
    } else {
        RequestFactory::Send_Ally_Request(kInvite, SendValue, row.Response->get_User_id(),
                                          std::nullopt);
    }
    OnClose();
}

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
    if (utf16::Length(text) < 2) {
        DialogMgr::Instance().OpenMessage(kShortSearchText, true, DialogMgr::MessageComponentId,
                                          60);
        return;
    }
    const bool chat = OpenSource == kPrivateChat;
    const int32_t dungeon = SendValue;
    SceneMgr::Instance().LoadAsync(
        kFindPlayerScreen, SceneMgr::OnLoadedFn([text, chat, dungeon](SceneMgr::Viewer viewer) {
            if (!viewer) return;
            if (auto root = viewer->GetSceneObject())
                if (auto table = root->GetComponent<QXRefData>())
                    Ext::SetInputValue(*table, 3, text);
            if (chat)
                RequestFactory::SendFriendsRequest(kSearchPlayer, 0, text, std::string(), 0,
                                                   nullptr);
            else
                RequestFactory::Send_Ally_Request(kAllySearch, dungeon, 0, text);
        }),
        false, false);
    OnClose();
}

void RegisterMailWriting() {
    engine::ComponentTypes::RegisterOnce<EmailWriteView>("EmailWriteView");
    engine::ComponentTypes::RegisterOnce<EmailContactsView>("EmailContactsView");
    engine::ComponentTypes::RegisterOnce<ContactsItem>("ContactsItem");
    QXTriggerDelegate::Register<EmailWriteView>("OnFunction", &EmailWriteView::OnFunction);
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
