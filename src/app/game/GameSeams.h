#pragma once
// What the game manager asks of parts that stand above the transport and are not built here: the
// response parser that routes the server's responses. Its owner registers it in QXServices.
#include "framework/QXServices.h"

namespace qx {

class IAppResponseParser : public IService {
  public:
    // Makes the parser and lets it drain the network manager's responses.
    virtual void Create() = 0;
};

}  // namespace qx
