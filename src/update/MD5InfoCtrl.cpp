/*
 * Turns a fetched text list into an ordered map and shares that map with callers. OnGetMD5 answers
 * at once from a filled map; otherwise the request's callback parses the body, stores the map and
 * then answers. The reset count in round_ ties each request to the moment it began.
 */
#include "update/MD5InfoCtrl.h"

#include <exception>
#include <vector>

#include "app/AppURLs.h"
#include "framework/XLogger.h"
#include "network/URLMgr.h"
#include "utility/QXHttpHelperV2.h"

namespace qx {

MD5InfoCtrl::MD5Map MD5InfoCtrl::Parse(const std::string& text) {
    MD5Map map;
    std::string line;
    auto take = [&map](const std::string& l) {
        const auto eq = l.find('=');
        if (eq == std::string::npos) return;
        const auto end = l.find('=', eq + 1);
        // For "a=b=c" eq is 1 and end is 3, so the name is "a" and the digest, 3 - 1 - 1 = 1
        // character long, is "b".
        map.insert_or_assign(
            l.substr(0, eq),
            l.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1));
    };
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            take(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may lack a newline. After a closing newline the line is empty and take skips
    // it.
    take(line);
    return map;
}

void MD5InfoCtrl::OnGetMD5(Callback onGet) {
    // An empty map counts as not held, so it is fetched again.
    if (md5Info_ && !md5Info_->empty()) {
        if (onGet) onGet(true, md5Info_);
        return;
    }
    std::vector<std::string> urls;
    try {
        auto current = URLMgr::Instance().Current();
        if (current && current->get_Md5Info()) urls = app::ExpandURL(*current->get_Md5Info());
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    if (urls.empty()) {
        // Success is true here even when the pointer is null, so a receiver has to test it.
        if (onGet) onGet(true, md5Info_);
        return;
    }
    const int round = round_;
    utility::QXHttpHelperV2::DoGet(urls, [round, onGet](bool ok, const utility::HttpRequestPtr&,
                                                        const utility::HttpResponsePtr& resp) {
        if (!HasInstance()) return;
        auto& self = Instance();
        // A dropped answer does not call onGet at all.
        if (self.round_ != round) return;
        if (!ok || !resp || !resp->IsSuccess() || resp->Data.empty()) {
            XLogger::LogError("MD5InfoCtrl: the MD5 list could not be fetched");
            if (onGet) onGet(false, nullptr);
            return;
        }
        // A new map is made, so holders of the earlier one keep it unchanged.
        self.md5Info_ = std::make_shared<MD5Map>(Parse(resp->Data));
        if (onGet) onGet(true, self.md5Info_);
    });
}

// The list stays for the process, like the application information; only answers of a fetch
// begun before the reset are dropped.
void MD5InfoCtrl::OnSingletonReset() { ++round_; }

}  // namespace qx
