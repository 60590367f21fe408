/*
 * Runs the mailbox: a page of mail in a recycled row list, the detail of one open mail with its
 * awards and buttons, and the panel for writing. Choosing a page clears the detail and requests
 * that page, but the first request waits until the award grid has loaded. Answers enter through
 * _OnInit, which either replaces the page, merges a change into a stored mail, or closes the write
 * panel. Rows, the page list and the open mail share the same records, so a mail is recognised by
 * comparing pointers and a merge reaches all of them. Buttons return through OnFunction as codes
 * and leave as requests.
 */
#include "features/social/mail/EmailView.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "features/social/mail/EmailWrite.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "requests/BattleRequests.h"
#include "requests/ItemRequests.h"
#include "requests/SessionRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// In this state a mail's awards count as taken and its cells are stamped. The states are compared
// for equality and not by order: a mail in state 3 that carries awards still counts as unclaimed.
constexpr int8_t kSettled = 2;
constexpr int8_t kRepliable = 3;
constexpr int8_t kPlayerMail = 0;

// A player wrote a mail of kind 0; the server writes every other kind, markup and all.
std::string MailText(const msg::ShortMsgResponse& mail, const std::optional<std::string>& text) {
    // Escaping makes markup typed by a player appear as plain characters instead of formatting the
    // label.
    return mail.get_MsgType() == kPlayerMail ? widgets::EscapeMarkup(text.value_or(""))
                                             : text.value_or("");
}

// The whole text as a number, or nothing: a fight or artifact id that does not read sends nothing.
template <class T>
std::optional<T> WholeNumber(const std::optional<std::string>& text) {
    // The whole text must be consumed: "123" gives 123, while "12a" stops before the end and gives
    // nothing. A leading blank or plus sign, or a value too large for T, gives nothing as well.
    if (!text || text->empty()) return std::nullopt;
    T value{};
    const char* end = text->data() + text->size();
    auto [p, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
}

// The id alone is not taken as unique; id and kind together name a mail. onChanged also compares
// the page when it looks for a row.
bool SameMessage(const msg::ShortMsgResponse& a, const msg::ShortMsgResponse& b) {
    return a.get_MsgID() == b.get_MsgID() && a.get_MsgType() == b.get_MsgType();
}
}  // namespace

bool MailHasUnclaimedAwards(const msg::ShortMsgResponse& mail) {
    const auto& awards = mail.get_ResourceList();
    return mail.get_State() != kSettled && awards && !awards->empty();
}

// Either reason is enough: a mail already read (state 1) with awards still needs attention, and a
// settled one (state 2) does not, whatever its award list holds.
bool MailNeedsAttention(const msg::ShortMsgResponse& mail) {
    return mail.get_State() == 0 || MailHasUnclaimedAwards(mail);
}

// Copies just the fields the change marks as set, so a partial change leaves the rest as stored.
// The flag is also what permits dereferencing the optional getters. The stored object is altered
// in place, because rows and the open mail point to it.
void UpdateShortMsgData(msg::ShortMsgResponse& stored, const msg::ShortMsgResponse& change) {
    const auto& set = change.__isset;
    if (set.msgID) stored.set_MsgID(change.get_MsgID());
    if (set.msgType) stored.set_MsgType(change.get_MsgType());
    if (set.msgContent) stored.set_MsgContent(*change.get_MsgContent());
    if (set.targetID) stored.set_TargetID(*change.get_TargetID());
    if (set.title) stored.set_Title(*change.get_Title());
    if (set.user_name) stored.set_User_name(*change.get_User_name());
    if (set.resourceList) stored.set_ResourceList(change.get_ResourceList());
    if (set.icon) stored.set_Icon(change.get_Icon());
    if (set.user_desc) stored.set_User_desc(*change.get_User_desc());
    if (set.time) stored.set_Time(change.get_Time());
    if (set.state) stored.set_State(change.get_State());
    if (set.list_type) stored.set_List_type(change.get_List_type());
    if (set.user_id) stored.set_User_id(change.get_User_id());
}

