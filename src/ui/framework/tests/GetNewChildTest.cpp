// The child-naming dialog over a template built in code: the cost cell from the template's
// configuration and the bag, drawn names from a fake name table, the rename request seen by a
// request monitor, and the general store's name report.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/QX8_ChildrenRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/GetNewChild.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

struct SentChildren : IMonitor {
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenRequest>(rw.request);
        sent.push_back(
            std::to_string(rw.requestType) + ":" +
            (r ? std::to_string(r->get_ReqType()) + "," + std::to_string(r->get_Children_id()) +
                     "," + std::to_string(r->get_General_id()) + "," +
                     std::to_string(r->get_Index()) + "," + r->get_ChildrenName().value_or("<none>")
               : "?"));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

struct Names final : IRandomNames {
    // One answer per call, the last one repeated.
    std::vector<RandomNameColumns> answers;
    // Holds the row range of each call as "first+count", so the template's rows 5 and 4 read
    // "5+4".
    std::vector<std::string> asked;
    RandomNameColumns GetNames(int32_t first, int32_t count) override {
        asked.push_back(std::to_string(first) + "+" + std::to_string(count));
        if (answers.empty()) return {};
        // The call has already been added to asked, so its size is at least 1 and the index starts
        // at 0. With two answers, calls 1, 2 and 3 take indexes 0, 1 and 1.
        return answers[std::min(asked.size(), answers.size()) - 1];
    }
};

// Sends text values, which the shared fake does not.
struct NameReports final : testing::FakeGeneralState {
    std::vector<IGeneralUpdateListener*> heard;
    void Regist(IGeneralUpdateListener* l, bool) override { heard.push_back(l); }
    void Unregist(IGeneralUpdateListener* l) override {
        heard.erase(std::remove(heard.begin(), heard.end(), l), heard.end());
    }
    // Sends a text attribute for general 77, the id that Open gives its child.
    void Report(int32_t attribute, std::string value) {
        // Loops over a copy, because a listener may unregister while it is being told, as the
        // dialog does on its name. Erasing from the list being looped over would invalidate the
        // iterators.
        auto copy = heard;
        for (auto* l : copy)
            l->UpdateGeneralAttribute(value, std::string(), 77, attribute,
                                      AttributeValueType::String);
    }
};

struct GetNewChildTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    std::shared_ptr<SentChildren> sent = std::make_shared<SentChildren>();
    std::shared_ptr<Names> names = std::make_shared<Names>();
    std::shared_ptr<NameReports> reports = std::make_shared<NameReports>();
    testing::StateFakes state;
    TipTemplate tip;
    Ref<ItemData6> cell;
    Ref<engine::Behaviour> drawing;

    // Fills the template before a view is woken on it. The cost is 2 of item 4100 with icon 880
    // while the bag holds 3, so the number owned and the number needed cannot be mistaken for each
    // other. Names are drawn from 4 rows starting at row 5.
    void SetUp() override {
        QXLoader::Loader() = loader;
        Constants().Use();
        NetMgr::Instance().Regist(sent);
        QXServices::Instance().Regist<IRandomNames>(names);
        QXServices::Instance().Regist<IUIGeneralState>(reports);
        state.bag->Set(4100, 3);
        tip.Child(GetNewChildDialog::kInput)->AddComponent<widgets::Input>();
        auto cellGo = tip.Child(GetNewChildDialog::kCostCell);
        cellGo->AddComponent<QXRefData>();
        cell = cellGo->AddComponent<ItemData6>();
        drawing = tip.Child(GetNewChildDialog::kDrawAnimation)->AddComponent<widgets::Widget>();
        // Starts switched off, so that finding it enabled later proves that the draw switched it
        // on.
        drawing->set_enabled(false);
        tip.table->SetValue(GetNewChildDialog::kCostItem, int32_t{4100});
        tip.table->SetValue(GetNewChildDialog::kCostCount, int32_t{2});
        tip.table->SetValue(GetNewChildDialog::kCostIcon, int32_t{880});
        tip.table->SetValue(GetNewChildDialog::kFirstNameRow, int32_t{5});
        tip.table->SetValue(GetNewChildDialog::kNameRowCount, int32_t{4});
    }
    void TearDown() override {
        QXServices::Instance().Regist<IRandomNames>(nullptr);
        NetMgr::Instance().Unregist(sent);
        QXLoader::Loader().reset();
    }
    // Wakes the dialog on the prepared template and then hands it the child, number 77 named Bran.
    // Tests that need other answers from the name table set them before pressing the draw button.
    Ref<GetNewChildDialog> Open() {
        auto child = std::make_shared<msg::QX8_GeneralResponse>();
        child->set_General_id(77);
        child->set_Name("Bran");
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = GetNewChildDialog::ComponentId;
        item->data = child;
        auto view = tip.Wake<GetNewChildDialog>();
        view->SetData(item);
        return view;
    }
    std::string Input() { return Ext::GetInputValue(*tip.table, GetNewChildDialog::kInput); }
};

// The owned number 3 comes from the bag; the item, its icon and the needed number 2 come from the
// template. Opening also registers exactly one listener for reports.
TEST_F(GetNewChildTest, OpeningShowsTheNameAndTheCostFromTheTemplateAndTheBag) {
    auto view = Open();
    EXPECT_EQ(Input(), "Bran");
    EXPECT_EQ(cell->ItemId(), 4100);
    EXPECT_EQ(cell->ItemIcon(), 880);
    EXPECT_EQ(cell->ItemNum(), 3);
    EXPECT_EQ(cell->ItemNumReq(), 2);
    EXPECT_EQ(reports->heard.size(), 1u);
}

