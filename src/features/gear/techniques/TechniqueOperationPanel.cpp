/*
 * Fills and drives the panel where one technique's children and parts are inspected and activated.
 * Init sorts the children into ready, waiting and complete and binds each group to rows of one
 * shared grid; the rows bind their part cells, and the bag's materials then mark the cells that
 * can be activated. Presses send requests, and the merged changes come back through the panel's
 * UpdateData, which finds rows and cells by pointer because they hold the cached records
 * themselves. Row states feed the grid's sort as well as the texts, so they are worked out again
 * after a binding or a merge.
 */
#include "features/gear/techniques/TechniqueOperationPanel.h"

#include <algorithm>
#include <limits>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// The first two are dictionaries looked up by a material's trait. The attribute format and the
// ratio go together into each formatting call here, so cells, rows and gain bubbles write an
// attribute alike.
constexpr int32_t kQualityColours = 100014, kQualityFrames = 100016, kAttributeFormat = 7048;
constexpr double kRatio = 10000.0;
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kPale{190 / 255.f, 225 / 255.f, 228 / 255.f, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

std::string Join(const std::vector<std::string>& lines, const char* between) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? between : "") + lines[i];
    return out;
}

// Null when there is no bag manager. That is not the same as an empty list: markHeld touches no
// cell on null, while an empty list marks inactive parts as not held.
EquipBagList Materials() {
    if (!EquipBagManager::HasInstance()) return nullptr;
    return EquipBagManager::Instance().GetAllTypeEquipData(3);
}

void Send(int8_t kind, int32_t id = 0, int32_t childId = 0, int32_t partId = 0) {
    RequestFactory::SendQX8_ArtificeRequest(kind, id, childId, partId, nullptr);
}
}  // namespace

// The pointer is borrowed from the part's resource record, so the caller must keep the part alive
// while using it.
const msg::QX8_WuQiDetailResponse* MaterialOf(const msg::ArtificePart& part) {
    const auto& resource = part.get_ResourceResponse();
    return resource && resource->get_WuqiDetail() ? resource->get_WuqiDetail().get() : nullptr;
}

// Asks for presence, not quantity: one bag entry with the material's id satisfies every part
// needing that id. A null bag and a part without a material both give false, so neither can make a
// child look ready.
bool BagHolds(const EquipBagList& materials, const msg::ArtificePart& part) {
    const auto* material = MaterialOf(part);
    if (!materials || !material) return false;
    return std::any_of(materials->begin(), materials->end(), [material](const auto& e) {
        return e && e->get_Detail() && e->get_Detail()->get_Id() == material->get_Id();
    });
}

bool ChildComplete(const msg::ArtificeChild& child) {
    // A missing list reads as empty and null entries are skipped, so a child without parts counts
    // as complete. States 1, 1 give true; states 1, 0 give false.
    const auto& parts = Items(child.get_ArtificePartList());
    return std::none_of(parts.begin(), parts.end(),
                        [](const auto& p) { return p && p->get_PartState() == 0; });
}

std::vector<std::string> ChildLines(const msg::ArtificeChild& child, bool sorted) {
    if (const auto& desc = child.get_ExtendDesc()) return *desc;
    if (!sorted)
        return AttributeCtrl::AttributeDictToListSupportFloat(child.get_AttributesMap().get(),
                                                              kAttributeFormat, kRatio);
    const auto ordered = Utils::SotredDictionary(child.get_AttributesMap().get(), 2);
    return AttributeCtrl::AttributeDictToListSupportFloat(&ordered, kAttributeFormat, kRatio);
}

// ---- TechniqueItem3

void TechniqueItem3::Init(const TechniquePartPtr& part, int32_t childId, int32_t techniqueId) {
    // Cells are reused for other children, so the marks of the earlier part go first. Until
    // markHeld runs, the cell shows neither mark and a press leads to the find view.
    ResetBagHold();
    pId = childId;
    pPId = techniqueId;
    Response = part;
    if (auto w = gameObject().GetComponent<widgets::Widget>()) {
        const auto* material = part ? MaterialOf(*part) : nullptr;
        w->set_elementId("part-" + std::to_string(material ? material->get_Id() : 0));
    }
    UpdateData(false);
}

