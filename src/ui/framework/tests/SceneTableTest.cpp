// The scene table over real table files: the client's built content and files the tests write;
// template loads through a recording loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "network/tests/TableFiles.h"
#include "thrift/Protocol.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneTemplateManager.h"
#include "uirecords/QXUIBackgroundData.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Rows = OrderedMap<int32_t, std::shared_ptr<msg::SceneTemplateItem>>;
constexpr const char* kTable = "SceneTemplateItemList";

// Keys each row by its own Id, so a second row with the same Id replaces the first. The map shares
// the row pointers, which must not be null, and an empty list still gives a table whose map is
// set.
msg::SceneTemplateItemList Table(std::vector<std::shared_ptr<msg::SceneTemplateItem>> rows) {
    auto items = std::make_shared<Rows>();
    for (auto& row : rows) items->insert_or_assign(row->get_Id(), row);
    return msg::SceneTemplateItemList(items);
}

// Only the Id is given; the other fields stay unset, which the tests on unset fields and on
// ToString() rely on.
std::shared_ptr<msg::SceneTemplateItem> Row(int32_t id) {
    return std::make_shared<msg::SceneTemplateItem>(id);
}

// Gives back the exception's text so that a test can compare it. An exception of another type
// passes through and fails the test, and a call that throws nothing yields a sentence that matches
// no expected error.
std::string ProtocolError(const std::function<void()>& f) {
    try {
        f();
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        return e.what();
    }
    return "no protocol error";
}

TEST(SceneTableContentTest, TheBuiltTableHasTheStartUpScreens) {
    // The files have to be in place before the first Instance() call, because that call is what
    // reads the table.
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto& mgr = SceneTemplateManager::Instance();
    // Comparing the whole list also catches a second load of the same table or a load of another
    // one.
    EXPECT_EQ(tables->loads, std::vector<std::string>{kTable});
    for (int32_t id : {50006, 50101, 50002}) {
        EXPECT_TRUE(mgr.Contains(id)) << id;
        EXPECT_EQ(mgr.GetItem(id)->get_Id(), id);
        EXPECT_EQ(mgr.GetItem(id), mgr.GetItem(id)) << "the table's own row, every time";
    }
    // The dialog host stands over the start-up's screens, which cover what lies below.
    EXPECT_GT(mgr.GetItem(50002)->get_Level(), mgr.GetItem(50101)->get_Level());
    EXPECT_FALSE(mgr.GetItem(50002)->get_FullScreen());
    // On top, the host's row is the queue's threshold: it must keep the next dialog waiting.
    EXPECT_GE(mgr.GetItem(50002)->get_Priority(), DialogMgr::OpeningPriority);
    EXPECT_TRUE(mgr.GetItem(50006)->get_FullScreen());
    const auto& frame = mgr.GetItem(50101)->get_Background();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_SceneId(), 50101);
    EXPECT_FALSE(mgr.Contains(1));
}

class SceneTableTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so each starts from a fresh InstallTableFiles(). A
    // test writes its table first and calls Instance() afterwards.
    std::shared_ptr<nettest::TableFiles> tables_ = nettest::InstallTableFiles();
};

TEST_F(SceneTableTest, AnIdWithoutARowGetsAFreshDefaultRowTheTableDoesNotKeep) {
    // The table holds row 7 alone, so 99 is sure to miss.
    tables_->Write(kTable, Table({Row(7)}));
    auto& mgr = SceneTemplateManager::Instance();
    auto first = mgr.GetItem(99);
    auto second = mgr.GetItem(99);
    ASSERT_NE(first, nullptr);
    // Two lookups of the same missing id give two objects, so a change to one default row can't
    // reach a later caller.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->get_Id(), 99);
    EXPECT_EQ(first->get_Level(), 50);
    EXPECT_EQ(first->get_Priority(), 50);
    // The defaults are really set, not just returned by the getters: ToString() prints the fields
    // that are set, so Level and Priority show up here while a bare row prints its Id alone.
    EXPECT_TRUE(first->__isset.level);
    EXPECT_TRUE(first->__isset.priority);
    EXPECT_EQ(first->ToString(), "SceneTemplateItem(Id: 99, Level: 50, Priority: 50)");
    EXPECT_FALSE(mgr.Contains(99));
    // Still only row 7: neither GetItem(99) call inserted anything.
    EXPECT_EQ(mgr._Dict()->size(), 1u);
}

TEST_F(SceneTableTest, AChangeToARowIsAChangeToTheTable) {
    auto cached = Row(7);
    // It has to start at something other than 0. An unset field also reads as 0, so the checks
    // below would otherwise pass without the change having any effect.
    cached->set_CacheInMemory(2);
    tables_->Write(kTable, Table({cached}));
    auto& mgr = SceneTemplateManager::Instance();
    mgr.GetItem(7)->set_CacheInMemory(0);
    EXPECT_EQ(mgr.GetItem(7)->get_CacheInMemory(), 0);
    // Read through the dictionary as well, to show that GetItem() hands out the stored row and not
    // a copy.
    EXPECT_EQ(mgr._Dict()->at(7)->get_CacheInMemory(), 0);
}

