/*
 * Runs the equipment page: EquipItem draws one slot and its marks, while EquipView1 keeps the list
 * of slots, loads the panels and routes the protocol answers. On waking, the page loads the
 * operation panel, wires it up and then requests the slots; the answer fills indexSlot, which the
 * panel receives by pointer. Later answers first change the matching record in indexSlot and then
 * refresh the panel if it is on show. Choosing a slot dispatches an event whose reply carries the
 * candidates for the list panel. Panels arrive through callbacks, which therefore check that the
 * page still exists.
 */
#include "features/gear/equipment/EquipView.h"

#include <exception>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/gear/equipment/EquipListPanels.h"
#include "features/gear/equipment/EquipRules.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXNavigationView.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

constexpr int32_t kLoadPriority = 50;

void SetExtraId(int32_t id) {
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>()) tags->SetExtraId(id);
}

// Starts loading a panel and hands the object and an error flag to onLoaded. An exception that
// leaves the load call is logged and goes no further, so opening a panel does not unwind into the
// button or event that asked for it.
template <class F>
void LoadPanel(int32_t id, F onLoaded) {
    try {
        QXLoader::Load<GameObject>(id, QXLResType::TemplateUIComponent,
                                   QXLoader::OnLoaded<GameObject>(std::move(onLoaded)), {},
                                   kLoadPriority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void Place(const Ref<GameObject>& go, const Ref<Transform>& parent) {
    TransformExtension::Default(Ref<Transform>(&go->transform()), parent, true);
}

// The zero defaults serve the requests that consist of their kind alone, such as those for the
// slots, the attributes and the resonance list.
void Send(int8_t kind, int32_t instance = 0, int32_t id = 0) {
    RequestFactory::Send_WuQi_Request(kind, instance, id, nullptr, 0, 0);
}
}  // namespace

// ---- EquipItem

void EquipItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // These marks depend on the slot's data, so they stay hidden until Init or a later update
    // finds a reason to show them.
    if (auto table = RefData())
        for (int32_t id : {kWorn, kCanEquip, kBetter, kLevel}) Ext::SetVisiable(*table, id, false);
}

// Binds the widget to a slot and draws all of it. A null slot only drops the old record; from then
// on the other methods that need a record return early.
void EquipItem::Init(const SlotRecord& slot) {
    qX8_WuQiIndex = slot;
    if (!slot) return;
    HaveEquip(!slot->get_Wuqi());
    FillData();
    // Init hands the slot's own records to the same methods that take a new record later, so both
    // ways draw alike. Storing the record again changes nothing here.
    UpdateIntensifyData(slot->get_WuqiIntensify());
    UpdateRefineData(slot->get_WuqiRefine());
    InitInlayData();
}

// The flag is true when the slot holds nothing, so callers pass the negated piece. A worn piece
// leads to the search for a better one, an empty slot to the search for one that could be worn.
void EquipItem::HaveEquip(bool isEmpty) {
    auto table = RefData();
    if (!table || !qX8_WuQiIndex) return;
    Ext::SetVisiable(*table, kWorn, !isEmpty);
    if (!isEmpty) {
        ShowAdvance();
        Ext::SetVisiable(*table, kEmpty, false);
        return;
    }
    Ext::SetVisiable(*table, kEmpty, true);
    auto in = std::make_shared<InputEventParam>(
        std::vector<std::any>{qX8_WuQiIndex->get_Index(), int32_t{0}});
    // The reply sets the mark through the captured table and does not use the item. A missing
    // reply counts as no and hides the mark.
    GameEventManager::Instance().Dispatch(
        GameEventConst::HAVE_PART_EQUIP, in, [table](const OutPtr& out) {
            Ext::SetVisiable(*table, kCanEquip, out && out->GetParam<bool>(0));
        });
}

void EquipItem::ShowAdvance() {
    auto table = RefData();
    if (!table || !qX8_WuQiIndex || !qX8_WuQiIndex->get_Wuqi() ||
        !qX8_WuQiIndex->get_Wuqi()->get_Detail())
        return;
    const auto& d = *qX8_WuQiIndex->get_Wuqi()->get_Detail();
    // std::any keeps the exact type of what it is given, so the cast makes the trait an int8_t for
    // whoever reads the parameter.
    auto in = std::make_shared<InputEventParam>(
        std::vector<std::any>{static_cast<int8_t>(d.get_Trait()), d.get_BodyPart(), int32_t{0}});
    GameEventManager::Instance().Dispatch(
        GameEventConst::HAVE_PART_ADVANCE_EQUIP, in, [table](const OutPtr& out) {
            Ext::SetVisiable(*table, kBetter, out && out->GetParam<bool>(0));
        });
}

// Repeats the search for the slot as it stands, for when the bag has changed but the slot has not.
void EquipItem::EquipAlteration() {
    if (qX8_WuQiIndex) HaveEquip(!qX8_WuQiIndex->get_Wuqi());
}

// Draws only when a piece with detail is worn. For an empty slot it returns without clearing
// anything, since HaveEquip does the switch between the worn and empty elements.
void EquipItem::FillData() {
    auto table = RefData();
    if (!table || !qX8_WuQiIndex || !qX8_WuQiIndex->get_Wuqi()) return;
    const auto& detail = qX8_WuQiIndex->get_Wuqi()->get_Detail();
    if (!detail) return;
    Ext::SetSpriteName(*table, kIcon, detail->get_IconID());
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, detail->get_Trait(), 0));
}

