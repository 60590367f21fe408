// The first byte chooses the way in: 0 the rest as JSON, 1 the rest as received enciphered text,
// 2 the rest enciphered under the key first. A list that is read must write back to the same
// list, and from player content or a web page it may not take an action or send a request before
// the player answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "engine/Loop.h"
#include "framework/QXServices.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"

namespace {

namespace msg = com::tolvo::messages;

// An abort, unlike assert, still stops the run when NDEBUG is defined.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Both loads call back with null before they return, so a command that wants a screen or a dialog
// host goes on without one inside the same Goto call.
struct Stack : qx::IGotoSceneStack {
    void LoadAsync(int32_t, std::function<void(qx::IGotoScreen*)> onLoaded) override {
        onLoaded(nullptr);
    }
    void LoadDialogHost(std::function<void(qx::IDialogHost*)> onLoaded) override {
        onLoaded(nullptr);
    }
};

struct Guide : qx::IGotoGuide {
    bool PressFunction(int32_t) override { return false; }
};

// One counter serves all five actions: the entry asks only whether something was done, not what.
struct Actions : qx::IGotoActions {
    int calls = 0;
    void Recharge(int32_t, int32_t, int32_t) override { ++calls; }
    void OpenWeb(const std::string&) override { ++calls; }
    void ExitGame() override { ++calls; }
    void OpenUrl(const std::string&) override { ++calls; }
    void EnterSdkUI(const std::string&) override { ++calls; }
};

// Answers null for every table, so the texts and request types a run needs are the ones SetUp puts
// in place by hand.
struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

// Fills process-wide singletons and hands back the same Actions object it registers, so the entry
// can read the count the runner raises.
std::shared_ptr<Actions> SetUp() {
    auto tables = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([tables] { return tables; });
    auto& services = qx::QXServices::Instance();
    services.Regist<qx::IGotoSceneStack>(std::make_shared<Stack>());
    services.Regist<qx::IGotoGuide>(std::make_shared<Guide>());
    auto actions = std::make_shared<Actions>();
    services.Regist<qx::IGotoActions>(actions);
    auto items = std::make_shared<qx::OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
    items->insert_or_assign(
        27, std::make_shared<msg::RequestItem>(27, "com.tolvo.messages.ConfirmmationRequest"));
    qx::RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto texts = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    // The key text has to be in the dictionary before the first input, since the entry enciphers
    // and deciphers through GotoCodec.
    texts->insert_or_assign(qx::GotoCodec::KeyTextId, "FuzzKey0123");
    dict->set_StrDicts(texts);
    auto prompts = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    // Prompts for kinds 0 to 7, each with one placeholder for the runner's argument.
    for (int kind = 0; kind < 8; ++kind) prompts->insert_or_assign(kind, "{0}?");
    auto maps = std::make_shared<
        qx::OrderedMap<int32_t, std::shared_ptr<qx::OrderedMap<int32_t, std::string>>>>();
    maps->insert_or_assign(qx::GotoRunner::ConsentTextsId, prompts);
    dict->set_StrDDicts(maps);
    qx::ConstDict::Instance().data = dict;
    return actions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Set up once, on the first call; what later inputs change in the singletons stays unless it
    // is put back at the end of the run.
    static const auto actions = SetUp();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    qx::GotoParse parsed;
    std::string json = text;
    // The remainder gives every byte a way in: 5 % 3 = 2 enciphers the text first.
    switch (data[0] % 3) {
        case 0:
            parsed = qx::GotoCodec::Parse(text);
            break;
        case 1:
            parsed = qx::GotoCodec::ParseEnciphered(text);
            break;
        default:
            parsed = qx::GotoCodec::ParseEnciphered(qx::GotoCodec::Encipher(text));
    }
    // A refusal has to carry a reason, and it ends the input here because there is no list to run.
    if (!parsed) {
        Check(!parsed.error.empty());
        return 0;
    }
    const auto& commands = *parsed.list->get_Items();
    Check(!commands.empty() && commands.size() <= qx::GotoCodec::MaxCommands);
    // The list's own JSON is the reference from here on, not the input, which may spell the same
    // list in another way.
    json = qx::GotoCodec::ToJson(*parsed.list);
    // A written form over the limit skips both read-backs but still goes through the runner below.
    if (json.size() <= qx::GotoCodec::MaxTextBytes) {
        auto again = qx::GotoCodec::Parse(json);
        Check(static_cast<bool>(again));
        Check(qx::GotoCodec::ToJson(*again.list) == json);
        auto back = qx::GotoCodec::ParseEnciphered(qx::GotoCodec::Encipher(json));
        Check(back && qx::GotoCodec::ToJson(*back.list) == json);
    }

    auto& net = qx::NetMgr::Instance();
    // These two sources must run before Config and Server, whose runs may leave requests queued
    // and would fail the zero check. The counter is cleared for each source because the trusted
    // runs of the previous input may have raised it.
    for (auto source : {qx::GotoSource::PlayerContent, qx::GotoSource::WebPage}) {
        actions->calls = 0;
        (void)qx::GotoRunner::Goto(parsed.list, source, nullptr);
        Check(actions->calls == 0);
        Check(net.QueuedRequests() == 0);
    }
    for (auto source : {qx::GotoSource::Config, qx::GotoSource::Server})
        (void)qx::GotoRunner::Goto(parsed.list, source, nullptr);
    // Clears up for the next input: dialogs first, then three frames for work still pending, then
    // the network manager, whose queue the next input expects to find empty.
    qx::DialogMgr::Instance().OnSingletonReset();
    for (int i = 0; i < 3; ++i) engine::Loop::Step(1.0f / 30);
    net.reset();
    return 0;
}
