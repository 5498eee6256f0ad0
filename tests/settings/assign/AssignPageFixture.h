#pragma once
// The Assign-keys page made by the real page host inside a host window on the
// headless display, with the device host and the host application standing in as
// windows that keep what reaches them. Tests drive the page by clicks and keys at
// the installed skin's coordinates and read the registry store.

#include "common/FirmwareVersion.h"
#include "platform/MessageLoop.h"
#include "platform/ui/Dialog.h"
#include "settings/assign/CAssignKeys.h"
#include "settings/assign/CSingleKey.h"
#include "settings/controls/WarnDialog.h"
#include "tests/settings/support/PageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace q72::test {

// Answers the page's modal dialogs as a user would. A modal loop on the headless
// display waits for input that only the test can give; whenever one is about to
// wait, the driver runs the next step once a window of its name (or class)
// exists, so the steps run inside that loop wherever the input that opened the
// dialog was settled. A loop that still waits with no step to run would wait for
// ever: the driver ends that dialog with IDCANCEL and fails the test instead.
class DialogDriver {
public:
    struct Step {
        std::string Window;
        std::function<void()> Action;
    };
    DialogDriver() : idle_(platform::AddIdleHandler([this] { return OnIdle(); })) {}
    ~DialogDriver() { platform::RemoveIdleHandler(idle_); }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    void Script(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
    }
    bool Finished() const { return next_ == steps_.size(); }

private:
    // How often a waiting loop is looked at, without a step to run, before its
    // dialog is taken to wait for ever.
    static constexpr int Patience = 1000;

    static ui::Dialog* WaitingDialog()
    {
        for (ui::TopLevelWindow* window : ui::TopLevelWindow::All())
            if (auto* dialog = dynamic_cast<ui::Dialog*>(window); dialog && dialog->IsModal()) return dialog;
        return nullptr;
    }
    bool OnIdle()
    {
        if (!Finished()) {
            const std::string& window = steps_[next_].Window;
            if (platform::FindWindowByName(window) || platform::FindWindowByClass(window)) {
                idlePasses_ = 0;
                const auto action = steps_[next_++].Action;
                action();
                return true;
            }
        }
        ui::Dialog* waiting = WaitingDialog();
        if (!waiting) return false;
        if (++idlePasses_ < Patience) return true;
        idlePasses_ = 0;
        ADD_FAILURE() << "a modal dialog waited for input that no step gave"
                      << (Finished() ? "" : ", before the window " + steps_[next_].Window);
        waiting->EndModal(ui::IDCANCEL);
        return true;
    }

    platform::WatchId idle_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int idlePasses_ = 0;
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
    // Runs `action` (input that leads to modal dialogs, settled or not), then settles;
    // each step runs inside the modal loop of the dialog it names.
    void WithDialogs(std::vector<DialogDriver::Step> steps, const std::function<void()>& action)
    {
        dialogs.Script(std::move(steps));
        action();
        Settle();
        EXPECT_TRUE(dialogs.Finished()) << "a dialog that never showed";
        dialogs.Script({});
    }
    // Clicks the middle of a control on the screen.
    void ClickControl(const ui::Widget& control)
    {
        const ui::Rect r = control.WindowRect();
        screen->Click(control.ClientToScreen({r.Width() / 2, r.Height() / 2}));
    }
    // Clicks a button of the warning dialog on the screen and answers its message.
    std::u16string AnswerWarning(std::u16string_view button)
    {
        auto* dialog = dynamic_cast<WarnDialog*>(ui::Widget::FromHandle(platform::FindWindowByName("Warning")));
        if (!dialog || !dialog->Button(button)) return u"(no warning)";
        const std::u16string shown = dialog->MessageText();
        ClickControl(*dialog->Button(button));
        return shown;
    }
    // The single-key dialog's answer: `key` pressed (none for 0), then `button` clicked.
    DialogDriver::Step AnswerSingleKey(std::uint16_t key, std::u16string_view button)
    {
        return {"Single key", [this, key, button] {
                    // As a window manager does, the new window gets the keyboard:
                    // the headless screen then hands keys to the topmost window.
                    ui::Widget::ClearFocus();
                    if (key != 0) screen->TypeKey(key);
                    auto* dialog =
                        dynamic_cast<CSingleKey*>(ui::Widget::FromHandle(platform::FindWindowByName("Single key")));
                    ASSERT_TRUE(dialog && dialog->Button(button));
                    ClickControl(*dialog->Button(button));
                }};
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

    DialogDriver dialogs;
    std::unique_ptr<ProfileImage> secondImage;
};

}  // namespace q72::test