// The flag has no effect: a first fill and a later change draw the same. The record is read
// afresh, so calling this after an in-place merge is enough to bring the cell up to date.
void TechniqueItem3::UpdateData(bool) {
    auto table = RefData();
    const auto* material = Response ? MaterialOf(*Response) : nullptr;
    if (!table || !material) return;
    const bool inactive = Response->get_PartState() == 0;
    Ext::SetSpriteName(*table, kIcon, std::to_string(material->get_IconID()));
    Ext::SetSpriteGray(*table, kIcon, inactive);
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, material->get_Trait(), 0));
    Ext::SetText(*table, kName, material->get_Name().value_or(""));
    Ext::SetColor(*table, kName, ColorDict::GetColor(kQualityColours, material->get_Trait(), 1));
    // Each line behind a line break, the first break dropped: a format whose lines carry no
    // break of their own loses no letter, and the lines do not run into each other.
    std::string lines;
    for (const auto& line : GetAttributes())
        lines += !line.empty() && line.front() == '\n' ? line : "\n" + line;
    // The empty case needs its own branch, as substr(1) on an empty string throws.
    Ext::SetText(*table, kAttributes, lines.empty() ? lines : lines.substr(1));
    Ext::SetColor(*table, kAttributes, Response->get_PartState() == 1 ? kGreen : kPale);
    Ext::SetText(*table, kDescription, Response->get_ExtendDesc().value_or(""));
}

std::vector<std::string> TechniqueItem3::GetAttributes() const {
    const auto* material = Response ? MaterialOf(*Response) : nullptr;
    if (!material) return {};
    return AttributeCtrl::AttributeDictToListSupportFloat(material->get_AttributeMap1().get(),
                                                          kAttributeFormat, kRatio);
}

void TechniqueItem3::ResetBagHold() {
    IsBagHold = false;
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kHeld, false);
        Ext::SetVisiable(*table, kNotHeld, false);
    }
}

void TechniqueItem3::CheckBagHold(bool isHold) {
    // An active part returns before the flag changes, so this call alone would leave a just
    // activated cell marked as held. Callers have to run ResetBagHold first, as markHeld does.
    if (!Response || Response->get_PartState() == 1) return;
    IsBagHold = isHold;
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kHeld, isHold);
        Ext::SetVisiable(*table, kNotHeld, !isHold);
    }
}

void TechniqueItem3::OnFunction() {
    if (!Response) return;
    const auto* material = MaterialOf(*Response);
    // pPId is the technique and pId the child, so the request reads technique, child, material. A
    // cell that is not held opens the find view for its material instead.
    if (IsBagHold) {
        Send(kActivate, pPId, pId, material ? material->get_Id() : 0);
        return;
    }
    FindView::OpenFindView(Response->get_ResourceResponse(), 0);
}

// ---- TechniqueItem4

void TechniqueItem4::Init(const Ref<TechniqueItem3>& cell) {
    Response = cell;
    auto table = RefData();
    const auto part = cell ? cell->Response : nullptr;
    const auto* material = part ? MaterialOf(*part) : nullptr;
    if (!table || !material) return;
    const bool inactive = part->get_PartState() == 0;
    // Both conditions count: IsBagHold changes when the marks are refreshed, but the part's state
    // changes as soon as its record is merged. An active part thus never shows the held mark.
    const bool held = inactive && cell->IsBagHold;
    Ext::SetText(*table, kName, material->get_Name().value_or(""));
    Ext::SetColor(*table, kName, ColorDict::GetColor(kQualityColours, material->get_Trait(), 1));
    Ext::SetSpriteName(*table, kIcon, std::to_string(material->get_IconID()));
    Ext::SetSpriteGray(*table, kIcon, inactive);
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, material->get_Trait(), 0));
    Ext::SetSpriteGray(*table, kFrame, inactive);
    Ext::SetVisiable(*table, kHeldMark, held);
    Ext::SetText(*table, kState,
                 !inactive
                     ? std::string()
                     : ConstDict::Instance().Get(held ? kCanActivateText : kCannotActivateText));
    Ext::SetText(*table, kAttributes, Join(cell->GetAttributes(), ""));
    Ext::SetColor(*table, kAttributes, inactive ? kGrey : kGreen);
}

