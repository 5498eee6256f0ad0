/*
 * Plays a G-key's stored behaviour on a microsecond timeline. Press either types a single key's
 * down at once, or queues a copy of a macro's operations as a job in jobs_. Only the front job
 * plays: step_, pausing_ and due_ hold its position and the time of its next step. RunUntil
 * performs each step due by the given time into typed_. After a run's End operation and its
 * RunPause, FinishRun repeats the job, drops it or starts the next queued one.
 */
#include "outside/kbdsim/HardwarePlayer.h"

namespace q72 {

using namespace MemoryBlocks;

void HardwarePlayer::Press(size_t k, const StoredKey& key, Time now)
{
    // An index outside the G-keys is ignored, and nothing is recorded as held.
    if (k >= GKeyCount) return;
    held_[k] = true;
    bool endedOwnLoop = false;
    // Any press marks every until-next-press job as stopped without removing it, so the playing
    // run still ends normally through FinishRun. When one of those jobs belongs to this same key,
    // the press only stops it and plays nothing new.
    for (Job& job : jobs_) {
        if (job.loopKind == LoopUntilNextPress && !job.stopped) {
            job.stopped = true;
            endedOwnLoop = endedOwnLoop || job.key == k;
        }
    }
    if (endedOwnLoop || !key.decoded) return;
    if (key.kind == KindSingleKey) {
        // A repeated press while the single key is still down types nothing, so each down gets
        // exactly one matching up in Release.
        if (!singleKeyDown_[k]) {
            singleKeyDown_[k] = key.usage;
            typed_.push_back({now, key.usage, true});
        }
        return;
    }
    if (key.kind != KindMacro || key.operations.empty()) return;
    // A decoded, non-empty macro always ends with its End operation, whose number is the repeat
    // count.
    const uint16_t count = key.operations.back().number;
    const bool plays =
        key.loopKind == LoopWhileHeld || key.loopKind == LoopUntilNextPress || (key.loopKind == LoopCount && count > 0);
    if (!plays) return;
    jobs_.push_back({k, key.operations, key.loopKind, count});
    // Only a job that lands in an empty queue starts at once; a later one waits for FinishRun.
    if (jobs_.size() == 1) StartFront(now);
}

void HardwarePlayer::Release(size_t k, Time now)
{
    if (k >= GKeyCount) return;
    held_[k] = false;
    if (singleKeyDown_[k]) {
        typed_.push_back({now, *singleKeyDown_[k], false});
        singleKeyDown_[k].reset();
    }
}

void HardwarePlayer::StopAll(Time now)
{
    if (!jobs_.empty()) {
        // Keeps only the playing job and marks it stopped, so it finishes its current run and
        // pause and then goes.
        jobs_.resize(1);
        jobs_.front().stopped = true;
    }
    // Releasing every key also clears held_, which ends any while-held loop.
    for (size_t k = 0; k < GKeyCount; ++k) Release(k, now);
}

void HardwarePlayer::StartFront(Time at)
{
    step_ = 0;
    pausing_ = false;
    due_ = at;
}

void HardwarePlayer::FinishRun()
{
    Job& job = jobs_.front();
    bool again = false;
    if (!job.stopped) {
        switch (job.loopKind) {
        // With runsLeft 3, the first two runs leave 2 and 1 and repeat, and the third leaves 0 and
        // ends: three runs.
        case LoopCount: again = --job.runsLeft > 0; break;
        case LoopWhileHeld: again = held_[job.key]; break;
        case LoopUntilNextPress: again = true; break;
        }
    }
    if (again) {
        // The next run starts at the end of the pause rather than at the polling time, so repeats
        // keep exact spacing however often RunUntil is called.
        StartFront(due_);
        return;
    }
    jobs_.pop_front();
    if (!jobs_.empty()) StartFront(due_);
}

std::vector<TypedKey> HardwarePlayer::RunUntil(Time now)
{
    // Key steps do not move due_, so consecutive keys share one timestamp until a Delay or End
    // advances it.
    while (!jobs_.empty() && due_ <= now) {
        if (pausing_) {
            FinishRun();
            continue;
        }
        const Job& job = jobs_.front();
        const MacroOperation& operation = job.operations[step_++];
        switch (operation.kind) {
        case MacroOperation::Kind::Key: typed_.push_back({due_, operation.usage, operation.state == 1}); break;
        // With due_ at 100 ms, a 30 ms delay moves it to 130 ms, and the following key is stamped
        // 130 ms.
        case MacroOperation::Kind::Delay: due_ += std::chrono::milliseconds(operation.number); break;
        case MacroOperation::Kind::End:
            due_ += RunPause;
            pausing_ = true;
            break;
        }
    }
    std::vector<TypedKey> typed;
    // The swap returns everything typed since the last call and leaves typed_ empty.
    typed.swap(typed_);
    return typed;
}

std::optional<HardwarePlayer::Time> HardwarePlayer::NextDeadline() const
{
    if (jobs_.empty()) return std::nullopt;
    return due_;
}

}  // namespace q72
