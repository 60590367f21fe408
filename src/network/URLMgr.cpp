/*
 * Chooses the endpoint set in use and the login endpoint within it. Loading reads the table and
 * fixes the set id; Current asks the registered context first and then the table, and LoginURL
 * puts the override before both. Context and override are shared by the whole process without a
 * lock, and a static reset drops them.
 */
#include "network/URLMgr.h"

#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "netrecords/QXAddress.h"

namespace qx {

namespace {
struct URLState {
    std::shared_ptr<IURLContext> context;
    std::shared_ptr<URLMgr::URL> loginOverride;
    URLState() {
        RegisterStaticReset([this] {
            context.reset();
            loginOverride.reset();
        });
    }
};
URLState& urlState() {
    static URLState s;
    return s;
}
}  // namespace

void URLMgr::SetContext(std::shared_ptr<IURLContext> context) {
    urlState().context = std::move(context);
}

void URLMgr::SetLoginOverride(std::shared_ptr<URL> login) {
    urlState().loginOverride = std::move(login);
}

std::shared_ptr<URLMgr::URL> URLMgr::LoginOverride() { return urlState().loginOverride; }

std::shared_ptr<URLMgr::URL> URLMgr::OneAddress(std::optional<std::string> url,
                                                const std::string& host, int32_t port) {
    using Address = com::tolvo::messages::QXAddress;
    auto address = std::make_shared<Address>(host);
    address->set_Port(port);
    auto made = std::make_shared<URL>(std::move(url));
    made->set_Address(std::make_shared<std::vector<std::shared_ptr<Address>>>(
        std::vector<std::shared_ptr<Address>>{std::move(address)}));
    return made;
}

void URLMgr::Load() {
    DefaultThriftDictDataManager::Load();
    // Must follow the base Load, since the last choice is the table's default id.
    ChooseID();
    XLogger::LogFormat("URL ID =[{0}] / [{1}]", id_, _Data->get_DefaultId());
}

// Zero means no choice, and the first non-zero id wins. If the publisher gives 0 and the
// dictionary 3, the id is 3 and the table's default is not looked at.
void URLMgr::ChooseID() {
    const auto& context = urlState().context;
    const bool verifying = context && context->IsVerifingSoftware();
    int32_t id = 0;
    if (context) {
        if (auto fromPublisher = context->PublisherURLID(verifying)) id = *fromPublisher;
        if (id == 0) id = context->DictionaryURLID(verifying);
    }
    if (id == 0 && _Data) id = _Data->get_DefaultId();
    id_ = id;
}

std::shared_ptr<URLMgr::Item> URLMgr::Current() {
    const auto& context = urlState().context;
    if (context) {
        if (context->IsVerifingSoftware())
            if (auto v = context->PublisherVerifingURL()) return v;
        // Also reached while verifying, when the publisher gives no verifying set.
        if (auto p = context->PublisherURL()) return p;
    }
    // Loading chooses the id, so it comes before the id is read.
    if (!IsLoaded()) Load();
    if (auto item = GetItem(id_)) return item;
    return GetItem(200);
}

std::shared_ptr<URLMgr::URL> URLMgr::LoginURL() {
    if (auto login = LoginOverride()) return login;
    auto current = Current();
    return current ? current->get_Login() : nullptr;
}

}  // namespace qx
