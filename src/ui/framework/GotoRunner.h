#pragma once
// Runs goto command lists: the screen stack's side (special actions, opening screens, presses and
// requests of commands without a screen). A list is read and checked whole before anything runs:
// its form, its requests, and what its source may do (GotoPolicy).
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/GotoCommands.h"
#include "ui/framework/GotoSeams.h"

namespace qx {

class GotoRunner {
  public:
    using Finish = std::function<void()>;
    // Constant-dictionary text map of the player's consent prompts, keyed by GotoKind as a number;
    // "{0}" stands for the address, amount or description.
    static constexpr int32_t ConsentTextsId = 500301;

    // The JSON form. False when the list was refused (logged); true when it runs or waits for
    // the player's consent. onFinish runs once the last command is carried out.
    static bool Goto(const std::string& msg, GotoSource source, Finish onFinish);
    static bool Goto(const QXGotoCmdListPtr& data, GotoSource source, Finish onFinish);
    // The enciphered form.
    static bool GotoWithEncry(const std::string& msg, GotoSource source, Finish onFinish);
    // Runs command `index` of a list that has been checked.
    static void HandleGoto(const QXGotoCmdListPtr& data, int32_t index, Finish onFinish);

  private:
    // A read list runs; a refused one is logged with its reason.
    static bool RunParsed(const GotoParse& parsed, GotoSource source, Finish onFinish);
};

// The platform's actions: payment, the SDK bridge, the game manager.
class GotoPlatformActions final : public IGotoActions {
  public:
    void Recharge(int32_t amount, int32_t goodsId, int32_t shopId) override;
    void OpenWeb(const std::string& urlTemplate) override;
    void ExitGame() override;
    void OpenUrl(const std::string& url) override;
    void EnterSdkUI(const std::string& info) override;
};

}  // namespace qx
