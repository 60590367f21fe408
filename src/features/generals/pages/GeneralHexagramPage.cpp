/*
 * Runs a general's hexagram board: a page of slots, a pop-up for one slot, a list of bag hexagrams
 * to put in, and a panel of totals. The page sends requests for the shown general and redraws from
 * the answer's type in _OnInit, so a click changes nothing on the board until the server has
 * replied. Slots, pop-up and rows report clicks through callbacks set by whoever opened or found
 * them. The page keeps its slots and the one slot pop-up, while the list and the totals are loaded
 * for each opening and destroy themselves.
 */
#include "features/generals/pages/GeneralHexagramPage.h"

#include <any>
#include <cctype>
#include <utility>

#include "app/AppSeams.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/BattleRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/ShopSeams.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/TweenKinds.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
using EquipList = std::shared_ptr<std::vector<HexagramBagEntry>>;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

// A null result stands for no record, no resource or no detail alike; the slot code reads it as an
// empty slot. The pointer is owned by the record, so the caller must keep `info` alive while using
// it.
const msg::QX8_WuQiDetailResponse* DetailOf(const HexagramInfoPtr& info) {
    if (!info || !info->get_HexagramResource()) return nullptr;
    return info->get_HexagramResource()->get_WuqiDetail().get();
}

// Texts first, first + 1, ... take the lines in order.
void Lines(IQXRefData& table, int32_t first, const std::vector<std::string>& lines) {
    // An id the layout lacks loses its line without moving the later ones: with three lines and no
    // first + 1, the third line still goes to first + 2.
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t id = first + static_cast<int32_t>(i);
        if (table.Exist(id)) Ext::SetText(table, id, lines[i]);
    }
}

// The callback writes to a local by reference, so this relies on MakeAttributeItem calling it
// before returning. If it is not called, the result is empty.
std::vector<std::string> AttributeLines(const AttributeMap& map) {
    std::vector<std::string> out;
    AttributeCtrl::MakeAttributeItem(
        map, Callback<void(const AttributeCtrl::Lines&)>([&out](const auto& l) { out = l; }),
        AttributeCtrl::DefaultCode);
    return out;
}

// A pop-up's closing group is started and the pop-up goes at once, without waiting for it.
void StartThenGo(IQXRefData& table, int32_t group, std::function<void()> then) {
    if (table.ProbeEngineElement<nTweenGroup>(group)) Ext::StartAnimation(table, group, true, true);
    // Runs even when the layout has no closing group, so a pop-up can be closed either way.
    if (then) then();
}
}  // namespace

// ---- the rules

namespace hexagram {

// Cuts at every line feed and keeps empty parts, so n line feeds give n + 1 parts: "a\nb\n" gives
// "a", "b" and "". The result is never empty, which lets callers count parts to recognise a
// layout.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Reads one digit from the second byte from the end: "+3)" gives 3, "12)" gives 2, and ")" or
// "ab)" gives nothing. Callers must handle the missing value, since it differs from a real 0.
std::optional<int32_t> DigitBeforeLast(const std::string& line) {
    if (line.size() < 2) return std::nullopt;
    const char c = line[line.size() - 2];
    // std::isdigit is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return c - '0';
}

// The number of parts decides which lines carry a digit: 7 parts read the third and fifth, 5 parts
// read the third alone. Any other count names no picture. An entry may itself be empty when its
// line has no digit in place.
std::vector<std::optional<int32_t>> SpriteDigits(const std::vector<std::string>& parts) {
    if (parts.size() == 7) return {DigitBeforeLast(parts[2]), DigitBeforeLast(parts[4])};
    if (parts.size() == 5) return {DigitBeforeLast(parts[2])};
    return {};
}

// Puts the quality's colour in front of the name as a bracketed code, white when the table has no
// entry for the trait: a name X without a colour becomes "[ffffff]X".
std::string QualityName(int8_t trait, const std::string& name) {
    const auto* colour = ConstDict::Instance().GetStringDictValue(100014, trait);
    return "[" + (colour ? *colour : std::string("ffffff")) + "]" + name;
}

}  // namespace hexagram

// ---- a slot

