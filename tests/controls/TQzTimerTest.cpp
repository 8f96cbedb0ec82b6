/*
 * Checks how client timers, counted down by a shared timer that ticks every 100 ms, fire and how
 * they survive being changed from inside their own callbacks. Each Tick moves every enabled client
 * on by one tick, an interval is rounded up to whole ticks with one tick as the least, and clients
 * run from the last one registered to the first. The later tests cover callbacks that stop,
 * destroy or add clients, throw, or destroy the shared timer, and the two sides being destroyed in
 * either order. Every test makes its own shared timer and calls Tick itself, so no real clock is
 * involved.
 */
#include "controls/TQzTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvell {
namespace {

// Ticks (1-based) on which a client fired during `ticks` ticks.
std::vector<int> FiringTicks(int interval, int ticks) {
    TQz100Timer shared;
    std::vector<int> fired;
    // Captured by reference, so the callback records the tick number that the loop below sets
    // before each Tick.
    int now = 0;
    // Started once and never stopped, so the client fires each time its count runs out: 1800 ms
    // needs 18 ticks and never fires within 10.
    TQzSingleTimer client(shared, interval, [&](TQzSingleTimer&) { fired.push_back(now); });
    client.Start();
    for (now = 1; now <= ticks; ++now) shared.Tick();
    return fired;
}

struct IntervalCase {
    int interval;
    std::vector<int> fired; // during 10 ticks
};

class TimerIntervals : public ::testing::TestWithParam<IntervalCase> {};

// For example, 301 ms rounds up to 4 ticks, so the client fires on ticks 4 and 8; 1000 ms takes
// all 10 ticks and fires once, on the tenth.
TEST_P(TimerIntervals, FireOnTheTickThatUsesUpTheInterval) {
    EXPECT_EQ(FiringTicks(GetParam().interval, 10), GetParam().fired);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerIntervals,
                         ::testing::Values(
                             // Below one tick: every tick.
                             IntervalCase{50, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                             IntervalCase{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                             IntervalCase{100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                             // Rounded up to whole ticks: 250 ms fires after 300 ms.
                             IntervalCase{250, {3, 6, 9}}, IntervalCase{300, {3, 6, 9}},
                             IntervalCase{301, {4, 8}}, IntervalCase{600, {6}}, IntervalCase{1000, {10}},
                             IntervalCase{1800, {}}));

TEST(TQzSingleTimer, DefaultsAndPayload) {
    TQz100Timer shared;
    TQzSingleTimer client(shared);
    // Defaults: 1000 ms, disabled, and registered with the shared timer passed to the constructor.
    EXPECT_EQ(client.Interval(), 1000);
    EXPECT_FALSE(client.Enabled());
    EXPECT_EQ(client.Owner(), &shared);
    client.Tag = -1;
    client.Value = 7;
    client.Text = "1,0,0,0,640,";
    int seenTag = 0, seenValue = 0;
    std::string seenText;
    client.SetInterval(100);
    // Tag, Value and Text are plain payload; the callback reads them back through the reference it
    // is given.
    client.SetCallback([&](TQzSingleTimer& t) {
        seenTag = t.Tag;
        seenValue = t.Value;
        seenText = t.Text;
    });
    client.Start();
    shared.Tick();
    EXPECT_EQ(seenTag, -1);
    EXPECT_EQ(seenValue, 7);
    EXPECT_EQ(seenText, "1,0,0,0,640,");
}

// 200 ms is two ticks. One enabled tick uses up half, the two ticks while the shared timer is off
// count for nothing, and the next tick fires.
TEST(TQzSingleTimer, DisabledClientsAndDisabledSharedTimerDoNotCount) {
    TQz100Timer shared;
    int fired = 0;
    TQzSingleTimer client(shared, 200, [&](TQzSingleTimer&) { ++fired; });
    shared.Tick();
    shared.Tick();
    EXPECT_EQ(fired, 0); // never enabled
    client.Start();
    shared.Tick();
    shared.SetEnabled(false);
    shared.Tick();
    shared.Tick();
    EXPECT_EQ(fired, 0);
    // Remaining is in milliseconds: 200 less the one tick that counted.
    EXPECT_EQ(client.Remaining(), 100);
    shared.SetEnabled(true);
    shared.Tick();
    EXPECT_EQ(fired, 1);
}

// Without the restart, the client would have fired on the third tick. SetInterval(200) restarts
// the count at two ticks, so one tick after it is not enough.
TEST(TQzSingleTimer, EnablingOrChangingIntervalRestartsTheCount) {
    TQz100Timer shared;
    int fired = 0;
    TQzSingleTimer client(shared, 300, [&](TQzSingleTimer&) { ++fired; });
    client.Start();
    shared.Tick();
    shared.Tick();
    client.Start(); // restart while running
    shared.Tick();
    shared.Tick();
    EXPECT_EQ(fired, 0);
    client.SetInterval(200);
    shared.Tick();
    EXPECT_EQ(fired, 0);
    shared.Tick();
    EXPECT_EQ(fired, 1);
}

TEST(TQzSingleTimer, HandlerThatStopsItselfFiresOnce) {
    TQz100Timer shared;
    int fired = 0;
    // 600 ms fires on tick 6 and stops itself, so twenty ticks give exactly one call.
    TQzSingleTimer front(shared, 600, [&](TQzSingleTimer& t) {
        ++fired;
        t.Stop();
    });
    front.Start();
    for (int i = 0; i < 20; ++i) shared.Tick();
    EXPECT_EQ(fired, 1);

    TQzSingleTimer oneShot(shared, 200, [&](TQzSingleTimer&) { ++fired; });
    // A one-shot client disables itself after firing, with no Stop in its callback.
    oneShot.SetOneShot(true);
    oneShot.Start();
    for (int i = 0; i < 20; ++i) shared.Tick();
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(oneShot.Enabled());
}

TEST(TQz100Timer, ClientsAreVisitedFromLastToFirst) {
    TQz100Timer shared;
    std::string order;
    TQzSingleTimer a(shared, 100, [&](TQzSingleTimer&) { order += 'a'; });
    TQzSingleTimer b(shared, 100, [&](TQzSingleTimer&) { order += 'b'; });
    TQzSingleTimer c(shared, 100, [&](TQzSingleTimer&) { order += 'c'; });
    a.Start();
    b.Start();
    c.Start();
    shared.Tick();
    // c was registered last, so it runs first.
    EXPECT_EQ(order, "cba");
}

TEST(TQz100Timer, ThrowingCallbackIsSwallowedAndFiresAgainNextTick) {
    TQz100Timer shared;
    int calls = 0, other = 0;
    TQzSingleTimer failing(shared, 300, [&](TQzSingleTimer&) {
        ++calls;
        if (calls == 1) throw std::runtime_error("handler failed");
        if (calls == 2) throw 42; // not even an exception class
    });
    TQzSingleTimer healthy(shared, 100, [&](TQzSingleTimer&) { ++other; });
    failing.Start();
    healthy.Start();
    std::vector<int> callsAfterTick;
    for (int i = 0; i < 6; ++i) {
        // Tick must swallow both the std::runtime_error and the bare int.
        EXPECT_NO_THROW(shared.Tick());
        callsAfterTick.push_back(calls);
    }
    // Fails on tick 3 and (not reset) on tick 4, succeeds on tick 5 and is then reset.
    EXPECT_EQ(callsAfterTick, (std::vector<int>{0, 0, 1, 2, 3, 3}));
    EXPECT_EQ(other, 6); // the client beside it ran on every tick
}

// Visiting order is third, second, first. The second client frees first before its turn and then
// frees itself, so the tick has to skip both without touching freed memory.
TEST(TQz100Timer, CallbackMayDestroyItselfOrAnotherClient) {
    TQz100Timer shared;
    std::string order;
    auto first = std::make_unique<TQzSingleTimer>(shared, 100);
    auto second = std::make_unique<TQzSingleTimer>(shared, 100);
    auto third = std::make_unique<TQzSingleTimer>(shared, 100);
    first->SetCallback([&](TQzSingleTimer&) { order += '1'; });
    // Visited before `first` and `second`: removes `first` (not yet visited) and itself.
    second->SetCallback([&](TQzSingleTimer&) {
        order += '2';
        first.reset();
        second.reset();
    });
    third->SetCallback([&](TQzSingleTimer&) { order += '3'; });
    first->Start();
    second->Start();
    third->Start();
    shared.Tick();
    EXPECT_EQ(order, "32");
    // Destroying a client unregisters it: only third is left.
    EXPECT_EQ(shared.ClientCount(), 1u);
    shared.Tick();
    EXPECT_EQ(order, "323");
}

TEST(TQz100Timer, ClientAddedDuringTickWaitsForTheNextTick) {
    TQz100Timer shared;
    std::vector<std::unique_ptr<TQzSingleTimer>> added;
    int addedFired = 0;
    // NewTimer hands the caller a unique_ptr to a client already registered with the shared timer;
    // ClientCount below counts it.
    TQzSingleTimer adder(shared, 100, [&](TQzSingleTimer& self) {
        // Stopping itself keeps the adder to a single new client.
        self.Stop();
        added.push_back(shared.NewTimer(100, [&](TQzSingleTimer&) { ++addedFired; }));
        added.back()->Start();
    });
    adder.Start();
    shared.Tick();
    EXPECT_EQ(addedFired, 0);
    EXPECT_EQ(shared.ClientCount(), 2u);
    shared.Tick();
    EXPECT_EQ(addedFired, 1);
}

TEST(TQz100Timer, EitherSideMayGoFirst) {
    auto client = std::unique_ptr<TQzSingleTimer>();
    {
        TQz100Timer shared;
        client = shared.NewTimer(100);
        client->Start();
    }
    // The shared timer's destruction cleared the client's owner, so the reset below has nothing to
    // unregister from.
    EXPECT_EQ(client->Owner(), nullptr);
    client.reset(); // must not touch the destroyed shared timer

    // A callback that destroys the shared timer ends the tick without touching it again.
    auto shared = std::make_unique<TQz100Timer>();
    int fired = 0;
    TQzSingleTimer a(*shared, 100, [&](TQzSingleTimer&) { ++fired; });
    // b was registered after a, so it runs first; once b destroys the shared timer, a never gets
    // its turn and is left with no owner.
    TQzSingleTimer b(*shared, 100, [&](TQzSingleTimer&) {
        ++fired;
        shared.reset();
    });
    a.Start();
    b.Start();
    shared->Tick();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(a.Owner(), nullptr);
}

TEST(TQz100Timer, EnabledChangesReachTheDriver) {
    TQz100Timer shared;
    std::vector<bool> seen;
    shared.SetOnEnabledChanged([&](bool on) { seen.push_back(on); });
    EXPECT_TRUE(shared.Enabled());
    // Enabled starts true, and the callback comes only on a real change.
    shared.SetEnabled(true); // no change, no call
    shared.SetEnabled(false);
    shared.SetEnabled(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace morvell