std::vector<int32_t> MailButtons(const msg::ShortMsgResponse& mail) {
    const int8_t state = mail.get_State();
    switch (mail.get_MsgType()) {
        case 0: {
            const int8_t page = mail.get_List_type();
            // Mail on pages 1 and 2 gets no buttons, whatever its state; this test must come
            // before the state is looked at.
            if (page == 1 || page == 2) return {};
            if (state == kRepliable) return {EmailView::kReply, EmailView::kMark};
            return {EmailView::kMark};
        }
        case 1:
        case 2:
            return {EmailView::kReplay};
        case 3:
            if (state != kSettled) return {EmailView::kClaim};
            return {};
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            // These kinds ask for a yes or no until they are settled, and then show only the mark.
            // For kind 5, state 1 gives OK and cancel, state 2 gives the mark.
            if (state != kSettled) return {EmailView::kOk, EmailView::kCancel};
            return {EmailView::kMark};
        case EmailView::kArtifactKind:
            return {EmailView::kReply, EmailView::kArtifact};
        default:
            return {};
    }
}

// ---- EmailItem

void EmailItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (auto t = RefData()) {
        // The template's colours are saved before Init can paint them white for unread mail. Rows
        // are reused, so a row that turns to a read mail needs them back.
        timeColor = Ext::GetColor(*t, kAge);
        nameColor = Ext::GetColor(*t, kSender);
    }
}

void EmailItem::Init(const MailRecord& mail) {
    // The row keeps the shared record itself, not a copy; showHighlight and itemClick depend on
    // that when they compare it with the open mail.
    ShortMsg = mail;
    auto t = RefData();
    if (!t || !mail) return;
    auto& consts = ConstDict::Instance();
    Ext::SetText(*t, kTitle, MailText(*mail, mail->get_Title()));
    Ext::SetText(
        *t, kAge,
        Format(consts.Get(kAgeText), Utils::GetTimeDDHHMMSS(Utils::GetTimeSpan(mail->get_Time()))));
    Ext::SetText(
        *t, kSender,
        Format(consts.Get(kSenderText), widgets::EscapeMarkup(mail->get_User_name().value_or(""))));
    const bool unread = mail->get_State() == 0;
    const engine::Color white{1, 1, 1, 1};
    Ext::SetColor(*t, kAge, unread ? white : timeColor);
    Ext::SetColor(*t, kSender, unread ? white : nameColor);
    const bool awards = MailHasUnclaimedAwards(*mail);
    // One of the two icons shows at a time: the award icon while awards are unclaimed, the mail's
    // own icon otherwise. The layout runs last because it depends on which elements are visible.
    Ext::SetVisiable(*t, kAwardIcon, awards);
    Ext::SetVisiable(*t, kIcon, !awards);
    if (awards)
        Ext::SetSpriteName(*t, kAwardIcon, mail->get_ItemIcon());
    else
        Ext::SetSpriteName(*t, kIcon, mail->get_Icon());
    Ext::RepositionAll(*t, kGrid);
}

void EmailItem::OnFunction() {
    if (OnClickItem) OnClickItem(*this);
}

// ---- EmailView

void EmailView::VisitFields(engine::FieldVisitor& v) {
    QXSceneViewer::VisitFields(v);
    v.Field("singleChannelId", singleChannelId);
}

void EmailView::_OnStart() {
    QXSceneViewer::_OnStart();
    auto t = RefData();
    if (!t) return;
    // The award panel's resting offset and position are kept so that awardState can put them back
    // after each build; otherwise a grid dragged for one mail would stay shifted for the next.
    if (auto panel = t->GetEngineElement<widgets::Panel>(kAwards, false))
        cachePanelOffset = panel->clipOffset;
    if (auto mount = t->GetEngineElementTransform(kAwards))
        cachePanelPostion = mount->localPosition();
}

void EmailView::_OnEable() {
    QXSceneViewer::_OnEable();
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kHighlight, false);
    // A nonzero channel opens its page directly and leaves the tabs alone. Zero goes on to the
    // first tab and its triggers.
    if (singleChannelId != 0) return OnRequest(singleChannelId);
    // The first page's tab reads as chosen: its trigger may not know its toggle yet.
    if (auto tab = t->GetEngineElement<widgets::Toggle>(kFirstTab, false)) tab->Set(true, false);
    if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kFirstTab, false))
        trigger->HandleTriggers(true, false);
}

