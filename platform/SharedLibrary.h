#pragma once
// A shared library loaded at run time, with entry points looked up by name.

#include <filesystem>
#include <memory>
#include <string>

namespace q72::platform {

class SharedLibrary {
public:
    // Null when the file is missing or is not a loadable library.
    static std::unique_ptr<SharedLibrary> Load(const std::filesystem::path& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of an exported entry point, null when the library lacks it.
    void* Symbol(const std::string& name) const;

    template <typename Function>
    Function* EntryPoint(const std::string& name) const
    {
        return reinterpret_cast<Function*>(Symbol(name));
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace q72::platform
