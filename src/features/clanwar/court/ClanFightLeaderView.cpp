/*
 * Shows who leads the points, as a list and as a single leader's card, and sends the requests that
 * their buttons make. The controller's openers load a scene and hand it a record once it is there;
 * handOverLeaders passes a map record on to the list if that is open. The list asks for its data
 * on start and keeps its body hidden until a record is drawn. Its rows open the card or the member
 * picker, and a pick there goes out as an appointment. The buttons to appoint, resign and replace
 * take their state from RightState.
 */
#include "features/clanwar/court/ClanFightLeaderView.h"

#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXLoader.h"
#include "requests/CityRequests.h"
#include "ui/framework/ClanMemberListSeams.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// The constant passed as kind is looked up in the calling class: TakeSalary is 32 inside
// ClanFightLeaderView but 35 inside ClanFightLeaderInfoView. Moving a call from one class to the
// other therefore changes the request without a compile error.
void Send(int8_t kind, int32_t pointId) {
    RequestFactory::SendQX8_ClanFightRequest(kind, pointId, 0, nullptr, nullptr, 0, 0, 0, 0);
}

// One condition serves the vacancy, resign and replace buttons, so they cannot disagree about the
// player's right. Without the right a button stays on screen but is disabled.
QXUITriggerState RightState() {
    return ClanFightCtrl::IsValidCtrLeadPoint() ? QXUITriggerState::Normal
                                                : QXUITriggerState::ShowButDisable;
}

// The callback holds the leader by shared pointer, which keeps the record alive while the scene
// loads. A null leader is passed on as it is, because the card has its own layout for a post
// nobody holds.
void OpenLeader(int32_t sceneId, const LeaderPtr& leader) {
    SceneMgr::Instance().LoadAsync<ClanFightLeaderInfoView>(
        sceneId, [leader](Ref<ClanFightLeaderInfoView> view) {
            if (view) view->SetQXThriftData(leader);
        });
}
}  // namespace

// ---- the controller's openers

void ClanFightCtrl::OpenPointLeaderView(const LeaderPtr& leader) {
    OpenLeader(ClanFightLeaderInfoView::PointLeaderScene, leader);
}
void ClanFightCtrl::OpenClanLeaderView(const LeaderPtr& leader) {
    OpenLeader(ClanFightLeaderInfoView::ClanLeaderScene, leader);
}
void ClanFightCtrl::OpenClanNo1View(const LeaderPtr& leader) {
    OpenLeader(ClanFightLeaderInfoView::ClanNo1Scene, leader);
}

// The point is captured by value because the pick comes after this method has returned. The
// request is built here and not through Send, which has no argument for a user id and puts 0 in
// its place.
void ClanFightCtrl::OpenClanPlayerList(int32_t pointId) {
    OpenMemberPicker(pointId, [pointId](int32_t userId) {
        RequestFactory::SendQX8_ClanFightRequest(AppointLeader, pointId, 0, nullptr, nullptr, 0, 0,
                                                 userId, 0);
    });
}

void ClanFightCtrl::OpenMemberPicker(int32_t pointId, std::function<void(int32_t)> onPick) {
    SceneMgr::Instance().LoadAsync(
        ClanPlayerListScene,
        [pointId, onPick = std::move(onPick)](Ref<IQXSceneViewer> view) {
            if (!view) return;
            // The pick action is set before the candidates are asked for, so it is already in
            // place when the reply fills the list.
            if (auto* list = dynamic_cast<IClanMemberList*>(view.Get())) list->SetOnPick(onPick);
            Send(AskCandidates, pointId);
        },
        false, false);
}

// Records with none of these three fields set are dropped, as the list would draw nothing from
// them. A dynamic_cast of a null pointer gives null, so a list that is not open ends in the same
// test as a view of another type.
void ClanFightCtrl::handOverLeaders(const std::shared_ptr<MapRecord>& r) {
    const auto& set = r->__isset;
    if (!set.pointLeaders && !set.salaryMsg && !set.salaryState) return;
    auto open = SceneMgr::Instance().Get(ClanFightLeaderView::SceneId);
    if (auto* view = dynamic_cast<ClanFightLeaderView*>(open.Get())) view->SetQXThriftData(r);
}

