#pragma once
// What the dialogs, tips and counters of the UI ask of the request builders, the game manager,
// the function manager and the general mirror, which stand above them.
#include <cstdint>
#include <memory>

#include "ui/framework/CommonDialogs.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/toolkit/ConsumableSeams.h"

namespace qx::shell::mainui {

// The confirmation's OK: its request, the replay of a fight, a relogin or the exit.
class ConfirmDialogActions final : public IConfirmDialogActions {
  public:
    void SendConfirmmationRequest(int8_t reqType, bool ticked, int32_t messageId) override;
    void SendFightReplayRequest(int32_t fightId, int32_t wave) override;
    void Relogin(bool force) override;
    void ExitGame() override;
};

// The recruited general's requests and its share card (screen 800001).
class GeneralRecruitRequests final : public IGeneralRecruitRequests {
  public:
    void SendNewGeneral(int32_t generalId) override;
    void SendVisit(int32_t dungeonId) override;
    void SendGeneralAward(int32_t generalId) override;
    // The ward page's dungeon; 0 while no ward page has shown one.
    int32_t WardDungeonId() override;
    void ShowShareGeneral(std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g) override;

    // The ward page tells which dungeon it shows.
    static void SetWardDungeonId(int32_t dungeonId);
};

// The currency "+" buttons: the function manager's way to obtain the currency.
class VirtualMoneyShortcut final : public IVirtualMoneyShortcut {
  public:
    void OnAddVirtualMoney(int32_t attribute) override;
};

// Registers the three services.
void RegisterShellSeams();

}  // namespace qx::shell::mainui
