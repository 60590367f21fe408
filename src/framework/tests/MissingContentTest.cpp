/*
 * Checks that missing content is recorded as one readable line per distinct entry, with its kind
 * in front, and that resetting the statics empties the record.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/StaticReset.h"
#include "framework/MissingContent.h"

namespace qx {
namespace {

TEST(MissingContentTest, EachEntryOnceByKindUntilTheStaticsAreReset) {
    RecordMissingContent(MissingKind::Resource, "TemplateUIComponent 100",
                         "its bundle did not load");
    // An exact repeat, which must add no second line.
    RecordMissingContent(MissingKind::Resource, "TemplateUIComponent 100",
                         "its bundle did not load");
    RecordMissingContent(MissingKind::Element, "#3 of view", "asked for Label, found absent");
    RecordMissingContent(MissingKind::Text, "ui.title", "language_English");
    // Without a detail the line ends after the name, with no colon: "table LocalizationData".
    RecordMissingContent(MissingKind::Table, "LocalizationData");
    EXPECT_EQ(MissingContent(), (std::set<std::string>{
                                    "resource TemplateUIComponent 100: its bundle did not load",
                                    "element #3 of view: asked for Label, found absent",
                                    "text ui.title: language_English",
                                    "table LocalizationData",
                                }));
    // The record is static state, so it lasts until this reset.
    ResetAllStatics();
    EXPECT_TRUE(MissingContent().empty());
}

}  // namespace
}  // namespace qx
