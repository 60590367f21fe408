#pragma once
// Writing a short mail (request 49) and picking its recipient from the player's contacts (friend
// request 73, answered with 154), each in two forms: the writing panel (UI component 6801902) a
// screen loads into itself, and the writing screen 6801902 other screens open with a recipient
// filled in; the contacts panel (UI component 6801903, rows 680190301) with its delete mode, and
// the contacts screen 6801903, which also starts a private conversation or invites a contact to
// an alliance dungeon.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/FriendResponse.h"
#include "protocol/MyFriendsResponse.h"
#include "ui/framework/AllianceBoardSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::social {

using ContactRecord = std::shared_ptr<com::tolvo::messages::FriendResponse>;

// Inputs 1 recipient, 2 title, 3 content; the send button 5.
struct MailForm {
    static constexpr int32_t kName = 1, kTitle = 2, kContent = 3, kSend = 5;
    static constexpr int8_t kSendRequest = 2, kListType = 4;
    // The recipient id a mail goes with: the picked contact's while the name is still theirs.
    int32_t userId = 0;
    int32_t pickedId = 0;
    std::string pickedName;

    // A recipient and a content (the title may be empty): the send button is usable.
    static bool Ready(IQXRefData& t);
    static void CheckSend(IQXRefData& t);
    // The form opened for `name` (its id goes with it) or, without a name, for the id alone.
    void Open(IQXRefData& t, const std::string& name, int32_t id);
    // A contact picked: its id goes with the mail as long as the name stays its own.
    void Pick(IQXRefData& t, const std::string& name, int32_t id);
    void OnNameChange(IQXRefData& t);
    void Send(IQXRefData& t, int64_t msgId, int8_t msgType) const;
};

// One contact: check box 1 and mark 2 (delete mode), name 3, general icon 4, on-line text 5,
// the chat button 7.
class ContactsItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCheckBox = 1, kCheckMark = 2, kName = 3, kIcon = 4, kOnline = 5,
                             kChat = 7;
    static constexpr int32_t kOnlineText = 6042, kOfflineText = 6040;
    ContactRecord Response;
    std::function<void(ContactsItem&)> ItemClick, ItemClick1;

    void Init(const ContactRecord& contact);
    void CheckBoxState(bool isDelete);
    void OnFunction();
    void OnFunction1();
};

class EmailWriteView : public QXSceneViewerNoneResponse, public IEmailWriteView {
  public:
    static constexpr int32_t SceneId = 6801902;
    std::function<void()> OnSendEmail;

    void Init(const std::string& name, int32_t userId) override;
    void SetTheme(const std::string& v);
    void SetContent(const std::string& v);
    void OnNameChange();
    void OnContentChange();
    void OnFunction(int32_t code);
    int32_t UserId() const { return form_.userId; }

  private:
    MailForm form_;
};

class EmailContactsPanel;

// The writing panel: the form of the screen plus the contacts button 4, the character limits of
// the inputs in int elements 100, 200 and 300, the picker's mount 999, tween groups 1000 (open)
// and 1001 (close). A reply (message id not 0) keeps the recipient fixed.
class EmailWritePanel : public SupportWindowBackButtonView, public IEmailWritePanel {
  public:
    static constexpr int32_t kContacts = 4, kPickerMount = 999;
    static constexpr int32_t kNameLimit = 100, kTitleLimit = 200, kContentLimit = 300;
    static constexpr int32_t kOpenAnimation = 1000, kCloseAnimation = 1001;
    static constexpr int32_t kSend = 100, kPick = 101;

    engine::Ref<EmailContactsPanel> emailContactsPanel;
    int64_t msgId = 0;
    int8_t msgType = 0;
    bool isSendClose = false;
    std::function<void()> onClose;

    void Init(const std::string& name, int32_t userId) override;
    void SetReplyData(int64_t replyTo, int32_t replyType);
    void NameReadOnly(bool isReadOnly) override;
    void HideContactsButton(bool isHide) override;
    void SendClose(bool v) override { isSendClose = v; }
    void SetCloseAction(std::function<void()> f) { onClose = std::move(f); }
    // Plays the closing tween, then empties the form and hides the panel.
    void Hide();
    void OnNameChange();
    void OnContentChange();
    void OnFunction(int32_t code);
    int32_t UserId() const { return form_.userId; }

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    void openPicker();
    MailForm form_;
    bool pickerLoading_ = false;
};

// The contacts panel: tab trigger 1, rows (UI component 680190301) under 10, delete-mode button
// 20, the delete-mode bar 21 with its delete button 22, confirm button 23, the empty mark 100.
class EmailContactsPanel : public QXRefThriftBehaviour<com::tolvo::messages::MyFriendsResponse>,
                           public IEmailContactsPanel {
  public:
    static constexpr int16_t kResponse = 154;
    static constexpr int32_t kRowComponent = 680190301;
    static constexpr int32_t kFirstTab = 1, kRows = 10, kDeleteMode = 20, kDeleteBar = 21,
                             kDeleteSelected = 22, kConfirm = 23, kEmpty = 100;
    static constexpr int32_t kOpenAnimation = 1000, kCloseAnimation = 1001;
    static constexpr int32_t kDelete = 100, kEnterDelete = 101, kCancel = 102, kConfirmCode = 103;

    std::vector<engine::Ref<ContactsItem>> contactList;
    bool isDelete = false;
    std::vector<engine::Ref<ContactsItem>> deleteList;
    std::function<void(ContactsItem&)> CallBack;
    std::function<void(ContactsItem*)> OnConfirom;
    engine::Ref<ContactsItem> currentItem;

    void Open() override;
    void ConfiromButton(bool isShow) override;
    void SetConfirm(std::function<void(int32_t userId, const std::string& name)> f) override;
    void Hide();
    // A contact-list tab.
    void OnFunction(int32_t friendType);
    void OnFunction1(int32_t code);
    void OnItemClick(ContactsItem& row);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void clear();
};

class EmailContactsView : public QXSceneViewer<com::tolvo::messages::MyFriendsResponse>,
                          public IAllianceInviteContacts {
  public:
    static constexpr int32_t SceneId = 6801903;
    static constexpr int32_t kFirstTab = 1, kSearch = 4, kRows = 10, kRowTemplate = 11,
                             kDeleteMode = 20, kEmpty = 100;
    static constexpr int32_t kShortSearchText = 6091, kFindPlayerScreen = 68061;
    static constexpr int8_t kList = 0, kDelete = 12, kSearchPlayer = 11;
    static constexpr int8_t kInvite = 6, kAllySearch = 5;
    static constexpr int32_t kPrivateChat = 1;

    std::vector<engine::Ref<ContactsItem>> contactList;
    int32_t SendValue = 0;
    int32_t OpenSource = 0;
    void SetSendValue(int32_t region) override { SendValue = region; }

    void OnFunction(int32_t friendType);
    void OnInputSubmit();

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    void onPick(ContactsItem& row);
    void onRemove(ContactsItem& row);
};

void RegisterMailWriting();

}  // namespace qx::features::social
