#pragma once
// The Manage-profile page made by the real page host inside a host window on the
// headless display, driven by clicks and keys at the installed skin's coordinates.
// The dialogs the page opens are answered by steps that run inside their modal
// loops. Checks the registry, the messages that reach the device host, the host
// application and the tray, and what the list shows.
#include "settings/profiles/CManageProfile.h"

#include "platform/VirtualKeys.h"
#include "platform/ui/controls/FileDialog.h"
#include "settings/controls/WarnDialog.h"
#include "tests/settings/support/PageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace q72::test {

// What a warning dialog showed before the test pressed one of its buttons.
struct ShownWarning {
    std::u16string Text;
    std::string Button;
};

class ManageProfilePageTest : protected OnTestClock, public PageFixture<CManageProfile> {
protected:
    // Where the page shows rows: the name column's middle, one row every 25 pixels
    // from the list's top (44, 146) counted from the top row shown; the lock box in
    // the lock column's middle.
    static constexpr int NameX = 44 + 230 + 77;
    static constexpr int LockX = 44 + 115;
    ui::Point RowPoint(int row, int x = NameX) const
    {
        return {x, 146 + 25 * (row - page->Controls().List.TopIndex()) + 12};
    }

    ManageProfilePageTest() : PageFixture(PageKind::ManageProfile, u"MANAGEPROFILE") { EXPECT_TRUE(script.Create()); }

    // Profiles named "Profile 1".."Profile n" with the images "1".."n", each image
    // with its key 0 of mode 0 naming its profile so that the test can tell them apart.
    void Seed(int count)
    {
        ProfileDirectory& directory = settings.Directory;
        directory.ProfileCount = static_cast<std::uint32_t>(count);
        auto image = std::make_unique<ProfileImage>();
        auto key = platform::OpenKey(SettingsKey, store);
        for (int i = 0; i < count; ++i) {
            ProfileEntry& entry = directory.Entries[i];
            entry = ProfileEntry{};
            WriteTextFieldUtf8(entry.ProfileName, "Profile " + std::to_string(i + 1));
            WriteTextFieldUtf8(entry.ValueName, std::to_string(i + 1));
            for (auto& lighting : entry.ModeLighting) lighting = DefaultModeLighting();
            CreateDefaultImage(*image);
            WriteTextFieldUtf8(image->Records[0][0].MacroName, "keys of " + std::to_string(i + 1));
            WriteImage(*key, entry, *image);
        }
        LoadProfileImage(settings, store);
    }
    void Name(int index, std::string_view name)
    {
        WriteTextFieldUtf8(settings.Directory.Entries[index].ProfileName, name);
    }

    // Runs the steps queued for the dialogs the next input opens, inside their loops.
    void RunDialogs()
    {
        script.Start();
        Settle();
        EXPECT_TRUE(script.Finished()) << "a dialog the test expected did not open";
        stepsTaken = script.Steps.size();
    }

    // A click may open dialogs: the steps queued for them run inside their loops.
    void AfterClick() override { RunDialogs(); }
    void ClickRow(int row) { ClickAt(RowPoint(row)); }
    void ClickLock(int row) { ClickAt(RowPoint(row, LockX)); }
    void RightClickRow(int row)
    {
        screen->RightClick(page->ClientToScreen(RowPoint(row)));
        Settle();
    }
    // A menu row: the menu opens at the pointer, one row every 29 pixels.
    void ChooseMenuRow(int menuRow)
    {
        CBmpMenu* menu = page->ProfileMenu();
        ASSERT_NE(menu, nullptr) << "no profile menu is open";
        const CBitmapBtn* row = menu->Rows().Row(menuRow);
        ASSERT_NE(row, nullptr);
        const ui::Rect r = row->WindowRect();
        screen->Click(row->ClientToScreen({r.Width() / 2, r.Height() / 2}));
        // The menu posts its choice behind the script's first turn: that turn waits.
        script.Steps.insert(script.Steps.begin() + static_cast<std::ptrdiff_t>(stepsTaken), [] {});
        RunDialogs();
    }
    void MenuCommand(int profileRow, CManageProfile::MenuCommand command)
    {
        RightClickRow(profileRow);
        ChooseMenuRow(command - CManageProfile::RenameCommand);
    }
    void DoubleClickName(int row)
    {
        screen->DoubleClick(page->ClientToScreen(RowPoint(row)));
        Settle();
    }

    // The next warning dialog is answered with its button; what it showed lands in `shown`.
    void AnswerWarning(std::u16string_view button, ShownWarning* shown = nullptr)
    {
        script.Steps.push_back([this, button = std::u16string(button), shown] {
            auto* dialog = dynamic_cast<WarnDialog*>(ui::Widget::FromHandle(platform::FindWindowByName("Warning")));
            ASSERT_NE(dialog, nullptr) << "no warning is open";
            ASSERT_NE(dialog->Button(button), nullptr);
            if (shown) *shown = {dialog->MessageText(), Utf16ToUtf8(button)};
            const ui::Rect r = dialog->Button(button)->WindowRect();
            screen->Click(dialog->Button(button)->ClientToScreen({r.Width() / 2, r.Height() / 2}));
        });
    }
    // The next file dialog takes this file (a full path), or is cancelled with an empty one.
    void ChooseFile(const std::filesystem::path& file)
    {
        script.Steps.push_back([this, file] {
            auto* dialog =
                dynamic_cast<ui::FileDialog*>(ui::Widget::FromHandle(platform::FindWindowByClass("FileDialog")));
            ASSERT_NE(dialog, nullptr) << "no file dialog is open";
            if (file.empty()) {
                screen->TypeKey(platform::VK_ESCAPE);
                return;
            }
            dialog->NameField().SetText(Utf8ToUtf16(file.string()));
            screen->TypeKey(platform::VK_RETURN, u"\r");
        });
    }
    // The next plain message box is closed with Enter; `shown` tells it was there.
    void CloseMessageBox(bool* shown)
    {
        script.Steps.push_back([this, shown] {
            *shown = static_cast<bool>(platform::FindWindowByClass("MessageBox"));
            screen->TypeKey(platform::VK_RETURN, u"\r");
        });
    }

    ProfileDirectory StoredDirectory()
    {
        auto directory = std::make_unique<ProfileDirectory>();
        ReadDirectory(*platform::OpenKey(SettingsKey, store), *directory);
        return *directory;
    }
    std::vector<std::string> StoredNames()
    {
        const ProfileDirectory directory = StoredDirectory();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < ProfilesInUse(directory); ++i)
            names.push_back(ReadTextFieldUtf8(directory.Entries[i].ProfileName));
        return names;
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (int row = 0; row < page->Controls().List.ItemCount(); ++row)
            names.push_back(Utf16ToUtf8(page->Controls().List.ItemText(row, 1)));
        return names;
    }
    // The stored image's tag of the profile whose value name is given.
    std::string StoredTag(std::string_view valueName)
    {
        ProfileEntry entry{};
        WriteTextFieldUtf8(entry.ValueName, valueName);
        auto image = std::make_unique<ProfileImage>();
        ReadImage(*platform::OpenKey(SettingsKey, store), entry, *image);
        return ReadTextFieldUtf8(image->Records[0][0].MacroName);
    }
    std::vector<PeerMessage> Reloads() const { return deviceHost.Only(message::ReloadSettings); }

    // The script's steps run in order once each; those before this one have run.
    ui::testing::Script script;
    std::size_t stepsTaken = 0;
};

}  // namespace q72::test
