/*
 * Drives a tabbed screen from a single general record. _OnAwake hides the panels, tabs and row
 * templates; _OnInit then loads or redraws the card, shows the frame and selects the skill tab
 * through OnSelectToggle. A key that reaches OnFunction picks a panel or page and either hands the
 * record to a page component inside it or builds rows from one of the record's texts. Those texts
 * pass through notown::Lines into _descDatas, a buffer that the list builders share and clear
 * before refilling. Rows are built when their tab is chosen, not when the screen opens.
 */
#include "features/generals/notown/GeneralNotOwnView.h"

#include <charconv>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/pages/GeneralFetterPage.h"
#include "features/generals/pages/GeneralFindPage.h"
#include "features/generals/pages/GeneralSkillItems.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
// Selects the text layout in buildList: kSoul lines have four fields, while the other two kinds
// have three and are treated alike.
enum Kind { kSoul, kOfficial, kMedal };

// Accepts the text only if all of it is one decimal number that fits int32_t; otherwise the result
// is 0. So "12" gives 12, while "12a", " 12" and an empty text give 0.
int32_t Whole(std::string_view text) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}
}  // namespace

namespace notown {
// Cuts the text at newlines and each line at "#", and drops lines with another field count without
// notice. Empty fields count: with fields = 3, "7##x" is kept as "7", "" and "x", while "7#x" is
// dropped. The parts are copies, so the result does not depend on how long the text lives.
std::vector<std::vector<std::string>> Lines(std::string_view text, size_t fields) {
    std::vector<std::vector<std::string>> out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Without a further newline end is npos and this takes all that is left. The check at the
        // foot of the loop must then stop it, because end + 1 would wrap to 0 and the same line
        // would be read forever.
        std::string_view line = text.substr(0, end);
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            const size_t hash = line.find('#', start);
            parts.emplace_back(
                line.substr(start, hash == std::string_view::npos ? hash : hash - start));
            if (hash == std::string_view::npos) break;
            start = hash + 1;
        }
        // The exact count is what lets callers index the fields directly, up to f[3] for a
        // four-field line.
        if (parts.size() == fields) out.push_back(std::move(parts));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}
}  // namespace notown

// Elements that the row lacks are skipped. An icon of 0, which is also what Whole returns for
// unreadable text, leaves the texture as it was, whereas empty strings do overwrite the texts.
void GeneralNotOwnDescItem::FillData(int32_t icon, const std::string& typeText,
                                     const std::string& nameText, const std::string& descText) {
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kIcon) && icon != 0) Ext::SetTexture(*table, kIcon, icon);
    if (table->Exist(kType)) Ext::SetText(*table, kType, typeText);
    // Server text, shown as text.
    if (table->Exist(kName)) Ext::SetText(*table, kName, nameText);
    if (table->Exist(kDesc)) Ext::SetText(*table, kDesc, descText);
}

// Puts the screen in a neutral state before a record is drawn; _OnInit and ShowPanel later switch
// on what applies.
void QXGeneralNotOwnView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    auto table = RefData();
    if (!table) return;
    for (int32_t id = kFirstPanel; id <= kLastPanel; ++id)
        if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
    for (int32_t id : {kEmptyFrame, kFrame, kAwakenTab, kMedalTab})
        if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
    // The templates are only sources for copies, so they must not show up as rows themselves.
    for (int32_t id : {kRowTemplate, kAwakenTemplate})
        if (auto go = table->Exist(id) ? table->GetEngineElementSceneObject(id) : nullptr)
            go->SetActive(false);
}

