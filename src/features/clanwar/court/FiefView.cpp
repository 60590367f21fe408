/*
 * Shows the offices of the war's points as nested lists and sends the official requests behind
 * their buttons. Answers arrive in FiefView::_OnInit: a full list fills points_ and binds a
 * FiefItem per point, which binds a FiefPlayerItem per office, while a change answer replaces
 * single positions. Rows and points_ share the same records through shared pointers, so a change
 * made through one is seen by the other. Clicks go the other way, through the helpers in the
 * official namespace, which open the member picker or the details screen and send a request. The
 * list is not edited at that moment; it changes when the answer comes back.
 */
#include "features/clanwar/court/FiefView.h"

#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXLoader.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// An id with no scene object behind it is skipped, so callers need not check whether the layout
// has the element.
void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

int32_t Cabinet() { return PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerCabinet); }

// The static empty pointer gives a null position something lasting to refer to. Null means either
// no position or an office without an official, so a caller that must tell them apart tests the
// position itself.
const std::shared_ptr<com::tolvo::messages::ClanPointOfficialInfo>& Official(const PositionPtr& p) {
    static const std::shared_ptr<com::tolvo::messages::ClanPointOfficialInfo> none;
    return p ? p->get_ClanPointOfficialInfo() : none;
}

// The first match wins. The result is 0 when the list is missing or holds no such id, so a stored
// value of 0 looks the same as an absent one.
int32_t AttributeOf(const com::tolvo::messages::ClanPointOfficialInfo& info, int16_t id) {
    if (info.get_AttributeList())
        for (const auto& a : *info.get_AttributeList())
            if (a && a->get_Attribute_id() == id) return a->get_Attribute_value();
    return 0;
}

// The meaning of user depends on the kind: for Replace and Remove it is the present holder, for
// Appoint the picked member. Only Replace fills replace, with the newcomer's id.
void SendOfficial(int8_t kind, int32_t point, int32_t user, int32_t index, int32_t replace) {
    RequestFactory::SendQX8_ClanPointOfficialRequest(kind, point, user, index, replace);
}
}  // namespace

// ---- shared by the officials' screens

namespace official {

// Both ends count: a rank of 0 fails just as 4 does.
bool IsOfficer() {
    const int32_t rank = Cabinet();
    return rank >= 1 && rank <= 3;
}

bool HeldByOwnClan(int32_t pointId) {
    auto point = ClanFightCtrl::Instance().GetPoint(pointId);
    return point &&
           point->get_Clan_id() == PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
}

// The codes are the request kinds themselves, and any other code does nothing. Remove is sent at
// once, while Replace waits until a member has been picked.
void OnOfficialAction(const PositionPtr& position, int32_t code) {
    const auto& info = Official(position);
    if (!position || !info) return;
    if (code == Remove) {
        SendOfficial(Remove, position->get_Point_id(), info->get_UserId(), position->get_Index(),
                     0);
        SceneMgr::Instance().Remove(SatrapInfoView::SceneId, false, true);
    } else if (code == Replace) {
        // Copied out before the picker opens, because the pick comes later. The request then names
        // the office and holder as they were when the picker was opened.
        const int32_t point = position->get_Point_id(), index = position->get_Index(),
                      holder = info->get_UserId();
        ClanFightCtrl::OpenMemberPicker(point, [point, index, holder](int32_t picked) {
            SendOfficial(Replace, point, holder, index, picked);
            SceneMgr::Instance().Remove(SatrapInfoView::SceneId, false, true);
        });
    }
}

// Makes no check of rights itself; FiefPlayerItem::OnFunction tests rank and ownership before
// calling it.
void PickForVacancy(const PositionPtr& position) {
    if (!position) return;
    const int32_t point = position->get_Point_id(), index = position->get_Index();
    ClanFightCtrl::OpenMemberPicker(
        point, [point, index](int32_t picked) { SendOfficial(Appoint, point, picked, index, 0); });
}

void OpenOfficial(const PositionPtr& position, int32_t seconds) {
    SceneMgr::Instance().LoadAsync<SatrapInfoView>(
        SatrapInfoView::SceneId, [position, seconds](Ref<SatrapInfoView> view) {
            if (!view) return;
            // Set before Init, which stores the user id that lets presses through, so the handler
            // is in place by the time a press counts. The lambda's shared pointer keeps the
            // position alive as long as the screen holds the handler.
            view->OnAction = [position](int32_t code, int32_t) {
                OnOfficialAction(position, code);
            };
            view->Init(position, seconds);
        });
}

}  // namespace official

