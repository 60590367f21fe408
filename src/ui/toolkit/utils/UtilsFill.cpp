/*
 * Cuts a text into lines and shows each line in a row of its own. The splitter drops empty pieces,
 * so the list binding that follows gets only lines with text and calls the row callback to write
 * them.
 */
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

std::vector<std::string> Utils::SplitAttLines(std::string_view content) {
    // Configuration texts carry the line break as the two characters backslash and n.
    static constexpr std::string_view kBreaks[] = {"\n", "\\n"};
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    auto cut = [&](size_t end) {
        // A break at the very start, or two in a row, leaves end equal to start and adds nothing:
        // "a", two line feeds, "b" gives two lines.
        if (end > start) lines.emplace_back(content.substr(start, end - start));
    };
    while (i < content.size()) {
        size_t matched = 0;
        for (auto brk : kBreaks) {
            if (content.substr(i, brk.size()) == brk) {
                matched = brk.size();
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        cut(i);
        i += matched;
        start = i;
    }
    // The last line has no break behind it, so it is cut here.
    cut(content.size());
    return lines;
}

void Utils::FillAtt(std::string_view content, IQXRefData* view,
                    std::vector<engine::Ref<QXRefData>>& rows, int32_t parentId,
                    int32_t templateId) {
    // Empty content leaves rows untouched, while content made of breaks alone still reaches the
    // binding, with an empty list.
    if (content.empty() || !view) return;
    const auto lines = SplitAttLines(content);
    QXRefDataExtension::UpdateListRef<QXRefData, std::string>(
        *view, parentId, templateId, rows, lines,
        [](engine::Ref<QXRefData> row, const std::string& line) {
            if (row) QXRefDataExtension::SetText(*row, FillAttLabel, line);
        });
}

}  // namespace qx
