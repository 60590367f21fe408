/*
 * Checks that sensitive field values stay out of the text that records print into the log. One
 * test sweeps the field tables of the registered protocol classes and reports fields whose names
 * look sensitive but are not marked hidden. The others fill in records with known values and
 * search the printed text, first from the records directly and then from the log the parser writes
 * when a handler fails. The name sweep covers fields no sample sets, while the samples show that
 * the hidden mark takes effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/ResponseParser.h"
#include "network/ResponseParseHelper.h"
#include "protocol/AccountResponse.h"
#include "protocol/ActivationCodesRequest.h"
#include "protocol/DataCollectionRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/PayRecordListResponse.h"
#include "protocol/PayResponse.h"
#include "protocol/ProtocolRegistry.h"
#include "protocol/PushRequest.h"
#include "protocol/QX8_PlayerRealRequest.h"
#include "testing/LogCapture.h"
#include "testing/feed/ResponseFeed.h"

namespace qx::dispatch {
namespace {

namespace msg = com::tolvo::messages;

// Makes spellings comparable by dropping underscores and case, so Pay_config and PayConfig both
// become payconfig. The cast to unsigned char is needed because tolower is undefined for negative
// char values.
std::string Normal(const char* name) {
    std::string out;
    for (const char* c = name; *c; ++c)
        if (*c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return out;
}

// Lists and sets count as text when their elements do, at any depth, so a list of lists of strings
// is text. Maps and structs are not.
bool Text(const thrift::TypeDesc& type) {
    if (type.kind == thrift::Kind::String || type.kind == thrift::Kind::Binary) return true;
    return (type.kind == thrift::Kind::List || type.kind == thrift::Kind::Set) && type.element &&
           Text(*type.element);
}

// A name that says the field holds a secret or a personal identifier: any field with one of the
// parts, a text field with one of the whole names ("token" alone also names a stamina count).
bool NamesASecret(const thrift::FieldInfo& field) {
    // The words below are written in lower case without underscores, so they match only against
    // this normalized form.
    const std::string name = Normal(field.wireName);
    for (const char* part : {"password", "passwd", "pwd", "secret", "sessionid", "idcard",
                             "activationcode", "uniqueidentifier", "privatekey", "accesstoken",
                             "authcode", "signature", "payconfig", "payrecord"})
        if (name.find(part) != std::string::npos) return true;
    // From here on the words are short and ambiguous, so a number called "token" passes while a
    // string of that name does not.
    if (!Text(*field.type)) return false;
    for (const char* whole : {"oaid", "cid", "token", "sign", "key", "appkey", "ticket"})
        if (name == whole) return true;
    return false;
}

TEST(LoggedSecrets, EveryFieldThatNamesASecretIsLeftOutOfTheTextForm) {
    // Collects the offenders as Class.field and compares with an empty list, so a failure prints
    // each one and not just the first.
    std::vector<std::string> shown;
    for (const auto* info : msg::ProtocolRegistry().All())
        for (const auto& field : info->Fields())
            if (NamesASecret(field) && !field.hidden)
                shown.push_back(std::string(info->name) + "." + field.wireName);
    EXPECT_EQ(shown, std::vector<std::string>{});
}

// The requests are logged through their envelope's text when they cannot be written or sent.
TEST(LoggedSecrets, RequestsCarryingSecretsPrintWithoutThem) {
    msg::LoginRequest login;
    login.set_UserName("player-one");
    login.set_Password("pw-471");
    login.set_NewPassword("pw-472");
    msg::ActivationCodesRequest code;
    code.set_ActivationCodes("CODE-9X7Q");
    msg::QX8_PlayerRealRequest real;
    real.set_Name("Real Name");
    real.set_IdCard("110101199003072316");
    msg::DataCollectionRequest device;
    device.set_DeviceModel("model-3");
    device.set_DeviceUniqueIdentifier("device-5f1e");
    device.set_Oaid("oaid-77c2");
    msg::PushRequest push;
    push.set_Cid("push-cid-19");
    struct Case {
        const thrift::Record* record;
        std::vector<std::string> secrets;
        // Text that must appear. Without it, an empty or missing printout would pass the search
        // for secrets.
        std::string shown;
    };
    // The real name is checked by value here, because NamesASecret has no word that matches a
    // plain name.
    for (const auto& c :
         {Case{&login, {"pw-471", "pw-472"}, "player-one"},
          Case{&code, {"CODE-9X7Q"}, "ActivationCodesRequest("},
          Case{&real, {"110101199003072316", "Real Name"}, "QX8_PlayerRealRequest("},
          Case{&device, {"device-5f1e", "oaid-77c2"}, "model-3"},
          Case{&push, {"push-cid-19"}, "PushRequest("}}) {
        const auto text = c.record->ToString();
        SCOPED_TRACE(text);
        EXPECT_NE(text.find(c.shown), std::string::npos);
        for (const auto& secret : c.secrets) EXPECT_EQ(text.find(secret), std::string::npos);
    }
}

class Failing final : public IResponseParser {
  public:
    void OnParseResponse(const ResponseWrapper&) override {
        throw InvalidOperationException("handler failed");
    }
};

// A response that fails is logged with its envelope's text: the record prints, its secrets do not.
TEST(LoggedSecrets, AParseErrorOfAResponseShowsNoneOfItsSecrets) {
    feed::UseContentResponseTypes();
    msg::AccountResponse account;
    account.set_UserName("player-one");
    account.set_Password("pw-583");
    msg::LoginResponse login;
    login.set_ServerId(12);
    login.set_SessionId(918273645);
    login.set_Remote_host("game.example.test");
    msg::PayResponse pay;
    pay.set_RespType(1);
    // Made of two parts that are searched for separately below, so printing either half of the
    // value is noticed.
    pay.set_Pay_config("order=77301;sig=ab12cd");
    msg::PayRecordListResponse records;
    records.set_PayRecordList(std::make_shared<std::vector<std::string>>(1, "order-99120"));
    struct Case {
        int16_t type;
        TBasePtr record;
        std::vector<std::string> secrets;
        std::string shown;
    };
    std::vector<Case> cases = {
        {4, feed::Decode(4, account), {"pw-583"}, "player-one"},
        {5, feed::Decode(5, login), {"918273645"}, "game.example.test"},
        {293, feed::Decode(293, pay), {"77301", "ab12cd"}, "PayResponse("},
        // Not in the type table: the envelope a handler could still be given.
        {2931,
         std::make_shared<msg::PayRecordListResponse>(records),
         {"order-99120"},
         "PayRecordListResponse("},
    };
    // Handlers run before the row, so its fault ends the routing of each case whatever the row
    // would have done with the record.
    Failing failing;
    auto& parser = ResponseParser::Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Decoding has to have produced a record, or there would be no record text to examine.
        ASSERT_TRUE(c.record) << "decoded";
        ResponseParseHelper::Instance().Regist(c.type, &failing);
        testing::LogCapture log;
        // tryParse logs the handler's exception and does not pass it on, so the loop goes on to
        // the next case.
        parser.tryParse(NetPoolHelper::CreateResponse(c.type, c.record));
        // Unregistered before the checks, because a failing ASSERT_EQ leaves the test at once and
        // would skip it.
        ResponseParseHelper::Instance().Unregist(c.type, &failing);
        const auto all = log.All();
        ASSERT_EQ(log.Count("Parse Error [qx.ResponseWrapper@"), 1) << all;
        EXPECT_NE(all.find(c.shown), std::string::npos) << all;
        for (const auto& secret : c.secrets) EXPECT_EQ(all.find(secret), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace qx::dispatch
