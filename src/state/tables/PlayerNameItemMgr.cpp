/*
 * Builds random names from a table of name parts. GetRandomName asks GetNames for the parts of one
 * kind over the whole table, lets Draw pick one, and appends the three picks in turn. The lists
 * are gathered anew on each call, so nothing is kept between calls.
 */
#include "state/tables/PlayerNameItemMgr.h"

#include <stdexcept>

#include "engine/Random.h"

namespace qx {

std::vector<std::string> PlayerNameItemMgr::GetNames(int32_t index, int32_t nameTabStartIndex,
                                                     int32_t nameTabEndCount) {
    std::vector<std::string> names;
    // A backwards or empty range, such as 5 to 5, never fetches the table; an end of 0 must,
    // because the row count becomes the end.
    auto rows = nameTabEndCount == 0 || nameTabStartIndex < nameTabEndCount ? _List() : nullptr;
    const int64_t rowCount = rows ? static_cast<int64_t>(rows->size()) : 0;
    if (nameTabEndCount == 0) nameTabEndCount = static_cast<int32_t>(rowCount);
    for (int32_t position = nameTabStartIndex; position < nameTabEndCount; ++position) {
        // With no table rowCount is 0, so an explicit range 0 to 3 throws at row 0, while an end
        // of 0 runs no iteration and returns an empty list.
        if (position < 0 || position >= rowCount)
            throw std::out_of_range("name row " + std::to_string(position) + " of " +
                                    std::to_string(rowCount));
        const auto& row = (*rows)[static_cast<std::size_t>(position)];
        if (!row) continue;
        const std::optional<std::string>* part = nullptr;
        switch (index) {
            case FirstName:
                part = &row->get_FirstName();
                break;
            case SecondName:
                part = &row->get_SecondName();
                break;
            case ThirdName:
                part = &row->get_ThirdName();
                break;
            default:
                break;
        }
        // An unknown kind leaves part null, so its rows are walked and range-checked but add
        // nothing.
        if (part && *part && !(*part)->empty()) names.push_back(**part);
    }
    return names;
}

std::string PlayerNameItemMgr::Draw(const std::vector<std::string>& parts) {
    const int count = static_cast<int>(parts.size());
    const int at = engine::Random::Range(0, count);
    // For an empty list count is 0, so a draw of 0 fails this test and the list is not indexed.
    return at < count ? parts[static_cast<std::size_t>(at)] : std::string();
}

std::string PlayerNameItemMgr::GetRandomName() {
    // Drawn in kind order, so a seeded source gives the same name every run.
    std::string name = Draw(GetNames(FirstName, 0, 0));
    // Separate statements fix the order of the draws; operands of a single + expression may be
    // evaluated in another order.
    name += Draw(GetNames(SecondName, 0, 0));
    name += Draw(GetNames(ThirdName, 0, 0));
    return name;
}

}  // namespace qx
