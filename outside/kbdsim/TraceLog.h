#pragma once
// The simulator's trace: one line per request, queued event, typed key or
// error, each starting with the milliseconds since the simulator started,
// with three decimals. Lines are kept for `q72-sim trace` and handed to
// followers as they come.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace q72 {

class TraceLog {
public:
    // Old lines are dropped beyond this many so that a long run keeps bounded memory.
    static constexpr size_t KeptLines = 100000;
    using Follower = std::function<void(const std::string& line)>;

    explicit TraceLog(platform::Tick start) : start_(start) {}

    // Adds "<ms> <text>" for time now.
    void Add(platform::Tick now, const std::string& text);
    std::vector<std::string> Lines() const;
    // Calls the follower with every later line, on the adding thread, until
    // removed. A follower must be quick and must not call the log.
    // `earlier` receives the lines kept so far, taken in the same step, so
    // that no line falls between them and the followed ones.
    int Follow(Follower follower, std::vector<std::string>* earlier = nullptr);
    void Unfollow(int id);

    std::string Stamp(platform::Tick now) const;

private:
    const platform::Tick start_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::map<int, Follower> followers_;
    int nextFollower_ = 1;
};

}  // namespace q72