void EmailView::_OnDestroy() {
    // The stamps are clones made by this view and listed here, so it destroys them itself. A
    // reference may already be empty if its cell went first.
    for (auto& stamp : attachObjects)
        if (stamp) engine::Destroy(engine::Ref<engine::Object>(stamp));
    attachObjects.clear();
    QXSceneViewer::_OnDestroy();
}

void EmailView::sendPage(int8_t reqType) {
    RequestFactory::SendShortMsgRequest(reqType, 0, 0, false, "", "",
                                        static_cast<int8_t>(currentPage), std::nullopt, 0);
}

void EmailView::OnRequest(int32_t msgType) {
    // The open mail is dropped before the page changes, so nothing of the old page stays in the
    // detail while the new one is on its way.
    currentData.reset();
    clearItemShow();
    currentPage = msgType;
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kHighlight, false);
    markChosenRow();
    // The grid doubles as the sign that setup has finished. Until then a page choice only records
    // currentPage, and the load callback requests whichever page is current by then, so quick taps
    // during the load cost one request.
    if (rContrl) return sendPage(kPage);
    if (!_isLoading) setUp();
}

void EmailView::setUp() {
    auto t = RefData();
    if (!t) return;
    _isLoading = true;
    if (t->Exist(kWrap)) {
        // A fixed set of rows serves lists of any length. Each is stored under kFirstRow + k, the
        // numbers by which initList and markChosenRow find it again.
        for (int32_t k = 0; k < kRowCount; ++k) {
            auto row = Ext::Instantiate<EmailItem>(*t, kWrap, kRowTemplate);
            if (!row) continue;
            row->gameObject().set_name("Mail" + std::to_string(k));
            t->SetElement(kFirstRow + k, engine::Ref<engine::GameObject>(&row->gameObject()));
        }
        // The empty rows stay hidden until initList has mail to put in them.
        Ext::SetVisiable(*t, kWrap, false);
    }
    engine::Ref<EmailView> self(this);
    Utils::LoadComponent<engine::GameObject>(kStampComponent,
                                             t->GetEngineElementTransform(kStampMount),
                                             [self](engine::Ref<engine::GameObject> stamp) {
                                                 if (!self) return;
                                                 self->emailTag = stamp;
                                                 // This object is only the pattern for clones and
                                                 // stays inactive; attackFlag activates each copy.
                                                 // Until it has loaded, attackFlag adds no stamps.
                                                 stamp->SetActive(false);
                                             });
    Utils::LoadAwards(t->GetEngineElementTransform(kAwards),
                      [self](engine::Ref<ResourceTemplateContrl> grid) {
                          if (!self || !grid) return;
                          self->rContrl = grid;
                          grid->itemScale = Utils::AwardItemScale;
                          grid->isSupportDrag = true;
                          grid->attachCallBack = ResourceTemplateContrl::OnAttach(
                              [self](const std::vector<engine::Ref<ItemData6>>& cells) {
                                  if (self) self->attackFlag(cells);
                              });
                          self->_isLoading = false;
                          // The first page is requested only now because awardState needs the
                          // grid: a page that arrived earlier would open its first mail without
                          // awards.
                          self->sendPage(kPage);
                      });
}

void EmailView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case kPageAnswer:
            return onPage(*r);
        case kChangedAnswer:
            if (r->get_ShortMsgResponse()) onChanged(r->get_ShortMsgResponse());
            return;
        case kSentAnswer: {
            const auto& sent = r->get_ShortMsgResponse();
            // The write panel closes only when the answer reports state 1; with another state it
            // stays open and the player's text is not lost.
            if (sent && sent->get_State() == 1 && emailWritePanel) emailWritePanel->Hide();
            return;
        }
        default:
            return;
    }
}

void EmailView::onPage(const msg::ShortMsgListResponse& r) {
    // The player may have changed page while the request was under way. An answer for a page other
    // than the current one is dropped, so it cannot overwrite the list now shown.
    if (r.get_List_type() != currentPage) return;
    auto t = RefData();
    if (!t) return;
    const auto& list = r.get_ShortMsgResponseList();
    havePage_ = true;
    if (list) {
        localShortMsgResponseList = *list;
        initList();
    }
    // The whole list is searched and not just the visible rows, so a mail further down also keeps
    // the page button enabled.
    updatePageButton(list && std::any_of(list->begin(), list->end(), [](const MailRecord& m) {
                         return m && MailNeedsAttention(*m);
                     }));
    const bool empty = !list || list->empty();
    Ext::SetVisiable(*t, kEmptyPage, empty);
    // An empty page has no first mail for initList to open, so the detail and the chosen row are
    // cleared here.
    if (empty) {
        currentData.reset();
        clearItemShow();
        markChosenRow();
    }
}

