#include "ui/framework/AcquisitionTip.h"

#include <exception>
#include <memory>

#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/BelleData.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_MountsRequest.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/TipDialogSupport.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// ---- mount and cannon

void GetNewMountTip::_OnInit() {
    PlayAnimOn();
    auto record = tips::DataAs<msg::QX8_MountsSkinResponse>(Data());
    auto table = RefData();
    if (!record || !table) return;
    Ext::SetText(*table, kName, record->get_Name().value_or(std::string()));
    ShowSkin(record->get_Image());
}

void GetNewMountTip::ShowSkin(int32_t image) {
    auto table = RefData();
    auto under = table ? table->GetEngineElementTransform(kModel) : Ref<engine::Transform>();
    if (!under) return;
    Ref<GetNewMountTip> self(this);
    auto arrived = [self](Ref<engine::GameObject> model, bool error) {
        if (error || !model || !self) return;
        for (const auto& b : model->GetComponentsInChildren<engine::Behaviour>(true)) {
            if (engine::ComponentTypes::NameOf(typeid(*b)) == kFlightAnimation)
                b->set_enabled(false);
        }
        if (auto t = self->RefData()) tips::PlayGroup(*t, kShown, true);
    };
    try {
        QXLoader::Load<engine::GameObject>(image, QXLResType::TemplateRole, engine::Vector3::zero(),
                                           engine::Quaternion::identity(), under.Get(),
                                           QXLoader::OnLoaded<engine::GameObject>(Token(), arrived),
                                           {}, QXLoader::DefaultPrority, true);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void GetNewCannonTip::ShowSkin(int32_t image) {
    auto table = RefData();
    if (!table) return;
    Ref<GetNewCannonTip> self(this);
    Ext::SetTexture(*table, kCannonImage, image, QXLResType::TextureUIImage, Ext::OnFinish([self] {
        if (!self) return;
        if (auto t = self->RefData()) tips::PlayGroup(*t, kShown, true);
    }));
}

void GetNewMountTip::OnFunction(int32_t) {
    if (auto record = tips::DataAs<msg::QX8_MountsSkinResponse>(Data())) {
        auto request = std::make_shared<msg::QX8_MountsRequest>();
        request->set_ReqType(kEquipSkin);
        request->set_Mounts_id(record->get_Mounts_skin_id());
        request->set_Skill_id(0);
        NetMgr::Instance().SendRequest(NetPoolHelper::CreateRequest(kMountRequest, request));
    }
    OnClose();
}

// ---- concubines

void GetNewConcubineDialog::_OnInit() {
    PlayAnimOn();
    auto record = tips::DataAs<msg::QX8_FamilyResponse>(Data());
    auto table = RefData();
    if (!record || !record->get_BelleData() || !table) return;
    const auto& belle = *record->get_BelleData();
    Ext::SetText(*table, kName, belle.get_Name().value_or(std::string()));
    Ext::SetTexture(*table, kPortrait, belle.get_Image(), QXLResType::TextureRoleHalfImage);
    auto at = table->GetEngineElementSceneObject(kGains);
    if (!at) return;
    auto feedback = at->GetComponent<AcquisitionTipFeedback>();
    if (!feedback) {
        XLogger::LogError("GetNewConcubineDialog: element 3 has no feedback view");
        return;
    }
    const auto& gains = record->get_AttrUpdateList();
    feedback->AddInfo(gains ? *gains : std::vector<std::string>(), at->transform(),
                      engine::Color(1, 1, 1, 1));
}

void ConcubineUpLVDialog::_OnInit() {
    PlayAnimOn();
    auto belle = tips::DataAs<msg::BelleData>(Data());
    auto table = RefData();
    if (!belle || !table) return;
    Ext::SetText(*table, kRelation, belle->get_RelationName().value_or(std::string()));
    std::string attribute;
    auto& stack = SceneMgr::Instance();
    if (stack.Contain(kConcubineScreen)) {
        auto viewer = stack.Get(kConcubineScreen);
        if (auto* source = dynamic_cast<IConcubineRelationSource*>(viewer.Get()))
            attribute = source->LastAttbrite();
    }
    Ext::SetText(*table, kAttribute, attribute);
    Ext::SetTexture(*table, kBack, belle->get_Back_img(), QXLResType::TextureUIImage);
}

void RegisterAcquisitionTipComponents() {
    engine::ComponentTypes::Register<GetNewMountTip>("GetNewMountTip");
    engine::ComponentTypes::Register<GetNewCannonTip>("GetNewCannonTip");
    engine::ComponentTypes::Register<GetNewConcubineDialog>("GetNewConcubineDialog");
    engine::ComponentTypes::Register<ConcubineUpLVDialog>("ConcubineUpLVDialog");
    QXTriggerDelegate::Register<GetNewMountTip>("OnFunction", &GetNewMountTip::OnFunction);
}

}  // namespace qx
