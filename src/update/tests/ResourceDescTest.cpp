#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/IThriftDataLoad.h"
#include "framework/QXServices.h"
#include "thrift/Protocol.h"
#include "update/ResourceDescManager.h"
#include "updaterecords/QXResItem.h"
#include "updaterecords/QXResItemList.h"

namespace qx {
namespace {

using com::tolvo::messages::QXResItem;
using com::tolvo::messages::QXResItemList;
using com::tolvo::messages::ResourseDes;
using com::tolvo::messages::ResourseDesList;

// Binary-protocol pieces, written by hand so that the reader meets what the wire may carry.
std::string Header(char type, int16_t id) {
    return {type, static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)};
}
std::string Be32(int32_t v) {
    std::string s;
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
std::string I32Field(int16_t id, int32_t v) { return Header('\x08', id) + Be32(v); }
std::string Str(const std::string& text) { return Be32(static_cast<int32_t>(text.size())) + text; }
std::string StrField(int16_t id, const std::string& text) { return Header('\x0b', id) + Str(text); }
const std::string kStop(1, '\0');

std::string ErrorOf(const std::string& bytes, thrift::Record& into) {
    try {
        thrift::Deserialize(into, bytes.data(), bytes.size());
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        return e.what();
    }
    return "<no error>";
}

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
    for (const auto& c : cases) {
        ResourseDes row;
        std::string error = ErrorOf(c.bytes, row);
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        } else {
            EXPECT_EQ(error, "<no error>") << c.what;
            EXPECT_EQ(row.get_ResId(), 9) << c.what;
            EXPECT_FALSE(row.__isset.idName) << c.what;
            EXPECT_FALSE(row.__isset.description) << c.what;
        }
    }
    for (thrift::Record* list :
         std::initializer_list<thrift::Record*>{new ResourseDesList, new QXResItemList}) {
        std::unique_ptr<thrift::Record> owned(list);
        EXPECT_NE(ErrorOf(kStop, *list).find("required field Items not set"), std::string::npos);
        EXPECT_THROW(thrift::Serialize(*list), apache::thrift::protocol::TProtocolException);
    }
}

TEST(ResourceDescRecordTest, OptionalFieldsTravelOnlyOnceSet) {
    ResourseDes row(12);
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
        {ResourseDes(3).ToString(), "ResourseDes(, ResId: 3)"},
        {row.ToString(), "ResourseDes(, ResId: 12, IdName: Sword)"},
        {hashOnly.ToString(), "QXResItem(Hash: ab12)"},
        {full.ToString(), "QXResItem(Name: ui.ab, FileType: bundle, Hash: ff)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(ResourseDesList(std::make_shared<std::vector<std::shared_ptr<ResourseDes>>>())
                  .ToString()
                  .rfind("ResourseDesList(, Items: ", 0),
              0u);
}

// The table service over one root record kept in memory, written and read in the binary protocol.
struct OneTable : IThriftDataLoad {
    std::string name;
    std::string bytes;
    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& table,
                                                     const thrift::RecordInfo& type) override {
        if (table != name) return nullptr;
        auto root = type.create();
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        return root;
    }
    void OnLoadThrfitDataAsync(const std::string& table, const thrift::RecordInfo& type,
                               Completion done) override {
        done(OnLoadThrfitData(table, type));
    }
};

TEST(ResourseDesManagerTest, RowsAreFoundByTheirResourceId) {
    auto table = std::make_shared<OneTable>();
    table->name = "ResourseDesList";
    auto items = std::make_shared<std::vector<std::shared_ptr<ResourseDes>>>();
    for (int id : {501, 502}) {
        auto row = std::make_shared<ResourseDes>(id);
        row->set_Description("row " + std::to_string(id));
        items->push_back(row);
    }
    table->bytes = thrift::Serialize(ResourseDesList(items));
    QXServices::Instance().Regist<IThriftDataLoad>(table);

    auto& mgr = ResourseDesManager::Instance();
    auto second = mgr.GetItemByIconId(502);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_Description(), "row 502");
    EXPECT_FALSE(mgr.GetItemByIconId(503));
}

}  // namespace
}  // namespace qx