// ---- a point's row

void ClanFightLeaderItem::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto& ctrl = ClanFightCtrl::Instance();
    // This stays disabled unless the point is found below, so a row for a point the controller
    // does not know offers no appointment even to a player who has the right.
    auto vacancy = QXUITriggerState::ShowButDisable;
    if (auto point = ctrl.GetPoint(r->get_PointId())) {
        Ext::SetSpriteName(*table, kIcon, point->get_PointIcon());
        Ext::SetText(*table, kName, point->get_PointName().value_or(""));
        Ext::SetColor(
            *table, kName,
            ColorDict::GetColor(kClanColours, ctrl.GetClanTypeByPointId(r->get_PointId())));
        vacancy = RightState();
    }
    // User id 0 means the point has no leader. Leader and vacancy are both set on every pass,
    // since a row may be filled again with a record of the other kind.
    const bool led = r->get_UserId() != 0;
    SetShown(*table, kLeader, led);
    SetShown(*table, kVacancy, !led);
    if (led) {
        Ext::SetEventTrigger(*table, kLeader, QXUITriggerState::Normal,
                             widgets::EscapeMarkup(r->get_PlayerName().value_or("")));
    } else {
        Ext::SetButtonState(*table, kVacancy, vacancy);
    }
    // Testing led first keeps a vacancy's id 0 from matching a player id that is itself 0.
    const bool mine = led && r->get_UserId() == QXUserInfo::GameUserId();
    const int32_t markId = mine ? kOwnMark : kOtherMark;
    // The sprite ids of the two marks come from the row's own elements 100 and 101. Where the
    // element is absent the mark keeps its present sprite.
    if (table->IsThat<int32_t>(markId))
        Ext::SetSpriteName(*table, kMark, table->GetElement<int32_t>(markId));
}

void ClanFightLeaderItem::_OnFunction(int key) {
    QXRefThriftBehaviour::_OnFunction(key);
    const auto& r = QXThriftData();
    if (!r) return;
    switch (key) {
        case 1:
            ClanFightCtrl::OpenPointLeaderView(r);
            break;
        case 2:
            ClanFightCtrl::OpenClanPlayerList(r->get_PointId());
            break;
        case 3: {
            if (Parent) Parent->OnBack();
            // A copy is taken, because the placeholders are replaced in place and the dictionary's
            // text must stay intact for the next point.
            std::string text = ConstDict::Instance().Get(kGotoPoint);
            const std::string id = std::to_string(r->get_PointId());
            // The search goes on behind the inserted id, so each step moves forward. With point 12
            // and the text "a{0}b", the match is at 1, the text becomes "a12b" and the search
            // resumes at 3.
            for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at))
                text.replace(at, 3, id), at += id.size();
            if (!text.empty()) GotoRunner::Goto(text, GotoSource::Config, nullptr);
            break;
        }
        default:
            break;
    }
}

// ---- the list

void ClanFightLeaderView::_OnStart() {
    QXSceneViewer::_OnStart();
    // The body stays hidden until _OnInit has a record, so the layout's placeholder contents are
    // not seen while the request is under way.
    if (auto table = RefData()) SetShown(*table, kBody, false);
    Send(AskLeaders, 0);
}

