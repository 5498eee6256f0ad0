#include "outside/kbdsim/TraceLog.h"

#include <cinttypes>
#include <cstdio>

namespace q72 {

std::string TraceLog::Stamp(platform::Tick now) const
{
    // The clock counts whole milliseconds; the three decimals keep the format
    // stable for a finer clock.
    const platform::Tick elapsed = now >= m_start ? now - m_start : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ".000", static_cast<uint64_t>(elapsed));
    return text;
}

void TraceLog::Add(platform::Tick now, const std::string& text)
{
    const std::string line = Stamp(now) + " " + text;
    // Followers run under the lock, so none is called after Unfollow returns;
    // they only hand the line on and must not call back.
    std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
    if (m_lines.size() > KeptLines) m_lines.pop_front();
    for (auto& [id, follower] : m_followers) follower(line);
}

std::vector<std::string> TraceLog::Lines() const
{
    std::lock_guard lock(m_mutex);
    return {m_lines.begin(), m_lines.end()};
}

int TraceLog::Follow(Follower follower, std::vector<std::string>* earlier)
{
    std::lock_guard lock(m_mutex);
    if (earlier != nullptr) earlier->assign(m_lines.begin(), m_lines.end());
    const int id = m_nextFollower++;
    m_followers[id] = std::move(follower);
    return id;
}

void TraceLog::Unfollow(int id)
{
    std::lock_guard lock(m_mutex);
    m_followers.erase(id);
}

}  // namespace q72
