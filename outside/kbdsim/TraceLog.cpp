#include "outside/kbdsim/TraceLog.h"

#include <cinttypes>
#include <cstdio>

namespace q72 {

std::string TraceLog::Stamp(platform::Tick now) const
{
    // The clock counts whole milliseconds; the three decimals keep the format
    // stable for a finer clock.
    const platform::Tick elapsed = now >= start_ ? now - start_ : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ".000", static_cast<uint64_t>(elapsed));
    return text;
}

void TraceLog::Add(platform::Tick now, const std::string& text)
{
    const std::string line = Stamp(now) + " " + text;
    // Followers run under the lock, so none is called after Unfollow returns;
    // they only hand the line on and must not call back.
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    if (lines_.size() > KeptLines) lines_.pop_front();
    for (auto& [id, follower] : followers_) follower(line);
}

std::vector<std::string> TraceLog::Lines() const
{
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

int TraceLog::Follow(Follower follower, std::vector<std::string>* earlier)
{
    std::lock_guard lock(mutex_);
    if (earlier != nullptr) earlier->assign(lines_.begin(), lines_.end());
    const int id = nextFollower_++;
    followers_[id] = std::move(follower);
    return id;
}

void TraceLog::Unfollow(int id)
{
    std::lock_guard lock(mutex_);
    followers_.erase(id);
}

}  // namespace q72