void ClanFightLeaderView::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    const auto& set = r->__isset;
    // A record may carry only some of the fields, and each block touches its own part only when
    // its field is set. One with just the salary state leaves the rows and the message as they
    // were.
    if (set.pointLeaders) {
        std::vector<LeaderPtr> leaders;
        // Null entries are left out because the rows are built one per element. A field that is
        // set but holds no list gives an empty vector, and the list is then updated to no rows.
        if (r->get_PointLeaders())
            for (const auto& l : *r->get_PointLeaders())
                if (l) leaders.push_back(l);
        Ref<ClanFightLeaderView> self(this);
        QXRefList::UpdateListRef<ClanFightLeaderItem, LeaderPtr>(
            *table, kList, kRow, items, leaders,
            [self](const Ref<ClanFightLeaderItem>& row, const LeaderPtr& l) {
                if (!row) return;
                // The row needs its parent for key 3, which closes the list. It is a plain pointer
                // that owns nothing, so the row tests it before use.
                row->Parent = self.Get();
                row->SetQXThriftData(l);
            });
        QXRefLayout::Reposition(*table, kList, false, true);
    }
    SetShown(*table, kBody, true);
    if (set.salaryMsg) Ext::SetText(*table, kSalaryMsg, r->get_SalaryMsg().value_or(""));
    if (set.salaryState) {
        const std::string& text = ConstDict::Instance().Get(kSalaryText);
        // States 1 and 2 share a skin and differ in whether the button can be pressed; state 0 has
        // the plain skin. Any other value leaves the button as it was.
        switch (r->get_SalaryState()) {
            case 2:
                Ext::SetEventTrigger(*table, kSalary, QXUITriggerState::ShowButDisable, text,
                                     kTakenSkin);
                break;
            case 1:
                Ext::SetEventTrigger(*table, kSalary, QXUITriggerState::Normal, text, kTakenSkin);
                break;
            case 0:
                Ext::SetEventTrigger(*table, kSalary, QXUITriggerState::Normal, text, kPlainSkin);
                break;
            default:
                break;
        }
    }
}

void ClanFightLeaderView::_OnFunction(int key) {
    QXSceneViewer::_OnFunction(key);
    const auto& r = QXThriftData();
    // State 2 is checked here as well as on the button, so a key that still arrives sends no
    // second request.
    if (key == 1 && !(r && r->get_SalaryState() == 2)) Send(TakeSalary, 0);
}

// ---- the leader card

void ClanFightLeaderInfoView::_OnInit() {
    auto table = RefData();
    if (!table) return;
    const auto& r = QXThriftData();
    // With no leader, everything that would show one is switched off and the method returns before
    // any line that reads the record.
    if (!r) {
        SetShown(*table, kPlain, true);
        SetShown(*table, kSalaryPanel, false);
        SetShown(*table, kTakeSalary, false);
        SetShown(*table, kNobody, true);
        SetShown(*table, kPortrait, false);
        SetShown(*table, kMount, false);
        // The half-length portrait is the leader's too: no leader, no empty frame.
        SetShown(*table, kHalf, false);
        return;
    }
    auto& ctrl = ClanFightCtrl::Instance();
    // If the point is unknown, the point and clan labels keep what they had, while the leader's
    // own details below are still filled in.
    if (auto point = ctrl.GetPoint(r->get_PointId())) {
        Ext::SetText(*table, kPoint, point->get_PointName().value_or(""));
        const std::string* clan =
            ConstDict::Instance().GetStringDictValue(kClanNames, point->get_Clan_id());
        Ext::SetText(*table, kClan, clan ? *clan : std::string());
        Ext::SetColor(
            *table, kClan,
            ColorDict::GetColor(kClanColours, ctrl.GetClanTypeByPointId(point->get_Point_id())));
    }
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_PlayerName().value_or("")));
    const bool mine = r->get_UserId() == QXUserInfo::GameUserId();
    if (mine) Ext::SetColor(*table, kName, Utils::GetMineNameColor());
    // His own profile is not opened from here: no button that would do nothing.
    SetShown(*table, kProfile, !mine);
    Ext::SetText(*table, kEfficacy, std::to_string(r->get_EfficacyNum()));
    Ext::SetText(*table, kGold, Format(ConstDict::Instance().Get(kGoldText), r->get_Gold()));
    SetShown(*table, kNobody, false);
    SetShown(*table, kPortrait, true);
    // A leader without a mount (image 0) shows no empty picture frame.
    SetShown(*table, kMount, r->get_Mounts_image() > 0);
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, r->get_HeadIcon(), 1);
    Ext::SetButtonState(*table, kResign, RightState());
    Ext::SetButtonState(*table, kReplace, RightState());
    if (r->get_PlayerDatas())
        if (auto card = table->ProbeEngineElement<PlayerCharaterCard>(kPoint))
            card->Init(*r->get_PlayerDatas(), false);
    if (r->get_Mounts_image() > 0)
        Ext::SetTexture(*table, kMount, r->get_Mounts_image(), QXLResType::TextureUIImage, nullptr,
                        kImagePriority);
    Ext::SetTexture(*table, kPortrait, r->get_HeadIcon(), QXLResType::TextureRoleHalfImage, nullptr,
                    kImagePriority);
    // One class draws several scenes, so this element and the salary panel are probed first, and a
    // layout without them skips the block.
    if (table->ProbeEngineElement<engine::GameObject>(kHalf)) {
        SetShown(*table, kHalf, true);
        Ext::SetTexture(*table, kHalf, r->get_HeadIcon(), QXLResType::TextureRoleHalfImage, nullptr,
                        kImagePriority);
    }
    if (table->ProbeEngineElement<engine::GameObject>(kSalaryPanel)) {
        SetShown(*table, kPlain, false);
        SetShown(*table, kSalaryPanel, true);
        SetShown(*table, kTakeSalary, true);
        // At least 1 gold is needed: 0 disables the button and 1 enables it.
        Ext::SetButtonState(
            *table, kTakeSalary,
            r->get_Gold() < 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    }
}

