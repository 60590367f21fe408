/*
 * Fills the dialogs for a captive general, a visited general and a recruited one from the queued
 * dialog item, whose data is the general's record and whose extras hold a talk text and a visit
 * number. On opening, the record is written into numbered elements of the template and the show
 * animation is started. Closing is where the results are reported: guide conditions are updated,
 * and the recruit dialog also sends its visit and possibly an award request.
 * RegisterGeneralTipComponents ties the classes and their tap handlers to the names that templates
 * use, so it has to run before such a template is loaded.
 */
#include "ui/framework/GeneralTip.h"

#include <algorithm>

#include "app/AppProbeSeams.h"
#include "app/AppSeams.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"
#include "widgets/Sprite.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

namespace {
constexpr int32_t kSeenCondition = 30;
}  // namespace

// Returns what lies between the first and last percent sign. For "Hi %Bob% there" these are at 3
// and 7, so three characters from 4 on give "Bob". No sign or a single one gives an empty string;
// with more than two, the inner signs stay in the result.
std::string GeneralTipText::NamedPart(const std::string& talk) {
    const auto first = talk.find('%');
    const auto last = talk.rfind('%');
    if (first == std::string::npos || last == first) return {};
    return talk.substr(first + 1, last - first - 1);
}

// Drops every percent sign, not just the pair around the name, so "Hi %Bob% there" becomes "Hi Bob
// there" and a literal percent sign in the talk disappears too.
std::string GeneralTipText::WithoutMarks(const std::string& talk) {
    std::string text = talk;
    text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    return text;
}

// An extra is read by its exact type, so both integer widths are tried: QueueGeneralDialog takes
// the number as int8_t, other callers may store an int32_t. Without either the number is 0.
int32_t GeneralTipText::VisitNumber(const QXDialogItemPtr& item) {
    if (const auto* n = tips::ExtraAt<int8_t>(item, 1)) return *n;
    if (const auto* n = tips::ExtraAt<int32_t>(item, 1)) return *n;
    return 0;
}

std::string GeneralTipText::Talk(const QXDialogItemPtr& item) {
    if (const auto* s = tips::ExtraAt<std::string>(item, 0)) return *s;
    return {};
}

// Shared by the captive and visit dialogs on closing. If no guide service is registered, the
// report is dropped.
void GeneralTipText::ReportSeen() {
    if (auto guide = QXServices::Instance().GetService<IGuideConditions>())
        guide->UpdateGuideCondition(kSeenCondition, 0, 4, 0, 0, true, false);
}

// ---- captive

void CaptiveGeneralTip::_OnInit() {
    // Called ahead of the data check, so it also runs for a dialog whose record is missing.
    PlayAnimOn();
    auto general = tips::DataAs<msg::QX8_GeneralResponse>(Data());
    auto table = RefData();
    if (!general || !table) return;
    auto& t = *table;
    // The name comes from the dictionary by general id, whereas the visit dialog uses the name in
    // the record. An id without an entry leaves the label empty.
    const auto* name =
        ConstDict::Instance().GetStringDictValue(kGeneralNames, general->get_General_id());
    Ext::SetText(t, kName, name ? *name : std::string());
    QXRefDataExtendExtension::SetConstTextFormat(t, kVisit, kVisitFormat,
                                                 GeneralTipText::VisitNumber(Data()));
    const std::string talk = GeneralTipText::Talk(Data());
    Ext::SetText(t, kNamedPart, GeneralTipText::NamedPart(talk));
    Ext::SetText(t, kTalk, GeneralTipText::WithoutMarks(talk));
    for (int id : {kPortrait, kPortrait2})
        Ext::SetTexture(t, id, general->get_Image(), QXLResType::TextureRoleHalfImage);
    tips::PlayGroup(t, kShow, false);
}

void CaptiveGeneralTip::OnClose() {
    // Reported before the base class closes the dialog, and even if the record was missing.
    GeneralTipText::ReportSeen();
    AbstractDialogView::OnClose();
}

// ---- visit