void EquipItem::UpdateIntensifyData(const std::shared_ptr<msg::QX8_WuQiIntensifyResponse>& record) {
    if (!qX8_WuQiIndex) return;
    // Stored before the table is looked at, so the slot keeps the new record even when there is
    // nothing to draw on. A null record is stored too, but draws nothing.
    qX8_WuQiIndex->set_WuqiIntensify(record);
    auto table = RefData();
    if (!table || !record) return;
    // Level 0 means not strengthened and hides the number instead of showing a 0.
    Ext::SetVisiable(*table, kLevel, record->get_Level() != 0);
    Ext::SetText(*table, kLevel, std::to_string(record->get_Level()));
}

void EquipItem::UpdateRefineData(const std::shared_ptr<msg::QX8_WuQiRefineResponse>& record) {
    if (!qX8_WuQiIndex) return;
    qX8_WuQiIndex->set_WuqiRefine(record);
    auto table = RefData();
    if (!table || !record) return;
    const int32_t level = record->get_Refine_level();
    const auto tiers = RefineStarTiers(level);
    for (int32_t i = 0; i < 5; ++i) {
        // The five stars are consecutive elements from kFirstStar. At level 0 all five are hidden
        // and their sprites are left alone; at other levels each one takes the sprite of its own
        // tier.
        Ext::SetVisiable(*table, kFirstStar + i, level != 0);
        if (level != 0)
            Ext::SetSpriteName(*table, kFirstStar + i,
                               ConstDict::Instance().GetI32DictValue(
                                   kRefineStarSprites, tiers[static_cast<size_t>(i)], 0));
    }
}

void EquipItem::InitInlayData() {
    if (!qX8_WuQiIndex || !qX8_WuQiIndex->get_WuqiGem()) return;
    for (const auto& [position, gem] : *qX8_WuQiIndex->get_WuqiGem()) FillGemData(position, gem);
}

void EquipItem::FillGemData(int32_t position,
                            const std::shared_ptr<msg::QX8_WuQiDetailResponse>& gem) {
    auto table = RefData();
    // A slot has three gem positions, 0 to 2, and the position is added to the first element id.
    // The range test keeps a stray position from reaching some other element of the table.
    if (!table || position < 0 || position > 2) return;
    // A record with id 0 is an empty socket just like a null one: the icon is hidden and the frame
    // is that of quality 0.
    const bool real = gem && gem->get_Id() != 0;
    Ext::SetVisiable(*table, kGemIcon + position, real);
    if (real) Ext::SetSpriteName(*table, kGemIcon + position, std::to_string(gem->get_IconID()));
    Ext::SetSpriteName(
        *table, kGemFrame + position,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, real ? gem->get_Trait() : 0, 0));
}

