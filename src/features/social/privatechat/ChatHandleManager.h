#pragma once
// Private chat kept on the device: one history file per account and peer under the download
// root (ChatRecord/<own id>/<peer id>.data: the serialised ChatAllResponse, then a 16-byte tag),
// appended or changed by the private-chat events and rewritten whole after every change. The tag
// is an HMAC-SHA-256, cut to 16 bytes, over the record with a key from the settings, so a damaged
// or foreign file is told from a history. Files are replaced atomically (a temporary file beside,
// flushed, renamed) and bounded when read; a file that cannot be read as a history is set aside,
// never lost.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "framework/QXSingleton.h"
#include "network/GameEventManager.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatResponse.h"

namespace apache::thrift::transport {
class TMemoryBuffer;
}

namespace qx::features::social {

using ChatHistory = std::shared_ptr<com::tolvo::messages::ChatAllResponse>;

class ChatHandleManager : public QXSingleton<ChatHandleManager> {
  public:
    // Settings of the constant dictionary: the tag's key (text) and the largest file read (int,
    // bytes).
    static constexpr int32_t kKeySetting = 2610701;
    static constexpr int32_t kMaxBytesSetting = 2610702;
    static constexpr const char* kDefaultKey = "qx-chat-record";
    static constexpr size_t kDefaultMaxBytes = size_t{4} << 20;
    static constexpr size_t kTagBytes = 16;
    static constexpr const char* kFolder = "ChatRecord";
    static constexpr int8_t kLocalLine = 4;

    enum class FileState { Valid, Missing, Short, Foreign, Damaged, Oversized };
    struct ReadResult {
        FileState state = FileState::Missing;
        ChatHistory record;
        std::string reason;
    };
    // One file's bytes as a history: under 16 bytes Short, a tag that does not match Foreign, a
    // body that does not decode Damaged.
    static ReadResult ReadRecordBytes(std::string_view bytes, std::string_view key);
    // The file's bytes for a record: the record serialised, then its tag.
    static std::string RecordFileBytes(const com::tolvo::messages::ChatAllResponse& record,
                                       std::string_view key);
    static std::string Tag(std::string_view body, std::string_view key);

    // The peer of a line: its sender when it came to the player, else its addressee.
    static int32_t PeerOf(const com::tolvo::messages::ChatResponse& line, int32_t ownId);

    // The return to login: no record of this account is served to the next.
    void OnSingletonReset() override;

    // Reads the settings and registers the handlers; a second start changes nothing.
    void Start();
    void Destroy();
    bool Started() const { return started_; }

    ChatHistory GetChatRecordById(int32_t userId);
    ChatHistory OnLoadRecordById(int32_t userId);
    void OnSaveRecord(int32_t userId, const ChatHistory& record);
    // <download root>/ChatRecord/<own id>/<peer>.data
    static std::filesystem::path RecordPath(int32_t peer);

    OutPtr SecretChatAdd(const InputPtr& input);
    OutPtr SecretChatModify(const InputPtr& input);
    OutPtr SyncOffLineChat(const InputPtr& input);
    // The own name changed: stored lines keep the names they came with.
    OutPtr ModifyChatRecordUserName(const InputPtr& input);

  private:
    void Append(const std::shared_ptr<com::tolvo::messages::ChatResponse>& line);
    void SetAside(const std::filesystem::path& path, const std::string& reason);
    void PrepareFolder(const std::filesystem::path& folder);

    std::string key_ = kDefaultKey;
    size_t maxBytes_ = kDefaultMaxBytes;
    bool started_ = false;
    std::map<int32_t, ChatHistory> _chatRecordDict;
    std::set<std::string> reported_;
    std::filesystem::path preparedFolder_;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> saveBuffer_;
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// Started and stopped by the business-centre loader.
class ChatHandleServices final : public IChatHandleManager {
  public:
    void Start() override { ChatHandleManager::Instance().Start(); }
    void Destroy() override {
        if (ChatHandleManager::HasInstance()) ChatHandleManager::Instance().Destroy();
    }
};

void RegisterChatHandleManager();

}  // namespace qx::features::social
