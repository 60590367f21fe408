/*
 * Checks the resource description records and the manager that looks rows up by id. The record
 * tests compare hand-built wire bytes with what the records read and write, so a changed field id,
 * type or required flag shows up as a byte or error mismatch. The manager test goes the other way
 * round: it serialises a list, registers it as the table service, and expects the manager to find
 * its rows through that service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "thrift/Protocol.h"
#include "update/ResourceDescManager.h"
#include "update/tests/RecordTestSupport.h"
#include "updaterecords/QXResItem.h"
#include "updaterecords/QXResItemList.h"

namespace qx::updatetest {
namespace {

using com::tolvo::messages::QXResItem;
using com::tolvo::messages::QXResItemList;
using com::tolvo::messages::ResourseDes;
using com::tolvo::messages::ResourseDesList;

TEST(ResourceDescRecordTest, ReadingChecksRequiredFieldsAndSkipsMistypedOnes) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // empty: the read succeeds
    } cases[] = {
        {"no resId", StrField(2, "Sword") + kStop, "required field ResId not set"},
        {"idName as i32", I32Field(1, 9) + I32Field(2, 5) + kStop, ""},
        {"unknown id", I32Field(1, 9) + StrField(7, "x") + kStop, ""},
    };
    // ErrorOf turns only protocol exceptions into text; any other exception escapes and fails the
    // whole test.
    for (const auto& c : cases) {
        ResourseDes row;
        std::string error = ErrorOf(c.bytes, row);
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        } else {
            EXPECT_EQ(error, "<no error>") << c.what;
            EXPECT_EQ(row.get_ResId(), 9) << c.what;
            // In the mistyped case field 2 arrives as an i32 holding 5. The reader has to consume
            // those four bytes and still reach the stop byte, leaving the field unset.
            EXPECT_FALSE(row.__isset.idName) << c.what;
            EXPECT_FALSE(row.__isset.description) << c.what;
        }
    }
    for (thrift::Record* list :
         std::initializer_list<thrift::Record*>{new ResourseDesList, new QXResItemList}) {
        // Both lists are allocated before the loop starts, and each is owned only from its own
        // pass on, so leaving the loop early would leak the later one.
        std::unique_ptr<thrift::Record> owned(list);
        EXPECT_NE(ErrorOf(kStop, *list).find("required field Items not set"), std::string::npos);
        EXPECT_THROW(thrift::Serialize(*list), apache::thrift::protocol::TProtocolException);
    }
}

TEST(ResourceDescRecordTest, OptionalFieldsTravelOnlyOnceSet) {
    ResourseDes row(12);
    // Eight bytes: 08 00 01 for the header, 00 00 00 0C for the value 12, then the stop byte.
    EXPECT_EQ(thrift::Serialize(row), I32Field(1, 12) + kStop);
    row.set_Description("A blade");
    EXPECT_EQ(thrift::Serialize(row), I32Field(1, 12) + StrField(3, "A blade") + kStop);

    QXResItem file;
    file.set_Hash("ab12");
    EXPECT_EQ(thrift::Serialize(file), StrField(3, "ab12") + kStop);
}

TEST(ResourceDescRecordTest, ARepeatedMapKeyKeepsTheLaterItem) {
    // map<string, QXResItem> with two entries under "a".
    std::string bytes = Header('\x0d', 1) + std::string{'\x0b', '\x0c'} + Be32(2) + Str("a") +
                        StrField(1, "first") + kStop + Str("a") + StrField(1, "second") + kStop +
                        kStop;
    // The map announces two entries, yet one remains, so the announced count can't be taken as the
    // final size.
    QXResItemList list;
    ASSERT_EQ(ErrorOf(bytes, list), "<no error>");
    ASSERT_TRUE(list.get_Items());
    ASSERT_EQ(list.get_Items()->size(), 1u);
    EXPECT_EQ(list.get_Items()->at("a")->get_Name(), "second");
}

TEST(ResourceDescRecordTest, TextForms) {
    ResourseDes row(12);
    row.set_IdName("Sword");
    QXResItem hashOnly;
    hashOnly.set_Hash("ab12");
    QXResItem full;
    full.set_Name("ui.ab");
    full.set_FileType("bundle");
    full.set_Hash("ff");
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {ResourseDes(3).ToString(), "ResourseDes(ResId: 3)"},
        {row.ToString(), "ResourseDes(ResId: 12, IdName: Sword)"},
        {hashOnly.ToString(), "QXResItem(Hash: ab12)"},
        {full.ToString(), "QXResItem(Name: ui.ab, FileType: bundle, Hash: ff)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
    // rfind with position 0 matches only at the start, so the text after the prefix is left
    // unchecked.
    EXPECT_EQ(ResourseDesList(std::make_shared<std::vector<std::shared_ptr<ResourseDes>>>())
                  .ToString()
                  .rfind("ResourseDesList(Items: ", 0),
              0u);
}

TEST(ResourseDesManagerTest, RowsAreFoundByTheirResourceId) {
    auto items = std::make_shared<std::vector<std::shared_ptr<ResourseDes>>>();
    for (int id : {501, 502}) {
        auto row = std::make_shared<ResourseDes>(id);
        row->set_Description("row " + std::to_string(id));
        items->push_back(row);
    }
    // The rows are serialised here, so they must be complete by now. The service answers null for
    // any other table name.
    ServeOneTable("ResourseDesList", ResourseDesList(items));

    auto& mgr = ResourseDesManager::Instance();
    auto second = mgr.GetItemByIconId(502);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_Description(), "row 502");
    // An id without a row gives an empty result, not the nearest row.
    EXPECT_FALSE(mgr.GetItemByIconId(503));
}

}  // namespace
}  // namespace qx::updatetest