namespace {

// Calling this again for the same element only sets the size once more, because an existing
// collider is reused.
void AddTapArea(IQXRefData& table, int id) {
    auto go = table.GetEngineElementSceneObject(id);
    if (!go) return;
    auto box = go->GetOrAddComponent<widgets::BoxCollider>();
    box->size = {VisitGeneralTip::kTapWidth, VisitGeneralTip::kTapHeight};
}

}  // namespace

void VisitGeneralTip::_OnInit() {
    AbstractDialogView::_OnInit();
    // Decides between the timer and the end of the animation. If the delay passes first, the early
    // area goes up and is removed later by the end callback; if the animation ends first, the
    // timer finds the flag set and adds nothing. It is reset before either is started.
    showEnded_ = false;
    // Both callbacks hold this reference instead of a bare this, so one that fires after the view
    // is gone finds it empty and returns.
    Ref<VisitGeneralTip> self(this);
    StartRoutineWaitForSeconds(kTapAreaDelay, [self] {
        // Once the animation has ended the late area is up; the early one would cover it.
        if (!self || self->showEnded_) return;
        if (auto t = self->RefData()) AddTapArea(*t, kEarlyTapArea);
    });
    // Started before the record is checked, so the tap areas appear even if there is no general to
    // show.
    if (auto t = RefData()) {
        tips::PlayGroup(*t, kShow, false, [self] {
            if (!self) return;
            self->showEnded_ = true;
            auto table = self->RefData();
            if (!table) return;
            // The early collider goes away immediately and before the late one is added, so that
            // it does not catch the taps meant for the late area.
            if (auto early = table->GetEngineElementSceneObject(kEarlyTapArea))
                if (auto box = early->GetComponent<widgets::BoxCollider>())
                    engine::DestroyImmediate(box);
            AddTapArea(*table, kLateTapArea);
        });
    }
    auto general = tips::DataAs<msg::QX8_GeneralResponse>(Data());
    auto table = RefData();
    if (!general || !table) return;
    auto& t = *table;
    const std::string name = general->get_Name().value_or(std::string());
    QXRefDataExtendExtension::SetConstTextFormat(t, kTitle, kTitleFormat, name,
                                                 GeneralTipText::VisitNumber(Data()));
    Ext::SetText(t, kName, name);
    Ext::SetText(t, kTalk, GeneralTipText::WithoutMarks(GeneralTipText::Talk(Data())));
    Ext::SetTexture(t, kPortrait, general->get_Image(), QXLResType::TextureRoleHalfImage);
    Ext::SetTexture(t, kIcon, general->get_Icon(), QXLResType::TextureRoleHalfImage);
    Ext::SetTexture(t, kTrait,
                    ConstDict::Instance().GetI32DictValue(kTraitImages, general->get_Trait(), 0),
                    QXLResType::TextureUIImage);
}

// Does not close the dialog; it only sends the signal that a waiting tween can continue on.
void VisitGeneralTip::OnFunction() { TweenWaitForSignal::Dispatch(kGoOnSignal, false); }

void VisitGeneralTip::Onclose() {
    GeneralTipText::ReportSeen();
    OnClose();
}

// ---- recruited general

namespace {

std::string TextMapValue(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}

// An attribute of the general's list as text; empty when the list lacks it.
std::string AttributeText(const msg::QX8_GeneralResponse& g, int16_t id) {
    const auto& list = g.get_AttributeList();
    if (!list) return {};
    for (const auto& a : *list) {
        if (!a || a->get_Attribute_id() != id) continue;
        // A ready-made text takes precedence over the number, and the first entry with the id
        // decides.
        if (a->get_Attribute_str()) return *a->get_Attribute_str();
        return std::to_string(a->get_Attribute_value());
    }
    return {};
}

void Show(IQXRefData& t, int id, bool show) {
    if (auto go = t.GetEngineElementSceneObject(id)) go->SetActive(show);
}

// Takes the five elements numbered from first onwards. They are pushed without a check, so
// position i in the list stays tied to element first + i even if one is missing.
void FillStarRow(IQXRefData& t, int first, int32_t level) {
    std::vector<Ref<widgets::Sprite>> stars;
    for (int i = 0; i < 5; ++i)
        stars.push_back(t.GetEngineElement<widgets::Sprite>(first + i, false));
    Utils::FillChildStar(level, &stars, RecruitGeneralTip::kStarMap);
}

}  // namespace