// Draws nothing until card, record and table are all there. Both _OnInit and the card's load
// callback come here, so the picture is completed by whichever of card and record arrives last. A
// progress of 250 puts the bar at 0.25.
void QXGeneralNotOwnView::showCard() {
    auto table = RefData();
    const auto general = QXThriftData();
    if (!card || !general || !table) return;
    card->SetGeneral(general, false);
    // The progress counts thousandths.
    if (table->Exist(kSoulBar))
        Ext::SetSliderValue(*table, kSoulBar,
                            static_cast<float>(card->GeneralSoulProgress()) / 1000.f);
    const auto& soul = general->get_ItemResource();
    // Amount owned first, amount needed second: 12 in the bag and a Num of 50 fill the format with
    // 12 and 50, in that order.
    if (soul && soul->get_ItemDetail() && table->Exist(kSoulCount))
        Ext::SetText(*table, kSoulCount,
                     qx::Format(ConstDict::Instance().Get(kCurrentOfTotal),
                                PlayerBagMgr::Instance().GetItemNumByK2(
                                    soul->get_ItemDetail()->get_ItemId()),
                                soul->get_Num()));
}

void QXGeneralNotOwnView::_OnInit() {
    QXSceneViewer::_OnInit();
    auto table = RefData();
    const auto general = QXThriftData();
    if (!table) return;
    // One card for the screen: a later record redraws it, progress and count included.
    if (card) {
        showCard();
    } else if (!cardLoading_ && table->Exist(kCardMount)) {
        // Set before the request, so that another _OnInit during the load does not ask for a
        // second card, and so that a callback run at once would still find the flag to clear.
        cardLoading_ = true;
        engine::Ref<QXGeneralNotOwnView> self(this);
        Ext::InstantiatePoolUnit<QXGeneralHalfImageItem>(
            *table, kCardMount, kBigCard, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<QXGeneralHalfImageItem>)>(
                [self](engine::Ref<QXGeneralHalfImageItem> c) {
                    if (!c || !self) return;
                    self->cardLoading_ = false;
                    // Must be stored before showCard, which returns without a card. showCard reads
                    // the record afresh, so one that replaced the first during the load is the one
                    // drawn.
                    self->card = c;
                    c->SetMode(QXGeneralCard::BigCardNotOwnMode);
                    self->showCard();
                }));
    }
    // The card request above does not need a record; everything below does, so without one the
    // frame and tabs stay as they were.
    if (!general) return;
    if (table->Exist(kEmptyFrame)) Ext::SetVisiable(*table, kEmptyFrame, false);
    if (table->Exist(kFrame)) Ext::SetVisiable(*table, kFrame, true);
    const int32_t potential = GeneralMgr::Instance().GetAttributeI32(
        general->get_General_id(), static_cast<int32_t>(GeneralAttribute::potential));
    if (table->Exist(kMedalTab)) Ext::SetVisiable(*table, kMedalTab, false);
    // The comparison is strict: a potential of 8 shows the tab, 7 hides it.
    if (table->Exist(kAwakenTab))
        Ext::SetVisiable(*table, kAwakenTab, potential > kAwakenPotential);
    // Laid out again only now, after both tabs have their final visibility.
    if (table->Exist(kRelaid)) Ext::Reposition(*table, kRelaid, false, false);
    auto frame = table->Exist(kFrame) ? table->GetEngineElementSceneObject(kFrame) : nullptr;
    // A later record also brings the view back to the skill tab. While the frame is not active, no
    // tab is chosen.
    if (frame && frame->activeSelf()) OnSelectToggle(kSkillTab);
}

// Finds the Page component under the element and gives it the current record. A missing element,
// component or record makes this a no-op, so callers need no checks of their own.
template <class Page>
void QXGeneralNotOwnView::hand(int32_t element) {
    auto table = RefData();
    const auto general = QXThriftData();
    if (!table || !general || !table->Exist(element)) return;
    auto go = table->GetEngineElementSceneObject(element);
    if (auto page = go ? go->GetComponentInChildren<Page>(true) : engine::Ref<Page>())
        page->SetGeneral(general);
}

