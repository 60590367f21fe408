/*
 * Fills a share card from a general's record and shares it once its drawings have finished.
 * _OnInit sets in loadCount how many drawings to await; the image and the skill list each report
 * to OnLoadThing, and the last report starts two timed steps, first Capture, then closing the
 * screen and running onFinish. Capture shares either a link or a picture of the card, depending on
 * a constant text.
 */
#include "shell/mainui/ShareGeneral.h"

#include "app/QXCapture.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "shell/mainui/ChannelSupport.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::shell {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using namespace channelsupport;
using SkillPtr = std::shared_ptr<msg::QX8_NewGeneralSkillResponse>;

void ShareGeneralSkillRow::_OnInit() {
    const auto& skill = QXThriftData();
    auto table = RefData();
    if (!skill || !table) return;
    Ext::SetText(*table, kName, skill->get_Skill_name().value_or(std::string()));
    Ext::SetSpriteName(*table, kIcon, skill->get_Skill_icon());
}

void ShareGeneralView::_OnInit() {
    const auto& general = QXThriftData();
    auto table = RefData();
    if (!general || !table) return;
    const auto& list = general->get_ListResponse();
    const bool hasSkills = list && !list->empty();
    // Must be set before the image is requested, as the finish callbacks count it down. With
    // skills it awaits 2 reports, image and list; without them the image alone takes it from 1 to
    // 0.
    loadCount = hasSkills ? 2 : 1;
    engine::Ref<ShareGeneralView> self(this);
    Ext::SetTexture(*table, kImage, general->get_General_id(), QXLResType::TextureRoleHalfImage,
                    Ext::OnFinish([self] {
                        if (self) self->OnLoadThing();
                    }),
                    QXLoader::DefaultPrority);
    Ext::SetText(*table, kPotential, std::to_string(general->get_Potential()));
    // The content writes names with the label's colour markup.
    Ext::SetText(*table, kName, general->get_Name().value_or(std::string()));
    if (!hasSkills) return;
    std::vector<SkillPtr> records;
    for (const auto& skill : *list) {
        if (!skill) continue;
        // The row component binds another record type than the general's list holds, so each skill
        // is copied into a new record and the list itself stays unchanged.
        auto row = std::make_shared<msg::QX8_NewGeneralSkillResponse>();
        row->set_Skill_type(skill->get_Skill_type());
        row->set_Skill_id(skill->get_Skill_id());
        row->set_Skill_name(skill->get_Skill_name());
        row->set_Skill_icon(skill->get_Skill_icon());
        row->set_State(1);
        row->set_Whole(0);
        row->set_General_skill_type(1);
        records.push_back(std::move(row));
    }
    Ext::UpdateListRef<ShareGeneralSkillRow, SkillPtr>(
        *this, kSkills, kSkillRow, skills, records,
        [](engine::Ref<ShareGeneralSkillRow> row, const SkillPtr& skill) {
            if (row) row->SetQXThriftData(skill);
        },
        [self] {
            if (self) self->OnLoadThing();
        });
}

void ShareGeneralView::OnLoadThing() {
    // Only the report that reaches exactly zero goes on; a further one would take the count to -1
    // and start nothing.
    if (--loadCount != 0) return;
    engine::Ref<ShareGeneralView> self(this);
    StartRoutineWaitForSeconds(kStepDelay, [self] {
        if (!self) return;
        self->Capture();
        self->StartRoutineWaitForSeconds(kStepDelay, [self] {
            if (!self) return;
            // Copied out before OnBack, because closing may destroy the view and its members with
            // it.
            auto finish = self->onFinish;
            self->OnBack();
            if (finish) finish();
        });
    });
}

void ShareGeneralView::Capture() {
    const auto& general = QXThriftData();
    const std::string address = ConstText(kAddressText);
    std::optional<std::string> picture, url;
    if (address.empty()) {
        // The picture is what the screen's UI camera sees; a template without one is drawn by
        // the first camera that holds the card's layer.
        engine::Ref<engine::Camera> camera = _Camera();
        // The mask has one bit per layer: a card on layer 5 matches a camera whose cullingMask
        // contains 32.
        if (!camera)
            for (auto& c : engine::Camera::allCameras())
                if ((c->cullingMask & (1 << gameObject().layer())) != 0) {
                    camera = c;
                    break;
                }
        try {
            // Thrown to the catch below so that a missing camera ends like a failed capture:
            // logged, with picture left empty and the share call still made.
            if (!camera) throw InvalidOperationException("No camera draws the share card.");
            picture = QXCapture::CaptureCamera(*camera, general ? general->get_General_id() : 0);
        } catch (const std::exception& e) {
            XLogger::LogError(std::string("The share card was not written: ") + e.what());
        }
    } else {
        // A missing record puts 0 into the pattern.
        url = Format(address, general ? general->get_General_id() : 0);
    }
    QXGameSdkPlugin::ShareSocialPlatform(ConstText(kTitleText), ConstText(kBodyText), picture,
                                         std::nullopt, url);
}

void RegisterShareScreen() {
    engine::ComponentTypes::Register<ShareGeneralView>("ShareGeneralView");
    engine::ComponentTypes::Register<ShareGeneralSkillRow>("ShareGeneralSkillRow");
}

}  // namespace qx::shell