TEST_F(GetNewChildTest, ConfirmSendsTheTypedName) {
    auto view = Open();
    Ext::SetInputValue(*tip.table, GetNewChildDialog::kInput, "Arya");
    view->OnFunction(1);
    // The name is the one typed, not the record's, and 77 travels as the child id, with the
    // general id and the index at 0.
    EXPECT_EQ(sent->sent, std::vector<std::string>{"232:6,77,0,0,Arya"});
}

TEST_F(GetNewChildTest, AnEmptiedInputGetsTheRecordsNameBackOnSubmit) {
    auto view = Open();
    // One dialog takes both inputs in turn: an empty text becomes "Bran" again, while "Rob" stays
    // as typed.
    for (const std::string typed : {"", "Rob"}) {
        Ext::SetInputValue(*tip.table, GetNewChildDialog::kInput, typed);
        view->OnSubmit();
        EXPECT_EQ(Input(), typed.empty() ? "Bran" : typed);
    }
}

// The animation runs while the draw waits; the later of two presses decides the input; an
// empty column gives an empty part.
TEST_F(GetNewChildTest, ARandomNameJoinsOnePartOfEachColumnAfterTheAnimation) {
    // Columns of at most one entry leave chance no choice. The first answer joins "Al", nothing
    // and "do" to "Aldo", the second "Ed", "mu" and "re" to "Edmure".
    names->answers = {{{"Al"}, {}, {"do"}}, {{"Ed"}, {"mu"}, {"re"}}};
    auto view = Open();
    view->OnFunction(2);
    EXPECT_TRUE(drawing->enabled());
    // The presses come at 0 and 0.2 s and the checks at 0.2, 0.35 and 0.55 s. Each press waits out
    // its own delay: the first name arrives after 0.2 s but by 0.35 s, the second after that but
    // by 0.55 s.
    Seconds(0.2);
    EXPECT_EQ(Input(), "Bran");
    view->OnFunction(2);
    Seconds(0.15);
    // The first draw to finish switches the animation off, although the second is still waiting.
    EXPECT_FALSE(drawing->enabled());
    EXPECT_EQ(Input(), "Aldo");
    Seconds(0.2);
    EXPECT_EQ(Input(), "Edmure");
    EXPECT_EQ(names->asked, (std::vector<std::string>{"5+4", "5+4"}));
}

// With 50 entries in each of three columns there are 125000 names, so two equal draws hardly come
// from luck. The single answer is repeated for the second run, which therefore draws from the same
// columns.
TEST_F(GetNewChildTest, TheSameSeedDrawsTheSameNameFromLongColumns) {
    std::vector<std::string> first, second, third;
    for (int i = 0; i < 50; ++i) {
        first.push_back("a" + std::to_string(i));
        second.push_back("b" + std::to_string(i));
        third.push_back("c" + std::to_string(i));
    }
    names->answers = {{first, second, third}};
    auto view = Open();
    std::vector<std::string> drawn;
    for (int run = 0; run < 2; ++run) {
        // The generator is seeded again before each press; without that the second run would carry
        // on from where the first one left it.
        engine::Random::InitState(1234);
        view->OnFunction(2);
        Seconds(0.5);
        drawn.push_back(Input());
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // The entries start with the letter of their column, so an 'a' in front shows that the first
    // column leads the name.
    EXPECT_EQ(drawn[0].front(), 'a');
}

TEST_F(GetNewChildTest, OnlyANameReportTakesTheNameAndEndsListening) {
    auto view = Open();
    // A text report for the neighbouring attribute must change nothing and must leave the dialog
    // registered, so that the real name report can still reach it.
    reports->Report(GetNewChildDialog::kNameAttribute + 1, "Other");
    EXPECT_EQ(view->OldName(), "Bran");
    EXPECT_EQ(reports->heard.size(), 1u);
    reports->Report(GetNewChildDialog::kNameAttribute, "Sansa");
    EXPECT_EQ(view->OldName(), "Sansa");
    EXPECT_TRUE(reports->heard.empty());
}

TEST_F(GetNewChildTest, ADestroyedDialogStopsListening) {
    auto view = Open();
    // The fake keeps plain pointers to its listeners, so a dialog that stayed in the list after
    // its destruction would leave a dangling pointer for the next report.
    engine::DestroyImmediate(view);
    EXPECT_TRUE(reports->heard.empty());
}

// The description panel sits under the dialog in front of it and describes the cost cell.
TEST_F(GetNewChildTest, TheCostItemsDetailsLoadUnderTheDialog) {
    Ref<GameObject> panel;
    // The loader builds the panel when it is asked for, and the factory keeps a reference to it
    // for the checks below.
    loader->templates[GetNewChildDialog::kDescriptionPanel] = [&] {
        panel = GameObject::Create("Panel");
        // Starts at depth 0, so that a depth of kPanelZ afterwards must have been set by the
        // dialog.
        panel->transform().set_localPosition({3, 4, 0});
        return panel;
    };
    auto view = Open();
    // Function 10 opens the details, beside 1 for confirming and 2 for drawing a name.
    view->OnFunction(10);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform().parent(), &view->transform());
    EXPECT_EQ(panel->transform().localPosition().z, GetNewChildDialog::kPanelZ);
    EXPECT_EQ(loader->Count(GetNewChildDialog::kDescriptionPanel, QXLResType::TemplateUIComponent),
              1);
}

}  // namespace
}  // namespace qx