void GeneralResignationItem::Init(const HexagramInfoPtr& itemData) {
    // Stored before anything is drawn, because CheckIsHaveResignation below and the page's click
    // handler both read Response.
    Response = itemData;
    auto table = RefData();
    if (!table) return;
    // Both marks are hidden first since a slot component is reused for other records and generals;
    // the branches below turn on only what the new record calls for.
    for (int32_t id : {kAvailable, kIcon})
        if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
    if (!itemData) return;
    // True means that the slot has a record but no hexagram. The check has then already blanked
    // the texts and set the availability mark, which leaves the frame of quality 0 and the empty
    // sign to this branch.
    if (CheckIsHaveResignation()) {
        if (table->Exist(kFrame))
            Ext::SetSpriteName(*table, kFrame,
                               ConstDict::Instance().GetI32DictValue(kFrames, 0, 0));
        if (table->Exist(kEmpty)) Ext::SetVisiable(*table, kEmpty, true);
        return;
    }
    // Not null here: itemData is set, and the check above returns false for a set record only when
    // it has a detail.
    const auto* d = DetailOf(itemData);
    if (table->Exist(kIcon)) {
        Ext::SetSpriteName(*table, kIcon, d->get_IconID());
        Ext::SetVisiable(*table, kIcon, true);
    }
    if (table->Exist(kName))
        Ext::SetText(*table, kName,
                     hexagram::QualityName(d->get_Trait(), d->get_Name().value_or("")));
    if (table->Exist(kLevel))
        Ext::SetText(*table, kLevel, Format(Text(kLevelText), d->get_Level()));
    if (table->Exist(kFrame))
        Ext::SetSpriteName(*table, kFrame,
                           ConstDict::Instance().GetI32DictValue(kFrames, d->get_Trait(), 0));
    if (table->Exist(kEmpty)) Ext::SetVisiable(*table, kEmpty, false);
}

// Redraws the level alone, for a hexagram that stays in its slot and only rises in level.
// Replacing Response matters as well, as the next click hands that record to the pop-up.
void GeneralResignationItem::UpdateData(const HexagramInfoPtr& newData) {
    Response = newData;
    auto table = RefData();
    const auto* d = DetailOf(newData);
    if (table && d && table->Exist(kLevel))
        Ext::SetText(*table, kLevel, Format(Text(kLevelText), d->get_Level()));
}

// Answers whether this is an empty slot with a record, not whether the bag holds something for it;
// the latter only drives the kAvailable mark. It returns false for a filled slot before touching
// the layout, so the page can call it on any slot to refresh the mark.
bool GeneralResignationItem::CheckIsHaveResignation() {
    if (!Response || DetailOf(Response)) return false;
    auto table = RefData();
    // Without a layout the slot still counts as empty; only the drawing is skipped.
    if (!table) return true;
    if (table->Exist(kIcon)) Ext::SetSpriteName(*table, kIcon, std::string("-1"));
    for (int32_t id : {kName, kLevel})
        if (table->Exist(id)) Ext::SetText(*table, id, "");
    bool have = false;
    // Asks whether the bag has a hexagram for this slot, with the slot index first and the type
    // second. The index is cast because std::any keeps the exact type it is given, and a reader
    // asking for int32_t would not find a narrower one.
    GameEventManager::Instance().Dispatch(
        GameEventConst::HAVE_PART_EQUIP,
        std::make_shared<InputEventParam>(std::vector<std::any>{
            static_cast<int32_t>(Response->get_Index()), int32_t{kHexagramType}}),
        [&have](const OutPtr& out) {
            // The pointer form of any_cast yields null for another type instead of throwing, so an
            // empty or unexpected reply leaves `have` at false.
            if (!out || out->param.empty()) return;
            if (const auto* got = std::any_cast<bool>(&out->param[0])) have = *got;
        });
    if (table->Exist(kAvailable)) Ext::SetVisiable(*table, kAvailable, have);
    return true;
}

void GeneralResignationItem::CheckRedDot(int32_t, int32_t idx) {
    auto table = RefData();
    // The guide id goes on the icon's trigger and differs by slot: index 3 gets kGuideBase + 3.
    if (auto trigger = table ? table->ProbeEngineElement<QXUIEventTrigger>(kIcon) : nullptr)
        trigger->SetGuid(kGuideBase + idx);
}

void GeneralResignationItem::OnFunction(int32_t code) {
    if (OnClickItem) OnClickItem(code, *this);
}

// ---- the slot pop-up

void GeneralResignationItemPanel::_OnEable() {
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kOpen))
        Ext::StartAnimation(*table, kOpen, true, true);
}

