#include "tools/client/FightWalk.h"

#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/replay/QXFReplayTrace.h"
#include "engine/GameObject.h"
#include "tools/client/ClientConsole.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Events.h"

namespace qx::client {

namespace {
// Frames in a row the leave button stays ready (shown, input free) before the panel counts as
// standing.
constexpr int kSettled = 10;
}  // namespace

FightWalk::FightWalk(Print print) : print_(std::move(print)) {}

FightWalk::~FightWalk() {
    if (trace_) trace_->Detach();
}

std::string FightWalk::LeaveButton() {
    const std::string leave = "#" + std::to_string(kLeaveButton);
    auto button = widgets::SimulatedInput::Find(leave);
    return button && button->activeInHierarchy() ? leave : std::string();
}

void FightWalk::OnFrame() {
    if (done_) return;
    auto& loader = battle::QXFightLoader::Instance();
    if (!started_) {
        if (!loader.IsFighting) return;
        started_ = true;
        // Each line of the fight as the battle field reports it, stamped from the fight's start.
        trace_ = std::make_shared<battle::presentation::replay::QXFReplayTrace>(
            [print = print_](const std::string& line) {
                if (print) print("fight: " + line);
            });
        trace_->Attach();
        return;
    }
    const bool open = SceneMgr::HasInstance() && SceneMgr::Instance().Get(kResultPanel);
    if (!panelShown_) {
        const std::string leave = open ? LeaveButton() : std::string();
        // The panel takes touches once its opening has let the input go.
        if (leave.empty() || widgets::UICamera::inputLocked()) {
            settledFrames_ = 0;
            return;
        }
        if (++settledFrames_ < kSettled) return;
        panelShown_ = true;
        if (print_) {
            print_("screen " + std::to_string(kResultPanel) + " shows:");
            if (auto lines = ClientConsole::ScreenLines(kResultPanel))
                for (const auto& line : *lines) print_(line);
            print_("> press " + leave);
        }
        if (!widgets::SimulatedInput::Click(leave) && print_)
            print_("the result panel's leave button took no touch");
        return;
    }
    if (!open) {
        done_ = true;
        if (trace_) trace_->Detach();
        if (print_) print_("fight: the result panel was left");
    }
}

}  // namespace qx::client
