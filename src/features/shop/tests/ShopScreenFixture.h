#pragma once
// What the shop screens' tests share: the shop's registrations, the dialogs a screen asks the
// dialog manager to queue, and the requests it sends, each read into a row the test compares.
#include <memory>
#include <utility>
#include <vector>

#include "features/shop/ShopAreas.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/tests/DialogLog.h"

namespace qx::features::shop::test {

class ShopScreenFixture : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        dialogs_.Start(&asked);
    }
    void TearDown() override {
        dialogs_.Stop();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // The requests of type R sent since the last look, each read into a row by `read`; requests
    // of other types are dropped with them.
    template <class R, class Read>
    static auto SentAs(Read read) {
        std::vector<decltype(read(std::declval<const R&>()))> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<R>(rw->request)) out.push_back(read(*r));
        return out;
    }

    // The dialogs queued since the test cleared it last.
    std::vector<QXDialogItem> asked;

  private:
    uitest::DialogLog dialogs_;
};

}  // namespace qx::features::shop::test