TechniquePartPtr TechniqueItem4::GetResponseData() const {
    return Response ? Response->Response : nullptr;
}

void TechniqueItem4::OnFunction() {
    if (Response && OnItemClick) InvokeGuarded(OnItemClick, *this);
}

// ---- TechniqueItem2

void TechniqueItem2::Init(const TechniqueChildPtr& child, int32_t techniqueId) {
    if (!child) return;
    Response = child;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kName, widgets::EscapeMarkup(child->get_ChildName().value_or("")));
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("child-" + std::to_string(child->get_ChildId()));
    const auto& parts = Items(child->get_ArtificePartList());
    // The copy holds shared pointers, so the cells still refer to the cached parts themselves.
    // UpdateData depends on that when it looks for a changed part's cell.
    std::vector<TechniquePartPtr> data(parts.begin(), parts.end());
    const int32_t childId = child->get_ChildId();
    QXRefList::UpdateListRef<TechniqueItem3, TechniquePartPtr>(
        *table, kCells, kCell, list, data,
        QXRefList::SetMethod<TechniqueItem3, TechniquePartPtr>(
            [childId, techniqueId](Ref<TechniqueItem3> cell, const TechniquePartPtr& part) {
                if (cell) cell->Init(part, childId, techniqueId);
            }),
        nullptr, nullptr, true);
}

void TechniqueItem2::SetStateText(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kStateText, text);
}

// State is stored before the table is looked up, because the grid's sort reads it. The child must
// be bound already: its lines are drawn here and would be empty without it.
void TechniqueItem2::SetStateCode(int32_t v) {
    State = v;
    auto table = RefData();
    if (!table) return;
    Ext::SetColor(*table, kLines, State == 3 ? kGreen : kPale);
    Ext::SetText(*table, kLines, Response ? Join(ChildLines(*Response, true), "\n") : "");
}

std::vector<Ref<TechniqueItem3>> TechniqueItem2::ShownCells() const {
    std::vector<Ref<TechniqueItem3>> shown;
    for (const auto& cell : list)
        if (cell && cell->gameObject().activeSelf()) shown.push_back(cell);
    return shown;
}

bool TechniqueItem2::PartCanActive() const {
    // Rows past a group's children stay in the vector, hidden, and their cells may still be
    // marked. Without this test they could enable the panel's button.
    if (!gameObject().activeSelf()) return false;
    const auto cells = ShownCells();
    return std::any_of(cells.begin(), cells.end(), [](const auto& c) { return c->IsBagHold; });
}

int32_t TechniqueItem2::PartCanActiveCount() const {
    const auto cells = ShownCells();
    const auto held =
        std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c->IsBagHold; });
    // No held cell gives the largest int, so the ascending comparison in the grid's sort puts such
    // a row behind those of its state that hold something: counts of 0, 2 and 1 order as 1, 2, 0.
    return held == 0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(held);
}

int32_t TechniqueItem2::PartActiveCount() const {
    const auto cells = ShownCells();
    const auto active =
        static_cast<int32_t>(std::count_if(cells.begin(), cells.end(), [](const auto& c) {
            return c->Response && c->Response->get_PartState() == 1;
        }));
    // A fully active row turns negative, and the sort's descending comparison then puts it below
    // partly active ones: 3 of 3 gives -3, 1 of 3 gives 1. A row without cells gives 0.
    return active == static_cast<int32_t>(cells.size()) ? -active : active;
}

