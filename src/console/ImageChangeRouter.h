#pragma once
// Changes arrive from the change feed as keys; a panel only wants to hear "channel, field" for
// what it shows. The router turns each key into the image field it names and hands it to the
// routes that asked for that side, channel and field, each field once per publication. Keys of
// the configuration go to the routes that listen to the configuration.

#include "link/ChangeFeed.h"
#include "protocol/ParameterImage.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zax::console {

struct Route {
    std::optional<ChannelSide> side; // none: both sides
    int channel = 0;                 // 0: every channel
    std::vector<FieldId> fields;     // empty: every field
    std::function<void(const ImageField&)> onField;
    // A key of the configuration changed ("config.use_global_name", "config.input<2>.name").
    std::function<void(const std::string& key)> onConfiguration;
};

class ImageChangeRouter {
public:
    // Returns an id for remove().
    int add(Route route);
    void remove(int id);

    // Walks one publication of changes in order.
    void route(std::span<const link::Change> changes) const;

    // Whether `route` wants to hear about `field`.
    static bool wants(const Route& route, const ImageField& field);

private:
    struct Entry {
        int id;
        Route route;
    };
    std::vector<Entry> m_routes;
    int m_nextId = 1;
};

} // namespace zax::console
