/*
 * Keeps this process's table of windows, guarded by one mutex. Each handle maps to its object,
 * class, name, parent, children and the queue of the thread that created it. Create records a
 * window and then sends WM_CREATE outside the lock. Destroy marks the record, sends WM_DESTROY,
 * destroys the children, removes the record and finally calls OnFinalDestroy. Whenever the set of
 * top-level windows or their names change, a sorted snapshot of them is handed to
 * MessageTransport. Posts and sends are routed through Find to the owning thread's queue.
 */
#include "platform/WindowTable.h"

#include "platform/MessageTransport.h"
#include "platform/Process.h"

#include <algorithm>
#include <random>

namespace q72::platform {

namespace {

// Serial numbers start at a random point so that a handle kept from a dead
// process whose number came back does not name a window of the new one.
std::uint32_t FirstSerial()
{
    std::random_device random;
    // Keeps the start below 2^24, so most of the 32-bit serial range remains before wrapping.
    return random() & 0x00FFFFFF;
}

}  // namespace

WindowTable& WindowTable::Instance()
{
    // Never destroyed: threads that end during exit still forget their windows here.
    static auto* table = new WindowTable;
    return *table;
}

// process_ fills the high 32 bits of every handle this table issues.
WindowTable::WindowTable() : process_(CurrentProcessId()), lastSerial_(FirstSerial()) {}

// Caller holds mutex_; the pointer stays valid only until that record is erased.
WindowTable::Record* WindowTable::Lookup(WindowHandle window)
{
    auto found = records_.find(window);
    return found != records_.end() ? &found->second : nullptr;
}

bool WindowTable::Create(Window& window, const CreateParameters& parameters)
{
    if (window.handle_) {
        return false;
    }
    const bool topLevel = !parameters.Parent;
    {
        std::lock_guard lock(mutex_);
        Record* parent = topLevel ? nullptr : Lookup(parameters.Parent);
        // Refusing a parent that is being destroyed keeps new children out of the list that
        // Destroy copies after WM_DESTROY.
        if (!topLevel && (parent == nullptr || parent->Destroying)) {
            return false;
        }
        const WindowHandle handle(process_, ++lastSerial_);
        if (parent != nullptr) {
            parent->Children.push_back(handle);
        }
        // Messages to this handle go to the creating thread's queue, so only that thread runs its
        // handlers.
        records_[handle] = Record{
            &window, parameters.ClassName, parameters.Name, parameters.Parent, {}, ThreadQueue::Current(), false};
        window.handle_ = handle;
    }
    if (topLevel) {
        // Called after the lock is released, because Publish takes mutex_ itself.
        Publish();
    }
    CreateParameters copy = parameters;
    // The second parameter points at a copy that lives only during this call. An answer of -1
    // destroys the window again, with WM_DESTROY.
    if (window.HandleMessage(WM_CREATE, 0, reinterpret_cast<LParam>(&copy)) == -1) {
        Destroy(window);
        return false;
    }
    return true;
}

void WindowTable::Destroy(Window& window)
{
    const WindowHandle handle = window.handle_;
    std::vector<WindowHandle> children;
    {
        std::lock_guard lock(mutex_);
        Record* record = Lookup(handle);
        // A record already dropped, for example by ForgetThread, is not destroyed again: the
        // handle is cleared without WM_DESTROY or OnFinalDestroy.
        if (record == nullptr) {
            window.handle_ = {};
            return;
        }
        // Returns at once for a nested call, such as one made from a WM_DESTROY handler.
        if (record->Destroying) {
            return;
        }
        if (record->Queue->Thread() != CurrentThreadId()) {
            // Only the window's thread runs its handlers; an object going away
            // elsewhere must still not leave its handle behind.
            Remove(handle);
            window.handle_ = {};
            return;
        }
        record->Destroying = true;
    }
    // Sent without the lock, so the handler may call back into the table.
    window.HandleMessage(WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(mutex_);
        if (Record* record = Lookup(handle)) {
            // Copied after WM_DESTROY, because the handler may already have destroyed some
            // children; Find below skips those.
            children = record->Children;
        }
    }
    for (WindowHandle child : children) {
        if (auto entry = Find(child)) {
            Destroy(*entry->Object);
        }
    }
    bool topLevel = false;
    {
        std::lock_guard lock(mutex_);
        if (Record* record = Lookup(handle)) {
            record->Queue->KillTimers(handle);
            topLevel = !record->Parent;
            // Remove gives any children still recorded a null parent, so they count as top-level
            // from then on.
            Remove(handle);
        }
        window.handle_ = {};
    }
    if (topLevel) {
        Publish();
    }
    // Called after the lock is released and after the last use of the object here, so the object
    // may delete itself.
    window.OnFinalDestroy();
}

void WindowTable::Remove(WindowHandle handle)
{
    // Caller holds mutex_ and the record must exist.
    Record* record = Lookup(handle);
    if (Record* parent = Lookup(record->Parent)) {
        std::erase(parent->Children, handle);
    }
    for (WindowHandle child : record->Children) {
        if (Record* childRecord = Lookup(child)) {
            childRecord->Parent = {};
        }
    }
    records_.erase(handle);
}

void WindowTable::ForgetThread(ThreadId thread)
{
    {
        std::lock_guard lock(mutex_);
        // Drops each window of the ended thread and clears its handle, without WM_DESTROY or
        // OnFinalDestroy.
        std::erase_if(records_, [&](auto& pair) {
            if (pair.second.Queue->Thread() != thread) {
                return false;
            }
            pair.second.Object->handle_ = {};
            return true;
        });
        for (auto& [handle, record] : records_) {
            // Removes child handles that the erase above left dangling in the remaining records.
            std::erase_if(record.Children, [&](WindowHandle child) { return !records_.contains(child); });
        }
    }
    Publish();
}

std::optional<WindowTable::Entry> WindowTable::Find(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    Record* record = Lookup(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    return Entry{record->Object, record->Queue};
}

WindowHandle WindowTable::FindTopLevel(bool byName, std::string_view text)
{
    std::lock_guard lock(mutex_);
    // The oldest window wins, as the serial numbers grow.
    WindowHandle best;
    for (const auto& [handle, record] : records_) {
        // Every handle here has the same process part, so comparing handles compares serials. Of
        // serials 100 and 101, 100 wins. An exact text match is required, and the result is null
        // when nothing matches.
        if (!record.Parent && !record.Destroying && (byName ? record.Name : record.ClassName) == text &&
            (!best || handle < best)) {
            best = handle;
        }
    }
    return best;
}

WindowHandle WindowTable::Parent(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    Record* record = Lookup(window);
    return record != nullptr ? record->Parent : WindowHandle{};
}

std::vector<WindowHandle> WindowTable::Children(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    Record* record = Lookup(window);
    return record != nullptr ? record->Children : std::vector<WindowHandle>{};
}

std::string WindowTable::Name(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    Record* record = Lookup(window);
    return record != nullptr ? record->Name : std::string{};
}

std::string WindowTable::ClassName(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    Record* record = Lookup(window);
    return record != nullptr ? record->ClassName : std::string{};
}

bool WindowTable::SetName(WindowHandle window, std::string_view name)
{
    bool topLevel = false;
    {
        std::lock_guard lock(mutex_);
        Record* record = Lookup(window);
        if (record == nullptr) {
            return false;
        }
        record->Name = name;
        topLevel = !record->Parent;
    }
    // Only top-level windows are published, so only their names need republishing.
    if (topLevel) {
        Publish();
    }
    return true;
}

ThreadId WindowTable::Thread(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    Record* record = Lookup(window);
    // 0 for an unknown handle, a value that CurrentThreadId never hands out.
    return record != nullptr ? record->Queue->Thread() : 0;
}

bool WindowTable::DeliverPosted(const Message& message)
{
    auto entry = Find(message.Window);
    // False when the window is gone or its thread's queue is closed.
    return entry && entry->Queue->Post(message);
}

ThreadId WindowTable::DeliverSent(SentMessage message)
{
    auto entry = Find(message.Window);
    if (!entry) {
        // Answering at once means the sender never waits on a missing window; the return of 0
        // names no thread.
        message.Reply(0);
        return 0;
    }
    entry->Queue->Send(std::move(message));
    return entry->Queue->Thread();
}

void WindowTable::Publish()
{
    // Snapshot and hand-off both happen under publishMutex_, so an older snapshot never reaches
    // the transport after a newer one.
    std::lock_guard publishing(publishMutex_);
    std::vector<PublishedWindow> windows;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [handle, record] : records_) {
            if (!record.Parent && !record.Destroying) {
                windows.push_back({handle, record.ClassName, record.Name});
            }
        }
    }
    // Sorted by handle, so the published list runs from the oldest window to the newest.
    std::sort(windows.begin(), windows.end(),
              [](const PublishedWindow& a, const PublishedWindow& b) { return a.Handle < b.Handle; });
    MessageTransport::Instance().Publish(std::move(windows));
}

}  // namespace q72::platform
