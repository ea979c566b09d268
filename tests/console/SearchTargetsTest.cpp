#include "console/SearchTargets.h"
#include "link/DeviceList.h"

#include <gtest/gtest.h>

#include <array>

using namespace zax::console;
using Result = TargetAddition::Result;
using List = std::vector<std::string>;

TEST(SearchTargets, TypedAddressesAreCheckedAndKeptInTheirCanonicalForm)
{
    struct Case {
        const char* typed;
        Result result;
        const char* canonical;
    };
    static constexpr auto cases = std::array{
        Case{"192.168.1.100", Result::Added, "192.168.1.100"},
        Case{"  10.0.0.7\t", Result::Added, "10.0.0.7"},
        Case{"10.1.2.3", Result::AlreadyListed, "10.1.2.3"},
        Case{"0.0.0.0", Result::Invalid, ""},
        Case{"", Result::Invalid, ""},
        Case{"10.1.2", Result::Invalid, ""},
        Case{"256.1.1.1", Result::Invalid, ""},
        Case{"host.example", Result::Invalid, ""},
    };
    for (const auto& c : cases) {
        const auto a = addSearchTarget({"10.1.2.3"}, c.typed);
        EXPECT_EQ(a.result, c.result) << c.typed;
        EXPECT_EQ(a.canonical, c.canonical) << c.typed;
        // An Added address is appended after the existing entry, so the order is kept. For any
        // other result the starting list comes back unchanged.
        const List expected = c.result == Result::Added ? List{"10.1.2.3", c.canonical} : List{"10.1.2.3"};
        EXPECT_EQ(a.targets, expected) << c.typed;
    }
}

TEST(SearchTargets, RemovingTakesEverySelectedTarget)
{
    // The selection may name targets in any order. An empty selection, or one naming an absent
    // address, leaves the list as it was.
    EXPECT_EQ(removeSearchTargets({"10.0.0.1", "10.0.0.2", "10.0.0.3"}, {"10.0.0.3", "10.0.0.1"}), List{"10.0.0.2"});
    EXPECT_EQ(removeSearchTargets({"10.0.0.1"}, {}), List{"10.0.0.1"});
    EXPECT_EQ(removeSearchTargets({"10.0.0.1"}, {"10.9.9.9"}), List{"10.0.0.1"});
}

TEST(SearchTargets, TheRunsOwnTargetsComeFirstAndJoinTheSavedOnesOnce)
{
    EXPECT_EQ(searchedTargets({"10.0.0.1"}, {"127.0.0.9", "10.0.0.1"}), (List{"127.0.0.9", "10.0.0.1"}));
    EXPECT_EQ(searchedTargets({}, {"127.0.0.9"}), List{"127.0.0.9"});
    EXPECT_EQ(searchedTargets({"10.0.0.1", "10.0.0.2"}, {"127.0.0.9"}), (List{"127.0.0.9", "10.0.0.1", "10.0.0.2"}));
}

TEST(SearchTargets, AFullListTakesNoMore)
{
    List full;
    for (std::size_t i = 0; i < zax::link::kMaxSearchTargets; ++i)
        full.push_back("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    const auto more = addSearchTarget(full, "10.9.9.9");
    EXPECT_EQ(more.result, Result::Full);
    EXPECT_EQ(more.targets, full);
    EXPECT_EQ(addSearchTarget(full, "10.0.0.5").result, Result::AlreadyListed);
    // Dropping one entry leaves room for exactly one more address.
    full.pop_back();
    EXPECT_EQ(addSearchTarget(full, "10.9.9.9").result, Result::Added);
}
