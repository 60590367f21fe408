/*
 * Plays a recorded fight from a file without the login or a server and returns the process's exit
 * status. The file is read first, then the content is prepared and the fight played, and the
 * statics are reset last.
 */
#include "tools/client/ReplayRun.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/StaticReset.h"
#include "battle/presentation/replay/QXFReplay.h"
#include "battle/presentation/replay/QXFReplayFile.h"
#include "battle/presentation/replay/QXFReplayHost.h"

namespace qx::client {

namespace {

namespace replay = battle::presentation::replay;

void PrintLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

// The replay option must hold a value, as it is dereferenced unchecked.
int RunReplay(const Options& options) {
    std::string why;
    auto fight = replay::ReadFightFile(*options.replay, why);
    if (!fight.record) {
        std::fprintf(stderr, "qx_client: --replay: %s\n", why.c_str());
        return 2;
    }
    replay::QXFReplayOptions settings;
    settings.seed = options.seed.value_or(replay::QXFReplayOptions::kDefaultSeed);
    // Remains 2 when the preparation or the playing throws a runtime_error.
    int status = 2;
    {
        // The inner block destroys the player before ResetAllStatics() runs below.
        replay::QXFReplay player(settings, PrintLine);
        try {
            replay::PrepareHeadlessContent(options.contentDir.value_or(DefaultContentDir()),
                                           DefaultDownloadRoot(), [&player] { player.Frame(); });
            status = replay::ExitStatus(player.Play(fight.record, fight.form));
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "qx_client: %s\n", e.what());
        }
    }
    std::fflush(stdout);
    qx::ResetAllStatics();
    return status;
}

}  // namespace qx::client
