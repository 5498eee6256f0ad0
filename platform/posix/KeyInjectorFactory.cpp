#include "platform/KeyInjector.h"
#include "platform/posix/TraceKeyInjector.h"
#include "platform/posix/XTestKeyInjector.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace q72::platform {
namespace {

std::unique_ptr<KeyInjector> TraceOnStandardError()
{
    return std::make_unique<TraceKeyInjector>(stderr, TraceKeyInjector::Ownership::Borrowed);
}

std::unique_ptr<KeyInjector> TraceToFile(const char* path)
{
    if (std::string_view(path) == "-") return TraceOnStandardError();
    // Appending keeps the lines of an instance that is already running when a
    // second start with the same setting comes and goes.
    // "e": programs the host starts must not inherit the log.
    std::FILE* file = std::fopen(path, "ae");
    if (file == nullptr) {
        std::fprintf(stderr, "VELMORA_INJECTOR: cannot open %s; tracing to standard error\n", path);
        return TraceOnStandardError();
    }
    return std::make_unique<TraceKeyInjector>(file, TraceKeyInjector::Ownership::Owned);
}

}  // namespace

std::unique_ptr<KeyInjector> CreateKeyInjector()
{
    constexpr std::string_view TracePrefix = "trace:";
    const char* setting = std::getenv("VELMORA_INJECTOR");
    const std::string_view choice = setting == nullptr ? "" : setting;
    if (choice.starts_with(TracePrefix)) return TraceToFile(setting + TracePrefix.size());
    if (!choice.empty() && choice != "xtest") {
        std::fprintf(stderr, "VELMORA_INJECTOR must be xtest or trace:FILE; tracing to standard error\n");
        return TraceOnStandardError();
    }
    if (auto xtest = XTestKeyInjector::Create()) return xtest;
    if (choice == "xtest")
        std::fprintf(stderr, "VELMORA_INJECTOR=xtest: no X display with XTest; tracing to standard error\n");
    return TraceOnStandardError();
}

}  // namespace q72::platform