void TechniqueItem2::UpdateData(const std::vector<TechniquePartPtr>& parts, bool isAllActive) {
    for (const auto& part : parts) {
        // Compares pointers, not ids: a merge changes the cached part in place, so the cell bound
        // to it holds that same object. A part without a cell here is passed over.
        auto cell = std::find_if(list.begin(), list.end(),
                                 [&part](const auto& c) { return c && c->Response == part; });
        if (cell == list.end()) continue;
        (*cell)->UpdateData(true);
        auto feedback = gameObject().GetComponent<FeedbackInformationContrl>();
        if (!feedback) feedback = gameObject().AddComponent<FeedbackInformationContrl>();
        std::vector<std::string> lines;
        if (isAllActive && Response) lines = ChildLines(*Response, false);
        for (auto& line : (*cell)->GetAttributes()) lines.push_back(std::move(line));
        if (feedback)
            feedback->AddInfo(lines, Ref<engine::Transform>(&transform()),
                              std::string(TechniqueOpertaionPanel::kGainColour));
    }
}

void TechniqueItem2::OnFunction() {
    if (Response && OnItemClick) InvokeGuarded(OnItemClick, *this);
}

// ---- TechniqueOpertaionPanel

void TechniqueOpertaionPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    auto table = RefData();
    if (!table) return;
    if (auto w = table->ProbeEngineElement<widgets::Widget>(kActivateAll))
        w->set_elementId("technique-activate-all");
    // Invoke in UpdateData finds the method by this string, so both spellings must stay the same.
    RegisterInvokable("DealyReposition", [this] { DealyReposition(); });
    // Taken once at awake, as the place _OnEable springs the list back to. Without a clip it stays
    // empty and the spring is skipped.
    if (auto clip = table->ProbeEngineElement<widgets::Panel>(kClip))
        clipHome_ = clip->transform().localPosition();
    // Can be activated first, then those holding more materials, then the more advanced ones.
    Ext::SetCustomSort(*table, kGrid, [](const engine::Transform& a, const engine::Transform& b) {
        auto ra = a.gameObject().GetComponent<TechniqueItem2>();
        auto rb = b.gameObject().GetComponent<TechniqueItem2>();
        if (!ra || !rb) return false;
        if (ra->State != rb->State) return ra->State < rb->State;
        const int32_t ha = ra->PartCanActiveCount(), hb = rb->PartCanActiveCount();
        if (ha != hb) return ha < hb;
        const int32_t aa = ra->PartActiveCount(), ab = rb->PartActiveCount();
        if (aa != ab) return aa > ab;
        const int32_t ia = ra->Response ? ra->Response->get_ChildId() : 0;
        const int32_t ib = rb->Response ? rb->Response->get_ChildId() : 0;
        return ia < ib;
    });
}

void TechniqueOpertaionPanel::bind(std::vector<Ref<TechniqueItem2>>& rows,
                                   const std::vector<TechniqueChildPtr>& children,
                                   bool reposition) {
    auto table = RefData();
    if (!table) return;
    const int32_t technique = pId;
    QXRefList::UpdateListRef<TechniqueItem2, TechniqueChildPtr>(
        *table, kGrid, kRow, rows, children,
        QXRefList::SetMethod<TechniqueItem2, TechniqueChildPtr>(
            [technique](Ref<TechniqueItem2> row, const TechniqueChildPtr& child) {
                if (row) row->Init(child, technique);
            }),
        nullptr, nullptr, reposition);
}

void TechniqueOpertaionPanel::markHeld(const std::vector<Ref<TechniqueItem2>>& rows,
                                       const EquipBagList& materials) {
    if (!materials) return;
    for (const auto& row : rows) {
        if (!row) continue;
        for (const auto& cell : row->ShownCells()) {
            // Needed first because CheckBagHold skips active parts: a cell activated since the
            // last pass loses its held flag here.
            cell->ResetBagHold();
            cell->CheckBagHold(cell->Response && BagHolds(materials, *cell->Response));
        }
    }
}