// ---- an office

void FiefPlayerItem::Init(const PositionPtr& position) {
    // Stored ahead of the checks, so a null position also clears the old record and OnFunction
    // then ignores presses.
    Resp = position;
    auto table = RefData();
    if (!table || !position) return;
    const auto& info = Official(position);
    // Icon and vacancy button exclude each other. Both are set on every bind because a row that
    // showed an official may now show a vacancy.
    SetShown(*table, kIcon, info != nullptr);
    SetShown(*table, kVacant, info == nullptr);
    Ext::SetText(*table, kTitle, position->get_OfficialName().value_or(""));
    if (info) {
        Ext::SetText(*table, kName, widgets::EscapeMarkup(info->get_Name().value_or("")));
        QXRefDataExtendExtension::SetGeneralSpriteIcon(
            *table, kIcon, AttributeOf(*info, SatrapInfoView::kIconAttribute));
        Ext::SetColor(*table, kName,
                      info->get_UserId() == QXUserInfo::GameUserId() ? Utils::GetMineNameColor()
                                                                     : Utils::GetOtherNameColor());
        // Clears what an earlier bind to a vacant office may have left, as a held office takes no
        // appointment.
        canOpertaionFief = false;
        return;
    }
    Ext::SetText(*table, kName, ConstDict::Instance().Get(kVacantText));
    // The label may still carry the colour of an official's name from an earlier bind.
    Ext::SetColor(*table, kName, Ext::GetDefultColor(*table, kName));
    canOpertaionFief = official::IsOfficer() && official::HeldByOwnClan(position->get_Point_id());
    // The grey state still takes presses, which lets OnFunction answer with a hint instead of
    // staying silent.
    Ext::SetButtonState(
        *table, kVacant,
        canOpertaionFief ? QXUITriggerState::Normal : QXUITriggerState::GrayButEnable);
}

void FiefPlayerItem::OnFunction(int32_t code) {
    if (!Resp) return;
    if (code == 1) {
        if (Official(Resp)) return;
        const int32_t rank = Cabinet();
        // The rank is read afresh, so an officer who has lost the rank since the bind is stopped
        // here, while ownership of the point is the answer stored at the bind. A rank of 0 passes
        // the first test but not the second, because the flag is set only for ranks 1 to 3.
        if (rank < 4 && canOpertaionFief) {
            official::PickForVacancy(Resp);
        } else {
            // Picks the reason: rank 2 at another clan's point gets kNotOwnPoint, rank 5 gets
            // kNotOfficer.
            DialogMgr::Instance().AddHint(
                ConstDict::Instance().Get(rank >= 1 && rank <= 3 ? kNotOwnPoint : kNotOfficer));
        }
    } else if (code == 2) {
        if (const auto& info = Official(Resp)) official::OpenOfficial(Resp, info->get_Countdown());
    }
}

// ---- a point's row

void FiefItem::SetPlayerTemplate(const Ref<engine::GameObject>& templ) {
    // The office list in Init looks its template up in the row's own table, so this must run
    // first. A row that already has one keeps it, which makes repeated binds harmless.
    auto table = RefData();
    if (table && templ && !table->Exist(kOfficeTemplate)) table->SetElement(kOfficeTemplate, templ);
}

