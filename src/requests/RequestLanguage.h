#pragma once
// The display language the login request names. The UI registers it over its language helper;
// without it the stored choice, else the device's language, is sent.
#include <string>

#include "framework/QXServices.h"

namespace qx {

class IRequestLanguage : public IService {
  public:
    virtual std::string CurrentLanguage() = 0;
};

// "CurrentSelectLanguage", the preference the language helper keeps the player's choice in.
inline constexpr const char* kRequestLanguagePref = "CurrentSelectLanguage";

}  // namespace qx