void EquipItem::AdornOrUnsnatchEquip(const std::shared_ptr<msg::QX8_WuQiBagResponse>& entry) {
    if (!qX8_WuQiIndex) return;
    // The record must change before HaveEquip and FillData run, because both read the piece back
    // from it. A null entry takes the piece off.
    qX8_WuQiIndex->set_Wuqi(entry);
    HaveEquip(!entry);
    FillData();
}

void EquipItem::UpdateInlayData(int32_t position,
                                const std::shared_ptr<msg::QX8_WuQiDetailResponse>& gem) {
    // Only positions the slot already has are updated. Without the contains test the index
    // operator below would add a new one.
    if (!qX8_WuQiIndex || !qX8_WuQiIndex->get_WuqiGem() ||
        !qX8_WuQiIndex->get_WuqiGem()->contains(position))
        return;
    (*qX8_WuQiIndex->get_WuqiGem())[position] = gem;
    // Called with a null gem as well, which draws the socket as empty.
    FillGemData(position, gem);
}

// Reads the answer back from the mark's visibility, so it reflects the last search and starts no
// new one. HavePromote works the same way and also counts the mark for a better piece.
bool EquipItem::HaveEquip() {
    auto table = RefData();
    return table && Ext::GetVisiable(*table, kCanEquip);
}

bool EquipItem::HavePromote() {
    auto table = RefData();
    return table && (Ext::GetVisiable(*table, kCanEquip) || Ext::GetVisiable(*table, kBetter));
}

void EquipItem::OnFunction() {
    if (!qX8_WuQiIndex) return;
    // The choice is reported first and the slot's index is passed on as the extra tag id
    // afterwards. A widget without a record does neither.
    if (PitchOn) InvokeGuarded(PitchOn, *this);
    SetExtraId(qX8_WuQiIndex->get_Index());
}

// ---- EquipView1

void EquipView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Both handlers are kept in members because _OnDestroy has to pass the same ones to
    // UnRegister.
    refreshHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return RefreshEquipUI(in); }, this);
    redDotHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return EquipRedDot(in); }, &redDotHandler_);
    auto& bus = GameEventManager::Instance();
    bus.Register(GameEventConst::REFRESH_EQUIP_UI, refreshHandler_);
    bus.Register(GameEventConst::GET_EQUIP_REDDOT, redDotHandler_);
    if (auto table = RefData())
        for (int32_t id = 1; id <= 4; ++id) Ext::SetVisiable(*table, id, false);
    // Comes last, since it starts a load whose callback uses the table and sends the first
    // request.
    ShowEquipOpertationView();
}

void EquipView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    // Only the page's own handlers: the slots and the bag screen keep theirs.
    if (GameEventManager::HasInstance()) {
        auto& bus = GameEventManager::Instance();
        bus.UnRegister(GameEventConst::REFRESH_EQUIP_UI, refreshHandler_);
        bus.UnRegister(GameEventConst::GET_EQUIP_REDDOT, redDotHandler_);
    }
    QXRefThriftBehaviour::_OnDestroy();
}

void EquipView1::ShowEquipOpertationView() {
    Ref<EquipView1> self(this);
    LoadPanel(kOperationTemplate, [self](const Ref<GameObject>& go, bool error) {
        if (error || !go) return;
        // The page can be destroyed while the panel loads. The new object then has no owner and is
        // destroyed here.
        if (!self) {
            engine::Destroy(Ref<engine::Object>(go));
            return;
        }
        Place(go, Ref<Transform>(&self->transform()));
        auto view = go->GetComponent<EquipOperationView>();
        if (!view) return;
        self->equipOperationView = view;
        auto table = self->RefData();
        if (table) {
            // The two areas and the selection callback are set before Init, so they are in place
            // for whatever Init opens or selects.
            view->SubPanelParent = table->GetEngineElementTransform(kFirstArea);
            view->SubPanelParent1 = table->GetEngineElementTransform(kSecondArea);
        }
        view->OnSelectEquip = [self](const SlotRecord& slot) {
            if (self) self->OnSelectEquip(slot);
        };
        // No slots are passed because indexSlot is still empty. The answer of type 0 fills it and
        // runs Init again through EquipClick.
        view->Init(nullptr, EquipOperationView::ViewType::Feature, nullptr);
        if (table)
            if (auto first = table->ProbeEngineElement<EquipItem>(10)) first->OnFunction();
        // Sent only now, because EquipClick ignores the answer's list while equipOperationView is
        // not set.
        Send(kSlots);
    });
}

