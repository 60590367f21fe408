/*
 * Carries out goto lists one command at a time. Text is parsed first, then the list overload of
 * Goto tests its form and asks GotoPolicy for a verdict, which refuses the list, runs it, or puts
 * a consent dialog in front of it. HandleGoto does the work by index: it gives a command to a
 * platform action or an opened screen, or performs it here and calls itself for the next. It
 * repeats none of the checks, so a list has to pass through Goto before it gets there.
 */
#include "ui/framework/GotoRunner.h"

#include <exception>
#include <memory>

#include "app/AppSeams.h"
#include "app/GameMgr.h"
#include "app/sdk/PayManager.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "device/AndroidServices.h"
#include "framework/XLogger.h"
#include "network/TypeTables.h"
#include "requests/RequestCore.h"
#include "ui/framework/DialogMgr.h"

namespace qx {

namespace {

constexpr const char* kTag = "Goto";

void Refuse(GotoSource source, const std::string& reason) {
    XLogger::LogError(
        "goto list from " + std::string(GotoSourceName(source)) + " refused: " + reason, kTag);
}

std::shared_ptr<IGotoActions> Actions() {
    // The service is looked up on each call, so one registered later takes over from the fallback,
    // which is built once and kept.
    if (auto actions = QXServices::Instance().GetService<IGotoActions>()) return actions;
    static auto platform = std::make_shared<GotoPlatformActions>();
    return platform;
}

// What the consent prompt names: the address, the amount or the SDK screen.
std::string Subject(const QXGotoCmd& cmd, GotoKind kind) {
    // A recharge carries its amount in the extra id; the other kinds describe themselves in the
    // message, and a missing message becomes an empty string.
    if (kind == GotoKind::Recharge) return std::to_string(cmd.get_ExtraId());
    return cmd.get_Msg().value_or(std::string());
}

// Asks the player before a list from outside the game takes an action of consequence.
bool AskConsent(const QXGotoCmdListPtr& data, GotoSource source, const GotoPolicy::Decision& why,
                GotoRunner::Finish onFinish) {
    // Stays null when no command has the kind the policy named; the prompt is then formatted with
    // an empty string.
    const QXGotoCmd* subject = nullptr;
    for (const auto& cmd : *data->get_Items()) {
        if (!cmd) continue;
        for (auto kind : GotoKindsOf(*cmd))
            if (kind == why.kind && !subject) subject = cmd.get();
    }
    const auto* prompt =
        ConstDict::Instance().GetStringDictValue(GotoRunner::ConsentTextsId, int32_t(why.kind));
    // A kind without a prompt text cannot be asked about, so the list is refused instead of
    // running unasked.
    if (!prompt || prompt->empty()) {
        Refuse(source, why.reason + ", and no consent prompt is configured");
        return false;
    }
    std::string text;
    // The prompt is configured data and may not fit Format, so an exception here counts as a
    // refusal too.
    try {
        text = Format(*prompt, subject ? Subject(*subject, why.kind) : std::string());
    } catch (const std::exception& e) {
        Refuse(source, why.reason + ", and the consent prompt does not format: " + e.what());
        return false;
    }
    XLogger::Log("goto list from " + std::string(GotoSourceName(source)) + ": " + why.reason, kTag);
    // The callback holds the shared list, which keeps it alive until the player answers, by which
    // time Goto has long returned. Declining ends the list without calling onFinish.
    DialogMgr::Instance().OpenDialog(
        text,
        [data, source, onFinish = std::move(onFinish)](bool confirmed) {
            if (!confirmed) {
                XLogger::Log("goto list from " + std::string(GotoSourceName(source)) +
                                 " declined by the player",
                             kTag);
                return;
            }
            // The answer arrives outside the try block of RunParsed, so exceptions from the
            // commands have to be caught here.
            try {
                GotoRunner::HandleGoto(data, 0, onFinish);
            } catch (const std::exception& e) {
                XLogger::LogException(e);
            }
        },
        false, DialogMgr::ConfirmComponentId, QXDialogItem::DefaultPriority);
    return true;
}

}  // namespace

bool GotoRunner::Goto(const std::string& msg, GotoSource source, Finish onFinish) {
    return RunParsed(GotoCodec::Parse(msg), source, std::move(onFinish));
}

bool GotoRunner::GotoWithEncry(const std::string& msg, GotoSource source, Finish onFinish) {
    return RunParsed(GotoCodec::ParseEnciphered(msg), source, std::move(onFinish));
}

// Common end of both text forms. An exception from the check or from commands that run at once is
// logged and answered with false, whereas direct callers of the list overload receive it
// themselves.
bool GotoRunner::RunParsed(const GotoParse& parsed, GotoSource source, Finish onFinish) {
    if (!parsed) {
        Refuse(source, parsed.error);
        return false;
    }
    try {
        return Goto(parsed.list, source, std::move(onFinish));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return false;
    }
}

bool GotoRunner::Goto(const QXGotoCmdListPtr& data, GotoSource source, Finish onFinish) {
    if (!data || !data->get_Items() || data->get_Items()->empty()) {
        Refuse(source, "the list holds no commands");
        return false;
    }
    // HandleGoto dereferences commands without testing them, so a single null entry refuses the
    // whole list before its first command runs.
    for (const auto& cmd : *data->get_Items()) {
        if (!cmd) {
            Refuse(source, "a command is missing");
            return false;
        }
    }
    const auto decision = GotoPolicy::Check(*data, source);
    if (decision.verdict == GotoPolicy::Verdict::Refuse) {
        Refuse(source, decision.reason);
        return false;
    }
    // True from this branch means that the question was put to the player; no command has run yet.
    if (decision.verdict == GotoPolicy::Verdict::Ask)
        return AskConsent(data, source, decision, std::move(onFinish));
    HandleGoto(data, 0, std::move(onFinish));
    return true;
}

void GotoRunner::HandleGoto(const QXGotoCmdListPtr& data, int32_t index, Finish onFinish) {
    const auto& commands = *data->get_Items();
    // An index outside the list ends the chain quietly, without onFinish.
    if (index < 0 || static_cast<size_t>(index) >= commands.size()) return;
    const auto& cmd = *commands[index];
    // A command with a screen id never reaches the press, function and request steps below. The
    // special actions return straight away and end the chain: in a list of OpenWeb followed by a
    // button press, the press does not run.
    if (cmd.__isset.sid) {
        auto actions = Actions();
        switch (cmd.get_Sid()) {
            case GotoAction::Recharge:
                // The command has no fields of its own for a purchase: the extra id serves as the
                // amount, the function id as the goods id, and the shop id is 0.
                actions->Recharge(cmd.get_ExtraId(), cmd.get_FunctionId(), 0);
                return;
            case GotoAction::OpenWeb:
                actions->OpenWeb(cmd.get_Msg().value_or(std::string()));
                return;
            case GotoAction::ExitGame:
                actions->ExitGame();
                return;
            case GotoAction::OpenUrl:
                actions->OpenUrl(cmd.get_Msg().value_or(std::string()));
                return;
            case GotoAction::SdkUI:
                actions->EnterSdkUI(cmd.get_Msg().value_or(std::string()));
                return;
            default:
                break;
        }
        auto stack = app::Seam<IGotoSceneStack>("goto screen");
        if (!stack) return;
        // The list is captured by shared pointer because the load may finish later. The opened
        // screen takes over at the same index and carries the chain on; a null screen ends it.
        stack->LoadAsync(cmd.get_Sid(), [data, index, onFinish](IGotoScreen* screen) {
            if (screen) screen->Goto(data, index, onFinish);
        });
        return;
    }
    // The guide id wins over the function id, and 0 counts as unset. With guid 7 and functionId 12
    // just the press of 7 happens; with guid 0 function 12 runs.
    if (cmd.__isset.guid && cmd.get_Guid() != 0) {
        if (auto guide = app::Seam<IGotoGuide>("goto press")) guide->PressFunction(cmd.get_Guid());
    } else if (cmd.__isset.functionId && cmd.get_FunctionId() != 0) {
        if (auto functions = app::Seam<IGotoFunctions>("goto function"))
            functions->RunFunction(cmd.get_FunctionId());
    }
    // The request is sent in addition to a press or function, not instead of it.
    if (cmd.__isset.request && cmd.get_Request()) {
        // A request that does not build is skipped; the rest of the list still runs.
        if (auto request = RequestProtocolManager::Json2Request(*cmd.get_Request()))
            RequestFactory::SendRequest(request);
        else
            XLogger::LogError("goto command " + std::to_string(index) +
                                  ": its request does not build and is skipped",
                              kTag);
    }
    // In a list of three, index 1 gives 2 < 3 and goes on to the last command; index 2 gives 3 <
    // 3, which is false, so onFinish is called.
    if (static_cast<size_t>(index) + 1 < commands.size()) {
        HandleGoto(data, index + 1, std::move(onFinish));
    } else if (onFinish) {
        onFinish();
    }
}

void GotoPlatformActions::Recharge(int32_t amount, int32_t goodsId, int32_t shopId) {
    PayManager::Recharge(amount, goodsId, shopId);
}

void GotoPlatformActions::OpenWeb(const std::string& urlTemplate) {
    QXGameSdkPlugin::OpenWeb(urlTemplate);
}

void GotoPlatformActions::ExitGame() {
    if (!GameMgr::HasInstance()) {
        XLogger::LogError("goto exit skipped: no game manager", kTag);
        return;
    }
    GameMgr::Instance()->ExitGame();
}

void GotoPlatformActions::OpenUrl(const std::string& url) {
    device::Intent intent;
    intent.action = std::string(device::Intent::ACTION_VIEW);
    // The address goes into the intent unchanged; no template is expanded here, unlike the OpenWeb
    // path.
    intent.data = url;
    device::Activity::StartActivity(intent);
}

void GotoPlatformActions::EnterSdkUI(const std::string& info) { QXGameSdkPlugin::enterUI(info); }

}  // namespace qx