// Fills the pop-up from one record, both on opening and when an answer changes the record shown.
// `isUpdate` adds the pulse that marks a level gained. The texts and pictures need a detail with
// an attribute map, while the cost row is refreshed in either case.
void GeneralResignationItemPanel::InitData(const HexagramInfoPtr& response, bool isUpdate) {
    Response = response;
    auto table = RefData();
    if (!response || !table) return;
    const auto* d = DetailOf(response);
    if (d && d->get_AttributeMap1()) {
        Lines(*table, kFirstAttribute, AttributeLines(*d->get_AttributeMap1()));
        const std::string description = d->get_Description().value_or("");
        // Only a description with a line feed is spread over the line texts: "x\ny" puts x in
        // kFirstLine and y in kFirstLine + 1.
        if (description.find('\n') != std::string::npos) {
            auto lines = hexagram::SplitLines(description);
            Lines(*table, kFirstLine, lines);
        }
        if (table->Exist(kIcon)) Ext::SetSpriteName(*table, kIcon, d->get_IconID());
        if (table->Exist(kFrame))
            Ext::SetSpriteName(*table, kFrame,
                               ConstDict::Instance().GetI32DictValue(
                                   GeneralResignationItem::kFrames, d->get_Trait(), 0));
        if (table->Exist(kName))
            Ext::SetText(*table, kName,
                         hexagram::QualityName(d->get_Trait(), d->get_Name().value_or("")));
        if (table->Exist(kLevel))
            Ext::SetText(*table, kLevel, Format("{0}{1}", Text(kLevelPrefix), d->get_Level()));
        if (isUpdate) {
            // The two attribute lines and the level are the texts that pulse, each growing from
            // scale 1 to kPulseScale.
            for (int32_t id : {kFirstAttribute, kFirstAttribute + 1, kLevel}) {
                auto go = table->Exist(id) ? table->GetEngineElementSceneObject(id) : nullptr;
                if (!go) continue;
                auto tween = go->GetComponent<widgets::TweenScale>();
                // An existing tween is reused, so upgrading several times does not pile up
                // components on the same text.
                if (!tween) tween = go->AddComponent<widgets::TweenScale>();
                tween->from = engine::Vector3::one();
                tween->to = engine::Vector3::one() * kPulseScale;
                tween->duration = kPulse;
                engine::Ref<engine::GameObject> weak(go);
                tween->SetOnFinished(widgets::EventDelegate(
                    [weak] {
                        // Puts the text back to its normal size, as the tween ends at kPulseScale.
                        // The reference is tested because the pop-up may be closed before the
                        // pulse is over.
                        if (weak) weak->transform().set_localScale(engine::Vector3::one());
                    },
                    true));
                // Rewinding first makes a second upgrade pulse from the start, even when the
                // earlier pulse has ended or is still running.
                tween->ResetToBeginning();
                tween->PlayForward();
            }
        }
    }
    showCost();
}

void GeneralResignationItemPanel::showCost() {
    auto table = RefData();
    if (!table || !Response) return;
    // Once the cost row exists it is only rebuilt. The first call starts the load, and calls made
    // during it return at costLoading_, so a pop-up never gets two rows.
    if (contrl) {
        contrl->Build(Response->get_ConsumeResource());
        return;
    }
    auto mount = table->Exist(kCost) ? table->GetEngineElementTransform(kCost) : nullptr;
    if (costLoading_ || !mount) return;
    costLoading_ = true;
    engine::Ref<GeneralResignationItemPanel> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->costLoading_ = false;
            self->contrl = c;
            // Calls back into showCost, which now finds `contrl` set and builds from the current
            // Response. A record changed during the load is therefore the one whose cost appears.
            self->showCost();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("hexagram slot: the cost row did not load");
            if (self) self->costLoading_ = false;
        });
}

void GeneralResignationItemPanel::OnFunction(int32_t code) {
    // The meaning of the codes lies with the page, in the handler that openItemPanel sets; the
    // pop-up only adds the record it shows.
    if (ItemOperation) ItemOperation(code, Response);
}

void GeneralResignationItemPanel::OnClose() {
    auto table = RefData();
    if (closing_ || !table) return;
    // Set before the callback and never cleared, so a second press cannot run the callback or the
    // destruction again.
    closing_ = true;
    engine::Ref<GeneralResignationItemPanel> self(this);
    StartThenGo(*table, kClose, [self] {
        if (!self) return;
        // The page drops its reference here before the object is destroyed, so its next click
        // loads a new pop-up instead of filling one that is going away.
        if (self->OnCloseCallBack) self->OnCloseCallBack();
        engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    });
}

// ---- a bag row and the list

void GeneralResignationSelectItem::ButtonText(int32_t code) {
    // Code 1, the list opened to replace a hexagram, gets the replace text; every other code gets
    // the put-in text.
    if (auto table = RefData(); table && table->Exist(kButtonText))
        Ext::SetText(*table, kButtonText, Text(code == 1 ? kReplace : kPutIn));
}

void GeneralResignationSelectItem::Init(const HexagramBagEntry& d) {
    // Kept even when there is no detail to draw, since choose takes the instance id from it.
    Reponse = d;
    auto table = RefData();
    const auto* detail = d ? d->get_Detail().get() : nullptr;
    if (!table || !detail) return;
    if (table->Exist(kName))
        Ext::SetText(*table, kName,
                     hexagram::QualityName(detail->get_Trait(), detail->get_Name().value_or("")));
    if (table->Exist(kLevel))
        Ext::SetText(
            *table, kLevel,
            Format("{0}{1}", Text(GeneralResignationItemPanel::kLevelPrefix), detail->get_Level()));
    if (table->Exist(kIcon)) Ext::SetSpriteName(*table, kIcon, detail->get_IconID());
    if (table->Exist(kFrame))
        Ext::SetSpriteName(*table, kFrame,
                           ConstDict::Instance().GetI32DictValue(GeneralResignationItem::kFrames,
                                                                 detail->get_Trait(), 0));
    // Cleared first because a hexagram may have fewer attributes than there are texts, and a
    // reused row would otherwise keep a line of its former entry.
    for (int32_t id : {kFirstAttribute, kFirstAttribute + 1})
        if (table->Exist(id)) Ext::SetText(*table, id, "");
    if (detail->get_AttributeMap1())
        Lines(*table, kFirstAttribute, AttributeLines(*detail->get_AttributeMap1()));
}

