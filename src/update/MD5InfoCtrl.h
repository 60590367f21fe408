#pragma once
// The list of installed files with their MD5 digests, fetched from the endpoint set's MD5 list
// URL and kept once it holds entries.
#include <functional>
#include <memory>
#include <string>

#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"

namespace qx {

class MD5InfoCtrl : public QXSingleton<MD5InfoCtrl> {
  public:
    using MD5Map = OrderedMap<std::string, std::string>;
    using Callback = std::function<void(bool success, std::shared_ptr<MD5Map> md5Info)>;

    // Answers from what is held when it has entries; else fetches when the endpoint set has an
    // MD5 list URL; else answers (true, what is held).
    void OnGetMD5(Callback onGet);
    // "name=digest" lines; carriage returns dropped, lines without "=" skipped, the digest ends
    // at a second "=", a later name replaces an earlier one.
    static MD5Map Parse(const std::string& text);

    std::shared_ptr<MD5Map> md5Info() const { return md5Info_; }
    void OnSingletonReset() override;

  private:
    std::shared_ptr<MD5Map> md5Info_;
    int round_ = 0;  // answers of a fetch begun before a reset are dropped
};

}  // namespace qx
