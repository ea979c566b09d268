/*
 * Checks the delivery order of ChangeFeed when listeners act from inside a notification. A change
 * published during a notification is held until every listener has heard the current one. A
 * listener may unsubscribe another in mid-notification, and an empty publish reaches no listener.
 * Listener writes into one shared vector, so the order across all listeners reads as a single
 * sequence.
 */
#include "support/LinkFakes.h"

#include "link/ChangeFeed.h"

#include <gtest/gtest.h>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// Only the key differs between the changes these tests build. The other fields are fixed and play
// no part in the assertions.
Change change(const std::string& key)
{
    return Change{key, "off", "on", Origin::User, 1, {}};
}

// Writes down what it hears as "name:key"; may act from inside a notification.
struct Listener : ChangeListener {
    Listener(std::string name, std::vector<std::string>& heard) : name(std::move(name)), heard(heard) {}
    std::string name;
    std::vector<std::string>& heard;
    std::function<void(const Change&)> react;
    // Each change is recorded before react runs, so anything react publishes can only show up
    // after this listener's own entry.
    void changesPublished(std::span<const Change> changes) override
    {
        for (const Change& c : changes) {
            heard.push_back(name + ":" + c.key);
            if (react)
                react(c);
        }
    }
};

} // namespace

TEST(ChangeFeed, AChangePublishedFromInsideANotificationWaitsUntilEveryListenerHasHeardTheFirst)
{
    FakeClock clock;
    ChangeFeed feed(clock);
    std::vector<std::string> heard;
    Listener a("a", heard), b("b", heard);
    a.react = [&](const Change& c) {
        if (c.key == "input<1>.mute")
            feed.publish({change("input<2>.mute")}); // a linked channel follows
    };
    feed.subscribe(&a);
    feed.subscribe(&b);
    feed.publish({change("input<1>.mute")});
    // If the nested publish were delivered at once, a:input<2>.mute would come before
    // b:input<1>.mute.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:input<1>.mute", "b:input<1>.mute", "a:input<2>.mute",
                                               "b:input<2>.mute"}));
}

TEST(ChangeFeed, ListenersMayLeaveDuringANotificationAndEmptyListsAreNotPublished)
{
    FakeClock clock;
    ChangeFeed feed(clock);
    std::vector<std::string> heard;
    Listener a("a", heard), b("b", heard);
    a.react = [&](const Change&) { feed.unsubscribe(&b); };
    feed.subscribe(&a);
    feed.subscribe(&b);
    feed.publish({change("k1")});
    feed.publish({change("k2")});
    feed.publish({});
    // b is unsubscribed while a hears k1, so b hears neither k1 nor k2. The empty publish adds
    // nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:k1", "a:k2"}));
}
