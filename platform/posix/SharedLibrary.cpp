#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace q72::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const std::filesystem::path& path)
{
    // A bare name would make the loader search its own path; only the file given is wanted.
    const std::filesystem::path file = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary()
{
    dlclose(handle_);
}

void* SharedLibrary::Symbol(const std::string& name) const
{
    return dlsym(handle_, name.c_str());
}

}  // namespace q72::platform
