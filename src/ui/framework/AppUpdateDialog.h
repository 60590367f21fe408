#pragma once
// The dialog that offers a newer application package (template 50002103): the message, update
// and decline buttons, and the size of what an update would download, asked of the download
// server with one HEAD request while the dialog is open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apprecords/QXAPPInfo.h"
#include "ui/framework/AbstractDialogView.h"

namespace qx {

// Label 1 the message, label 2 the size line, 3 the button layout, 10 decline, 11 update.
class UpdateDialogView : public AbstractDialogView {
  public:
    static constexpr int32_t kMessage = 1;
    static constexpr int32_t kSize = 2;
    static constexpr int32_t kButtons = 3;
    static constexpr int32_t kDecline = 10;
    static constexpr int32_t kUpdate = 11;
    // Constant format of the size line, "{0}" the size text.
    static constexpr int32_t kSizeFormat = 6125;
    // 1: the player may decline and go on; 2: the update is required.
    static constexpr int32_t kStateOptional = 1;
    static constexpr int32_t kStateRequired = 2;
    // Updates of this type go through a web page, so there is no file to measure.
    static constexpr int8_t kWebUpdate = 1;

    std::shared_ptr<com::tolvo::messages::QXAPPInfo> info;
    int32_t state = 0;

    // Where the size query goes: the addresses to try in order, and whether they name a patch.
    struct SizeQuery {
        std::vector<std::string> urls;
        bool patch = false;
    };
    // None for a web update; `installPath` empty where the platform has no installed package.
    static std::optional<SizeQuery> QueryFor(const com::tolvo::messages::QXAPPInfo& info,
                                             const std::string& installPath);

    void _OnInit() override;
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t keyEvent) { _OnFunction(keyEvent); }
    void tryGetContentLength();
    void SetContentLength(int64_t length);
};

// Component type and handler name of the update dialog.
void RegisterAppUpdateDialog();

}  // namespace qx