// One class serves several templates; the queued item's componentId decides which elements are
// filled. An id without a case leaves the template as it is and does not start the show group.
void RecruitGeneralTip::_OnInit() {
    AbstractDialogView::_OnInit();
    // Stays true unless the tap with code 2 clears it; OnClose reads it to decide on the award
    // request.
    _isShowGift = true;
    // Kept as a member because OnFunction and OnClose need it later. It may be null, which both of
    // them check.
    gData = tips::DataAs<msg::QX8_GeneralResponse>(Data());
    auto table = RefData();
    if (!gData || !table || !Data()) return;
    auto& t = *table;
    const auto& g = *gData;
    switch (Data()->componentId) {
        case kTavern:
            FillCommon(t);
            Ext::SetTexture(t, kPortrait, g.get_General_id(), QXLResType::TextureRoleHalfImage);
            tips::PlayGroup(t, kShow, false);
            break;
        case kLowPotential:
        case kMidPotential:
            FillCommon(t);
            FillStars(t);
            break;
        case kHighPotential: {
            Show(t, kHiddenRow, false);
            // Without extras the gift rows keep the state the template gives them; with extras
            // they are shown or hidden according to whether the first one is a non-empty string.
            if (!Data()->extra.empty()) {
                const auto* text = tips::ExtraAt<std::string>(Data(), 0);
                const bool gift = text && !text->empty();
                for (int id : {kGiftRow, kGiftRow2, kGiftRow3}) Show(t, id, gift);
                if (gift)
                    if (auto trigger = t.GetEngineElement<QXUIEventTrigger>(kGiftTrigger, false))
                        trigger->set_enabled(false);
            }
            // Has to follow the switching of the rows, so that the layout counts those now
            // visible.
            Ext::Reposition(t, kGrid, true, true);
            FillCommon(t);
            Ext::SetTexture(t, kPortrait2, g.get_General_id(), QXLResType::TextureRoleHalfImage);
            FillStars(t);
            break;
        }
        // Differs from FillCommon in its texts: the title is the category name with its level, and
        // the element that otherwise shows an attribute carries the general's name.
        case kFromDetail:
            FillStarRow(t, kFirstStar, g.get_Star_lvl());
            Ext::SetSpriteName(
                t, kCategory,
                ConstDict::Instance().GetI32DictValue(kCategorySprites, g.get_Category_id(), 0));
            Ext::SetText(
                t, kTitle,
                TextMapValue(kCategoryNames, g.get_Category_id()) +
                    Format(ConstDict::Instance().Get(kLevelFormat), g.get_Category_level()));
            Ext::SetTexture(t, kHalfImage, g.get_General_id(), QXLResType::TextureRoleHalfImage);
            // Potential sprites are numbered consecutively from a base, so potential 3 picks
            // kPotentialSprites + 3.
            Ext::SetSpriteName(t, kPotential, g.get_Potential() + kPotentialSprites);
            tips::PlayGroup(t, kShow, false);
            Ext::SetTexture(t, kTankImage, g.get_General_id() + kTankIndex,
                            QXLResType::TextureRoleHalfImage);
            Ext::SetText(t, kAttribute, TextMapValue(kGeneralNames, g.get_General_id()));
            // Only a negative level counts as having no medal; level 0 is still put through the
            // format.
            if (g.get_Medal_level() < 0)
                QXRefDataExtendExtension::SetConstText(t, kMedal, kNoMedal);
            else
                QXRefDataExtendExtension::SetConstTextFormat(t, kMedal, kMedalFormat,
                                                             g.get_Medal_level());
            break;
        default:
            break;
    }
}