void EmailView::updatePageButton(bool any) {
    if (auto t = RefData())
        Ext::SetButtonState(*t, kPageButton,
                            any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// Handles a changed mail in one of three ways. If a row shows it, the record is merged, the row
// redrawn and the mail opened. If it is open but has no row, the merge refreshes only awards and
// buttons. Otherwise it is new mail and goes to the front of the current page.
void EmailView::onChanged(const MailRecord& change) {
    engine::Ref<EmailItem> shown;
    for (const auto& row : emailItems)
        if (row && row->ShortMsg && SameMessage(*row->ShortMsg, *change) &&
            row->ShortMsg->get_List_type() == change->get_List_type()) {
            shown = row;
            break;
        }
    if (shown) {
        const auto& stored = shown->ShortMsg;
        if (std::find(localShortMsgResponseList.begin(), localShortMsgResponseList.end(), stored) !=
            localShortMsgResponseList.end()) {
            // The states must be compared before the merge, which overwrites the stored one. Going
            // from 0 to 1 sets the flag, and that lets itemClick redraw a mail that is already
            // open; it is lowered afterwards so that ordinary taps on the open mail stay without
            // effect.
            shown->IsStateChange =
                change->__isset.state && change->get_State() != stored->get_State();
            UpdateShortMsgData(*stored, *change);
            shown->Init(stored);
            itemClick(*shown);
            shown->IsStateChange = false;
        }
        updatePageButton(std::any_of(emailItems.begin(), emailItems.end(), [](const auto& row) {
            return row && row->ShortMsg && MailNeedsAttention(*row->ShortMsg);
        }));
        return;
    }
    // Changes for another page, or before a first page has arrived, are left out, since there is
    // no matching list to add them to.
    if (change->get_List_type() != currentPage || !havePage_) return;
    // The open mail can lack a row once the list has scrolled and its row was reused. Merging here
    // keeps it from being inserted a second time as new mail.
    if (currentData && SameMessage(*currentData, *change)) {
        UpdateShortMsgData(*currentData, *change);
        awardState();
        showButton();
        return;
    }
    localShortMsgResponseList.insert(localShortMsgResponseList.begin(), change);
    initList();
}

void EmailView::initList() {
    auto t = RefData();
    if (!t) return;
    auto wrap = t->GetEngineElement<widgets::WrapList>(kWrap, false);
    if (!wrap) return;
    emailItems.clear();
    Ext::SetVisiable(*t, kWrap, true);
    // Indices run downwards from 0, and index -k stands for mail k: five mails give -4 to 0. One
    // mail gives -1 to 0, and the extra index is turned away by the size check in onRowShown.
    const int n = static_cast<int>(localShortMsgResponseList.size());
    // An equal minimum and maximum would leave the range unbounded.
    wrap->minIndex = n == 1 ? -1 : 1 - n;
    wrap->maxIndex = 0;
    engine::Ref<EmailView> self(this);
    for (int k = 0; k < kRowCount; ++k) {
        auto go = t->GetEngineElementSceneObject(kFirstRow + k);
        if (!go) continue;
        // Scrolling may have left the rows in another order, so each is put back in its place
        // before it is filled. Rows past the end of a short list are switched off.
        go->transform().SetSiblingIndex(k);
        go->SetActive(k < n);
        auto row = go->GetComponent<EmailItem>();
        if (!row || k >= n) continue;
        row->OnClickItem = [self](EmailItem& clicked) {
            if (self) self->itemClick(clicked);
        };
        row->Init(localShortMsgResponseList[static_cast<size_t>(k)]);
        emailItems.push_back(row);
    }
    // Element 99 is the wrap list, which places its rows itself: a grid or table beside it
    // would be laid out, and there is none.
    if (t->ProbeEngineElement<widgets::Grid>(kWrap) || t->ProbeEngineElement<widgets::Table>(kWrap))
        Ext::Reposition(*t, kWrap);
    wrap->onInitializeItem = [self](engine::GameObject& item, int, int realIndex) {
        if (self) self->onRowShown(item, realIndex);
    };
    if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
        scroll->ResetPosition();
    // The newly built list opens its first mail. If that very record is already open, itemClick
    // leaves the detail as it is.
    if (!emailItems.empty() && emailItems.front()) itemClick(*emailItems.front());
}

void EmailView::onRowShown(engine::GameObject& item, int realIndex) {
    // The list counts downwards, so index -7 means mail 7. An index beyond the list leaves the row
    // unchanged.
    const size_t m = static_cast<size_t>(std::abs(realIndex));
    if (m >= localShortMsgResponseList.size()) return;
    auto row = item.GetComponent<EmailItem>();
    if (!row) return;
    const auto& mail = localShortMsgResponseList[m];
    row->Init(mail);
    // A recycled row no longer shows what it showed before.
    emailItems.erase(std::remove(emailItems.begin(), emailItems.end(), row), emailItems.end());
    // A mail is listed under one row at most, so the search in onChanged does not meet it twice.
    const bool taken = std::any_of(emailItems.begin(), emailItems.end(),
                                   [&](const auto& r) { return r && r->ShortMsg == mail; });
    if (!taken) emailItems.push_back(row);
    showHighlight();
}

// Scrolling can give the highlighted row to another mail. The mark therefore moves to whichever
// row now holds the open record, and is hidden if none does.
void EmailView::showHighlight() {
    auto t = RefData();
    if (!t) return;
    engine::Ref<EmailItem> holder;
    for (const auto& row : emailItems)
        if (row && currentData && row->ShortMsg == currentData) holder = row;
    if (holder)
        if (auto mark = t->GetEngineElementTransform(kHighlight))
            mark->SetParent(engine::Ref<engine::Transform>(&holder->transform()), false);
    Ext::SetVisiable(*t, kHighlight, static_cast<bool>(holder));
    markChosenRow();
}

void EmailView::markChosenRow() {
    auto t = RefData();
    if (!t) return;
    // The open mail's row reads as chosen, as a chosen tab does: tapped again it opens nothing.
    for (int32_t k = 0; k < kRowCount; ++k) {
        // The rows are made with the first page.
        if (!t->Exist(kFirstRow + k)) continue;
        auto toggle = t->GetEngineElement<widgets::Toggle>(kFirstRow + k, false);
        if (!toggle) continue;
        auto row = toggle->gameObject().GetComponent<EmailItem>();
        // An inactive row may still hold an old record, so it must also be active to read as
        // chosen.
        const bool chosen =
            row && currentData && row->ShortMsg == currentData && toggle->gameObject().activeSelf();
        const bool none = toggle->optionCanBeNone;
        // A toggle that is not allowed to be none can refuse to be switched off, and this loop may
        // have to clear every row. The permission is granted just for the call, and the template's
        // own setting is then restored.
        toggle->optionCanBeNone = true;
        toggle->Set(chosen, false);
        toggle->optionCanBeNone = none;
    }
}

void EmailView::itemClick(EmailItem& row) {
    if (!row.ShortMsg) return;
    // Tapping the open mail again does nothing, which also avoids a second read request. Only a
    // state change reported by onChanged passes this test.
    if (row.ShortMsg == currentData && !row.IsStateChange) return;
    currentData = row.ShortMsg;
    clearItemShow();
    auto t = RefData();
    if (!t) return;
    if (auto mark = t->GetEngineElementTransform(kHighlight)) {
        // Reparenting here keeps the mark's local offset, so it is set to zero afterwards to sit
        // exactly on the new row.
        mark->SetParent(engine::Ref<engine::Transform>(&row.transform()), false);
        mark->set_localPosition({0, 0, 0});
    }
    Ext::SetVisiable(*t, kHighlight, true);
    markChosenRow();
    const auto& mail = *currentData;
    Ext::SetText(*t, kDetailTitle, MailText(mail, mail.get_Title()));
    Ext::SetText(*t, kDetailText, MailText(mail, mail.get_MsgContent()));
    // The text shares one scroll view between mails; without the reset a new mail would open at
    // the place where the last one was left.
    if (auto text = t->GetEngineElementTransform(kDetailText))
        if (auto scroll = text->gameObject().GetComponentInParent<widgets::ScrollView>())
            scroll->ResetPosition();
    Ext::SetText(*t, kDetailSender,
                 Format(ConstDict::Instance().Get(kSenderText),
                        widgets::EscapeMarkup(mail.get_User_name().value_or(""))));
    Ext::SetText(*t, kDetailDesc, widgets::EscapeMarkup(mail.get_User_desc().value_or("")));
    Ext::SetText(*t, kDetailDate, Utils::GetCalendar(mail.get_Time()));
    awardState();
    showButton();
    if (mail.get_State() != 0) return;
    // The request may go out later, when another mail is open. Holding this record makes sure the
    // mail that was opened is the one reported as read. Its state is not changed here but by the
    // server's answer, through onChanged.
    MailRecord read = currentData;
    auto send = [read] {
        RequestFactory::SendShortMsgRequest(kRead, read->get_MsgID(), 0, false, "", "",
                                            read->get_List_type(), std::nullopt, 0);
    };
    // Only the first read request of this view waits; the flag then drops and later ones go out at
    // once.
    if (_delay) {
        QXTickHelper::Waitfor(QXTickHelper::Action(send), kFirstReadDelay, this);
        _delay = false;
    } else {
        send();
    }
}

void EmailView::clearItemShow() {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kMark, false);
    // The loop relies on the detail texts having consecutive element numbers from title to date;
    // any element numbered between them is blanked too.
    for (int32_t id = kDetailTitle; id <= kDetailDate; ++id) Ext::SetText(*t, id, "");
    for (int32_t id : {kOk, kCancel, kReply, kClaim, kReplay, kArtifact})
        Ext::SetVisiable(*t, id, false);
    if (rContrl) rContrl->gameObject().SetActive(false);
    for (auto& stamp : attachObjects)
        if (stamp) engine::Destroy(engine::Ref<engine::Object>(stamp));
    // Award cells are reused between mails, so stamps left in place would mark the next mail's
    // awards as taken.
    attachObjects.clear();
}

void EmailView::awardState() {
    // Without awards the grid stays hidden, as clearItemShow left it; only a mail with a list
    // switches it on.
    if (!currentData || !currentData->get_ResourceList() || !rContrl) return;
    rContrl->gameObject().SetActive(true);
    if (currentData->get_MsgType() == kArtifactKind) {
        // The click acts on the mail the grid was built for, so the callback captures that record
        // instead of reading currentData at the time of the click.
        MailRecord mail = currentData;
        rContrl->itemClickCallBack = ResourceTemplateContrl::OnItemClick([mail](ItemData6*) {
            auto instance = WholeNumber<int32_t>(mail->get_ExtStr());
            if (!instance) return;
            RequestFactory::SendQX8_ArtifactMakeRequest(kArtifactAward, 0, *instance,
                                                        mail->get_User_id(), nullptr, 0);
        });
    } else {
        // Without a click of its own the grid opens the cell's item tip.
        rContrl->itemClickCallBack = nullptr;
    }
    // The click callback is set before the build so that the new cells never work with the one of
    // the mail before. The panel is moved back afterwards because building or dragging may have
    // shifted it.
    rContrl->Build(currentData->get_ResourceList());
    auto t = RefData();
    if (!t) return;
    if (auto panel = t->GetEngineElement<widgets::Panel>(kAwards, false))
        panel->clipOffset = cachePanelOffset;
    if (auto mount = t->GetEngineElementTransform(kAwards))
        mount->set_localPosition(cachePanelPostion);
}

void EmailView::showButton() {
    auto t = RefData();
    if (!t || !currentData) return;
    // This only switches buttons on. Opening a mail therefore runs clearItemShow first, which
    // hides those of the previous mail.
    for (int32_t id : MailButtons(*currentData)) Ext::SetVisiable(*t, id, true);
    const int8_t kind = currentData->get_MsgType();
    if (kind == 1 || kind == 2) {
        // Both kinds share one replay button, so its label has to be set each time to suit the
        // kind.
        const std::string label = ConstDict::Instance().Get(kind == 1 ? kReplayText : kReplayText2);
        Ext::SetButtonText(*t, kReplay, label);
    }
}

// Called by the grid with its attached cells. Each cell of a settled mail gets an active clone of
// the stamp as its child, recorded so that clearItemShow can remove it.
void EmailView::attackFlag(const std::vector<engine::Ref<ItemData6>>& cells) {
    if (!currentData || currentData->get_State() != kSettled || !emailTag) return;
    for (const auto& cell : cells) {
        if (!cell) continue;
        auto stamp = SceneObjectExtension::InstantiateChild(
            engine::Ref<engine::GameObject>(&cell->gameObject()), emailTag);
        if (!stamp) continue;
        stamp->SetActive(true);
        attachObjects.push_back(stamp);
    }
}

void EmailView::OnFunction(int32_t code) {
    // Writing a new mail needs no open mail, so it is handled before that check; the empty name
    // and zero ids mean there is nothing to reply to.
    if (code == kWrite) return writeEmail("", 0, 0, 0);
    if (!currentData) return;
    const auto mail = currentData;
    const int8_t page = mail->get_List_type();
    switch (code) {
        // Both buttons send the same request and differ only in the flag: true for OK, false for
        // cancel.
        case kOk:
        case kCancel:
            RequestFactory::SendShortMsgRequest(kAnswer, mail->get_MsgID(), mail->get_MsgType(),
                                                code == kOk, "", "", page, std::nullopt, 0);
            return;
        case kReply:
            return writeEmail(mail->get_User_name().value_or(""), mail->get_MsgID(),
                              mail->get_MsgType(), mail->get_User_id());
        case kClaim:
            RequestFactory::SendShortMsgRequest(kClaimAwards, mail->get_MsgID(), 0, false, "", "",
                                                page, std::nullopt, 0);
            return;
        case kReplay:
            // The fight id arrives as text; if it is not entirely a number, the press sends
            // nothing.
            if (auto fight = WholeNumber<int64_t>(mail->get_TargetID()))
                RequestFactory::SendFightReplayRequest(*fight, 0);
            return;
        case kPageButton:
            return sendPage(kPageAll);
        case kArtifact:
            if (auto instance = WholeNumber<int32_t>(mail->get_ExtStr()))
                RequestFactory::SendQX8_ArtifactMakeRequest(kArtifactMake, 0, *instance,
                                                            mail->get_User_id(), nullptr, 0);
            return;
        default:
            return;
    }
}

void EmailView::writeEmail(const std::string& name, int64_t msgId, int8_t msgType, int32_t userId) {
    // The reply data and the recipient are packed into one step, so a panel that is already loaded
    // and one still to come are opened in the same way and order.
    auto open = [name, msgId, msgType, userId](EmailWritePanel& panel) {
        panel.SetReplyData(msgId, msgType);
        panel.Init(name, userId);
    };
    if (emailWritePanel) return open(*emailWritePanel);
    // Only one panel is loaded at a time. A press during the load is ignored, and the panel opens
    // with the recipient of the press that started it.
    if (writeLoading_) return;
    writeLoading_ = true;
    engine::Ref<EmailView> self(this);
    Utils::LoadComponent<EmailWritePanel>(
        kWritePanel, engine::Ref<engine::Transform>(&transform()),
        [self, open](engine::Ref<EmailWritePanel> panel) {
            if (!self) return;
            self->writeLoading_ = false;
            panel->transform().set_localPosition({0, 0, -500});
            self->emailWritePanel = panel;
            open(*panel);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // The next write loads it again.
            if (self) self->writeLoading_ = false;
        });
}

// Makes the view and row classes and their handlers available by name. The name OnFunction is
// registered once per class: the view's takes a button code, the row's takes nothing and passes
// the row to its click callback.
void RegisterMailBox() {
    engine::ComponentTypes::RegisterOnce<EmailView>("EmailView");
    // The close buttons of the templates name the screen's own close.
    QXTriggerDelegate::Register<EmailView>("OnClose", &EmailView::OnClose);
    engine::ComponentTypes::RegisterOnce<EmailItem>("EmailItem");
    QXTriggerDelegate::Register<EmailView>("OnFunction", &EmailView::OnFunction);
    QXTriggerDelegate::Register<EmailView>("OnRequest", &EmailView::OnRequest);
    QXTriggerDelegate::Register<EmailItem>("OnFunction", &EmailItem::OnFunction);
}

}  // namespace qx::features::social