void TechniqueOpertaionPanel::Init(const TechniquePtr& technique) {
    if (!technique) return;
    auto table = RefData();
    if (!table) return;
    pId = technique->get_Id();
    Ext::SetText(*table, kName, technique->get_Name().value_or(""));
    if (!technique->get_ArtificeChildList()) return;
    const auto materials = Materials();
    std::vector<TechniqueChildPtr> ready, waiting, complete;
    for (const auto& child : *technique->get_ArtificeChildList()) {
        if (!child) continue;
        const auto& parts = Items(child->get_ArtificePartList());
        // Complete children are taken out first, because a child without inactive parts would also
        // pass the readiness test below.
        if (ChildComplete(*child)) {
            complete.push_back(child);
            continue;
        }
        // One missing material is enough to wait: with states 1, 0, 0 and a bag holding only the
        // second part's material, the third part fails and the child goes to `waiting`.
        const bool all = std::all_of(parts.begin(), parts.end(), [&materials](const auto& p) {
            return !p || p->get_PartState() != 0 || BagHolds(materials, *p);
        });
        (all ? ready : waiting).push_back(child);
    }
    auto& constants = ConstDict::Instance();
    bind(items1, ready, false);
    // The row vector can be longer than the children, its spare rows hidden. Both limits keep the
    // indexes in range and leave the spare rows alone.
    for (size_t i = 0; i < ready.size() && i < items1.size(); ++i) {
        items1[i]->SetStateCode(1);
        items1[i]->SetStateText(constants.Get(kCanActivateText));
    }
    markHeld(items1, materials);
    bind(items2, waiting, false);
    for (size_t i = 0; i < waiting.size() && i < items2.size(); ++i) {
        items2[i]->SetStateCode(2);
        items2[i]->SetStateText({});
    }
    markHeld(items2, materials);
    // Only this bind asks for a reposition, when the first two groups already stand in the grid
    // with their states and held marks, which the sort reads.
    bind(items3, complete, true);
    for (size_t i = 0; i < complete.size() && i < items3.size(); ++i) {
        items3[i]->SetStateText(constants.Get(kCompleteText));
        items3[i]->SetStateCode(3);
    }
    OnKeyStateCheck();
}

void TechniqueOpertaionPanel::UpdateData(const TechniqueChildParts& changed,
                                         const TechniqueChildList& completed, int8_t respType) {
    // Visible rows of all three groups are treated alike, because a change of state does not move
    // a row to another vector; the vectors reflect the last Init.
    std::vector<Ref<TechniqueItem2>> rows;
    for (auto* group : {&items1, &items2, &items3})
        for (const auto& row : *group)
            if (row && row->gameObject().activeSelf()) rows.push_back(row);
    std::vector<Ref<TechniqueItem2>> touched;
    if (changed)
        for (const auto& entry : *changed) {
            const auto& child = entry.first;
            const auto& parts = entry.second;
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [&child](const auto& r) { return r->Response == child; });
            if (row == rows.end()) continue;
            const bool done = completed && std::find(completed->begin(), completed->end(), child) !=
                                               completed->end();
            (*row)->UpdateData(parts, done);
            touched.push_back(*row);
        }
    const auto materials = Materials();
    markHeld(rows, materials);
    auto& constants = ConstDict::Instance();
    for (const auto& row : rows) {
        // Works the state out again from the cells. States 1, 0, 0 with one of the two materials
        // in the bag leave allHeld false and give 2; with both it is 1. allHeld also stays true
        // when nothing is inactive, so anyInactive has to be tested first.
        bool anyInactive = false, allHeld = true;
        for (const auto& cell : row->ShownCells()) {
            if (!cell->Response || cell->Response->get_PartState() != 0) continue;
            anyInactive = true;
            allHeld = allHeld && BagHolds(materials, *cell->Response);
        }
        if (!anyInactive) {
            row->SetStateCode(3);
            row->SetStateText(constants.Get(kCompleteText));
        } else if (allHeld) {
            row->SetStateCode(1);
            row->SetStateText(constants.Get(kCanActivateText));
        } else {
            row->SetStateCode(2);
            row->SetStateText({});
        }
    }
    // Only a response of type 4 reorders the grid, and with a delay, so the bubbles added above
    // start over rows still in their old places.
    if (respType == kAllRespType) Invoke("DealyReposition", kRepositionDelay);
    // Fires the click callback of the changed rows as if they had been pressed. It comes after the
    // loop above, so a listener finds states and texts already settled.
    for (const auto& row : touched) row->OnFunction();
    OnKeyStateCheck();
}

