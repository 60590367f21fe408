/*
 * Keeps the player's private conversations, one history per peer, in a memory cache backed by
 * tagged files. Event handlers work out the peer of an incoming line, fetch that history from the
 * cache or else from disk, change it in place and write the whole file again. Cached histories are
 * shared pointers, so a change made by a handler, or a trim made while saving, shows wherever the
 * same record is held. Start reads the tag key and size limit before it registers the handlers,
 * and Destroy unregisters them but leaves the cache as it is.
 */
#include "features/social/privatechat/ChatHandleManager.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <system_error>

#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "features/social/SocialFiles.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "thrift/Protocol.h"

namespace qx::features::social {

namespace msg = com::tolvo::messages;
namespace fs = std::filesystem;

namespace {
using LineList = std::shared_ptr<std::vector<std::shared_ptr<msg::ChatResponse>>>;

template <class T>
T Param(const InputPtr& input) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a
    // missing, empty or differently typed parameter gives a default T. For the shared pointers
    // used here that is null, which the handlers test for.
    if (!input || input->param.empty()) return T{};
    if (const auto* v = std::any_cast<T>(&input->param[0])) return *v;
    return T{};
}

}  // namespace

std::string ChatHandleManager::Tag(std::string_view body, std::string_view key) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // SHA-256 cut to the file's 16 bytes: on this hardware it hashes more than twice as fast as
    // MD5, and the tag is computed over the whole history on every line.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(body.data()), body.size(), out, &len) ||
        len < kTagBytes)
        throw std::runtime_error("the chat record tag could not be computed");
    return std::string(reinterpret_cast<const char*>(out), kTagBytes);
}

// The tag is computed before it is appended, so it covers the record alone: 100 serialised bytes
// make a 116-byte file. OnSaveRecord writes the same layout from two separate pieces, so the two
// must change together.
std::string ChatHandleManager::RecordFileBytes(const msg::ChatAllResponse& record,
                                               std::string_view key) {
    std::string bytes = thrift::Serialize(record);
    bytes += Tag(bytes, key);
    return bytes;
}

// The order of the checks matters. The length test keeps the subtraction below from wrapping
// round, and the tag is compared before decoding, so the decoder is given only bytes tagged with
// this key. A 116-byte input splits into a 100-byte body and its last 16 bytes. The record is set
// only for Valid and stays null in the other states.
ChatHandleManager::ReadResult ChatHandleManager::ReadRecordBytes(std::string_view bytes,
                                                                 std::string_view key) {
    ReadResult r;
    if (bytes.size() < kTagBytes) {
        r.state = FileState::Short;
        r.reason = "shorter than its tag";
        return r;
    }
    const auto body = bytes.substr(0, bytes.size() - kTagBytes);
    if (Tag(body, key) != bytes.substr(bytes.size() - kTagBytes)) {
        r.state = FileState::Foreign;
        r.reason = "its tag does not match";
        return r;
    }
    auto record = std::make_shared<msg::ChatAllResponse>();
    try {
        thrift::Deserialize(*record, body.data(), body.size());
    } catch (const std::exception& e) {
        r.state = FileState::Damaged;
        r.reason = std::string("it does not read: ") + e.what();
        return r;
    }
    r.state = FileState::Valid;
    r.record = std::move(record);
    return r;
}

// Both directions of a conversation land in one history: for own id 7, a line from 9 to 7 and a
// line from 7 to 9 both give 9.
int32_t ChatHandleManager::PeerOf(const msg::ChatResponse& line, int32_t ownId) {
    return line.get_To_user_id() == ownId ? line.get_User_id() : line.get_To_user_id();
}

// The cache is keyed by peer id alone, without the account, so entries left here would answer for
// the next account's conversation with the same peer.
void ChatHandleManager::OnSingletonReset() {
    _chatRecordDict.clear();
    preparedFolder_.clear();
    saveBuffer_.reset();
    QXSingleton<ChatHandleManager>::OnSingletonReset();
}

