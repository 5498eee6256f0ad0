#pragma once
// The Assign-keys page made by the real page host inside a host window on the
// headless display, with the device host and the host application standing in as
// windows that keep what reaches them. Tests drive the page by clicks and keys at
// the installed skin's coordinates and read the registry store.

#include "common/FirmwareVersion.h"
#include "settings/assign/CAssignKeys.h"
#include "settings/controls/WarnDialog.h"
#include "tests/settings/support/PageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace q72::test {

// Runs each step once a window of its name (or class) exists, polling on its own message so
// that the step runs inside whatever modal loop is active then. It gives up after
// a while, so that a dialog that never comes fails the test instead of hanging it.
class DialogDriver : public ui::TopLevelWindow {
public:
    struct Step {
        std::string Window;
        std::function<void()> Action;
    };
    std::vector<Step> Steps;
    void Start() { platform::PostMessage(Handle(), platform::WM_USER, 0, 0); }
    bool Finished() const { return next_ == Steps.size(); }

protected:
    ui::LResult OnMessage(ui::MessageId id, ui::WParam, ui::LParam) override
    {
        if (id != platform::WM_USER || Finished()) return 0;
        const std::string& window = Steps[next_].Window;
        if (platform::FindWindowByName(window) || platform::FindWindowByClass(window)) {
            const auto action = Steps[next_++].Action;
            action();
        }
        if (!Finished() && ++polls_ < MaximumPolls) platform::PostMessage(Handle(), platform::WM_USER, 0, 0);
        return 0;
    }

private:
    static constexpr int MaximumPolls = 2000;
    std::size_t next_ = 0;
    int polls_ = 0;
};

class AssignPageFixture : public PageFixture<CAssignKeys> {
protected:
    AssignPageFixture() : PageFixture(PageKind::AssignKeys, u"ASSIGNKEYS")
    {
        services.FirmwareVersion = [] { return ReadFirmwareVersion(); };
        // Two profiles with default images; the tests give keys what they need.
        settings.Directory.ProfileCount = 2;
        settings.Directory.Entries[1] = settings.Directory.Entries[0];
        WriteTextField(settings.Directory.Entries[1].ProfileName, u"Second");
        settings.Directory.Entries[1].ValueName[0] = u'2';
        secondImage = std::make_unique<ProfileImage>(settings.Image);
    }

    KeyRecord& Seeded(int mode, int key) { return settings.Image.Records[mode][key]; }

    // Stores the seeded settings, starts the page host in the host window and shows the page.
    CAssignKeys& Open()
    {
        EXPECT_TRUE(SaveSettings(settings, store));
        auto key = platform::OpenKey(SettingsKey, store);
        WriteImage(*key, settings.Directory.Entries[1], *secondImage);
        return Show();
    }

    void RightClick(std::u16string_view element)
    {
        screen->RightClick(OnScreen(Middle(Entry(element).Rectangle())));
        Settle();
    }
    static std::u16string GKey(int key) { return u"GKEY_" + Utf8ToUtf16(std::to_string(key + 1)); }
    void ClickKey(int key) { Click(GKey(key)); }
    // A control of an option pane, by its section's entry.
    void ClickPane(std::u16string_view section, std::u16string_view element)
    {
        const ui::Rect r = Entry(element, section).Rectangle();
        ClickAt({OptionPanePosition.x + (r.left + r.right) / 2, OptionPanePosition.y + (r.top + r.bottom) / 2});
    }
    // A row of the open image menu (rows of `rowHeight` from its top).
    void ClickMenuRow(int row, int rowHeight)
    {
        ASSERT_NE(CBmpMenu::OpenMenu(), nullptr);
        const ui::Point corner = CBmpMenu::OpenMenu()->WindowRect().TopLeft();
        screen->Click({corner.x + 50, corner.y + row * rowHeight + rowHeight / 2});
        Settle();
    }
    void Type(std::u16string_view text)
    {
        screen->TypeText(text);
        Settle();
    }
    void PressKey(std::uint16_t virtualKey)
    {
        screen->TypeKey(virtualKey);
        Settle();
    }
    // Injects the input of `action` (which leads to modal dialogs), then settles while
    // each step runs once the window it names exists, inside that window's modal loop.
    void WithDialogs(std::vector<DialogDriver::Step> steps, const std::function<void()>& action)
    {
        DialogDriver driver;
        ASSERT_TRUE(driver.CreateTopLevel({0, 0, 1, 1}, "DialogDriver", "TestDialogDriver"));
        driver.Steps = std::move(steps);
        action();
        driver.Start();
        Settle();
        EXPECT_TRUE(driver.Finished()) << "a dialog that never showed";
    }
    // Clicks a button of the warning dialog on the screen and answers its message.
    std::u16string AnswerWarning(std::u16string_view button)
    {
        auto* dialog = dynamic_cast<WarnDialog*>(ui::Widget::FromHandle(platform::FindWindowByName("Warning")));
        if (!dialog || !dialog->Button(button)) return u"(no warning)";
        const std::u16string shown = dialog->MessageText();
        const ui::Rect r = dialog->Button(button)->WindowRect();
        screen->Click(dialog->Button(button)->ClientToScreen({r.Width() / 2, r.Height() / 2}));
        return shown;
    }

    KeyRecord StoredRecord(int mode, int key, int profile = 0)
    {
        auto image = std::make_unique<ProfileImage>();
        ProfileDirectory directory{};
        auto settingsKey = platform::OpenKey(SettingsKey, store);
        ReadDirectory(*settingsKey, directory);
        ReadImage(*settingsKey, directory.Entries[profile], *image);
        return image->Records[mode][key];
    }
    ProfileDirectory StoredDirectory()
    {
        ProfileDirectory directory{};
        ReadDirectory(*platform::OpenKey(SettingsKey, store), directory);
        return directory;
    }
    static bool SameBytes(const KeyRecord& a, const KeyRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    std::vector<bool> PressedKeys()
    {
        std::vector<bool> pressed;
        for (const auto& key : page->Controls().GKeys) pressed.push_back(key.IsPressed());
        return pressed;
    }
    static std::vector<bool> Only(std::size_t count, std::size_t index)
    {
        std::vector<bool> looks(count, false);
        if (index < count) looks[index] = true;
        return looks;
    }
    std::vector<platform::WParam> HostCommands()
    {
        std::vector<platform::WParam> commands;
        for (const platform::Message& m : hostWindow.Messages)
            if (m.Id == platform::WM_COMMAND) commands.push_back(m.W);
        return commands;
    }
    void Forget()
    {
        PageFixture::Forget();
        hostWindow.Messages.clear();
    }

    std::unique_ptr<ProfileImage> secondImage;
};

}  // namespace q72::test