void FiefItem::Init(const PointOfficesPtr& all) {
    Resp = all;
    auto table = RefData();
    if (!table || !all) return;
    auto& ctrl = ClanFightCtrl::Instance();
    if (auto point = ctrl.GetPoint(all->get_Point_id())) {
        // A point without an icon of its own shows the map's point marker, as its node does.
        if (point->get_PointIcon() > 0)
            Ext::SetSpriteName(*table, kIcon, point->get_PointIcon());
        else
            Ext::SetSpriteName(*table, kIcon, kPlainPointIcon);
        Ext::SetText(*table, kName, point->get_PointName().value_or(""));
        Ext::SetColor(
            *table, kName,
            ColorDict::GetColor(kClanColours, ctrl.GetClanTypeByPointId(all->get_Point_id())));
    }
    if (!all->get_PositionList()) return;
    // Null entries are dropped, so a place in this vector need not equal a position's index. Later
    // updates therefore match by get_Index() and not by place.
    std::vector<PositionPtr> offices;
    for (const auto& p : *all->get_PositionList())
        if (p) offices.push_back(p);
    QXRefList::UpdateListRef<FiefPlayerItem, PositionPtr>(
        *table, kOffices, kOfficeTemplate, fiefPlayerItems, offices,
        [](const Ref<FiefPlayerItem>& office, const PositionPtr& p) {
            if (office) office->Init(p);
        },
        nullptr, nullptr, true);
}

// Compares only the office index, so the caller must already have matched the point. Resp is the
// object that points_ holds too, so the new record also reaches the screen's data and survives the
// row being recycled.
void FiefItem::UpdateData(const PositionPtr& position) {
    if (!position) return;
    if (Resp && Resp->get_PositionList())
        for (auto& p : *Resp->get_PositionList())
            if (p && p->get_Index() == position->get_Index()) {
                // p is a reference into the list, so this replaces the list's own entry and not a
                // local copy.
                p = position;
                break;
            }
    for (auto& office : fiefPlayerItems)
        if (office && office->Resp && office->Resp->get_Index() == position->get_Index()) {
            office->Init(position);
            break;
        }
}

void FiefItem::OnFunction(int32_t code) {
    if (code != 1 || !Resp) return;
    std::string text = ConstDict::Instance().Get(kGotoPoint);
    const std::string id = std::to_string(Resp->get_Point_id());
    // Searches on from behind the inserted id, so the new text is not scanned again. With id 12,
    // "go {0}/{0}" matches at 3, goes on from 5, matches at 6 and ends as "go 12/12".
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at))
        text.replace(at, 3, id), at += id.size();
    if (!text.empty()) GotoRunner::Goto(text, GotoSource::Config, nullptr);
}

// ---- the screen

void FiefView::_OnStart() {
    QXSceneViewer::_OnStart();
    // The body stays hidden until the first Fiefs answer, so the unfilled layout is not seen.
    if (auto table = RefData()) SetShown(*table, kBody, false);
}

// Runs whenever the list gives a row to a point. The template lives in the screen's table and has
// to be handed over before Init builds the offices.
void FiefView::bindRow(const Ref<FiefItem>& row, const PointOfficesPtr& all) {
    auto table = RefData();
    if (!row || !table) return;
    row->SetPlayerTemplate(table->GetEngineElementSceneObject(kOfficeTemplate));
    row->Init(all);
}