void GeneralResignationSelectItem::OnFunction(int32_t) {
    if (ButtonClick) ButtonClick(*this);
}

void GeneralResignationListPanel::_OnEable() {
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kOpen))
        Ext::StartAnimation(*table, kOpen, true, true);
}

// Marks the slot's tab and fills the rows. EntryType and GeneralId must be set before a row can be
// chosen, and EntryType before this call, since the rows copy it for their button text.
void GeneralResignationListPanel::Init(int32_t idx,
                                       const std::vector<HexagramBagEntry>& resignations) {
    auto table = RefData();
    if (!table) return;
    const auto colour = Utils::GetGameColor(GameColorEnum::_E8D6CA);
    // A tab's elements are found by adding the slot index to a base id, so idx 2 colours kTabName
    // + 2 and kTabBack + 2.
    for (int32_t id : {idx + kTabName, idx + kTabBack})
        if (table->Exist(id)) Ext::SetColor(*table, id, colour);
    auto marker = table->Exist(kMarker) ? table->GetEngineElementTransform(kMarker) : nullptr;
    auto under =
        table->Exist(idx + kTabName) ? table->GetEngineElementTransform(idx + kTabName) : nullptr;
    if (marker && under) {
        // One marker serves all tabs by moving under the chosen one. Its position is set after the
        // move because it is relative to the new parent.
        marker->SetParent(under.Get(), false);
        marker->set_localPosition({-25, 0, 0});
    }
    if (!table->Exist(kRows) || !table->Exist(kRowTemplate)) return;
    engine::Ref<GeneralResignationListPanel> self(this);
    const int32_t entryType = EntryType;
    using Set = QXRefList::SetMethod<GeneralResignationSelectItem, HexagramBagEntry>;
    Ext::UpdateListRef<GeneralResignationSelectItem, HexagramBagEntry>(
        *table, kRows, kRowTemplate, items, resignations,
        Set([self, entryType](engine::Ref<GeneralResignationSelectItem> row,
                              const HexagramBagEntry& e) {
            if (!row) return;
            row->ButtonText(entryType);
            // The row reports to the list by callback; the reference is tested in case the list
            // has gone by then.
            row->ButtonClick = [self](GeneralResignationSelectItem& r) {
                if (self) self->choose(r);
            };
            row->Init(e);
        }),
        nullptr, nullptr, true);
}

// EntryType tells how the list was opened: 0 from an empty slot sends kPutType, 1 from the slot
// pop-up sends kReplaceType. Any other value, or a row without an entry, sends nothing. The list
// closes in every case without waiting for the answer, which goes to the page.
void GeneralResignationListPanel::choose(const GeneralResignationSelectItem& row) {
    if ((EntryType == 0 || EntryType == 1) && row.Reponse)
        RequestFactory::SendQX8_GeneralHexagramRequest(kOpPut, GeneralId,
                                                       EntryType == 0 ? kPutType : kReplaceType,
                                                       row.Reponse->get_Instance_id());
    OnClose();
}

void GeneralResignationListPanel::OnClose() {
    auto table = RefData();
    if (closing_ || !table) return;
    closing_ = true;
    engine::Ref<GeneralResignationListPanel> self(this);
    StartThenGo(*table, kClose, [self] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    });
}

// ---- the totals

void GeneralResignationAllAttributePanel::_OnEable() {
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kOpen))
        Ext::StartAnimation(*table, kOpen, true, true);
}