void ChatHandleManager::Start() {
    if (started_) return;
    started_ = true;
    auto& constants = ConstDict::Instance();
    // An empty key or a limit of zero or less leaves the built-in default in place.
    if (const std::string& key = constants.Get(kKeySetting); !key.empty()) key_ = key;
    if (const int32_t max = constants.GetI32(kMaxBytesSetting, 0); max > 0)
        maxBytes_ = static_cast<size_t>(max);
    std::weak_ptr<const void> token(token_);
    handlers_ = {
        {GameEventConst::SECRET_CHAT_ADD,
         GameEventHandler::Bind<&ChatHandleManager::SecretChatAdd>(this, token)},
        {GameEventConst::MODIFY_SECRET_CHAT,
         GameEventHandler::Bind<&ChatHandleManager::SecretChatModify>(this, token)},
        {GameEventConst::SYNC_OFFLINE_CHAT,
         GameEventHandler::Bind<&ChatHandleManager::SyncOffLineChat>(this, token)},
        {GameEventConst::MODIFY_SECRET_CHAT_NAME,
         GameEventHandler::Bind<&ChatHandleManager::ModifyChatRecordUserName>(this, token)},
    };
    for (const auto& [id, h] : handlers_) GameEventManager::Instance().Register(id, h);
}

void ChatHandleManager::Destroy() {
    // Asks whether the event manager exists first, so that stopping does not go through Instance()
    // for one that is absent.
    if (GameEventManager::HasInstance())
        for (const auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    started_ = false;
}

// The own id is read at each call, so the path follows whichever account is current at that
// moment.
fs::path ChatHandleManager::RecordPath(int32_t peer) {
    return fs::path(QXLConst::DownloadRootPath()) / kFolder /
           std::to_string(QXUserInfo::GameUserId()) / (std::to_string(peer) + ".data");
}

void ChatHandleManager::SetAside(const fs::path& path, const std::string& reason) {
    std::error_code ec;
    // Moving the file away frees its name, so the next save for this peer starts a new file. The
    // error code overload keeps a failed rename from throwing into the load.
    fs::rename(path, path.string() + ".unread", ec);
    // Named once, with the reason; what it holds stays private.
    if (reported_.insert(path.string()).second)
        XLogger::LogWarning("chat history " + path.string() + " set aside: " + reason);
}

// A null result is not cached, so the next request looks at the disk again. The size is checked
// before the buffer is allocated, and a file of exactly maxBytes_ is still accepted, which matches
// the limit OnSaveRecord trims to.
ChatHistory ChatHandleManager::OnLoadRecordById(int32_t userId) {
    const fs::path path = RecordPath(userId);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    const auto size = fs::file_size(path, ec);
    if (ec) return nullptr;
    if (size > maxBytes_) {
        SetAside(path, "larger than " + std::to_string(maxBytes_) + " bytes");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return nullptr;
    auto read = ReadRecordBytes(bytes, key_);
    if (read.state != FileState::Valid) {
        SetAside(path, read.reason);
        return nullptr;
    }
    _chatRecordDict[userId] = read.record;
    return read.record;
}

ChatHistory ChatHandleManager::GetChatRecordById(int32_t userId) {
    if (auto it = _chatRecordDict.find(userId); it != _chatRecordDict.end()) return it->second;
    return OnLoadRecordById(userId);
}

void ChatHandleManager::OnSaveRecord(int32_t userId, const ChatHistory& record) {
    // No peer, no record, or no account yet: nothing to write, and nowhere of its own.
    if (userId == 0 || !record || QXUserInfo::GameUserId() == 0) return;
    const fs::path path = RecordPath(userId);
    // A full or read-only disk loses this write only: the line stays in memory, and the rest of
    // an offline batch (and the event's other handlers) still run.
    try {
        // Serialised into a buffer kept between saves (its pages stay mapped) and written beside
        // its tag, with no joined copy of the history.
        if (!saveBuffer_) saveBuffer_ = std::make_shared<thrift::TMemoryBuffer>();
        // These point into saveBuffer_'s own memory, so each serialise() must fetch them again,
        // and the buffer must not be reset or rewritten until the file is written.
        uint8_t* data = nullptr;
        uint32_t size = 0;
        const auto serialise = [&] {
            saveBuffer_->resetBuffer();
            thrift::BinaryProtocol writer(saveBuffer_);
            record->write(&writer);
            saveBuffer_->getBuffer(&data, &size);
        };
        serialise();
        // A file past the size read back is set aside unread, the whole conversation with it:
        // the oldest lines go until the newest fit (one line alone is kept whatever its size).
        const auto& lines = record->get_ChatResponseList();
        // The drop is estimated from the average line size. With a limit of 1000, 100 lines and
        // 1184 bytes, the total with the tag is 1200, so over is 200; 100 * 200 / 1184 gives 16,
        // plus 1 makes 17 lines dropped. The added one guarantees progress, min keeps the newest
        // line, and the loop repeats if uneven lines leave the file too large. The erase also
        // shortens the cached history.
        while (size + kTagBytes > maxBytes_ && lines && lines->size() > 1) {
            const size_t over = size + kTagBytes - maxBytes_;
            const size_t drop = std::min(lines->size() - 1, lines->size() * over / size + 1);
            lines->erase(lines->begin(), lines->begin() + static_cast<std::ptrdiff_t>(drop));
            serialise();
        }
        const std::string_view body(reinterpret_cast<const char*>(data), size);
        const std::string tag = Tag(body, key_);
        // The folder is made private once per account; one removed meanwhile is made again.
        if (preparedFolder_ != path.parent_path()) PrepareFolder(path.parent_path());
        try {
            WriteFileAtomically(path, {body, tag});
        } catch (const std::system_error& e) {
            // Only a missing folder is worth a second try; other errors, and a failure of the
            // retry itself, go to the outer catch and are logged.
            if (e.code() != std::errc::no_such_file_or_directory) throw;
            PrepareFolder(path.parent_path());
            WriteFileAtomically(path, {body, tag});
        }
        // One history larger than any read back is not worth keeping the memory for.
        if (size > maxBytes_) saveBuffer_.reset();
    } catch (const std::exception& e) {
        XLogger::LogWarning("chat history " + path.string() + " not saved: " + e.what());
    }
}

void ChatHandleManager::PrepareFolder(const fs::path& folder) {
    // Forgotten first, so that if creating the folder or setting its permissions throws, the next
    // save prepares it again. The permissions apply to the last folder of the path, not to its
    // parents.
    preparedFolder_.clear();
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    preparedFolder_ = folder;
}

// The line enters the cached history before the save, so a failed write leaves it in memory and
// the next successful save for this peer includes it.
void ChatHandleManager::Append(const std::shared_ptr<msg::ChatResponse>& line) {
    const int32_t peer = PeerOf(*line, QXUserInfo::GameUserId());
    auto record = GetChatRecordById(peer);
    if (record) {
        // A decoded record may carry no list at all, so one is made before the line is added.
        if (!record->get_ChatResponseList())
            record->set_ChatResponseList(
                std::make_shared<std::vector<std::shared_ptr<msg::ChatResponse>>>());
        record->get_ChatResponseList()->push_back(line);
    } else {
        record = std::make_shared<msg::ChatAllResponse>(0);
        record->set_ChatResponseList(
            std::make_shared<std::vector<std::shared_ptr<msg::ChatResponse>>>(1, line));
        _chatRecordDict[peer] = record;
    }
    OnSaveRecord(peer, record);
}

OutPtr ChatHandleManager::SecretChatAdd(const InputPtr& input) {
    auto line = Param<std::shared_ptr<msg::ChatResponse>>(input);
    if (line && line->get_Msg_type() != kLocalLine) Append(line);
    return nullptr;
}

// Blanks the content of every stored line whose id matches; the line itself stays in the history,
// and the incoming content is not used. A peer without a history is skipped. The file is written
// once per incoming line, even when no id matched.
OutPtr ChatHandleManager::SecretChatModify(const InputPtr& input) {
    auto list = Param<LineList>(input);
    if (!list) return nullptr;
    for (const auto& line : *list) {
        if (!line) continue;
        const int32_t peer = PeerOf(*line, QXUserInfo::GameUserId());
        auto record = GetChatRecordById(peer);
        if (!record) continue;
        if (const auto& stored = record->get_ChatResponseList())
            for (const auto& s : *stored)
                if (s && s->get_Id() == line->get_Id()) s->set_Content(std::string());
        OnSaveRecord(peer, record);
    }
    return nullptr;
}

// Lines are appended in list order, each with its own save, so a batch of 50 rewrites files 50
// times. The kLocalLine filter of SecretChatAdd is not applied here.
OutPtr ChatHandleManager::SyncOffLineChat(const InputPtr& input) {
    auto list = Param<LineList>(input);
    if (!list) return nullptr;
    for (const auto& line : *list)
        if (line) Append(line);
    return nullptr;
}

OutPtr ChatHandleManager::ModifyChatRecordUserName(const InputPtr&) { return nullptr; }

// A repeated call keeps the service already registered. Registering does not start the manager;
// that happens when the service's Start is called.
void RegisterChatHandleManager() {
    auto& services = QXServices::Instance();
    if (services.GetService<IChatHandleManager>()) return;
    services.Regist<IChatHandleManager>(std::make_shared<ChatHandleServices>());
}

}  // namespace qx::features::social
