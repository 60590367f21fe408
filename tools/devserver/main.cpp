// The loopback game servers on their own: a login server and a game server playing the login road
// until interrupted or, with a duration, for that many seconds.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "network/NetSetting.h"
#include "testing/devserver/DevServer.h"

namespace {
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    qx::devserver::LoginRoad road(qx::NetSetting::EncodeKey());
    std::printf("login server 127.0.0.1:%u, game server 127.0.0.1:%u, session id %d\n",
                road.LoginPort(), road.GamePort(), road.SessionId());
    std::fflush(stdout);
    for (int tick = 0; !stop && (seconds <= 0 || tick < seconds * 10); ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& e : road.LoginServer().Errors()) std::printf("login server: %s\n", e.c_str());
    for (const auto& e : road.GameServer().Errors()) std::printf("game server: %s\n", e.c_str());
    road.Stop();
    return 0;
}
