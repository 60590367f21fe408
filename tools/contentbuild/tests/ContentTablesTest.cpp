/*
 * Hands table, index and manifest texts straight to the content builder's readers and checks
 * either the records they build or the message they refuse with. The tables are JSON strings under
 * made-up file names, and those names matter only because the messages begin with them. ReadTable
 * and MakeIndex return a pointer to a general record, so each good result is cast to its own class
 * before its fields are read. The tests share no state: every such call gets a new set of classes
 * from Classes(), so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "netrecords/ConnectMonitorItem.h"
#include "netrecords/ConnectMonitorItemList.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "netrecords/QXURLItemList.h"
#include "tables/ConstStringDict.h"
#include "tools/contentbuild/ContentTables.h"
#include "tools/contentbuild/tests/ContentTestSupport.h"

namespace qx::contentbuild {
namespace {

namespace msg = com::tolvo::messages;

// A URL table row, with `extra` spliced into its members.
std::string URLTable(const std::string& extra = "", const std::string& rows2 = "") {
    // `extra` lands inside row 1, after appInfo, and `rows2` after that row's closing brace, so
    // either one has to begin with its own comma. With both empty the table is valid, which leaves
    // whatever a case splices in as its one fault.
    return R"({"root": "QXURLItemList", "fields": {"defaultId": 200}, "rows": [
      {"id": 200, "login": {"url": "{0}", "address": [{"ip": "127.0.0.1", "port": 41700}]},
       "appInfo": {"url": "http://{0}/appInfo"})" +
           extra + "}" + rows2 + "]}";
}

TEST(ContentTablesTest, AGoodTableBuildsItsRootRecord) {
    auto root = ReadTable("QXURLItemList.json", URLTable(), Classes());
    // The cast gives null when the root built some other class, and the ASSERT then ends the test
    // before the pointer is used.
    auto table = std::dynamic_pointer_cast<msg::QXURLItemList>(root);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->get_DefaultId(), 200);
    ASSERT_EQ(table->get_Items()->size(), 1u);
    // These items are a map keyed by the row's id, here 200. The ConnectMonitorItemList below
    // keeps its items by position instead: at(1) there is the second row, the one with id 2 and
    // handleType -1.
    const auto& set = table->get_Items()->find(200)->second;
    EXPECT_EQ(set->get_Id(), 200);
    EXPECT_EQ(set->get_Login()->get_Address()->at(0)->get_Port(), 41700);
    // An optional field the row leaves out keeps its __isset flag false, so it can be told from
    // one that was given.
    EXPECT_FALSE(set->__isset.md5Info);

    auto monitors = std::dynamic_pointer_cast<msg::ConnectMonitorItemList>(
        ReadTable("m.json",
                  R"({"root": "ConnectMonitorItemList", "rows": [
          {"id": 1, "request": {"protocolType": 5}, "responses": [{"protocolType": 4}], "handleType": 1},
          {"id": 2, "request": {"protocolType": 6}, "responses": [], "handleType": -1, "lockCam": true}]})",
                  Classes()));
    ASSERT_TRUE(monitors);
    ASSERT_EQ(monitors->get_Items()->size(), 2u);
    EXPECT_EQ(monitors->get_Items()->at(1)->get_HandleType(), -1);
    EXPECT_TRUE(monitors->get_Items()->at(1)->get_LockCam());

    // This root has no rows; the whole record comes from "fields". JSON keys are texts, so the
    // integer keys of the maps are parsed from them, sign included: "320" becomes 320 and "-4"
    // becomes -4.
    auto dict = std::dynamic_pointer_cast<msg::ConstStringDict>(ReadTable(
        "d.json",
        R"({"root": "ConstStringDict", "fields": {"version": "1", "i32DDicts": {"320": {"1": 1}},
            "strLDicts": {"-4": ["a", "b"]}}})",
        Classes()));
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->get_I32DDicts()->find(320)->second->find(1)->second, 1);
    EXPECT_EQ(dict->get_StrLDicts()->find(-4)->second->size(), 2u);
}

TEST(ContentTablesTest, FaultsStopWithTheFileTheRowAndWhat) {
    // Each pair is a source and the start of its message. Rows count from 1 and list positions
    // from 0, so the first address of the first row reads "row 1: md5Info.address[0]".
    const std::pair<std::string, std::string> cases[] = {
        {URLTable(R"(, "logni": {"url": "x"})"),
         "t.json: row 1: unknown field 'logni' of QXURLItem (its fields: id, appInfo, login"},
        {URLTable(R"(, "md5Info": {"url": 5})"),
         "t.json: row 1: md5Info.url: expected string, found an integer"},
        {URLTable(R"(, "md5Info": {"url": "x", "address": [{"ip": "h", "port": "80"}]})"),
         "t.json: row 1: md5Info.address[0].port: expected i32, found a text"},
        {URLTable(R"(, "md5Info": {"url": "x", "areaId": 1.5})"),
         "t.json: row 1: md5Info.areaId: expected i32, found a fraction"},
        {URLTable(R"(, "md5Info": {"url": "x", "areaId": 3000000000})"),
         "t.json: row 1: md5Info.areaId: the value 3000000000 is out of range for i32"},
        {URLTable(R"(, "md5Info": null)"), "t.json: row 1: md5Info: null is not QXURL"},
        {URLTable(R"(, "md5Info": {"address": []})"),
         "t.json: row 1: md5Info: missing the required field 'url' of QXURL"},
        {URLTable(R"(, "md5Info": {"url": "x", "address": {"ip": "h"}})"),
         "t.json: row 1: md5Info.address: expected list<QXAddress>, found an object"},
        {URLTable(R"(, "md5Info": {"url": "x", "url": "y"})"),
         "t.json: the member 'url' is given twice in one object"},
        {URLTable("", R"(, {"id": 200, "login": {"url": "{0}"}, "appInfo": {"url": "y"}})"),
         "t.json: row 2: id: the key 200 is used by row 1 too"},
        {URLTable("", R"(, {"login": {"url": "{0}"}, "appInfo": {"url": "y"}})"),
         "t.json: row 2: missing the required field 'id' of QXURLItem"},
        {R"({"root": "QXURLItemList", "rows": [], "extra": 1})", "t.json: unknown member 'extra'"},
        {R"({"root": "NoSuchRecord", "rows": []})",
         "t.json: root: no record class is named NoSuchRecord"},
        {R"({"root": "QXURL", "rows": []})", "t.json: rows: the root QXURL has no field 'items'"},
        {R"({"root": "QXURLItemList", "fields": {"defaultId": 1}})",
         "t.json: fields: missing the required field 'items' of QXURLItemList"},
        {R"({"root": "QXURLItemList", "rows": [], "fields": {"items": {}}})",
         "t.json: items come from the rows or the fields, not both"},
        {R"({"root": "ConstStringDict", "fields": {"version": "1", "i32Dicts": {"x": 1}}})",
         "t.json: fields: i32Dicts[x]: the key 'x' is not a decimal integer"},
        {R"({"root": "ConstStringDict", "fields": {"version": "1", "i32Dicts": {"7": true}}})",
         "t.json: fields: i32Dicts[7]: expected i32, found a boolean"},
        {R"({"root": "QXURLItemList", "rows": [)", "t.json: not JSON: "},
        {R"([1, 2])", "t.json: a table file is a JSON object"},
    };
    for (const auto& [source, expected] : cases) {
        try {
            ReadTable("t.json", source, Classes());
            // Reached when ReadTable returns normally; without it a faulty table that was accepted
            // would let the case pass.
            ADD_FAILURE() << "accepted: " << source;
        } catch (const ContentError& e) {
            // rfind from position 0 can match only at the start, so it gives 0 when the message
            // begins with the expected text and npos otherwise. A case may thus stop early, as
            // "not JSON: " does before the parser's own words.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u)
                << "got:      " << e.what() << "\nexpected: " << expected;
        }
    }
}

TEST(ContentTablesTest, TheIndexListsEveryTableUnderItsPaths) {
    // The names go in as ZTable, ATable and come out with ATable first, so the index does not
    // follow the order it was given.
    auto root = MakeIndex({"ZTable", "ATable"}, Manifest{"1.2.3", {}}, Classes());
    auto index = std::dynamic_pointer_cast<msg::VersionItemList>(root);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->get_Version(), "1.2.3");
    ASSERT_EQ(index->get_Items()->size(), 2u);
    const auto& first = *index->get_Items()->at(0);
    EXPECT_EQ(first.get_VersionName(), "ATable");
    EXPECT_EQ(first.get_AssetPath(), "Configure/thrift/ATable");
    EXPECT_EQ(first.get_LocalPath(), "Configure/thrift/ATable.bytes");
    // A name becomes part of the asset and local paths, so one that holds path steps is refused,
    // and so is a name given twice, whose two entries would share their paths.
    EXPECT_THROW(MakeIndex({"../x"}, Manifest{"1", {}}, Classes()), ContentError);
    EXPECT_THROW(MakeIndex({"A", "A"}, Manifest{"1", {}}, Classes()), ContentError);
}

TEST(ContentTablesTest, TheManifestNamesADottedVersion) {
    EXPECT_EQ(ReadManifest("c.json", R"({"version": "1.0.12"})").version, "1.0.12");
    EXPECT_EQ(ReadManifest("c.json", R"({"version": "1", "scriptRevision": 7})").scriptRevision, 7);
    // The version must be a text of digits between single dots, and the revision a number that is
    // not negative. An unknown member or a missing version is refused as well.
    for (const char* bad :
         {R"({"version": "1..0"})", R"({"version": "v1"})", R"({"version": 1})",
          R"({"version": "1", "other": 2})", R"({})", R"({"version": "1", "scriptRevision": -1})",
          R"({"version": "1", "scriptRevision": "7"})"})
        EXPECT_THROW(ReadManifest("c.json", bad), ContentError) << bad;
}

}  // namespace
}  // namespace qx::contentbuild
