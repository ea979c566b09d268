#include "console/ImageChangeRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zax;
using namespace zax::console;

namespace {

int at(std::size_t offset)
{
    return static_cast<int>(offset);
}

// Records what a route heard as "side channel field" texts, and its full refreshes.
struct Heard {
    std::vector<std::string> fields;
    int full = 0;

    Route route(std::optional<ChannelSide> side, int channel, std::vector<FieldId> ids)
    {
        Route r;
        r.side = side;
        r.channel = channel;
        r.fields = std::move(ids);
        r.onField = [this](const ImageField& f) {
            fields.push_back(std::string(f.side == ChannelSide::Input ? "in" : "out") + std::to_string(f.channel) + " "
                             + std::string(fieldName(f.id)));
        };
        r.onFullRefresh = [this] { ++full; };
        return r;
    }
};

} // namespace

TEST(ImageChangeRouter, EachRouteHearsOnlyItsOwnFieldsOncePerBatch)
{
    ImageChangeRouter router;
    Heard strip2, outputs, mutes, all;
    router.add(strip2.route(ChannelSide::Input, 2, {}));
    router.add(outputs.route(ChannelSide::Output, 0, {FieldId::Volume}));
    router.add(mutes.route(std::nullopt, 0, {FieldId::Mute}));
    router.add(all.route(std::nullopt, 0, {}));

    const std::size_t outVolume = outputRecordOffset(3) + out::volume;
    router.route({at(inputRecordOffset(2) + in::mute), at(outVolume + 1), at(outVolume),
                  at(inputRecordOffset(1) + in::volume), at(outputRecordOffset(3) + out::mute)});

    EXPECT_EQ(strip2.fields, (std::vector<std::string>{"in2 mute"}));
    EXPECT_EQ(outputs.fields, (std::vector<std::string>{"out3 volume"})) << "both bytes of a level are one field";
    EXPECT_EQ(mutes.fields, (std::vector<std::string>{"in2 mute", "out3 mute"}));
    EXPECT_EQ(all.fields.size(), 4u);
    EXPECT_EQ(all.full, 0);
}

TEST(ImageChangeRouter, ANegativeOffsetEndsTheWalkWithOneFullRefreshForEveryRoute)
{
    ImageChangeRouter router;
    Heard a, b;
    router.add(a.route(ChannelSide::Input, 1, {}));
    const int id = router.add(b.route(std::nullopt, 0, {}));
    router.route({at(inputRecordOffset(1) + in::mute), -1, at(inputRecordOffset(1) + in::eq)});
    EXPECT_EQ(a.fields, (std::vector<std::string>{"in1 mute"}));
    EXPECT_EQ(a.full, 1);
    EXPECT_EQ(b.full, 1);

    router.remove(id);
    router.route({-1});
    EXPECT_EQ(a.full, 2);
    EXPECT_EQ(b.full, 1) << "a removed route hears nothing";
}

TEST(ImageChangeRouter, MasterFieldsAndMatrixRoutesNameTheirField)
{
    ImageChangeRouter router;
    Heard all;
    std::vector<int> routeInputs;
    Route r = all.route(std::nullopt, 0, {});
    r.onField = [&](const ImageField& f) {
        all.fields.push_back(std::string(fieldName(f.id)));
        routeInputs.push_back(f.routeInput);
    };
    router.add(std::move(r));
    router.route({at(kMasterMuteOffset), at(outputRecordOffset(2) + out::routeMute + 4)});
    EXPECT_EQ(all.fields, (std::vector<std::string>{"master.mute", "route_input.mute"}));
    ASSERT_EQ(routeInputs.size(), 2u);
    EXPECT_EQ(routeInputs[1], 5);
}