void GeneralResignationAllAttributePanel::Init(
    const std::shared_ptr<msg::HexagramAttributesAll>& attributesAll) {
    // Without totals the panel stays as its layout has it.
    auto table = RefData();
    if (!attributesAll || !table) return;
    const auto lines =
        AttributeCtrl::AttributeDictToListSupportFloat(attributesAll->get_AttributeMap1().get());
    if (table->Exist(kRows) && table->Exist(kRowTemplate)) {
        using Set = QXRefList::SetMethod<AttributeLabelItem, std::string>;
        Ext::UpdateListRef<AttributeLabelItem, std::string>(
            *table, kRows, kRowTemplate, items, lines,
            Set([](engine::Ref<AttributeLabelItem> row, const std::string& line) {
                if (row) row->Init(line, 0);
            }),
            nullptr, nullptr, true);
    }
    // Each placeholder covers its own half: kNoLines for a missing attribute list, kNoText for an
    // empty description.
    if (table->Exist(kNoLines)) Ext::SetVisiable(*table, kNoLines, lines.empty());
    const std::string desc = attributesAll->get_Desc().value_or("");
    if (table->Exist(kNoText)) Ext::SetVisiable(*table, kNoText, desc.empty());
    if (desc.find('\n') == std::string::npos) return;
    const auto parts = hexagram::SplitLines(desc);
    // The part after the last line feed is not shown. Six lines that each end in a line feed split
    // into 7 parts, and the six texts from kFirstLine on are filled.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const int32_t id = kFirstLine + static_cast<int32_t>(i);
        if (!table->Exist(id)) continue;
        Ext::SetText(*table, id, parts[i]);
        Ext::SetVisiable(*table, id, true);
    }
    if (parts.size() < 3) return;
    if (table->Exist(kPictures)) Ext::SetVisiable(*table, kPictures, true);
    const auto digits = hexagram::SpriteDigits(parts);
    const int32_t pictures[] = {kFirstPicture, kSecondPicture};
    // `digits` holds at most two entries, and the second bound keeps the index inside `pictures`.
    // With 7 parts, entry 0 comes from part 2 and entry 1 from part 4, which is the i * 2 + 2 in
    // the warning.
    for (size_t i = 0; i < digits.size() && i < 2; ++i) {
        if (!digits[i]) {
            // A line without its digit names no picture.
            XLogger::LogWarning("hexagram totals: line " + std::to_string(i * 2 + 2) +
                                " ends without its digit");
            continue;
        }
        if (!table->Exist(pictures[i])) continue;
        Ext::SetVisiable(*table, pictures[i], true);
        // The digit is a key of the kPictureMap table, not a sprite itself.
        Ext::SetSpriteName(*table, pictures[i],
                           ConstDict::Instance().GetI32DictValue(kPictureMap, *digits[i], 0));
    }
}

// Unlike the slot pop-up it has no callback to run, because the page keeps no reference to this
// panel.
void GeneralResignationAllAttributePanel::OnClose() {
    auto table = RefData();
    if (closing_ || !table) return;
    closing_ = true;
    engine::Ref<GeneralResignationAllAttributePanel> self(this);
    StartThenGo(*table, kClose, [self] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    });
}

// ---- the page

void GeneralResignationPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
    // Invoke and CancelInvoke find the method by this string, so the three spellings must agree.
    RegisterInvokable("WaitAnimationFinish", [this] { WaitAnimationFinish(); });
}

void GeneralResignationPanel::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    // The length of the unlock animation, measured once; answer type 1 uses it as the delay before
    // the open board is drawn.
    waitTime = Utils::GetnTweenGroupMaxWaitTime(RefData().Get(), kUnlockTween);
}

void GeneralResignationPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GeneralResignationPanel::request(int8_t type, int8_t kind, int32_t instance) {
    // Without a general there is no id to send, so the request is dropped. The page's own requests
    // all pass through here; the bag list sends its own with the id it was given.
    if (!currentShowGeneral) return;
    RequestFactory::SendQX8_GeneralHexagramRequest(type, currentShowGeneral->get_General_id(), kind,
                                                   instance);
}

void GeneralResignationPanel::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    // Compares the pointers, so a new record object for the same general also counts as a change.
    // The board is then made invisible and its locks and slots are switched off, so that nothing
    // of the former general shows until the answer of type 0 fades it in.
    if (general != currentShowGeneral) {
        auto table = RefData();
        if (table && table->Exist(kBoard)) Ext::SetAlpha(*table, kBoard, 0.f);
        if (table && table->Exist(kEffect)) Ext::SetVisiable(*table, kEffect, false);
        currentShowGeneral = general;
        switchLocks(false);
        for (auto& [id, item] : itemsDict)
            if (item) item->gameObject().SetActive(false);
    }
    // Sent for the same general too, which refreshes the board without blanking it first.
    request(kOpShow, 0, 0);
}

void GeneralResignationPanel::OnForceground() {
    // The bag may have changed while the page was away, so the empty slots ask again whether
    // something fits. Filled slots return at once.
    for (auto& [id, item] : itemsDict)
        if (item) item->CheckIsHaveResignation();
}

void GeneralResignationPanel::OnFunction(int32_t key) {
    if (!QXThriftData() && !currentShowGeneral) return;
    switch (key) {
        case kUnlock:
            return request(kOpUnlock, 0, 0);
        case kFind:
            if (findSource) FindView::OpenFindView(findSource, 0);
            return;
        case kBagGoto:
            // The goto presses the bag's hexagram tab, which its default tab must not override.
            if (auto bag = app::Seam<IBagScreenStart>("opening the bag on its hexagrams"))
                bag->PassStartToggle();
            GotoRunner::Goto(Text(kBagGotoText), GotoSource::Config, nullptr);
            return;
        case kBoardOp4:
            return request(kOpBoard3, 0, 0);
        case kBoardOp5:
            return request(kOpBoard4, 0, 0);
        case kTotals:
            return request(kOpTotals, 0, 0);
        default:
            return;
    }
}

