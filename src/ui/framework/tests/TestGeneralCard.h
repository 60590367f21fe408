#pragma once
// The roster's general card as other features see it through QXGeneralCard: the generals feature
// serves the real one in the client; tests without that feature bind this one to the pooled
// template 100020000 and read back the general, whether it listens to updates and its click.
#include <memory>
#include <vector>

#include "engine/ComponentTypes.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"

namespace qx::uitest {

class TestGeneralCard final : public QXGeneralCard {
  public:
    int32_t generalId = 0;
    bool listens = false;
    int binds = 0;  // records bound (the real card draws on each)
    Click click;

    static void Register() {
        engine::ComponentTypes::RegisterOnce<TestGeneralCard>("QXGeneralIconItem");
    }
    void SetMode(int32_t) override {}
    void AddHiddenParts(const std::vector<int32_t>&) override {}
    void SetInvisiableConfig(const std::vector<int32_t>&) override {}
    void SetGeneralId(int32_t id, bool) override { generalId = id; }
    // As the real card, when set: a record of the general already shown is not bound again.
    static inline bool keepsShownGeneral = false;

    void SetGeneral(std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g,
                    bool listen) override {
        listens = listen;
        if (keepsShownGeneral && g && g->get_General_id() == generalId) return;
        generalId = g ? g->get_General_id() : 0;
        SetQXThriftData(g);
    }
    void SetStarLevel(int32_t) override {}
    void SetClickEvent(Click c) override { click = std::move(c); }
    int32_t GeneralId() const override { return generalId; }
    void Press() {
        if (click) click(*this);
    }

  protected:
    // A record bound directly names the shown general too.
    void _OnInit() override {
        QXGeneralCard::_OnInit();
        ++binds;
        if (const auto& g = QXThriftData()) generalId = g->get_General_id();
    }
};

}  // namespace qx::uitest
