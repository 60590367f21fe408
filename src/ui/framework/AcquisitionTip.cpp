/*
 * Fills the announcement dialogs from the response record carried by the dialog item. Each _OnInit
 * starts the open animation, takes the record and the reference table, and leaves the template as
 * it is when either is missing. Pictures and models arrive later through callbacks, which check
 * that the dialog still exists and then start the group of elements that belongs to them. The
 * cannon dialog reuses the mount dialog and replaces just ShowSkin, while the resonance dialog
 * builds its two columns through one shared routine.
 */
#include "ui/framework/AcquisitionTip.h"

#include <exception>
#include <memory>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "protocol/BelleData.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"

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
    // A virtual call: the cannon dialog runs this same _OnInit and gets its image here instead of
    // a model.
    ShowSkin(record->get_Image());
}

// Loads the model under the kModel element. With no such element nothing is loaded, and the kShown
// group does not play.
void GetNewMountTip::ShowSkin(int32_t image) {
    auto table = RefData();
    auto under = table ? table->GetEngineElementTransform(kModel) : Ref<engine::Transform>();
    if (!under) return;
    Ref<GetNewMountTip> self(this);
    auto arrived = [self](Ref<engine::GameObject> model, bool error) {
        if (error || !model || !self) return;
        for (const auto& b : model->GetComponentsInChildren<engine::Behaviour>(true)) {
            const engine::Behaviour& behaviour = *b;
            // The behaviour is matched by its registered name, so its class need not be included
            // here. Typeid on the reference yields the object's actual class, not Behaviour.
            if (engine::ComponentTypes::NameOf(typeid(behaviour)) == kFlightAnimation)
                b->set_enabled(false);
        }
        // Played once the model is there, so a failed load does not start the group over an empty
        // place.
        if (auto t = self->RefData()) tips::PlayGroup(*t, kShown, true);
    };
    try {
        QXLoader::Load<engine::GameObject>(image, QXLResType::TemplateRole, engine::Vector3::zero(),
                                           engine::Quaternion::identity(), under.Get(),
                                           QXLoader::OnLoaded<engine::GameObject>(Token(), arrived),
                                           {}, QXLoader::DefaultPrority, true);
    } catch (const std::exception& e) {
        // The dialog stays open without its model and can still be answered.
        XLogger::LogException(e);
    }
}

void GetNewCannonTip::ShowSkin(int32_t image) {
    auto table = RefData();
    if (!table) return;
    Ref<GetNewCannonTip> self(this);
    // The group waits for the image's finish callback. The table is fetched again there, since the
    // callback can run after this method has returned.
    Ext::SetTexture(*table, kCannonImage, image, QXLResType::TextureUIImage, Ext::OnFinish([self] {
        if (!self) return;
        if (auto t = self->RefData()) tips::PlayGroup(*t, kShown, true);
    }));
}

