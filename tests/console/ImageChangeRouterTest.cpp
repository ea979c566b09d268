/*
 * Tests the router that hands one publication of changed keys to every registered route whose
 * channel side, channel and field ids match. `changes` builds bare device-origin changes from
 * keys. `Heard` turns what a route's callbacks receive into short texts, so expectations compare
 * plain vectors. The tests cover filtering, a field reported once per publication however often it
 * changed, removal by the id `add` returns, and the band slot and route input an `ImageField`
 * carries.
 */
#include "console/ImageChangeRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zax;
using namespace zax::console;

namespace {

// Only the key matters to the router here; every other member of each change is fixed, with Device
// as the origin.
std::vector<link::Change> changes(std::initializer_list<const char*> keys)
{
    std::vector<link::Change> out;
    for (const char* k : keys)
        out.push_back({k, "", "", link::Origin::Device, 1, {}});
    return out;
}

// Records what a route heard as "side channel field" texts, and the configuration keys.
struct Heard {
    std::vector<std::string> fields;
    std::vector<std::string> config;

    // The callbacks capture `this`, so this `Heard` must outlive any router that holds the
    // returned route.
    Route route(std::optional<ChannelSide> side, int channel, std::vector<FieldId> ids)
    {
        Route r;
        r.side = side;
        r.channel = channel;
        r.fields = std::move(ids);
        r.onField = [this](const ImageField& f) {
            // For example, a mute on input 2 is recorded as "in2 mute", which keeps the
            // expectations readable.
            fields.push_back(std::string(f.side == ChannelSide::Input ? "in" : "out") + std::to_string(f.channel) + " "
                             + std::string(fieldName(f.id)));
        };
        r.onConfiguration = [this](const std::string& key) { config.push_back(key); };
        return r;
    }
};

} // namespace

TEST(ImageChangeRouter, EachRouteHearsOnlyItsOwnFieldsOncePerPublication)
{
    ImageChangeRouter router;
    Heard strip2, outputs, mutes, all;
    // An empty id list admits every field, so this route hears anything on input 2 and nothing
    // from input 1 or the outputs.
    router.add(strip2.route(ChannelSide::Input, 2, {}));
    // Channel 0 with a side set admits every channel of that side, here only volume fields.
    router.add(outputs.route(ChannelSide::Output, 0, {FieldId::Volume}));
    // A side of nullopt admits inputs and outputs alike.
    router.add(mutes.route(std::nullopt, 0, {FieldId::Mute}));
    // This route admits everything. Its id is kept so it can be removed later.
    const int id = router.add(all.route(std::nullopt, 0, {}));

    // "output<3>.volume" comes twice but reaches `outputs` once. "input<1>.volume" passes only the
    // catch-all route, whose four distinct fields are in2 mute, out3 volume, in1 volume and out3
    // mute. "config.name" is no channel field and goes to `onConfiguration`.
    router.route(changes({"input<2>.mute", "output<3>.volume", "input<1>.volume", "output<3>.mute", "output<3>.volume",
                          "config.name"}));

    EXPECT_EQ(strip2.fields, (std::vector<std::string>{"in2 mute"}));
    EXPECT_EQ(outputs.fields, (std::vector<std::string>{"out3 volume"})) << "a field once per publication";
    EXPECT_EQ(mutes.fields, (std::vector<std::string>{"in2 mute", "out3 mute"}));
    EXPECT_EQ(all.fields.size(), 4u);
    EXPECT_EQ(all.config, (std::vector<std::string>{"config.name"}));

    router.remove(id);
    router.route(changes({"input<4>.eq"}));
    EXPECT_EQ(all.fields.size(), 4u) << "a removed route hears nothing";
}

TEST(ImageChangeRouter, BandsMasterFieldsAndMatrixRoutesNameTheirField)
{
    ImageChangeRouter router;
    Heard all;
    std::vector<int> detail;
    // The route's `onField` is replaced so the test can record each field's detail next to its
    // name.
    Route r = all.route(std::nullopt, 0, {});
    r.onField = [&](const ImageField& f) {
        all.fields.push_back(std::string(fieldName(f.id)));
        // A band field reports its slot and any other field reports its route input: master.mute
        // gives -1, route_input<5> gives 5, peq<3> gives 3 and HPF gives slot 0.
        detail.push_back(f.id == FieldId::Band ? f.bandSlot : f.routeInput);
    };
    router.add(std::move(r));
    router.route(changes({"master.mute", "output<2>.route_input<5>.mute", "input<1>.peq<3>.bypass", "input<1>.HPF"}));
    EXPECT_EQ(all.fields, (std::vector<std::string>{"master.mute", "route_input.mute", "band", "band"}));
    EXPECT_EQ(detail, (std::vector<int>{-1, 5, 3, 0}));
}