// Keys 1 to 3 switch between the three mounts, 300 to 305 show the panels 502 to 507 in the same
// order, and 400 and 401 switch between the fetter and find pages. Other keys only mark their
// toggle, if they have one.
void QXGeneralNotOwnView::OnFunction(int32_t keyCode) {
    auto table = RefData();
    if (!table) return;
    // A tab's key marks its tab however it came (a press, the opening, the sources' landing).
    if (auto tab = table->ProbeEngineElement<QXUIEventTrigger>(keyCode))
        if (auto toggle = tab->gameObject().GetComponent<widgets::Toggle>())
            toggle->Set(true, false);
    // Shows one element of a group and hides the rest. The group must contain the shown id, or
    // nothing of it stays visible.
    auto showOnly = [&](int32_t shown, std::initializer_list<int32_t> group) {
        for (int32_t id : group)
            if (table->Exist(id)) Ext::SetVisiable(*table, id, id == shown);
    };
    switch (keyCode) {
        case 1:
            showOnly(kSkillMount, {kSkillMount, kFetterMount, kFindMount});
            hand<QXGeneralSkillPageComp>(kSkillMount);
            return;
        case 2:
            showOnly(kFetterMount, {kSkillMount, kFetterMount, kFindMount});
            hand<QXGeneralFetterPageComp>(kFetterMount);
            return;
        case 3:
            showOnly(kFindMount, {kSkillMount, kFetterMount, kFindMount});
            hand<QXGeneralFindPageComp>(kFindMount);
            return;
        case kTabs:
            // The panel is shown first; the page in it is then left to the handlers of the find
            // sub-tab, so no record is handed over here.
            ShowPanel(kFirstPanel);
            OnSelectToggle(kFindSub);
            return;
        case kSkillTab: {
            ShowPanel(kFirstPanel + 1);
            auto go =
                table->Exist(kSkillPage) ? table->GetEngineElementSceneObject(kSkillPage) : nullptr;
            // The rows only show here: their buttons are the detail screen's.
            if (auto page = go ? go->GetComponentInChildren<QXGeneralSkillPageComp>(true)
                               : engine::Ref<QXGeneralSkillPageComp>())
                page->isShowItemButton = false;
            // Comes after isShowItemButton is cleared, so the flag is already in place when the
            // page receives the record.
            hand<QXGeneralSkillPageComp>(kSkillPage);
            return;
        }
        case kSoulTab:
            ShowPanel(kFirstPanel + 2);
            if (const auto& g = QXThriftData())
                buildList(kSoulList, _generalNotOwnDescs1, g->get_GeneralSoulText(), kSoul);
            return;
        case kOfficialTab:
            ShowPanel(kFirstPanel + 3);
            if (const auto& g = QXThriftData())
                buildList(kOfficialList, _generalNotOwnDescs2, g->get_GeneralOfficialText(),
                          kOfficial);
            return;
        case kAwakenTab:
            ShowPanel(kFirstPanel + 4);
            buildAwakening();
            return;
        case kMedalTab:
            ShowPanel(kFirstPanel + 5);
            if (const auto& g = QXThriftData())
                buildList(kMedalList, _generalNotOwnDescs3, g->get_GeneralmedalText(), kMedal);
            return;
        case kFetterSub:
            showOnly(kFetterPage, {kFetterPage, kFindPage});
            hand<QXGeneralFetterPageComp>(kFetterPage);
            return;
        case kFindSub:
            showOnly(kFindPage, {kFetterPage, kFindPage});
            hand<QXGeneralFindPageComp>(kFindPage);
            return;
        default:
            return;
    }
}

// Makes showId the only visible panel of the range; an id outside it hides them all. finish runs
// after the switch, and not at all when there is no table.
void QXGeneralNotOwnView::ShowPanel(int32_t showId, const std::function<void()>& finish) {
    auto table = RefData();
    if (!table) return;
    for (int32_t id = kFirstPanel; id <= kLastPanel; ++id)
        if (table->Exist(id)) Ext::SetVisiable(*table, id, id == showId);
    if (finish) finish();
}

// Does from code what a press on the tab would do. Without a trigger at that id neither the toggle
// nor a handler is touched.
void QXGeneralNotOwnView::OnSelectToggle(int32_t toggleId) {
    auto table = RefData();
    auto trigger = table ? table->ProbeEngineElement<QXUIEventTrigger>(toggleId)
                         : engine::Ref<QXUIEventTrigger>();
    if (!trigger) return;
    // Selected without telling the toggle's listeners; the handlers run as for a press.
    if (auto toggle = trigger->gameObject().GetComponent<widgets::Toggle>())
        toggle->Set(true, false);
    trigger->HandleTriggers();
}

