/*
 * Serves random name parts by reading one row range from three columns of the PlayerNameItemMgr
 * table, and registers that service in QXServices.
 */
#include "ui/framework/RandomNameService.h"

#include <memory>
#include <stdexcept>

#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "state/tables/PlayerNameItemMgr.h"

namespace qx {

RandomNameColumns RandomNameService::GetNames(int32_t firstRow, int32_t endRow) {
    auto& table = PlayerNameItemMgr::Instance();
    // The three reads share one try block, so an out_of_range from a later column also discards
    // the parts already read; other exception types pass through to the caller.
    try {
        RandomNameColumns columns;
        columns.first = table.GetNames(PlayerNameItemMgr::FirstName, firstRow, endRow);
        columns.second = table.GetNames(PlayerNameItemMgr::SecondName, firstRow, endRow);
        columns.third = table.GetNames(PlayerNameItemMgr::ThirdName, firstRow, endRow);
        return columns;
    } catch (const std::out_of_range& e) {
        XLogger::LogException(e);
        return {};
    }
}

namespace ui {
void RegisterRandomNameService() {
    QXServices::Instance().Regist<IRandomNames>(std::make_shared<RandomNameService>());
}
}  // namespace ui

}  // namespace qx
