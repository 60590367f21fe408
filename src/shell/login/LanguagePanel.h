#pragma once
// The language panel: lists the other languages the client has and switches to the one picked,
// restarting the client in it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/QXEmptyItem.h"

namespace qx {

class LanguagePanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kCurrent = 1, kList = 2, kButton = 3, kBackground = 4, kRowHeight = 5;
    // Element of a button's own table that shows its language.
    static constexpr int32_t kButtonText = 2;
    // Rows the panel grows by at most, and the languages it holds without growing.
    static constexpr int32_t kMaxExtraRows = 3, kRowsWithoutGrowing = 2;

    std::vector<engine::Ref<EmptyItem>> _lanBtns;
    bool isInit = true;

    void FillData();
    void ChangeLanguage(int32_t languageId);

    // The language table's entries (id, display text) in table order, without the one whose text
    // is `shown`.
    static std::vector<std::pair<int32_t, std::string>> OtherLanguages(const std::string& shown);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
};

void RegisterLanguagePanel();

}  // namespace qx
