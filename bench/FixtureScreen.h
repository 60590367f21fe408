#pragma once
// A tests' screen fixture as a benchmark's screen: set up on construction, torn down on
// destruction, reading the source tree's tables as the tests' main points the feed there. The
// benchmark's own class makes public what it calls.
#include <cstdlib>

namespace bench {

template <class Fixture>
class FixtureScreen : public Fixture {
  public:
    FixtureScreen() {
        setenv("QX_SOURCE_DIR", QX_BENCH_SOURCE_DIR, 0);
        this->SetUp();
    }
    ~FixtureScreen() override { this->TearDown(); }
    void TestBody() override {}
};

}  // namespace bench
