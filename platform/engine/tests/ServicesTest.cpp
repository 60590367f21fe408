/*
 * Exercises engine services that keep process-wide state (saved preferences, the console log,
 * assets, random numbers, named messages) together with scene lookups and transform arithmetic.
 * The preference tests write a file in a temporary folder, call qx::ResetAllStatics to stand for a
 * restart, point the data path at the folder again and read back what survived. That order
 * matters, because the reset also drops the data path. The messaging and damaged-file tests also
 * read the lines collected by Debug, so their exact counts rely on a log that holds nothing from
 * earlier work. The scene tests build small trees of GameObjects and hold them through Ref
 * handles, which turn false once their object is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Layers.h"
#include "engine/Messages.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "testing/TempDir.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Ref;
namespace fs = std::filesystem;

namespace {

using qx::testing::TempDir;

TEST(PlayerPrefs, SurviveARestartThroughTheirFile) {
    TempDir dir("qx-prefs");
    // The path comes before the first preference call, so that everything below is written to this
    // test's own folder and not to the default one.
    engine::Application::SetPersistentDataPath(dir.path().string());
    PlayerPrefs::SetInt("PP_QX-9_count", 3);
    PlayerPrefs::SetFloat("volume", 0.25f);
    // The value mixes a non-ASCII letter with double quotes, so it comes back equal only if the
    // file's text is both encoded and escaped correctly.
    PlayerPrefs::SetString("name", "Žan \"quoted\"");
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Save();

    qx::ResetAllStatics();  // a new process
    // This look-up happens while the data path is still the default. The reads after the next line
    // find the saved values, so changing the path must also drop whatever was loaded from the
    // previous folder.
    EXPECT_FALSE(PlayerPrefs::HasKey("name")) << "the default folder is not the one written";
    engine::Application::SetPersistentDataPath(dir.path().string());
    EXPECT_EQ(PlayerPrefs::GetInt("PP_QX-9_count"), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Žan \"quoted\"");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Typed reads: another type gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    // The key exists but holds an integer. A string read does not convert it to "3"; it gives the
    // caller's default, as if the key were absent.
    EXPECT_EQ(PlayerPrefs::GetString("PP_QX-9_count", "d"), "d");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
}

TEST(PlayerPrefs, UnsavedChangesAreLostAndADamagedFileIsSetAside) {
    TempDir dir("qx-prefs-bad");
    engine::Application::SetPersistentDataPath(dir.path().string());
    PlayerPrefs::SetInt("a", 1);
    // Save was not called, so the reset throws away the only copy of "a". A Set call alone does
    // not reach the file.
    qx::ResetAllStatics();
    engine::Application::SetPersistentDataPath(dir.path().string());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the preferences try to read the file.
    std::ofstream(dir.path() / "playerprefs.json") << "{not json";
    qx::ResetAllStatics();
    engine::Application::SetPersistentDataPath(dir.path().string());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(fs::exists(dir.path() / "playerprefs.json.bad"));
    // Setting a file aside is reported once, although both a path change and a look-up have
    // happened since the reset.
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 1u);
}

// A folder, a FIFO or a link to a device in the file's place is damage too: set aside (replacing
// an earlier one, whatever it was), never waited on or read without end; the saves go on.
TEST(PlayerPrefs, AFolderAFifoOrADeviceInTheFilesPlaceIsSetAside) {
    TempDir dir("qx-prefs-kinds");
    const auto file = dir.path() / "playerprefs.json";
    const auto bad = dir.path() / "playerprefs.json.bad";
    // Each start is a fresh load: the reset forgets the values in memory, and the path then leads
    // to whatever currently stands in the file's place.
    auto start = [&] {
        qx::ResetAllStatics();
        engine::Application::SetPersistentDataPath(dir.path().string());
    };
    // This makes playerprefs.json itself a folder, and one with contents. The check on bad /
    // "inside" then shows that the folder was moved whole, not emptied or recreated.
    fs::create_directories(file / "inside");
    start();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(fs::is_directory(bad / "inside"));
    PlayerPrefs::SetInt("a", 1);
    EXPECT_NO_THROW(PlayerPrefs::Save());

    // The save above left a regular file here, and mkfifo fails with EEXIST on a name already in
    // use.
    fs::remove(file);
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // loader that opened the path without checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    start();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // At this point the .bad name still belonged to the non-empty folder from the first round, so
    // finding a FIFO there proves that even a full folder is replaced.
    EXPECT_EQ(fs::symlink_status(bad).type(), fs::file_type::fifo);
    PlayerPrefs::SetInt("a", 2);
    EXPECT_NO_THROW(PlayerPrefs::Save());

    fs::remove(file);
    // /dev/zero yields zero bytes without end, so reading it up to end of file would not finish. A
    // check of the kind has to look at what the link leads to.
    fs::create_symlink("/dev/zero", file);
    start();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // The link itself is moved aside; its target is not copied.
    EXPECT_TRUE(fs::is_symlink(bad));
    PlayerPrefs::SetInt("a", 3);
    EXPECT_NO_THROW(PlayerPrefs::Save());
    // The last start reads the file written by the save just above. Getting 3 back shows that the
    // save made a real file in place of the link.
    start();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
}

// An integer past 32 bits is skipped like an entry of an unknown kind, never cut.
TEST(PlayerPrefs, AnIntegerPast32BitsIsSkipped) {
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; -2147483649 is one below the
    // smallest 32-bit integer and would wrap to 2147483647. The good entry beside them must still
    // load, so one bad number does not spoil the file.
    TempDir dir("qx-prefs-wide");
    std::ofstream(dir.path() / "playerprefs.json")
        << R"({"wide":{"int":4294967297},"low":{"int":-2147483649},"ok":{"int":-7}})";
    qx::ResetAllStatics();
    engine::Application::SetPersistentDataPath(dir.path().string());
    EXPECT_FALSE(PlayerPrefs::HasKey("wide"));
    EXPECT_FALSE(PlayerPrefs::HasKey("low"));
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), -7);
}

TEST(PlayerPrefs, TextThatIsNotUtf8DoesNotStopTheOthersBeingSaved) {
    TempDir dir("qx-prefs-utf8");
    engine::Application::SetPersistentDataPath(dir.path().string());
    PlayerPrefs::SetInt("count", 5);
    // The byte 0xFF cannot occur in UTF-8. The literal is split because a hex escape takes in
    // every hex digit that follows, and "b" is one.
    PlayerPrefs::SetString("name", std::string("a\xFF"
                                               "b"));
    EXPECT_NO_THROW(PlayerPrefs::Save());
    qx::ResetAllStatics();
    engine::Application::SetPersistentDataPath(dir.path().string());
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 5);
    // The bad byte comes back as U+FFFD, the replacement character, whose UTF-8 form is EF BF BD.
    // The letters around it are kept.
    EXPECT_EQ(PlayerPrefs::GetString("name"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Console, ListenerRemovedWhileAnEntryIsSentIsNotCalledForIt) {
    using engine::Debug;
    // Expected course: for "a", the first listener removes the second and adds another, and
    // neither of those two hears "a". For "b", the listener added during "a" is called, while the
    // one added during "b" is not.
    std::vector<std::string> heard;
    uint64_t second = 0;
    Debug::AddListener([&](const engine::LogEntry& e) {
        heard.push_back("first " + e.message);
        // The exchange sets the id to zero before the removal, so the second listener is removed
        // once and later entries skip this step.
        if (second) Debug::RemoveListener(std::exchange(second, 0));
        Debug::AddListener(
            [&](const engine::LogEntry& e2) { heard.push_back("added " + e2.message); });
    });
    // The second one's owner would be gone once it is removed.
    second = Debug::AddListener(
        [&](const engine::LogEntry& e) { heard.push_back("second " + e.message); });
    Debug::Log("a");
    Debug::Log("b");
    EXPECT_EQ(heard, (std::vector<std::string>{"first a", "first b", "added b"}));
}

TEST(Resources, TextAssetsByPathWithoutExtensionStayInsideTheFolder) {
    TempDir dir("qx-assets");
    fs::create_directories(dir.path() / "Configure/thrift");
    std::ofstream(dir.path() / "Configure/thrift/ConstStringDict.bytes") << "abc";
    std::ofstream(dir.path() / "readme.txt") << "hi";
    const std::string outside = "qx-outside-" + std::to_string(::getpid());
    std::ofstream(dir.path().parent_path() / (outside + ".txt")) << "secret";
    engine::Application::SetAssetsPath(dir.path().string());
    // The path is relative to the assets folder and leaves out the extension; the asset's name is
    // the last path part alone.
    auto asset = engine::Resources::LoadTextAsset("Configure/thrift/ConstStringDict");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "abc");
    EXPECT_EQ(asset->name, "ConstStringDict");
    // A path that does include the extension is accepted as well.
    EXPECT_TRUE(engine::Resources::LoadTextAsset("readme.txt"));
    for (const char* bad :
         {"missing", "../qx-outside", "/etc/passwd", "Configure/../../qx-outside.txt", ""})
        EXPECT_FALSE(engine::Resources::LoadTextAsset(bad)) << bad;
    fs::remove(dir.path().parent_path() / outside);
}

TEST(Random, InjectedSourceAndSeedRepeat) {
    engine::Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(engine::Random::Range(0, 100));
    engine::Random::InitState(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engine::Random::Range(0, 100), first[static_cast<size_t>(i)]);
    // The source counts 0, 1, 2 and so on, which makes every draw traceable: Range(10, 13) gives
    // 10 + 0 and then 10 + 1.
    uint32_t next = 0;
    engine::Random::SetSource([&] { return next++; });
    EXPECT_EQ(engine::Random::Range(10, 13), 10);
    EXPECT_EQ(engine::Random::Range(10, 13), 11);
    // An empty range returns its lower bound without drawing. The next check depends on this:
    // value() must receive 2, the third number of the source, divided by the largest 32-bit value.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_FLOAT_EQ(engine::Random::value(), 2.0f / 4294967295.0f);
}

struct Listener : engine::Behaviour {
    std::vector<std::string> got;
    void OnRefresh() { got.push_back("refresh"); }
    void OnValue(int v) { got.push_back("value " + std::to_string(v)); }
};

TEST(Messages, NamedMessagesReachRegisteredHandlersOnly) {
    // The registry outlives the statics' resets: once per process, or a repeat hears twice.
    static const bool named =
        (engine::Messages::Register<Listener>("OnRefresh", &Listener::OnRefresh),
         engine::Messages::Register<Listener, int>("OnValue", &Listener::OnValue), true);
    (void)named;
    // The second component has no handler registered here for these names; a message counts as
    // received when some component on the object takes it.
    auto go = GameObject::Create("g");
    auto l = go->AddComponent<Listener>();
    go->AddComponent<enginetest::Other>();
    go->SendMessage("OnRefresh");
    go->SendMessage("OnValue", 7);
    go->SendMessage("OnValue", std::string("seven"));  // wrong type: an exception line
    go->SendMessage("Unknown", {}, engine::SendMessageOptions::DontRequireReceiver);
    // Without the option, a message that nobody takes logs one error. The same name sent just
    // above with DontRequireReceiver adds none, hence the single expected line.
    go->SendMessage("Unknown");
    EXPECT_EQ(l->got, (std::vector<std::string>{"refresh", "value 7"}));
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 1u);
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error),
              (std::vector<std::string>{"SendMessage Unknown has no receiver!"}));
    go->SetActive(false);
    go->SendMessage("OnRefresh");
    EXPECT_EQ(l->got.size(), 2u);
}

TEST(Scene, LookupsLayersAndUnload) {
    auto root = GameObject::Create("root");
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&a->transform());
    auto hidden = GameObject::Create("hidden");
    hidden->transform().SetParent(&root->transform());
    hidden->SetActive(false);
    auto deep = hidden->AddComponent<enginetest::Other>();
    b->AddComponent<enginetest::Other>();

    // The search goes depth first but skips inactive objects, so it finds the component on "b"
    // although "hidden" carries one too.
    EXPECT_TRUE(root->GetComponentInChildren<enginetest::Other>()->gameObject().name() == "b");
    EXPECT_EQ(root->GetComponentsInChildren<enginetest::Other>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<enginetest::Other>(true).size(), 2u);
    // The upward search starts at the component's own object, so it gives the transform of
    // "hidden" and not that of "root".
    EXPECT_TRUE(deep->GetComponentInParent<engine::Transform>() ==
                Ref<engine::Transform>(&hidden->transform()));
    EXPECT_FALSE(root->GetComponent<enginetest::Other>());
    EXPECT_TRUE(root->GetOrAddComponent<enginetest::Other>());
    EXPECT_EQ(root->GetComponents<enginetest::Other>().size(), 1u);
    EXPECT_TRUE(GameObject::Find("root/a/b") == b);
    EXPECT_FALSE(GameObject::Find("hidden")) << "inactive objects are not found";
    // The two are the one on "b" and the one just added to "root"; the one under the inactive
    // "hidden" is left out.
    EXPECT_EQ(engine::FindObjectsOfType<enginetest::Other>().size(), 2u);
    EXPECT_EQ(root->transform().GetChild(1)->gameObject().name(), "hidden");
    hidden->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "hidden");
    EXPECT_THROW(root->transform().GetChild(2), qx::ArgumentOutOfRangeException);
    // "b" lies below "root", so this would close a loop in the tree, and it is refused.
    EXPECT_THROW(root->transform().SetParent(&b->transform()), qx::InvalidOperationException);

    EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Ignore"), -1);
    engine::LayerMask::SetLayerName(8, "Ignore");
    EXPECT_EQ(engine::LayerMask::NameToLayer("Ignore"), 8);
    // Layers run from 0 to 31, so 32 is the first value refused.
    EXPECT_THROW(root->set_layer(32), qx::ArgumentOutOfRangeException);

    auto kept = GameObject::Create("kept");
    engine::DontDestroyOnLoad(Ref<engine::Object>(kept));
    engine::Scene::Unload();
    EXPECT_FALSE(root);
    EXPECT_FALSE(b);
    EXPECT_TRUE(kept);
    EXPECT_EQ(engine::Scene::GetRootGameObjects().size(), 1u);
}

TEST(Transforms, WorldPlacementComposesAndReparentingKeepsIt) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c");
    parent->transform().set_localPosition({10, 0, 0});
    parent->transform().set_localRotation(engine::Quaternion::Euler(0, 0, 90));
    parent->transform().set_localScale({2, 2, 2});
    child->transform().set_localPosition({1, 0, 0});
    child->transform().SetParent(&parent->transform(), false);
    // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2,
    // 0), then moved by the parent's (10, 0, 0) to (10, 2, 0).
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().position(), {10, 2, 0}));
    child->transform().SetParent(nullptr, true);
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().localPosition(), {10, 2, 0}));
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().localScale(), {2, 2, 2}));
    // Going back under the parent with the world placement kept runs the same sum in reverse: (10,
    // 2, 0) becomes (1, 0, 0) again.
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().localPosition(), {1, 0, 0}));
    child->transform().set_position({10, 0, 0});
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().localPosition(), {0, 0, 0}));
    auto e = engine::Quaternion::Euler(30, 45, 60).eulerAngles();
    EXPECT_TRUE(engine::Vector3::Approximately(e, {30, 45, 60}, 1e-3f)) << e.ToString();
}

}  // namespace
