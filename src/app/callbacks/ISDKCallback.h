#pragma once
// The service that reads the SDK's answers: the receiver on the callback object hands it every
// callback message. The game manager registers it before it starts the SDK.
#include <string>

#include "framework/QXServices.h"

namespace qx {

class ISDKCallback : public IService {
  public:
    virtual void OnGameSdkCallback(const std::string& message) = 0;
};

}  // namespace qx