// Leaves out null entries so that callers may dereference every element. Without an answer or a
// list the result is empty.
std::vector<HexagramInfoPtr> GeneralResignationPanel::infos() const {
    std::vector<HexagramInfoPtr> out;
    const auto& answer = QXThriftData();
    if (answer && answer->get_HexagramInfoList())
        for (const auto& i : *answer->get_HexagramInfoList())
            if (i) out.push_back(i);
    return out;
}

// Redraws by answer type: 0 is the whole page, 1 the unlocking with its animation, 2 to 4 the
// slots after a change, 5 a single hexagram in the open pop-up, and 6 the totals. Other types
// change nothing.
void GeneralResignationPanel::_OnInit() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    switch (answer->get_RespType()) {
        case 0: {
            if (auto board =
                    table->Exist(kBoard) ? table->GetEngineElementSceneObject(kBoard) : nullptr) {
                auto fade = board->GetComponent<widgets::TweenAlpha>();
                if (!fade) fade = board->AddComponent<widgets::TweenAlpha>();
                // Fades from the present alpha: 0 after a change of general, but already 1 on a
                // plain refresh, which then does not flicker.
                fade->from = Ext::GetAlpha(*table, kBoard);
                fade->to = 1.f;
                fade->duration = kFadeIn;
                fade->ResetToBeginning();
                fade->PlayForward();
            }
            if (table->Exist(kEffect)) Ext::SetVisiable(*table, kEffect, true);
            // An answer without the resource leaves the former source in place for the find
            // button.
            if (answer->get_UnblockResource()) findSource = answer->get_UnblockResource();
            // This call also switches the locked and unlocked elements, so it is needed for more
            // than its result.
            if (IsResignationUnLock(answer->get_State())) {
                switchLocks(false);
                UnLockState(infos());
            } else {
                switchLocks(true);
                showUnlockCost();
            }
            return;
        }
        case 1: {
            if (answer->get_UnblockResource()) findSource = answer->get_UnblockResource();
            if (table->ProbeEngineElement<nTweenGroup>(kUnlockTween))
                Ext::StartAnimation(*table, kUnlockTween, true, true);
            ++unlockWait_;
            // A second answer during the wait restarts it instead of letting the board be drawn
            // twice.
            CancelInvoke("WaitAnimationFinish");
            Invoke("WaitAnimationFinish", waitTime);
            return;
        }
        case 2:
        case 3:
        case 4: {
            const auto list = infos();
            UnLockState(list);
            if (generalResignationItemPanel && answer->get_HexagramInfoList()) {
                // A reference into the pop-up, which InitData changes; leaving the loop right
                // after keeps later records from being compared with the new value.
                const auto& shown = generalResignationItemPanel->Response;
                for (const auto& i : list)
                    if (shown && i->get_Index() == shown->get_Index()) {
                        generalResignationItemPanel->InitData(i, false);
                        break;
                    }
            }
            if (answer->get_UnblockState() != 0)
                DialogMgr::Instance().OpenAnimationTip(
                    Format("{0}{1}{2}", answer->get_UnblockState(), " ", Text(kUnlockTipText)));
            return;
        }
        case 5: {
            const auto list = infos();
            if (!generalResignationItemPanel || list.empty()) return;
            // Only the first record is read. It goes to the pop-up with the pulse and to its slot,
            // found under kFirstSlot plus its index: index 4 is looked up as kFirstSlot + 4.
            generalResignationItemPanel->InitData(list.front(), true);
            auto it = itemsDict.find(kFirstSlot + list.front()->get_Index());
            if (it != itemsDict.end() && it->second) it->second->UpdateData(list.front());
            return;
        }
        case 6: {
            auto mount = table->Exist(kPopUp) ? table->GetEngineElementTransform(kPopUp) : nullptr;
            if (!mount) return;
            // Taken out before the load, because another answer may have replaced the page's data
            // by the time the panel is ready.
            auto totals = answer->get_AttributesAll();
            Utils::LoadComponent<GeneralResignationAllAttributePanel>(
                GeneralResignationAllAttributePanel::TemplateId, mount,
                [totals](engine::Ref<GeneralResignationAllAttributePanel> p) {
                    if (p) p->Init(totals);
                });
            return;
        }
        default:
            return;
    }
}

void GeneralResignationPanel::WaitAnimationFinish() {
    const auto& answer = QXThriftData();
    // Checked again after the wait, as the answer may have changed meanwhile; a board that is not
    // unlocked must not be opened.
    if (!answer || answer->get_State() != 1) return;
    switchLocks(false);
    std::vector<HexagramInfoPtr> empty;
    // Draws the fresh board without asking the server: the records have an index and no hexagram,
    // so each slot shows as empty. They cover indexes 0 to kSlots - 1.
    for (int8_t i = 0; i < kSlots; ++i) {
        auto info = std::make_shared<msg::HexagramInfo>();
        info->set_Index(i);
        empty.push_back(info);
    }
    IsResignationUnLock(1);
    UnLockState(empty);
}

