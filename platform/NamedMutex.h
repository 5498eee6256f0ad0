#pragma once
// A mutex named per user session, as a program uses to run only once: the
// first process to create it holds it, a later one learns that it exists
// already. It is released when the holder destroys it or dies, however it dies.

#include <string_view>

namespace q72::platform {

class NamedMutex {
public:
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Another process holds the mutex: this one is a second instance.
    bool AlreadyExists() const { return alreadyExists_; }
    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
    bool alreadyExists_ = false;
};

}  // namespace q72::platform
