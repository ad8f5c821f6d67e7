#pragma once
#include <chrono>
#include <functional>

struct UnitLinkState;

// Waits of the link threads, and of whoever a link thread waits for, that end as soon as the link is
// stopped: StopLink must never be held up by a sleep or by a call waiting for another thread.

// Waits until done() holds, the link stops, or the timeout passes (a negative timeout: no limit).
// Returns done(). done() is evaluated under a lock shared by every such wait of the link: keep it cheap.
bool WaitWhileLinkRuns(UnitLinkState& link, std::chrono::milliseconds timeout, const std::function<bool()>& done);
// Makes every such wait look at its condition again; call it after changing what a condition reads,
// and after clearing the running flag.
void WakeLinkWaits(UnitLinkState& link);
