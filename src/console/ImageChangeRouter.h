#pragma once
// Device-side changes arrive as a list of image offsets; a panel only wants to hear "channel,
// field" for what it shows. The router turns each offset into the field it lies in and hands it
// to the routes that asked for that side, channel and field, each field once per batch. An offset
// below 0 (the configuration may have changed) ends the walk with one full refresh for every route.

#include "protocol/Interpreter.h"
#include "protocol/ParameterImage.h"

#include <functional>
#include <optional>
#include <vector>

namespace zax::console {

struct Route {
    std::optional<ChannelSide> side; // none: both sides
    int channel = 0;                 // 0: every channel
    std::vector<FieldId> fields;     // empty: every field
    std::function<void(const ImageField&)> onField;
    std::function<void()> onFullRefresh;
};

class ImageChangeRouter {
public:
    // Returns an id for remove().
    int add(Route route);
    void remove(int id);

    // Walks one batch of changed offsets in order.
    void route(const ChangedOffsets& offsets) const;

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
