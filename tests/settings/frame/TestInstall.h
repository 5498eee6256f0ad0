#pragma once
// An install folder made by a test: only the data files a case writes into it.

#include "platform/Environment.h"
#include "settings/frame/DataFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace q72::test {

class TestInstall {
public:
    TestInstall() { std::filesystem::create_directories(folder_.Path() / "skins"); }

    const std::filesystem::path& Folder() const { return folder_.Path(); }
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const
    {
        return folder_.Write(name, bytes);
    }
    // A document of sections and keys: "<ROOT>" + body + "</ROOT>" with a declaration.
    std::filesystem::path WriteXml(const std::string& name, const std::string& root, const std::string& body) const
    {
        return Write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + ">" + body + "</" + root + ">");
    }
    // The documents are read when the files are opened, so open after writing.
    DataFiles Open() const { return DataFiles(folder_.Path()); }

private:
    TemporaryFolder folder_{"q72-settings"};
};

// The user's application-data folder in a fresh temporary folder for the life of the object.
class ScopedDataHome {
public:
    ScopedDataHome() : previous_(platform::GetEnvironmentVariable("XDG_DATA_HOME"))
    {
        platform::SetEnvironmentVariable("XDG_DATA_HOME", folder_.Path().string());
    }
    ~ScopedDataHome()
    {
        if (previous_)
            platform::SetEnvironmentVariable("XDG_DATA_HOME", *previous_);
        else
            platform::UnsetEnvironmentVariable("XDG_DATA_HOME");
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    TemporaryFolder folder_{"q72-data-home"};
    std::optional<std::string> previous_;
};

}  // namespace q72::test
