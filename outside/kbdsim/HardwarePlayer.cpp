#include "outside/kbdsim/HardwarePlayer.h"

namespace q72 {

using namespace MemoryBlocks;

void HardwarePlayer::Press(size_t k, const StoredKey& key, Time now)
{
    if (k >= GKeyCount) return;
    m_held[k] = true;
    bool endedOwnLoop = false;
    for (Job& job : m_jobs) {
        if (job.loopKind == LoopUntilNextPress && !job.stopped) {
            job.stopped = true;
            endedOwnLoop = endedOwnLoop || job.key == k;
        }
    }
    if (endedOwnLoop || !key.decoded) return;
    if (key.kind == KindSingleKey) {
        if (!m_singleKeyDown[k]) {
            m_singleKeyDown[k] = key.usage;
            m_typed.push_back({now, key.usage, true});
        }
        return;
    }
    if (key.kind != KindMacro || key.operations.empty()) return;
    const uint16_t count = key.operations.back().number;
    const bool plays =
        key.loopKind == LoopWhileHeld || key.loopKind == LoopUntilNextPress || (key.loopKind == LoopCount && count > 0);
    if (!plays) return;
    m_jobs.push_back({k, key.operations, key.loopKind, count});
    if (m_jobs.size() == 1) StartFront(now);
}

void HardwarePlayer::Release(size_t k, Time now)
{
    if (k >= GKeyCount) return;
    m_held[k] = false;
    if (m_singleKeyDown[k]) {
        m_typed.push_back({now, *m_singleKeyDown[k], false});
        m_singleKeyDown[k].reset();
    }
}

void HardwarePlayer::StopAll(Time now)
{
    if (!m_jobs.empty()) {
        m_jobs.resize(1);
        m_jobs.front().stopped = true;
    }
    for (size_t k = 0; k < GKeyCount; ++k) Release(k, now);
}

void HardwarePlayer::StartFront(Time at)
{
    m_step = 0;
    m_pausing = false;
    m_due = at;
}

void HardwarePlayer::FinishRun()
{
    Job& job = m_jobs.front();
    bool again = false;
    if (!job.stopped) {
        switch (job.loopKind) {
        case LoopCount: again = --job.runsLeft > 0; break;
        case LoopWhileHeld: again = m_held[job.key]; break;
        case LoopUntilNextPress: again = true; break;
        }
    }
    if (again) {
        StartFront(m_due);
        return;
    }
    m_jobs.pop_front();
    if (!m_jobs.empty()) StartFront(m_due);
}

std::vector<TypedKey> HardwarePlayer::RunUntil(Time now)
{
    while (!m_jobs.empty() && m_due <= now) {
        if (m_pausing) {
            FinishRun();
            continue;
        }
        const Job& job = m_jobs.front();
        const MacroOperation& operation = job.operations[m_step++];
        switch (operation.kind) {
        case MacroOperation::Kind::Key: m_typed.push_back({m_due, operation.usage, operation.state == 1}); break;
        case MacroOperation::Kind::Delay: m_due += std::chrono::milliseconds(operation.number); break;
        case MacroOperation::Kind::End:
            m_due += RunPause;
            m_pausing = true;
            break;
        }
    }
    std::vector<TypedKey> typed;
    typed.swap(m_typed);
    return typed;
}

std::optional<HardwarePlayer::Time> HardwarePlayer::NextDeadline() const
{
    if (m_jobs.empty()) return std::nullopt;
    return m_due;
}

}  // namespace q72
