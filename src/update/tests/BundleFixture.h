#pragma once
// Real bundle files in a temporary download root and streaming folder, written by the bundle
// writer, and frame driving for the bundle manager (which acts on every fifth frame).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bundles/AssetBundle.h"
#include "bundles/BundleWriter.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/QXLoader.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "update/ABSMgr4.h"
#include "update/ABSSettings.h"

namespace qx::bundletest {

struct LogCapture : IXLogger {
    std::vector<XLogger::Message> messages;
    bool HandleMessage(XLogger::Message m) override {
        messages.push_back(std::move(m));
        return false;
    }
    // Texts (without the time stamp) of one level.
    std::vector<std::string> Texts(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& m : messages)
            if (m.type == level) out.push_back(m.text.substr(m.text.find(']') + 1));
        return out;
    }
    bool Contains(LogLevel level, const std::string& part) const {
        for (const auto& t : Texts(level))
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
};

// The bundle file name of a resource id when no key enciphers names.
inline std::string FileOf(int64_t rid) { return std::to_string(rid) + ".bytes"; }
inline int64_t Rid(int32_t id, QXLResType type = QXLResType::TemplateUIComponent) {
    return QXLOp::GetResId(id, type);
}

// What the handlers of one test saw, in order.
struct Delivered {
    std::vector<std::string> order;  // bundle names, "<none>" for a failure
    std::vector<std::shared_ptr<ABSTaskItem4>> records;
    ABSMgr4::Handler Handler(std::string label = {}) {
        return ABSMgr4::Handler([this, label](std::shared_ptr<ABSTaskItem4> r) {
            order.push_back(!label.empty() ? label : r ? r->AssetName : "<none>");
            records.push_back(r);
        });
    }
};

class BundleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(download);
        std::filesystem::create_directories(streaming);
        auto& s = ABSPaths::Settings();
        s.downloadFolder = download.string();
        s.streamingFolder = streaming.string();
        s.platformName = "Windows";
        s.currentLanguage = [this] { return language; };
        XLogger::Regist(log);
    }
    void TearDown() override { XLogger::Unregist(log); }

    // A bundle whose first (main) asset is a text.
    static void WriteText(const std::filesystem::path& folder, const std::string& file,
                          const std::string& text) {
        bundles::BundleWriter().AddText("main", text).WriteFile(folder / file);
    }
    static void WriteTemplate(const std::filesystem::path& folder, const std::string& file,
                              const std::string& json) {
        bundles::BundleWriter()
            .AddTemplate("main", json)
            .AddText("note", "beside")
            .WriteFile(folder / file);
    }
    static void WriteManifest(const std::filesystem::path& folder,
                              const std::vector<bundles::ManifestBundle>& set) {
        bundles::BundleWriter::WriteManifestBundle(folder / "Windows", set);
    }

    // Reads the manifest; true when the callback ran.
    bool Init() {
        bool done = false;
        ABSMgr4::Instance().Init([&] { done = true; });
        EXPECT_FALSE(done);
        return testing::StepUntil([&] { return done; }, 20, delta);
    }
    // Frames until `checks` more of the manager's fifth-frame checks have run.
    void Checks(int checks) const {
        for (int i = 0; i < checks; ++i) {
            do {
                engine::Loop::Step(delta);
            } while (engine::Time::frameCount() % 5 != 0);
        }
    }
    // Frames up to the one before the next check: the next frame is a check.
    void StepBeforeCheck() const {
        while ((engine::Time::frameCount() + 1) % 5 != 0) engine::Loop::Step(delta);
    }
    bool StepUntil(const std::function<bool()>& done, int frames = 200) const {
        return testing::StepUntil(done, frames, delta);
    }
    static void ReleaseManager() {
        if (ABSMgr4::HasInstance())
            QXSingletonHelper::Release(
                std::static_pointer_cast<ISingleton>(ABSMgr4::InstancePtr()));
    }
    static std::string TextOf(const std::shared_ptr<ABSTaskItem4>& r) {
        auto t = r ? r->mainObject().As<bundles::BundleText>() : nullptr;
        return t ? t->text() : "<no text>";
    }

    float delta = 0.1f;
    qx::testing::TempDir root;
    std::filesystem::path download = root / "download" / "abs";
    std::filesystem::path streaming = root / "streaming" / "abs";
    std::string language;
    std::shared_ptr<LogCapture> log = std::make_shared<LogCapture>();
};

}  // namespace qx::bundletest