void TechniqueOpertaionPanel::OnKeyStateCheck() {
    bool any = false;
    for (auto* group : {&items1, &items2, &items3})
        for (const auto& row : *group) any = any || (row && row->PartCanActive());
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kActivateAll))
        trigger->SetState(any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void TechniqueOpertaionPanel::DealyReposition() {
    if (auto table = RefData()) Ext::RepositionAll(*table, kGrid, true, true);
}

void TechniqueOpertaionPanel::OnFunction(int32_t code) {
    if (code == kActivateAllCode) Send(kActivateAll_, pId);
}

void TechniqueOpertaionPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    auto table = RefData();
    if (!table) return;
    // The spring may run when the tween ends, and the panel can be gone by then. The Ref tells,
    // and the table is looked up again inside for the same reason.
    Ref<TechniqueOpertaionPanel> self(this);
    auto springBack = [self] {
        if (!self) return;
        auto table = self->RefData();
        auto clip = table ? table->ProbeEngineElement<widgets::Panel>(kClip) : nullptr;
        // Back to the list's start: the clip's own place with no scroll.
        if (clip && self->clipHome_)
            widgets::SpringPanel::Begin(clip->gameObject(), *self->clipHome_, kSpring);
    };
    if (!table->ProbeEngineElement<nTweenGroup>(kOpening)) {
        springBack();
        return;
    }
    Ext::StartAnimation(*table, kOpening, true, true, Ext::OnFinish(Token(), springBack));
}

void TechniqueOpertaionPanel::OnClose() {
    Send(kActivate);
    auto table = RefData();
    Ref<TechniqueOpertaionPanel> self(this);
    auto hide = [self] {
        if (!self) return;
        // The detail row goes home before the panel hides.
        if (auto table = self->RefData()) {
            auto detail = table->GetEngineElementTransform(kDetail);
            auto home = table->GetEngineElementTransform(kDetailHome);
            if (detail && home) TransformExtension::Default(detail, home, true);
        }
        // Hidden, not destroyed: the page keeps the panel and shows it again for the next
        // technique, with the detail row back under its home.
        self->gameObject().SetActive(false);
    };
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kClosing)) {
        hide();
        return;
    }
    Ext::StartAnimation(*table, kClosing, true, true, Ext::OnFinish(Token(), hide));
}

// One trigger name serves four types, each with its own method; the panel's OnFunction takes a
// code, those of the rows and cells take nothing.
void RegisterTechniqueOperationPanel() {
    engine::ComponentTypes::RegisterOnce<TechniqueItem3>("TechniqueItem3");
    engine::ComponentTypes::RegisterOnce<TechniqueItem4>("TechniqueItem4");
    engine::ComponentTypes::RegisterOnce<TechniqueItem2>("TechniqueItem2");
    engine::ComponentTypes::RegisterOnce<TechniqueOpertaionPanel>("TechniqueOpertaionPanel");
    QXTriggerDelegate::Register<TechniqueItem3>("OnFunction", &TechniqueItem3::OnFunction);
    QXTriggerDelegate::Register<TechniqueItem4>("OnFunction", &TechniqueItem4::OnFunction);
    QXTriggerDelegate::Register<TechniqueItem2>("OnFunction", &TechniqueItem2::OnFunction);
    QXTriggerDelegate::Register<TechniqueOpertaionPanel>("OnFunction",
                                                         &TechniqueOpertaionPanel::OnFunction);
    QXTriggerDelegate::Register<TechniqueOpertaionPanel>("OnClose",
                                                         &TechniqueOpertaionPanel::OnClose);
}

}  // namespace qx::features::gear
