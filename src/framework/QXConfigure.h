#pragma once

#include <string>

namespace qx {

// Project-wide constants read before anything else exists.
class QXConfigure {
  public:
    // Prefixes every player-preference key; the start-up entry sets it before any preference is
    // used.
    static std::string& ProjectNickName();
    // Allows the quit reactions of the singletons and behaviours.
    static bool& IsCanQuit();

    static std::string ProjectNickNameSimple() { return ProjectNickNameSimpleLower(); }
    static std::string ProjectNickNameSimpleLower();
    static std::string ProjectNickNameSimpleUpper();
    // The engine's target frame rate, read and written directly.
    static int FrameRate();
    static void SetFrameRate(int rate);
};

}  // namespace qx