void EquipView1::ComponentLoadFinish(const std::string&) {
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kShown, true);
        Ext::SetVisiable(*table, kHidden, false);
    }
}

// Destroys the two panels that are loaded on demand and empties their references, so the next
// opening loads them anew. The operation panel stays.
void EquipView1::ComponentCachePush(const std::string&) {
    for (Ref<GameObject> go :
         {equipAttributeInfoView ? Ref<GameObject>(&equipAttributeInfoView->gameObject())
                                 : Ref<GameObject>{},
          equipListView ? Ref<GameObject>(&equipListView->gameObject()) : Ref<GameObject>{}})
        if (go) engine::Destroy(Ref<engine::Object>(go));
    equipAttributeInfoView = {};
    equipListView = {};
}

// Opens the operation panel on the current slots and, once Init calls back, selects the given
// item's slot. An empty reference, as the slot list answer passes, opens it without selecting one.
void EquipView1::EquipClick(const Ref<EquipItem>& equip) {
    if (!equipOperationView) return;
    equipOperationView->gameObject().SetActive(true);
    auto view = equipOperationView;
    // The callback holds its own references and tests them again, since item and panel may be gone
    // by the time it runs.
    equipOperationView->Init(&indexSlot, EquipOperationView::ViewType::Feature, [equip, view] {
        if (equip && view) view->PitchOn(equip->qX8_WuQiIndex);
    });
}

void EquipView1::OnSelectEquip(const SlotRecord& selectItem) {
    // The worn piece travels as an EquipBagEntry even when it is null, so a reader can ask for
    // that one type in both cases.
    if (!selectItem) return;
    auto in = std::make_shared<InputEventParam>(
        std::vector<std::any>{selectItem->get_Index(), EquipBagEntry(selectItem->get_Wuqi())});
    Ref<EquipView1> self(this);
    GameEventManager::Instance().Dispatch(
        GameEventConst::OPEN_SELECT_EQUIP, in, [self](const OutPtr& out) {
            if (!self || !out) return;
            self->openList(out->GetParam<EquipBagList>(0), out->GetParam<int32_t>(1));
        });
}

void EquipView1::openList(const EquipBagList& candidates, int32_t recommendCount) {
    // An existing list panel is shown again and refilled; a new one is loaded only the first time
    // or after ComponentCachePush.
    if (equipListView) {
        equipListView->Show();
        equipListView->Init(candidates, recommendCount);
        return;
    }
    // Keeps a second load from starting while one is under way, which would leave two list panels
    // on the page.
    if (listLoading_) return;
    listLoading_ = true;
    Ref<EquipView1> self(this);
    LoadPanel(kListTemplate,
              [self, candidates, recommendCount](const Ref<GameObject>& go, bool error) {
                  if (!self) {
                      if (go && !error) engine::Destroy(Ref<engine::Object>(go));
                      return;
                  }
                  // Cleared before the error test, so that a failed load can be tried again.
                  self->listLoading_ = false;
                  if (error || !go) return;
                  auto table = self->RefData();
                  Place(go, table ? table->GetEngineElementTransform(kSecondArea)
                                  : Ref<Transform>(&self->transform()));
                  self->equipListView = go->GetComponent<EquipListView>();
                  if (self->equipListView) self->equipListView->Init(candidates, recommendCount);
              });
}

