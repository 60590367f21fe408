/*
 * Fills the detail screen of one child. Init binds the tabs on first use, draws the header and
 * sets off the first tab; ButtonClick then shows one page and fills it when it is first needed. A
 * tab and its page are paired by element id, the page lying kPageOffset higher. Both the card
 * callback and the pages read current_, so it has to be set before either runs.
 */
#include "features/heirs/children/ChildDetailView.h"

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/ChildView.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// A type with no entry gives an empty label.
std::string SkillTypeName(int32_t type) {
    const auto* s = ConstDict::Instance().GetStringDictValue(ChildDetailInfoView::kTypeNames, type);
    return s ? *s : std::string();
}
}  // namespace

void ChildDescItem::FillData(int32_t icon, const std::string& type, const std::string& name,
                             const std::string& desc) {
    auto t = RefData();
    if (!t) return;
    // Icon 0 means no icon: the element is hidden and no texture is requested.
    Ext::SetVisiable(*t, kIcon, icon != 0);
    if (icon != 0) Ext::SetTexture(*t, kIcon, icon);
    Ext::SetText(*t, kType, type);
    Ext::SetText(*t, kName, name);
    Ext::SetText(*t, kDesc, desc);
}

void ChildDetailInfoView::BindButton() {
    auto t = RefData();
    // The tabs are bound once; later calls of Init find them in place and keep the handlers.
    if (!t || !tabs_.empty()) return;
    for (int32_t i = kFirstTab; i <= kLastTab; ++i) {
        auto tab = t->GetEngineElement<UINavigationItem>(i, false);
        // Tabs must be numbered without gaps, because the search ends at the first missing id. Tab
        // 100 goes with page 200, tab 101 with page 201.
        if (!tab) break;
        tab->Index = i;
        Ref<ChildDetailInfoView> self(this);
        tab->OnItemClick = Callback<void(UINavigationItem&)>(Token(), [self](UINavigationItem& b) {
            if (self) self->ButtonClick(b.Index);
        });
        tabs_.push_back(tab);
        btnMapp[i] = t->GetEngineElement<ChildDetailPage>(i + kPageOffset, false);
    }
}

void ChildDetailInfoView::Init(const GeneralRecordPtr& child) {
    BindButton();
    current_ = child;
    auto t = RefData();
    if (!t || !child) return;
    // The header has an element table of its own, so its ids don't collide with those of the
    // screen.
    if (auto header = t->GetEngineElement<ChildDetailPage>(kHeader, false))
        if (auto h = header->RefData()) {
            Ref<ChildDetailInfoView> self(this);
            PlaceChildCard(*h, kCard, *this, [self](Ref<QXGeneralCard> card) {
                if (!self || !card) return;
                self->card_ = card;
                // Takes the child from current_ when the card arrives, so a child set in the
                // meantime is the one shown.
                card->SetGeneral(self->current_, false);
            });
            // Only the first skill belongs to the header; the second page lists the others.
            if (const auto& skills = child->get_ListResponse();
                skills && !skills->empty() && skills->front()) {
                Ext::SetText(*h, kSkillDesc, skills->front()->get_Desc().value_or(""));
                Ext::SetTexture(*h, kSkillIcon, skills->front()->get_Skill_icon());
            }
            Ext::SetText(*h, kPower, std::to_string(child->get_General_fighting_capacity_long()));
            // Escaped so that markup characters in a name appear as text and don't change the
            // label's look.
            Ext::SetText(*h, kName, widgets::EscapeMarkup(child->get_Name().value_or("")));
        }
    for (const auto& tab : tabs_)
        if (tab && tab->Index == kFirstTab) {
            // Toggled on as a tap would: its click runs ButtonClick.
            tab->OnSelectionToggle();
            // If the trigger reports that nothing ran, the page is filled directly, so the screen
            // doesn't open with an empty first page.
            if (!tab->Trigger()) ButtonClick(kFirstTab);
        }
}

void ChildDetailInfoView::ButtonClick(int32_t index) {
    for (auto& [i, page] : btnMapp)
        if (page) page->gameObject().SetActive(i == index);
    // Tested with contains first, because the bare index operator would add an empty entry for an
    // unknown tab.
    auto page = btnMapp.contains(index) ? btnMapp[index] : Ref<ChildDetailPage>{};
    if (!page || !current_) return;
    auto t = page->RefData();
    if (!t) return;
    const auto& c = *current_;
    // Shared by the skill and soul pages, which differ only in how the type text becomes a label.
    // An icon id that isn't a number becomes 0, and FillData then hides the icon.
    auto bindRows = [&page](std::vector<Ref<ChildDescItem>>& rows,
                            const std::vector<DescData>& data, auto typeOf) {
        Ext::UpdateListRef<ChildDescItem, DescData>(
            *page, kRows, kRowTemplate, rows, data,
            [&typeOf](Ref<ChildDescItem> row, const DescData& d) {
                row->FillData(ParseDecimal(d.IconId).value_or(0), typeOf(d.TypeText), d.NameText,
                              d.DescText);
            },
            nullptr, nullptr, true);
    };
    if (index == kFirstTab) {
        ShowChildFacts(*t, c, kLevel, kClan, kCategory, kCategorySprite);
        if (c.get_AttributeList())
            BindAttributeRows(*page, kRows, kRowTemplate, labelItems, *c.get_AttributeList());
    } else if (index == kFirstTab + 1) {
        // Rows already present mean the page was filled before. With fewer than two skills there
        // is nothing beyond the header's skill to list.
        if (!_generalNotOwnDescs1.empty() || !c.get_ListResponse() ||
            c.get_ListResponse()->size() < 2)
            return;
        _descDatas.clear();
        // Starts at 1 to pass over the header's skill: three skills give two rows.
        for (size_t k = 1; k < c.get_ListResponse()->size(); ++k) {
            const auto& s = (*c.get_ListResponse())[k];
            if (!s) continue;
            // The order here is icon, description, type, name, unlike FillData's. Numbers are
            // stored as text because the soul lines use the same structure.
            _descDatas.push_back({std::to_string(s->get_Skill_icon()), s->get_Desc().value_or(""),
                                  std::to_string(s->get_Skill_type()),
                                  s->get_Skill_name().value_or("")});
        }
        bindRows(_generalNotOwnDescs1, _descDatas, [](const std::string& type) {
            const auto v = ParseDecimal(type);
            return v ? SkillTypeName(*v) : std::string();
        });
    } else if (index == kFirstTab + 2) {
        if (!_generalNotOwnDescs2.empty()) return;
        _descDatas = ParseSoulText(c.get_GeneralSoulText().value_or(""));
        // Type 1 gets the constant label; other values, and text that isn't a number, leave it
        // blank.
        bindRows(_generalNotOwnDescs2, _descDatas, [](const std::string& type) {
            return ParseDecimal(type) == 1 ? ConstDict::Instance().Get(kSoulType) : std::string();
        });
    }
}

void RegisterChildDetail() {
    engine::ComponentTypes::RegisterOnce<ChildDetailInfoView>("ChildDetailInfoView");
    engine::ComponentTypes::RegisterOnce<ChildDescItem>("ChildDescItem");
    engine::ComponentTypes::RegisterOnce<ChildDetailPage>("ChildDetailPage");
    QXTriggerDelegate::Register<ChildDetailInfoView>("OnClose", &ChildDetailInfoView::OnClose);
}

}  // namespace qx::features::heirs