// Needs gData to be set, which _OnInit ensures by returning early. It also starts the show group,
// so the potential cases do not start it themselves.
void RecruitGeneralTip::FillCommon(IQXRefData& t) {
    const auto& g = *gData;
    Ext::SetSpriteName(
        t, kCategory,
        ConstDict::Instance().GetI32DictValue(kCategorySprites, g.get_Category_id(), 0));
    Ext::SetText(t, kTitle, TextMapValue(kGeneralNames, g.get_General_id()));
    Ext::SetTexture(t, kHalfImage, g.get_General_id(), QXLResType::TextureRoleHalfImage);
    Ext::SetSpriteName(t, kPotential, g.get_Potential() + kPotentialSprites);
    tips::PlayGroup(t, kShow, false);
    Ext::SetTexture(t, kTankImage, g.get_General_id() + kTankIndex,
                    QXLResType::TextureRoleHalfImage);
    Ext::SetText(t, kAttribute, AttributeText(g, kAttributeText));
}

// The stars sit in a nested table under ids 1 to 5. Star level 3 shows 1 to 3 and hides 4 and 5;
// level 0 hides all five, and a level above 5 shows no more than five.
void RecruitGeneralTip::FillStars(IQXRefData& t) {
    auto stars = t.GetEngineElement<QXRefData>(kStarTable, false);
    if (!stars) return;
    for (int k = 1; k <= 5; ++k) Show(*stars, k, k <= gData->get_Star_lvl());
}

// The code comes from the tapped trigger. Codes 1 and 2 close the dialog, code 3 shares the
// general and leaves it open. Without the request service the closing still works and only the
// sending is skipped.
void RecruitGeneralTip::OnFunction(int code) {
    auto requests = app::Seam<IGeneralRecruitRequests>("A recruited general's request");
    switch (code) {
        case 1:
            if (requests && gData) requests->SendNewGeneral(gData->get_General_id());
            // Kept in the global cache, so it outlasts this dialog, and is set even if no request
            // could be sent.
            GameCache::NoShowRecruitGeneralTip = true;
            OnClose();
            break;
        case 2:
            // Has to be cleared before OnClose, which would otherwise still ask for the award.
            _isShowGift = false;
            OnClose();
            break;
        case 3:
            if (requests && gData) requests->ShowShareGeneral(gData);
            break;
        default:
            break;
    }
}

void RecruitGeneralTip::OnClose() {
    // The base class closes first, yet gData and _isShowGift are read afterwards, so the object
    // has to stay alive until this method returns.
    AbstractDialogView::OnClose();
    GameEventManager::Instance().Dispatch(GameEventConst::REFRESH_WARD_GUIDE, nullptr);
    auto requests = app::Seam<IGeneralRecruitRequests>("The ward page's visit");
    if (requests) requests->SendVisit(requests->WardDungeonId());
    // Without a record the guide condition is still updated, with id 0.
    const int32_t id = gData ? gData->get_General_id() : 0;
    if (auto guide = QXServices::Instance().GetService<IGuideConditions>())
        guide->UpdateGuideCondition(kRecruitCondition, id, 0, 0, 0, false, false);
    // The comparison is strict, so a potential equal to kGiftPotential gets no award request.
    // Closing through code 1 passes here as well, since only code 2 clears the flag.
    if (_isShowGift && gData && gData->get_Potential() > kGiftPotential && requests)
        requests->SendGeneralAward(id);
}

// The strings are what templates refer to, and case counts: the visit dialog's handler is
// "Onclose", distinct from the virtual OnClose. Renaming a method is harmless to templates only
// while its string stays the same.
void RegisterGeneralTipComponents() {
    engine::ComponentTypes::Register<CaptiveGeneralTip>("CaptiveGeneralTip");
    engine::ComponentTypes::Register<VisitGeneralTip>("VisitGeneralTip");
    QXTriggerDelegate::Register<VisitGeneralTip>("OnFunction", &VisitGeneralTip::OnFunction);
    QXTriggerDelegate::Register<VisitGeneralTip>("Onclose", &VisitGeneralTip::Onclose);
    engine::ComponentTypes::Register<RecruitGeneralTip>("RecruitGeneralTip");
    QXTriggerDelegate::Register<RecruitGeneralTip>("OnFunction", &RecruitGeneralTip::OnFunction);
}

}  // namespace qx
