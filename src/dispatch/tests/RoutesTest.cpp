#include <gtest/gtest.h>

#include "dispatch/Routes.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/WarningResponse.h"

namespace qx::dispatch {
namespace {

using com::tolvo::messages::ConfirmmationResponse;
using com::tolvo::messages::WarningResponse;

TEST(RouteRecords, ClassOfTheRowDecidesWhetherTheResponseFails) {
    ResponseWrapper rw;
    rw.responseType = 35;
    EXPECT_EQ(RecordOf<ConfirmmationResponse>(rw), nullptr);
    EXPECT_THROW(ReadRecord<ConfirmmationResponse>(rw), NullReferenceException);
    rw.response = std::make_shared<WarningResponse>();
    EXPECT_THROW(RecordOf<ConfirmmationResponse>(rw), InvalidOperationException);
    EXPECT_EQ(RecordAs<ConfirmmationResponse>(rw), nullptr);
    EXPECT_NE(RecordOf<WarningResponse>(rw), nullptr);
}

// Each row file adds its own types; a type routed by two files would make AllRoutes throw.
TEST(RouteRecords, RowFilesRouteDisjointTypes) { EXPECT_NO_THROW(AllRoutes()); }

}  // namespace
}  // namespace qx::dispatch
