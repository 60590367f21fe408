#pragma once
// Writing a short mail (request 49) and picking its recipient from the player's contacts (friend
// request 73, answered with 154): the writing screen 6801902 that other screens open with a
// recipient filled in, and the contacts screen 6801903, which also starts a private conversation
// or invites a contact to an alliance dungeon.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/FriendResponse.h"
#include "protocol/MyFriendsResponse.h"
#include "ui/framework/QXSceneViewer.h"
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

    // The send button is usable with a recipient and a content (the title may be empty).
    static void CheckSend(IQXRefData& t);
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

class EmailContactsView : public QXSceneViewer<com::tolvo::messages::MyFriendsResponse> {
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