void EquipView1::OnFunction(int32_t code) {
    switch (code) {
        case kBagCode:
            GotoRunner::Goto(ConstDict::Instance().Get(kBagGoto), GotoSource::Config, nullptr);
            return;
        case kAttributesCode: {
            if (equipAttributeInfoView) {
                equipAttributeInfoView->Show();
                // The attributes are requested only once the panel exists, here and in the load
                // callback, because the answer of type 6 is dropped without one.
                Send(kAttributes);
                return;
            }
            if (attributesLoading_) return;
            attributesLoading_ = true;
            Ref<EquipView1> self(this);
            LoadPanel(kAttributeTemplate, [self](const Ref<GameObject>& go, bool error) {
                if (!self) {
                    if (go && !error) engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                self->attributesLoading_ = false;
                if (error || !go) return;
                auto table = self->RefData();
                Place(go, table ? table->GetEngineElementTransform(kFirstArea)
                                : Ref<Transform>(&self->transform()));
                self->equipAttributeInfoView = go->GetComponent<EquipAttributeInfoView>();
                Send(kAttributes);
            });
            return;
        }
        case kResonanceCode:
            if (!equipOperationView) return;
            // Tells the answer of type 13 to open the resonance panel instead of only updating the
            // grade level, so it is set before the request goes out. Returning early without an
            // operation panel keeps the flag from staying set.
            isOpenResonancePanel = true;
            Send(kResonance);
            return;
        default:
            return;
    }
}

// Reacts to a bag piece by looking again at the slot it belongs to. A missing parameter, one of
// another type or a piece without detail is ignored, and the answer is null in every case.
OutPtr EquipView1::RefreshEquipUI(const InputPtr& input) {
    if (!input) return nullptr;
    EquipBagEntry entry;
    try {
        entry = input->GetParam<EquipBagEntry>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
    if (!entry || !entry->get_Detail()) return nullptr;
    auto table = RefData();
    // The piece's body part plus kSlotOffset is the element id of its slot widget. A body part
    // without a widget ends the search quietly.
    auto widget = table ? table->ProbeEngineElement<EquipItem>(entry->get_Detail()->get_BodyPart() +
                                                               kSlotOffset)
                        : Ref<EquipItem>{};
    if (!widget || !widget->qX8_WuQiIndex) return nullptr;
    // A filled slot only needs the search for a better piece; an empty one needs the search for a
    // wearable one, which EquipAlteration starts.
    if (widget->qX8_WuQiIndex->get_Wuqi())
        widget->ShowAdvance();
    else
        widget->EquipAlteration();
    return nullptr;
}

OutPtr EquipView1::EquipRedDot(const InputPtr& input) {
    if (!input) return nullptr;
    EquipRedDots dots;
    try {
        dots = input->GetParam<EquipRedDots>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
    if (!dots) return nullptr;
    bool any = false;
    // One lit entry is enough: {3: false, 7: true} sends 1 to the trigger, while an empty map
    // sends 0. A null map has already returned and leaves the dot as it was.
    for (const auto& [id, on] : *dots) any = any || on;
    if (auto table = RefData())
        if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kRedDot))
            trigger->OnTagNew(any ? 1 : 0);
    return nullptr;
}

// Finds the record by slot index and skips null entries. Callers change the record it points to,
// which is the one in indexSlot, and must handle null for an unknown index.
SlotRecord EquipView1::slotOf(int32_t index) const {
    for (const auto& slot : indexSlot)
        if (slot && slot->get_Index() == index) return slot;
    return nullptr;
}

void EquipView1::refresh(const SlotRecord& slot) {
    // A hidden or missing panel is skipped without loss, since the record has already been changed
    // and EquipClick passes the whole list when it opens the panel again.
    if (equipOperationView && equipOperationView->gameObject().activeInHierarchy())
        equipOperationView->UpdateData(slot);
}

void EquipView1::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    const auto& r = *data;
    switch (r.get_RespType()) {
        case 0:
            if (const auto& list = r.get_IndexList()) {
                // The list is copied into the member, whose address the operation panel gets, so
                // the panel does not depend on the lifetime of this answer.
                indexSlot.assign(list->begin(), list->end());
                EquipClick({});
            }
            // Sent without setting isOpenResonancePanel, so the answer updates the grade level and
            // does not open the resonance panel by itself.
            Send(kResonance);
            return;
        case 1:
        case 2: {
            const auto& entry = r.get_BagResponse();
            if (!entry || !entry->get_Detail()) return;
            // The body part of the piece doubles as the slot index. Type 1 puts the piece into
            // that slot and type 2 empties it, so the entry is needed in both cases to find the
            // slot.
            auto slot = slotOf(entry->get_Detail()->get_BodyPart());
            if (!slot) return;
            if (r.get_RespType() == 1)
                slot->set_Wuqi(entry);
            else
                slot->set_Wuqi(nullptr);
            refresh(slot);
            return;
        }
        case 5: {
            const auto& record = r.get_IntensifyResponse();
            auto slot = record ? slotOf(record->get_BodyPartId()) : nullptr;
            if (!slot) return;
            slot->set_WuqiIntensify(record);
            refresh(slot);
            return;
        }
        case 6:
            // The totals are not kept anywhere else, so without the panel there is nothing to
            // update. Each of the two maps is drawn only if the answer has it.
            if (!equipAttributeInfoView) return;
            if (const auto& total = r.get_TotalAttributeMap())
                equipAttributeInfoView->InitNomalAttribute(*total);
            if (const auto& special = r.get_SpecialAttributeMap())
                equipAttributeInfoView->InitSpecialAttribute(*special);
            return;
        case 8: {
            const auto& record = r.get_RefineResponse();
            auto slot = record ? slotOf(record->get_BodyPartId()) : nullptr;
            if (!slot) return;
            slot->set_WuqiRefine(record);
            refresh(slot);
            return;
        }
        case 9:
        case 10:
        case 12: {
            const auto& gems = r.get_WuqiGem();
            if (!gems) return;
            // Each gem names its own slot by body part, so one answer can touch several slots.
            // Null gems and gems of unknown slots are passed over, and the rest are still handled.
            for (const auto& [position, gem] : *gems) {
                if (!gem) continue;
                auto slot = slotOf(gem->get_BodyPart());
                if (!slot) continue;
                // Type 10 empties the socket although the answer carries the gem, which serves
                // only to find the slot; types 9 and 12 store it. Positions the slot lacks are not
                // added.
                if (slot->get_WuqiGem() && slot->get_WuqiGem()->contains(position))
                    (*slot->get_WuqiGem())[position] = r.get_RespType() == 10 ? nullptr : gem;
                refresh(slot);
            }
            return;
        }
        case 13: {
            const auto& list = r.get_ResonateList();
            if (!equipOperationView || !list) return;
            ResonateRecords records(list->begin(), list->end());
            if (isOpenResonancePanel) {
                // The records are handed over before Init, and the trigger runs after it, so the
                // panel already holds them when it is built and when the trigger fires.
                equipOperationView->ResonateList = records;
                equipOperationView->gameObject().SetActive(true);
                equipOperationView->Init(&indexSlot, EquipOperationView::ViewType::AdditionInfo,
                                         nullptr);
                equipOperationView->OnResonateTrigge();
                // Reset after use, so the next answer of this type goes back to updating the grade
                // level.
                isOpenResonancePanel = false;
            } else {
                equipOperationView->ShowGradeLevel(records);
            }
            return;
        }
        case 14:
            // Each record that is not null goes to the dialog manager on its own; the page keeps
            // none of them.
            if (const auto& list = r.get_ResonateList())
                for (const auto& record : *list)
                    if (record) DialogMgr::Instance().Response(record);
            return;
        default:
            return;
    }
}

void RegisterEquipView() {
    engine::ComponentTypes::RegisterOnce<EquipItem>("EquipItem");
    engine::ComponentTypes::RegisterOnce<EquipView1>("EquipView1");
    QXTriggerDelegate::Register<EquipItem>("OnFunction", &EquipItem::OnFunction);
    QXTriggerDelegate::Register<EquipView1>("OnFunction", &EquipView1::OnFunction);
    // Message handlers are a code table that outlives each test: once per process.
    static bool messages = false;
    // A repeated call still goes through the component and trigger registrations above and skips
    // only the message handlers below.
    if (messages) return;
    messages = true;
    engine::Messages::Register<EquipView1, const std::string&>("ComponentLoadFinish",
                                                               &EquipView1::ComponentLoadFinish);
    engine::Messages::Register<EquipView1, const std::string&>("ComponentCachePush",
                                                               &EquipView1::ComponentCachePush);
}

}  // namespace qx::features::gear