void GetNewMountTip::OnFunction(int32_t) {
    // A missing record skips the request but not the close, so the dialog cannot get stuck on
    // screen.
    if (auto record = tips::DataAs<msg::QX8_MountsSkinResponse>(Data())) {
        RequestFactory::Send_Mount_Request(kEquipSkin, record->get_Mounts_skin_id(), 0);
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
    auto feedback = at->GetOrAddComponent<FeedbackInformationContrl>();
    const auto& gains = record->get_AttrUpdateList();
    // Absent gains are passed on as an empty list, so AddInfo needs no null case.
    feedback->AddInfo(gains ? *gains : std::vector<std::string>(),
                      Ref<engine::Transform>(&at->transform()));
}

void ConcubineUpLVDialog::_OnInit() {
    PlayAnimOn();
    auto belle = tips::DataAs<msg::BelleData>(Data());
    auto table = RefData();
    if (!belle || !table) return;
    Ext::SetText(*table, kRelation, belle->get_RelationName().value_or(std::string()));
    std::string attribute;
    auto& stack = SceneMgr::Instance();
    // The attribute text lives on the concubine screen, not in the record. If that screen is not
    // on the stack, or does not implement the interface, the text stays empty and still replaces
    // what the template shows.
    if (stack.Contain(kConcubineScreen)) {
        auto viewer = stack.Get(kConcubineScreen);
        if (auto* source = dynamic_cast<IConcubineRelationSource*>(viewer.Get()))
            attribute = source->LastAttbrite();
    }
    Ext::SetText(*table, kAttribute, attribute);
    Ext::SetTexture(*table, kBack, belle->get_Back_img(), QXLResType::TextureUIImage);
}

// ---- weapon resonance

std::vector<std::string> ResonateUpgradeTip::Lines(const OrderedMap<int8_t, int32_t>& attributes) {
    std::vector<std::string> lines;
    const std::string& format = ConstDict::Instance().Get(kLineFormat);
    for (const auto& [id, value] : attributes) {
        const std::string name = Utils::GetAttributeName(id);
        if (value < 0) {
            // Hundredths of the ratio: at most two decimals, trailing zeros dropped.
            const int64_t hundredths = -static_cast<int64_t>(value);
            std::string percent = std::to_string(hundredths / 100);
            if (const int64_t rest = hundredths % 100; rest != 0) {
                percent += "." + std::to_string(rest / 10);
                if (rest % 10 != 0) percent += std::to_string(rest % 10);
            }
            lines.push_back(Format(format, name, percent) + "%");
        } else {
            // Zero comes here too, so an attribute filled in at 0 is shown as a plain value
            // without a percent sign.
            lines.push_back(Format(format, name, Utils::GetValString(value, 99999)));
        }
    }
    return lines;
}

void ResonateUpgradeTip::ShowSide(int listId, const OrderedMap<int8_t, int32_t>& attributes,
                                  int32_t level, const char* mark,
                                  std::vector<Ref<QXRefData>>& rows) {
    auto table = RefData();
    if (!table) return;
    // The level header is the first row, so the list has one row more than the map has attributes.
    std::vector<std::string> lines{Format(ConstDict::Instance().Get(kHeaderFormat), level)};
    for (auto& line : Lines(attributes)) lines.push_back(std::move(line));
    rows.clear();
    const std::string prefix = mark;
    Ext::UpdateListRef<QXRefData, std::string>(
        *table, listId, kLineTemplate, rows, lines,
        [prefix](Ref<QXRefData> row, const std::string& line) {
            // The mark goes before the header as well as the attribute lines, so the whole column
            // carries it.
            if (row) Ext::SetText(*row, 1, prefix + line);
        });
    Ext::Reposition(*table, listId, false, true);
}

void ResonateUpgradeTip::_OnInit() {
    AbstractDialogView::_OnInit();
    auto record = tips::DataAs<msg::QX8_WuQiResonateResponse>(Data());
    auto table = RefData();
    if (!record || !table) return;
    auto& t = *table;
    const int8_t type = record->get_Resonate_type();
    // The type comes from the record and indexes a table of four names, so it is checked at both
    // ends: -1 or 4 gives an empty name.
    if (type >= 0 && type < 4)
        QXRefDataExtendExtension::SetConstText(t, kName, kTypeNames[type]);
    else
        Ext::SetText(t, kName, std::string());
    using Map = OrderedMap<int8_t, int32_t>;
    // A first level has no current map, so one is built with the ids of the next map, each at 0,
    // giving both columns a line for the same attributes. It is stored in the record itself, so
    // later readers of the record see the zeros too.
    if (!record->get_AttributeMap() && record->get_NextAttributeMap()) {
        auto zeros = std::make_shared<Map>();
        for (const auto& [id, value] : *record->get_NextAttributeMap()) {
            (void)value;
            zeros->insert_or_assign(id, 0);
        }
        record->set_AttributeMap(zeros);
    }
    if (const auto& current = record->get_AttributeMap()) {
        Ext::SetSpriteName(t, kCurrentImage, record->get_CurrentImg());
        ShowSide(kCurrentLines, *current, record->get_Level(), kCurrentMark, currentRows_);
    }
    // A top level shares its current map with the next side, though that side's image and level
    // still come from the record's next fields. With neither map present, both columns are left
    // alone.
    if (!record->get_NextAttributeMap() && record->get_AttributeMap())
        record->set_NextAttributeMap(record->get_AttributeMap());
    if (const auto& next = record->get_NextAttributeMap()) {
        Ext::SetSpriteName(t, kNextImage, record->get_NextImg());
        ShowSide(kNextLines, *next, record->get_NextLevel(), kNextMark, nextRows_);
    }
}

void RegisterAcquisitionTipComponents() {
    engine::ComponentTypes::Register<GetNewMountTip>("GetNewMountTip");
    engine::ComponentTypes::Register<GetNewCannonTip>("GetNewCannonTip");
    engine::ComponentTypes::Register<GetNewConcubineDialog>("GetNewConcubineDialog");
    engine::ComponentTypes::Register<ConcubineUpLVDialog>("ConcubineUpLVDialog");
    engine::ComponentTypes::Register<ResonateUpgradeTip>("ResonateUpgradeTip");
    // Triggers find their handlers by these strings, so the names must match those used in the
    // templates.
    QXTriggerDelegate::Register<GetNewMountTip>("OnFunction", &GetNewMountTip::OnFunction);
    QXTriggerDelegate::Register<ResonateUpgradeTip>("OnBack", &ResonateUpgradeTip::OnBack);
}

}  // namespace qx