// Turns one record text into rows of the given list. Rows that are already there end the call, so
// coming back to a tab does not build them again.
void QXGeneralNotOwnView::buildList(int32_t list,
                                    std::vector<engine::Ref<GeneralNotOwnDescItem>>& rows,
                                    const std::optional<std::string>& text, int32_t kind) {
    auto table = RefData();
    if (!table || !table->Exist(list) || !rows.empty()) return;
    _descDatas.clear();
    const std::string source = text.value_or("");
    const std::string soulType = ConstDict::Instance().Get(kSoulType);
    // Soul lines read icon, type flag, name, description; the others read icon, name, description.
    // "12#1#Ann#Text" therefore becomes icon 12, the soul type text, name "Ann" and description
    // "Text"; any flag other than 1 leaves the type empty. DescData holds the description before
    // the name, hence the swapped indices.
    for (const auto& f : notown::Lines(source, kind == kSoul ? 4 : 3)) {
        if (kind == kSoul)
            _descDatas.push_back({f[0], f[3], Whole(f[1]) == 1 ? soulType : "", f[2]});
        else
            _descDatas.push_back({f[0], f[2], "", f[1]});
    }
    engine::Ref<QXGeneralNotOwnView> self(this);
    Ext::UpdateListRef<GeneralNotOwnDescItem, DescData>(
        *this, list, kRowTemplate, rows, _descDatas,
        [](engine::Ref<GeneralNotOwnDescItem> row, const DescData& d) {
            if (row) row->FillData(Whole(d.IconId), d.TypeText, d.NameText, d.DescText);
        },
        Ext::OnFinish([self, list] {
            if (auto t = self ? self->RefData() : engine::Ref<IQXRefData>())
                Ext::Reposition(*t, list, true, true);
        }));
}

// Builds the awakening rows by copying a template directly, without a row component. Children
// already in the container mean an earlier visit built them, and the call ends.
void QXGeneralNotOwnView::buildAwakening() {
    auto table = RefData();
    const auto& general = QXThriftData();
    if (!table || !general || !table->Exist(kAwakenRows) || !table->Exist(kAwakenTemplate)) return;
    auto container = table->GetEngineElementSceneObject(kAwakenRows);
    auto templ = table->GetEngineElementSceneObject(kAwakenTemplate);
    if (!container || !templ || container->transform().childCount() > 0) return;
    _descDatas.clear();
    const auto& text = general->get_GeneralAwakenText();
    if (!text || text->empty()) return;
    // Two fields per line: a sprite name, kept as text and not turned into a number, and the
    // description.
    for (const auto& f : notown::Lines(*text, 2)) _descDatas.push_back({f[0], f[1], "", ""});
    for (const auto& d : _descDatas) {
        auto row = engine::Instantiate(templ, &container->transform());
        // _OnAwake switched the template off, so each copy is switched on here.
        row->SetActive(true);
        if (auto sprite = row->GetComponentInChildren<widgets::Sprite>(true))
            sprite->set_spriteName(d.IconId);
        if (auto label = row->GetComponentInChildren<widgets::Label>(true))
            label->set_text(d.DescText);
    }
    Ext::Reposition(*table, kAwakenRows, false, true);
}

// Handlers are found under these strings, so renaming a C++ method does not change the name it is
// registered by.
void RegisterNotOwnView() {
    engine::ComponentTypes::RegisterOnce<QXGeneralNotOwnView>("QXGeneralNotOwnView");
    engine::ComponentTypes::RegisterOnce<GeneralNotOwnDescItem>("GeneralNotOwnDescItem");
    QXTriggerDelegate::Register<QXGeneralNotOwnView>("OnFunction",
                                                     &QXGeneralNotOwnView::OnFunction);
    QXTriggerDelegate::Register<QXGeneralNotOwnView>("OnClose", &QXGeneralNotOwnView::OnClose);
}

}  // namespace qx::features::generals
