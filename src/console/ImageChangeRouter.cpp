/*
 * Keeps routes in the order added, under ids from a counter; route() turns each change key into an
 * image field, passes keys naming no field to every configuration listener, and passes each field
 * once per call to the routes whose filters match.
 */
#include "console/ImageChangeRouter.h"

#include "protocol/ValueReadback.h"

#include <algorithm>

namespace zax::console {

int ImageChangeRouter::add(Route route)
{
    m_routes.push_back({m_nextId, std::move(route)});
    // Ids start at 1 and only grow, so a stale id never removes a later route.
    return m_nextId++;
}

void ImageChangeRouter::remove(int id)
{
    m_routes.erase(std::remove_if(m_routes.begin(), m_routes.end(), [id](const Entry& e) { return e.id == id; }),
                   m_routes.end());
}

bool ImageChangeRouter::wants(const Route& route, const ImageField& field)
{
    if (route.side && *route.side != field.side)
        return false;
    if (route.channel != 0 && route.channel != field.channel)
        return false;
    return route.fields.empty() || std::find(route.fields.begin(), route.fields.end(), field.id) != route.fields.end();
}

void ImageChangeRouter::route(std::span<const link::Change> changes) const
{
    // Keyed by field offset, so two keys naming the same offset in one publication produce a
    // single call.
    std::vector<std::size_t> seen; // first offsets of the fields already handed out
    for (const link::Change& c : changes) {
        const auto field = fieldOfKey(c.key);
        if (!field) {
            for (const auto& e : m_routes) {
                if (e.route.onConfiguration)
                    e.route.onConfiguration(c.key);
            }
            continue;
        }
        if (field->id == FieldId::Reserved || std::find(seen.begin(), seen.end(), field->offset) != seen.end())
            continue;
        seen.push_back(field->offset);
        for (const auto& e : m_routes) {
            if (e.route.onField && wants(e.route, *field))
                e.route.onField(*field);
        }
    }
}

} // namespace zax::console