// Only state 1 counts as unlocked. The result is right even without a layout, but the two sets of
// elements are then left alone; with one, exactly one set is visible.
bool GeneralResignationPanel::IsResignationUnLock(int8_t state) {
    const bool unlocked = state == 1;
    auto table = RefData();
    if (!table) return unlocked;
    for (int32_t id : {kUnlocked, kUnlockedExtra})
        if (table->Exist(id)) Ext::SetVisiable(*table, id, unlocked);
    for (int32_t id : {kLocked, kLockedExtra, 250, 251, 252})
        if (table->Exist(id)) Ext::SetVisiable(*table, id, !unlocked);
    return unlocked;
}

void GeneralResignationPanel::switchLocks(bool on) {
    auto table = RefData();
    if (!table) return;
    // The lock ids present in the layout are collected on the first call that has a layout and
    // reused later, so a lock missing then is never looked for again.
    if (!locksFound_) {
        locksFound_ = true;
        for (int32_t id = kFirstLock; id < kFirstLock + kSlots; ++id)
            if (table->Exist(id)) lockIds_.push_back(id);
    }
    for (int32_t id : lockIds_) Ext::SetVisiable(*table, id, on);
}

// Draws the listed slots and leaves the others untouched. SetGeneral has switched all known slots
// off before a new general's list arrives, so a slot missing from that list stays hidden.
void GeneralResignationPanel::UnLockState(const std::vector<HexagramInfoPtr>& list) {
    auto table = RefData();
    if (!table) return;
    const int32_t generalId = currentShowGeneral ? currentShowGeneral->get_General_id() : 0;
    engine::Ref<GeneralResignationPanel> self(this);
    for (const auto& info : list) {
        if (!info) continue;
        const int32_t id = kFirstSlot + info->get_Index();
        auto it = itemsDict.find(id);
        engine::Ref<GeneralResignationItem> item;
        if (it != itemsDict.end() && it->second) {
            item = it->second;
        } else {
            item = table->Exist(id) ? table->ProbeEngineElement<GeneralResignationItem>(id)
                                    : engine::Ref<GeneralResignationItem>();
            if (!item) continue;
            // Set only when the slot is first found; the component then stays in itemsDict and
            // keeps its handler for every later general.
            item->OnClickItem = [self](int32_t code, GeneralResignationItem& slot) {
                if (self) self->ClickResignationItem(code, slot);
            };
            itemsDict[id] = item;
        }
        item->gameObject().SetActive(true);
        item->Init(info);
        item->CheckRedDot(generalId, info->get_Index());
    }
}

void GeneralResignationPanel::showUnlockCost() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    // Build takes a list, so the single unlock resource is wrapped in one; no resource gives an
    // empty list.
    auto cost = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    if (answer->get_UnblockResource()) cost->push_back(answer->get_UnblockResource());
    if (contrl) {
        contrl->Build(cost);
        return;
    }
    auto mount = table->Exist(kCost) ? table->GetEngineElementTransform(kCost) : nullptr;
    // The first load needs something to show, whereas an existing row is rebuilt above even with
    // an empty list.
    if (costLoading_ || !mount || cost->empty()) return;
    costLoading_ = true;
    engine::Ref<GeneralResignationPanel> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->costLoading_ = false;
            self->contrl = c;
            // Runs the method again with the row in place, so the cost comes from the answer held
            // now and not from the one that started the load.
            self->showUnlockCost();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("hexagram page: the unlock cost row did not load");
            if (self) self->costLoading_ = false;
        });
}

// Code 2 opens the pop-up of a slot and code 1 the bag list with entry type 0, which puts a
// hexagram in. A slot that was never given a record ignores clicks.
void GeneralResignationPanel::ClickResignationItem(int32_t code, GeneralResignationItem& item) {
    if (!item.Response) return;
    if (code == 2) openItemPanel(item.Response);
    if (code == 1) OpenResignationBagPanel(item.Response->get_Index(), 0);
}