void FiefView::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    const int8_t kind = r->get_RespType();
    if (kind == official::Fiefs) {
        SetShown(*table, kBody, true);
        points_.clear();
        if (r->__isset.pointOfficialPositionList && r->get_PointOfficialPositionList()) {
            for (const auto& p : *r->get_PointOfficialPositionList())
                if (p) points_.push_back(p);
            // The list can bind rows again while it scrolls, long after this method has returned,
            // so the lambda holds its own reference and tests it on each call.
            Ref<FiefView> self(this);
            QXRefList::UpdateWrapListRef<FiefItem, PointOfficesPtr>(
                *this, kRows, kRow, kRowViews, fiefItems, points_,
                [self](const Ref<FiefItem>& row, const PointOfficesPtr& all) {
                    if (self) self->bindRow(row, all);
                });
        } else {
            // An answer without a list hides the rows but keeps them for reuse; points_ has
            // already been emptied.
            for (auto& row : fiefItems)
                if (row) row->gameObject().SetActive(false);
        }
    } else if (kind == 1 || kind == 2 || kind == official::Appoint || kind == official::Replace ||
               kind == official::Remove) {
        if (r->get_ClanPointOfficialPositionList())
            for (const auto& p : *r->get_ClanPointOfficialPositionList()) {
                if (!p) continue;
                // The list's record keeps the change, so a row bound to it later shows it.
                bool shown = false;
                // Inactive rows are passed over, since they may still hold the record of a point
                // they showed earlier.
                for (auto& row : fiefItems)
                    if (row && row->Resp && row->gameObject().activeSelf() &&
                        row->Resp->get_Point_id() == p->get_Point_id()) {
                        row->UpdateData(p);
                        shown = true;
                    }
                if (shown) continue;
                // No active row shows this point, so the stored record is changed directly.
                // Entries of points_ are never null because the full answer filtered them.
                for (auto& all : points_)
                    if (all->get_Point_id() == p->get_Point_id() && all->get_PositionList())
                        for (auto& old : *all->get_PositionList())
                            if (old && old->get_Index() == p->get_Index()) old = p;
            }
    }
    // Checked for every kind of answer: a field that was not sent leaves the text or button as it
    // is.
    if (r->__isset.desc) Ext::SetText(*table, kDesc, r->get_Desc().value_or(""));
    if (r->__isset.awardState)
        Ext::SetButtonState(
            *table, kAward,
            r->get_AwardState() == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void FiefView::_OnFunction(int code) {
    QXSceneViewer::_OnFunction(code);
    // The code is not examined: once a first answer is there, a press claims the award.
    if (QXThriftData()) SendOfficial(official::FiefAward, 0, 0, 0, 0);
}

// ---- an official's details

void SatrapInfoView::Init(const PositionPtr& position, int32_t seconds) {
    const auto& info = Official(position);
    auto table = RefData();
    if (!info || !table) return;
    // Also unlocks _OnFunction, which drops presses while this optional is empty.
    _userId = info->get_UserId();
    const auto rights = official::IsOfficer() && official::HeldByOwnClan(position->get_Point_id())
                            ? QXUITriggerState::Normal
                            : QXUITriggerState::ShowButDisable;
    Ext::SetButtonState(*table, kReplace, rights);
    Ext::SetButtonState(*table, kRemove, rights);
    Ext::SetText(*table, kTitle, position->get_OfficialName().value_or(""));
    Ext::SetText(*table, kName, widgets::EscapeMarkup(info->get_Name().value_or("")));
    Ext::SetText(*table, kEfficacy, std::to_string(info->get_EfficacyNum()));
    Ext::SetText(*table, kGold, Format(ConstDict::Instance().Get(kGoldText), info->get_Gold()));
    // Anything below 1, a negative rest included, shows the fixed text instead of a time.
    Ext::SetText(
        *table, kTime,
        seconds < 1 ? ConstDict::Instance().Get(kNoTime) : Utils::GetTimeResidue(seconds, false));
    Ext::SetTexture(*table, kPortrait, AttributeOf(*info, kIconAttribute),
                    QXLResType::TextureRoleHalfImage, nullptr, kImagePriority);
}

void SatrapInfoView::_OnFunction(int code) {
    QXSceneViewerNoneResponse::_OnFunction(code);
    if (!_userId) return;
    // Code 3 is dealt with here and the rest go to the opener. For example, 7 reaches
    // OnOfficialAction and starts a replacement.
    if (code == 3) {
        Utils::OpenPlayerInfoView(*_userId, true);
    } else if (OnAction) {
        OnAction(code, *_userId);
    }
}

// The names are plain strings that a rename in code does not touch, so a class or method and its
// registered name have to be kept in step by hand.
void RegisterFiefs() {
    engine::ComponentTypes::RegisterOnce<FiefView>("FiefView");
    engine::ComponentTypes::RegisterOnce<FiefItem>("FiefItem");
    engine::ComponentTypes::RegisterOnce<FiefPlayerItem>("FiefPlayerItem");
    engine::ComponentTypes::RegisterOnce<SatrapInfoView>("SatrapInfoView");
    QXTriggerDelegate::Register<FiefView>("OnFunction", &FiefView::OnFunction);
    QXTriggerDelegate::Register<FiefView>("OnBack", &FiefView::OnBack);
    QXTriggerDelegate::Register<FiefItem>("OnFunction", &FiefItem::OnFunction);
    QXTriggerDelegate::Register<FiefPlayerItem>("OnFunction", &FiefPlayerItem::OnFunction);
    QXTriggerDelegate::Register<SatrapInfoView>("OnFunction", &SatrapInfoView::OnFunction);
    QXTriggerDelegate::Register<SatrapInfoView>("OnBack", &SatrapInfoView::OnBack);
}

}  // namespace qx::features::clanwar
