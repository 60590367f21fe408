#pragma once
// The receive path's translation step: every marked text inside a decoded message is found by a
// walk over the record's members, translated in one batch and written back in place.
#include <string_view>
#include <vector>

#include "data/QXLocalizationMgr.h"
#include "framework/ResponseWrapper.h"
#include "thrift/Record.h"

namespace qx {

class NetLocalizationHelper {
  public:
    static constexpr const char* S_T_Key = "Key";
    static constexpr const char* S_T_Value = "Value";

    // When the publisher has several languages on and the message is not the heartbeat answer.
    static void Translate(const ResponseWrapper& rw);
    static void DoTranslateWithTransaction(thrift::Record* record);
    static bool IsNeedTranslate(std::string_view text);
    // The per-text form: each marked text property goes to the key-addressed look-up.
    static void DoTranslate(thrift::Record* record);
    // The actions of one record, in the order the walk meets the texts.
    static std::vector<TransactionAction> Collect(thrift::Record& record);
};

}  // namespace qx