void GeneralResignationPanel::openItemPanel(const HexagramInfoPtr& info) {
    auto table = RefData();
    auto mount =
        table && table->Exist(kItemPanel) ? table->GetEngineElementTransform(kItemPanel) : nullptr;
    // While the pop-up is loading, further clicks are dropped, so there is never a second one; the
    // record of the first click is what it will show.
    if (!mount || itemPanelLoading_) return;
    if (generalResignationItemPanel) {
        generalResignationItemPanel->InitData(info, false);
        return;
    }
    itemPanelLoading_ = true;
    engine::Ref<GeneralResignationPanel> self(this);
    Utils::LoadComponent<GeneralResignationItemPanel>(
        GeneralResignationItemPanel::TemplateId, mount,
        [self, info](engine::Ref<GeneralResignationItemPanel> p) {
            if (!self) {
                // The page went away during the load, so nothing would handle this pop-up's
                // buttons, and it is removed here.
                if (p) engine::Destroy(engine::Ref<engine::Object>(&p->gameObject()));
                return;
            }
            // Cleared before the test for null, so that a load that brought nothing can be tried
            // again.
            self->itemPanelLoading_ = false;
            if (!p) return;
            self->generalResignationItemPanel = p;
            engine::Ref<GeneralResignationItemPanel> panel = p;
            // Code 1 opens the bag list to replace the hexagram, 2 takes it out, 3 raises its
            // level. Only taking out closes the pop-up, since its hexagram leaves the slot; after
            // 3 it stays open, as an answer of type 5 needs it.
            p->ItemOperation = [self, panel](int32_t op, const HexagramInfoPtr& shown) {
                if (!self || !shown) return;
                if (op == 1) return self->OpenResignationBagPanel(shown->get_Index(), 1);
                if (op == 2) {
                    self->request(kOpPut, kTakeOutType, shown->get_Instance_id());
                    if (panel) panel->OnClose();
                    return;
                }
                if (op == 3) self->request(kOpLevelUp, 0, shown->get_Instance_id());
            };
            p->OnCloseCallBack = [self] {
                if (self) self->generalResignationItemPanel = {};
            };
            // Comes after both callbacks are set, so the pop-up is complete before it shows a
            // record.
            p->InitData(info, false);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("hexagram page: the slot pop-up did not load");
            if (self) self->itemPanelLoading_ = false;
        });
}

// `partId` is the slot index and also picks the list's tab; `entryType` is 0 to fill a slot and 1
// to replace. The hexagrams come from the bag through an event, not from the server.
void GeneralResignationPanel::OpenResignationBagPanel(int32_t partId, int32_t entryType) {
    EquipList list;
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_EQUIP_ALL_TYPE_PART,
        std::make_shared<InputEventParam>(
            std::vector<std::any>{int32_t{GeneralResignationItem::kHexagramType}, partId}),
        [&list](const OutPtr& out) {
            if (!out || out->param.empty()) return;
            if (const auto* got = std::any_cast<EquipList>(&out->param[0])) list = *got;
        });
    // No reply opens nothing, while a reply with an empty list still opens the panel.
    if (!list) return;
    auto table = RefData();
    auto mount = table && table->Exist(kPopUp) ? table->GetEngineElementTransform(kPopUp) : nullptr;
    if (!mount) return;
    const int32_t generalId = currentShowGeneral ? currentShowGeneral->get_General_id() : 0;
    // Copied without null entries and captured by value, so the list does not depend on the bag's
    // own vector while it loads.
    std::vector<HexagramBagEntry> entries;
    for (const auto& e : *list)
        if (e) entries.push_back(e);
    Utils::LoadComponent<GeneralResignationListPanel>(
        GeneralResignationListPanel::TemplateId, mount,
        [entryType, generalId, partId, entries](engine::Ref<GeneralResignationListPanel> p) {
            if (!p) return;
            // Both fields are set before Init, which passes EntryType on to the rows.
            p->EntryType = entryType;
            p->GeneralId = generalId;
            p->Init(partId, entries);
        });
}

void RegisterHexagramPage() {
    engine::ComponentTypes::RegisterOnce<GeneralResignationPanel>("GeneralResignationPanel");
    engine::ComponentTypes::RegisterOnce<GeneralResignationItem>("GeneralResignationItem");
    engine::ComponentTypes::RegisterOnce<GeneralResignationItemPanel>(
        "GeneralResignationItemPanel");
    engine::ComponentTypes::RegisterOnce<GeneralResignationListPanel>(
        "GeneralResignationListPanel");
    engine::ComponentTypes::RegisterOnce<GeneralResignationSelectItem>(
        "GeneralResignationSelectItem");
    engine::ComponentTypes::RegisterOnce<GeneralResignationAllAttributePanel>(
        "GeneralResignationAllAttributePanel");
    // Buttons reach these methods by name. The list and the totals register only OnClose; the
    // list's choices come through its rows' OnFunction and the ButtonClick callback.
    QXTriggerDelegate::Register<GeneralResignationPanel>("OnFunction",
                                                         &GeneralResignationPanel::OnFunction);
    QXTriggerDelegate::Register<GeneralResignationItem>("OnFunction",
                                                        &GeneralResignationItem::OnFunction);
    QXTriggerDelegate::Register<GeneralResignationItemPanel>(
        "OnFunction", &GeneralResignationItemPanel::OnFunction);
    QXTriggerDelegate::Register<GeneralResignationItemPanel>("OnClose",
                                                             &GeneralResignationItemPanel::OnClose);
    QXTriggerDelegate::Register<GeneralResignationSelectItem>(
        "OnFunction", &GeneralResignationSelectItem::OnFunction);
    QXTriggerDelegate::Register<GeneralResignationListPanel>("OnClose",
                                                             &GeneralResignationListPanel::OnClose);
    QXTriggerDelegate::Register<GeneralResignationAllAttributePanel>(
        "OnClose", &GeneralResignationAllAttributePanel::OnClose);
}

}  // namespace qx::features::generals
