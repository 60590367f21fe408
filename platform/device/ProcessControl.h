#pragma once

#include <string>
#include <vector>

namespace device {

// Restarting the client, as the phone does it after a script update (the activity finishes, the
// process ends and the system starts the application again). Every restart is recorded; only in
// a real run (SetRealRun) does it replace the process: preferences are saved and the running
// executable (/proc/self/exe, the client itself and nothing else) is executed again with the
// arguments it was started with. Main thread only.
class ProcessControl {
  public:
    // Answers true when only recorded. In a real run it does not return unless the exec fails
    // (logged; answers false).
    static bool Restart();
    static int RestartRequests();

    static void SetRealRun(bool real);
    static bool RealRun();

    // The arguments this process was started with (/proc/self/cmdline), program name first.
    static std::vector<std::string> CommandLine();

    // A descriptor the restarted process inherits (the lock on the user data folder, held over
    // the restart): every other one is closed by the exec.
    static void KeepAcrossRestart(int fd);
};

}  // namespace device
