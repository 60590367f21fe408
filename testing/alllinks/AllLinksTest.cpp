// Every public header first, in one translation unit.
#include "AllHeaders.h"
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "protocol/LoginResponse.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;

// Packaged files are read from the streaming folder on disk.
struct DiskPlugin final : IQXGameSdkPlugin {
    // Tells a missing file (nullopt) from an empty one (an empty vector).
    std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

struct MultiLang final : IQXGameInfo {
    bool EnableMultiLang() const override { return true; }
};

// No configuration tables in this program: every table reads as absent.
struct NoTables final : IVersionManager {
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string&, bool,
                                                      const thrift::RecordInfo&) override {
        return nullptr;
    }
};

// The host of the running client: the receive path's translation step is the data layer's.
struct TranslatingHost final : INetHost {
    // Describes a session that is already logged in and connected, with logins that do nothing, so
    // Translate is the only member here that does work.
    bool IsLogined() const override { return true; }
    bool IsConnectedToGameServer() const override { return true; }
    bool IsEnteringGameServer() const override { return false; }
    void Relogin() override {}
    void ResendLoginRequest() override {}
    void Translate(ResponseWrapper& rw) override { NetLocalizationHelper::Translate(rw); }
};

// Counts its _OnInit calls, so the test can tell one delivery from several, and lets the test
// choose the response type it listens to.
struct LoginView : QXRefThriftBehaviour<msg::LoginResponse> {
    int inits = 0;
    void _OnInit() override { ++inits; }
    void Listen(int16_t type) { _OnRegistResponseHandler(type); }
};

class AllLinksTest : public ::testing::Test {
  protected:
    // Lays the ground from the bottom up: folders and services, the packaged database, the
    // language, then the table of response types and the handlers.
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's folder.
        root_ = fs::temp_directory_path() / ("qx_alllinks_" + std::to_string(::getpid()));
        QXPath::DownloadRootPath() = (root_ / "dl").string();
        QXPath::StreamingAssetsPath() = (root_ / "pkg").string();
        IQXGameSdkPlugin::SetCurrent(std::make_shared<DiskPlugin>());
        IQXGameInfo::SetCurrent(std::make_shared<MultiLang>());
        IVersionManager::SetProvider([] { return std::make_shared<NoTables>(); });
        // The packaged English database, with one text.
        const fs::path db = root_ / "pkg/db/SD_English.db";
        fs::create_directories(db.parent_path());
        {
            // The inner block closes the database before the language is chosen. The command is
            // declared after the helper, so it is destroyed first, while the connection it works
            // on still exists.
            SqliteHelper helper(db.string());
            SqliteCommand command(*helper.Connection());
            SqliteCommandExtensionBase::ExecuteSqlNonQuery(
                command, "CREATE TABLE language_English (keyStr TEXT, valueStr)");
            // The key is the one the test's marker names, and the value is the text expected in
            // the view.
            SqliteCommandExtensionCommon::Insert(
                command, "language_English",
                {{"keyStr", std::string("realm")}, {"valueStr", std::string("North")}});
        }
        QXLocalizationMgr::Instance().SetCurrentLanguage(
            static_cast<int32_t>(SystemLanguage::English));

        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
        // Type 5 leads to the record class by its full name; the test uses the same 5 for
        // listening and for the frame.
        items->insert_or_assign(
            5, std::make_shared<msg::ResponseItem>(5, "com.tolvo.messages.LoginResponse"));
        ResponseProtocolManager::Instance().SetData(std::make_shared<msg::ResponseItemList>(items));
        NetHost::Set(std::make_shared<TranslatingHost>());
        ResponseParseHelper::Create();  // start-up makes the handler table before any view
    }
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
};

// Follows one response all the way: record to bytes, bytes into the network queue, envelope out of
// it, then parsing and delivery to the view. The session id 77 shows that plain fields survive,
// the server name that marked texts are translated.
TEST_F(AllLinksTest, AResponseFromTheWireReachesAViewTranslated) {
    auto view = engine::GameObject::Create("login")->AddComponent<LoginView>();
    view->Listen(5);

    msg::LoginResponse sent(3, 77);
    // The marker carries the key realm, not a text to show; the host's Translate step has to turn
    // it into North before the view gets the record.
    sent.set_Server_name(std::string("@@@<GetStr###realm>@@@"));
    const auto frame = devserver::ResponseFrame({{5, thrift::Serialize(sent)}});
    auto& net = NetMgr::Instance();
    // The frame goes in whole, from offset 0 to its full size, so one Dequeue can answer the
    // complete message.
    ASSERT_TRUE(net.AddInData(frame.data(), 0, frame.size()));

    ResponseWrapperPtr rw = net.Dequeue();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->responseType, 5);
    ResponseParseHelper::Instance().OnParse(*rw);
    // Released only after parsing, when the view has taken its record. The local pointer still
    // holds the envelope, which the last check reads.
    NetPoolHelper::ReleaseResponse(rw);

    ASSERT_TRUE(view->QXThriftData());
    // One response must initialise the view exactly once.
    EXPECT_EQ(view->inits, 1);
    EXPECT_EQ(view->QXThriftData()->get_SessionId(), 77);
    // The name is optional; an absent one becomes an empty text and fails the comparison instead
    // of being dereferenced.
    EXPECT_EQ(view->QXThriftData()->get_Server_name().value_or(""), "North");
    // The envelope went back to its pool without the record the view kept.
    EXPECT_EQ(rw->response, nullptr);
}

}  // namespace
}  // namespace qx
