// The runtime's access to its own package: a block that many entries name
// is written out once, so that the run folder never holds more than the
// package's blocks claim.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "../package/TestUtil.h"
#include "package/BlockCodec.h"
#include "template/PackageFileAccess.h"

namespace qv::tmpl {
namespace {

using namespace package::test;

TEST(PackageFileAccess, ABlockNamedByManyEntriesIsWrittenOnce) {
    HandPackage pkg;
    ScratchDir run;
    const Bytes sound = sampleBytes(64 << 10, 3);
    const auto ref = pkg.add(package::compressBlock(sound));
    PackageFileAccess access(pkg.path, run.path(), {});

    // 2,000 sounds of one block, asked for from four threads at once.
    std::vector<std::set<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (auto& names : seen)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                if (auto p = access.extractFile(".mp3", ref)) names.insert(*p);
        });
    for (auto& t : threads) t.join();
    std::set<std::string> all;
    for (const auto& names : seen) all.insert(names.begin(), names.end());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(run.entries().size(), 1u);
    EXPECT_EQ(readAll(*all.begin()), sound);

    // The same block under another extension would be a second copy.
    EXPECT_EQ(access.extractFile(".wav", ref), std::nullopt);
    EXPECT_EQ(run.entries().size(), 1u);
    // Once its users have deleted it, it is written out again.
    fs::remove(*all.begin());
    const auto again = access.extractFile(".mp3", ref);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(readAll(*again), sound);
    EXPECT_EQ(run.entries().size(), 1u);
}

}  // namespace
}  // namespace qv::tmpl