TEST_F(SceneTableTest, UnsetFieldsReadAsTheirZeroValue) {
    // Row 8 is the counterpart to the bare row 7: its values must survive the trip through the
    // file, which shows that the zeros of row 7 come from unset fields and not from a reader that
    // drops them.
    auto withLog = Row(8);
    withLog->set_LogType(1);
    withLog->set_ComponentIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3, 4}));
    tables_->Write(kTable, Table({Row(7), withLog}));
    auto& mgr = SceneTemplateManager::Instance();
    const auto bare = mgr.GetItem(7);
    EXPECT_EQ(bare->get_Level(), 0);
    EXPECT_FALSE(bare->get_FullScreen());
    EXPECT_EQ(bare->get_CacheInMemory(), 0);
    EXPECT_EQ(bare->get_LogType(), 0);
    EXPECT_EQ(bare->get_Background(), nullptr);
    EXPECT_EQ(bare->get_ComponentIds(), nullptr);
    // A Level of 0 alone can't tell unset from set to 0; the flag can.
    EXPECT_FALSE(bare->__isset.level);
    EXPECT_EQ(bare->ToString(), "SceneTemplateItem(Id: 7)");
    const auto logged = mgr.GetItem(8);
    EXPECT_EQ(logged->get_LogType(), 1);
    // Compared by content, since the list read from the file is another object than the one
    // written.
    EXPECT_EQ(*logged->get_ComponentIds(), (std::vector<int32_t>{3, 4}));
}

TEST_F(SceneTableTest, TablesAndRowsWithoutTheirRequiredFieldsFail) {
    // The count constructor is needed for a single zero byte: a "\0" literal taken as a C string
    // would give an empty one.
    tables_->WriteBytes(kTable, std::string(1, '\0'));  // a root with no field at all
    // The error surfaces from Instance() itself, as the table is read while the manager is being
    // set up.
    EXPECT_EQ(ProtocolError([] { SceneTemplateManager::Instance(); }),
              "required field Items not set");
    // Writing checks the required field too, with the same text as reading, so an incomplete table
    // can't be written out.
    EXPECT_EQ(ProtocolError([] { thrift::Serialize(msg::SceneTemplateItemList()); }),
              "required field Items not set");
    // A map of one row that holds only its level (i16 field 2).
    const std::string row(
        "\x0d\x00\x01\x08\x0c\x00\x00\x00\x01\x00\x00\x00\x07"
        "\x06\x00\x02\x00\x05\x00\x00",
        20);
    // The bytes contain zeros, hence the explicit length of 20 above; without it the string would
    // end at the first zero. The row sits inside the root's map, so its missing Id must fail the
    // read of the whole root.
    msg::SceneTemplateItemList root;
    EXPECT_EQ(ProtocolError([&] { thrift::Deserialize(root, row.data(), row.size()); }),
              "required field Id not set");
}

// The resource loader as the table sees it: what it was asked, and an answer on demand.
class RecordingLoader final : public IQXL {
  public:
    // Filled by position in Load(), and the last four fields are all bool: a changed order would
    // still compile but record the wrong values.
    struct Asked {
        int32_t id;
        QXLResType type;
        int32_t priority;
        bool firstPool, worldSpace, user, callback;
    };
    // Never answers by itself: it returns an empty handle and keeps the callback, so the test
    // decides when the answer comes and what it holds. Each call replaces the callback kept
    // before.
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object> user, OnLoaded onLoaded,
                                     int32_t priority, bool firstPool, bool worldSpace) override {
        // Of the user object and the callback only their presence is recorded. This has to come
        // before the move below, which may leave the callback empty.
        asked.push_back({id, type, priority, firstPool, worldSpace, static_cast<bool>(user),
                         static_cast<bool>(onLoaded)});
        last = std::move(onLoaded);
        return {};
    }
    std::vector<Asked> asked;
    OnLoaded last;
};

TEST_F(SceneTableTest, TemplatesLoadAsUIScenesAndTheAnswerPassesThroughUnchanged) {
    auto loader = std::make_shared<RecordingLoader>();
    // Must be installed before LoadAsync(), which reaches the loader through QXLoader.
    QXLoader::Loader() = loader;
    // The table can be empty because LoadAsync() is given the item itself.
    tables_->Write(kTable, Table({}));
    auto& mgr = SceneTemplateManager::Instance();
    std::vector<std::pair<engine::GameObject*, bool>> answers;
    mgr.LoadAsync(msg::SceneTemplateItem(50101),
                  [&](engine::Ref<engine::GameObject> go, bool error) {
                      answers.emplace_back(go.Get(), error);
                  });
    ASSERT_EQ(loader->asked.size(), 1u);
    // A reference into the vector, good only until the next request is recorded; the second
    // request below is therefore read by index.
    const auto& asked = loader->asked[0];
    EXPECT_EQ(asked.id, 50101);
    EXPECT_EQ(asked.type, QXLResType::TemplateUIScene);
    // The item carries nothing but its Id, so this 50 is not a value the test put on it.
    EXPECT_EQ(asked.priority, 50);
    EXPECT_TRUE(asked.firstPool);
    EXPECT_FALSE(asked.worldSpace);
    EXPECT_FALSE(asked.user);
    EXPECT_TRUE(asked.callback);

    // Kept in a local handle because the answers hold bare pointers that are compared after the
    // calls.
    auto go = engine::GameObject::Create("Screen");
    const struct {
        engine::Ref<engine::Object> object;
        bool error;
    } cases[] = {{engine::Ref<engine::Object>(go), false},
                 {engine::Ref<engine::Object>(go), true},
                 {{}, true},
                 {{}, false}};
    // All four pairings are sent, including an object with an error and no object without one, to
    // show that neither value is worked out from the other.
    for (const auto& c : cases) loader->last(c.object, c.error);
    EXPECT_EQ(answers,
              (std::vector<std::pair<engine::GameObject*, bool>>{
                  {go.Get(), false}, {go.Get(), true}, {nullptr, true}, {nullptr, false}}));

    // With no callback given, the loader must get an empty one too, not a wrapper around nothing.
    mgr.LoadAsync(msg::SceneTemplateItem(3), nullptr);
    ASSERT_EQ(loader->asked.size(), 2u);
    EXPECT_FALSE(loader->asked[1].callback);
}

}  // namespace
}  // namespace qx