void ClanFightLeaderInfoView::_OnFunction(int key) {
    QXSceneViewer::_OnFunction(key);
    const auto& r = QXThriftData();
    // Without a leader only the close key works, because the other keys need his point or user id.
    if (!r) {
        if (key == 3) OnBack();
        return;
    }
    switch (key) {
        case 1:
            // The card closes at once without waiting for the server's answer, so the hint tells
            // only that the request was sent.
            Send(Resign, r->get_PointId());
            DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kResignHint));
            OnBack();
            break;
        case 2:
            ClanFightCtrl::OpenClanPlayerList(r->get_PointId());
            OnBack();
            break;
        case 3:
            OnBack();
            break;
        case 4:
            Utils::OpenPlayerInfoView(r->get_UserId(), true);
            break;
        case 5:
            Send(TakeSalary, r->get_PointId());
            // The button is disabled straight away to stop a second press. Setting the gold to 0
            // in the record keeps it so: if _OnInit draws this record again, 0 is below 1 and the
            // button comes out disabled.
            if (auto table = RefData())
                Ext::SetButtonState(*table, kTakeSalary, QXUITriggerState::ShowButDisable);
            r->set_Gold(0);
            break;
        default:
            break;
    }
}

// Layouts reach these methods by the registered strings, so a renamed string cuts off its buttons.
// The row has no "OnBack" of its own and closes the list through Parent.
void RegisterLeaders() {
    engine::ComponentTypes::RegisterOnce<ClanFightLeaderView>("ClanFightLeaderView");
    engine::ComponentTypes::RegisterOnce<ClanFightLeaderItem>("ClanFightLeaderItem");
    engine::ComponentTypes::RegisterOnce<ClanFightLeaderInfoView>("ClanFightLeaderInfoView");
    QXTriggerDelegate::Register<ClanFightLeaderItem>("OnFunction",
                                                     &ClanFightLeaderItem::OnFunction);
    QXTriggerDelegate::Register<ClanFightLeaderView>("OnFunction",
                                                     &ClanFightLeaderView::OnFunction);
    QXTriggerDelegate::Register<ClanFightLeaderView>("OnBack", &ClanFightLeaderView::OnBack);
    QXTriggerDelegate::Register<ClanFightLeaderInfoView>("OnFunction",
                                                         &ClanFightLeaderInfoView::OnFunction);
    QXTriggerDelegate::Register<ClanFightLeaderInfoView>("OnBack",
                                                         &ClanFightLeaderInfoView::OnBack);
}

}  // namespace qx::features::clanwar
