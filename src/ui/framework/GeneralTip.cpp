#include "ui/framework/GeneralTip.h"

#include <algorithm>

#include "app/AppProbeSeams.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

namespace {
constexpr int32_t kSeenCondition = 30;
}  // namespace

std::string GeneralTipText::NamedPart(const std::string& talk) {
    const auto first = talk.find('%');
    const auto last = talk.rfind('%');
    if (first == std::string::npos || last == first) return {};
    return talk.substr(first + 1, last - first - 1);
}

std::string GeneralTipText::WithoutMarks(const std::string& talk) {
    std::string text = talk;
    text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    return text;
}

int32_t GeneralTipText::VisitNumber(const QXDialogItemPtr& item) {
    if (const auto* n = tips::ExtraAt<int8_t>(item, 1)) return *n;
    if (const auto* n = tips::ExtraAt<int32_t>(item, 1)) return *n;
    return 0;
}

std::string GeneralTipText::Talk(const QXDialogItemPtr& item) {
    if (const auto* s = tips::ExtraAt<std::string>(item, 0)) return *s;
    return {};
}

void GeneralTipText::ReportSeen() {
    if (auto guide = QXServices::Instance().GetService<IGuideConditions>())
        guide->UpdateGuideCondition(kSeenCondition, 0, 4, 0, 0, true, false);
}

// ---- captive

void CaptiveGeneralTip::_OnInit() {
    PlayAnimOn();
    auto general = tips::DataAs<msg::QX8_GeneralResponse>(Data());
    auto table = RefData();
    if (!general || !table) return;
    auto& t = *table;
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
    GeneralTipText::ReportSeen();
    AbstractDialogView::OnClose();
}

// ---- visit

namespace {

void AddTapArea(IQXRefData& table, int id) {
    auto go = table.GetEngineElementSceneObject(id);
    if (!go) return;
    auto box = go->GetOrAddComponent<widgets::BoxCollider>();
    box->size = {VisitGeneralTip::kTapWidth, VisitGeneralTip::kTapHeight};
}

}  // namespace

void VisitGeneralTip::_OnInit() {
    AbstractDialogView::_OnInit();
    showEnded_ = false;
    Ref<VisitGeneralTip> self(this);
    StartRoutineWaitForSeconds(kTapAreaDelay, [self] {
        // Once the animation has ended the late area is up; the early one would cover it.
        if (!self || self->showEnded_) return;
        if (auto t = self->RefData()) AddTapArea(*t, kEarlyTapArea);
    });
    if (auto t = RefData()) {
        tips::PlayGroup(*t, kShow, false, [self] {
            if (!self) return;
            self->showEnded_ = true;
            auto table = self->RefData();
            if (!table) return;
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

void VisitGeneralTip::OnFunction() { TweenWaitForSignal::Dispatch(kGoOnSignal, false); }

void VisitGeneralTip::Onclose() {
    GeneralTipText::ReportSeen();
    OnClose();
}

void RegisterGeneralTipComponents() {
    engine::ComponentTypes::Register<CaptiveGeneralTip>("CaptiveGeneralTip");
    engine::ComponentTypes::Register<VisitGeneralTip>("VisitGeneralTip");
    QXTriggerDelegate::Register<VisitGeneralTip>("OnFunction", &VisitGeneralTip::OnFunction);
    QXTriggerDelegate::Register<VisitGeneralTip>("Onclose", &VisitGeneralTip::Onclose);
}

}  // namespace qx
