// The profile preview on the installed skin, run modally while a script clicks
// its buttons: the keys' descriptions per mode, the text file that Save writes,
// and Print through a stand-in lp on PATH or without one.
#include "common/Utf16.h"
#include "platform/Environment.h"
#include "platform/VirtualKeys.h"
#include "platform/ui/MessagePump.h"
#include "settings/frame/SkinPictures.h"
#include "settings/profiles/CProfilePreview.h"
#include "tests/settings/profiles/DialogScript.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

namespace q72::test {
namespace {

// Binary mode keeps the CRLF and zero bytes as they are; a file that cannot be opened gives an
// empty string.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a text editor would save as "Unicode": the mark FF FE, then each unit low byte first.
std::string Utf16LeWithMark(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first: u'G' (0x0047) becomes the bytes 47 00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// An environment variable set for the life of the object.
class ScopedVariable {
public:
    // previous_ is initialised from name_, which relies on name_ being declared first.
    ScopedVariable(std::string name, const std::string& value)
        : name_(std::move(name)), previous_(platform::GetEnvironmentVariable(name_))
    {
        platform::SetEnvironmentVariable(name_, value);
    }
    ~ScopedVariable()
    {
        // Restores the old value, or removes the variable if it was not set before.
        if (previous_)
            platform::SetEnvironmentVariable(name_, *previous_);
        else
            platform::UnsetEnvironmentVariable(name_);
    }
    // Not copyable, so each variable is restored exactly once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Keeps the texts of the message boxes it shows.
class WatchedPreview : public CProfilePreview {
public:
    using CProfilePreview::CProfilePreview;
    std::vector<std::u16string> Messages;

protected:
    // Forwards to the base so the box still appears; the failing print scripts press Enter to
    // close it.
    void ShowMessage(std::u16string_view text) override
    {
        Messages.emplace_back(text);
        CProfilePreview::ShowMessage(text);
    }
};

KeyRecord Record(ButtonFunction function, std::u16string_view name = {}, std::u16string_view path = {})
{
    // Starts from the default record of key 0, so fields other than the function and the two texts
    // keep their default values.
    KeyRecord record = DefaultKeyRecord(0);
    record.ButtonFunction = static_cast<std::uint8_t>(function);
    WriteTextField(record.MacroName, name);
    WriteTextField(record.LaunchPath, path);
    return record;
}

class ProfilePreviewTest : public DialogScriptTest {
protected:
    ProfilePreviewTest() : DialogScriptTest(u"PROFILEPREVIEW") {}

    void SetUp() override
    {
        DialogScriptTest::SetUp();
        // Two profiles, so index 1 ("Gaming") is in range and index 2 is the first one out of
        // range.
        settings.Directory.ProfileCount = 2;
        WriteTextField(settings.Directory.Entries[0].ProfileName, u"Office");
        WriteTextField(settings.Directory.Entries[1].ProfileName, u"Gaming");
        // The previewed profile: a macro, a program and a single key in M1, a
        // program in M2, nothing in M3.
        for (auto& mode : settings.Image.Records)
            for (KeyRecord& record : mode) record = Record(ButtonFunction::Unassigned);
        settings.Image.Records[0][0] = Record(ButtonFunction::Macro, u"Combo");
        settings.Image.Records[0][1] = Record(ButtonFunction::LaunchProgram, {}, u"C:\\Games\\run.exe");
        settings.Image.Records[0][2] = Record(ButtonFunction::SingleKey, u"Esc");
        settings.Image.Records[1][17] = Record(ButtonFunction::LaunchProgram, {}, u"/usr/bin/gimp");
    }

    // Sends VK_RETURN with its character "\r", as a real keypress does.
    std::function<void()> Enter() { return Key(platform::VK_RETURN, u"\r"); }
    std::u16string Text(std::u16string_view section, std::u16string_view key) { return files.LoadText(section, key); }

    // The file of the seeded profile, line by line as the format lays it out.
    std::string ExpectedFile()
    {
        const std::u16string none = Text(u"ManageProfile", u"None");
        EXPECT_FALSE(none.empty());
        // One line for keys first and first + 1, both shown as unassigned.
        const auto idle = [&](int first) {
            return u"G" + Utf8ToUtf16(std::to_string(first)) + u":\t" + none + u"\tG" +
                   Utf8ToUtf16(std::to_string(first + 1)) + u":\t" + none + u"\t\r\n";
        };
        std::u16string text = u"Gaming\r\n";
        text += u"M1\r\n";
        text += u"G1:\tCombo\tG2:\trun.exe\t\r\n";
        text += u"G3:\tEsc\tG4:\t" + none + u"\t\r\n";
        // k = 5, 7, …, 17 gives the seven remaining pair lines after the two above, nine in all.
        for (int k = 5; k <= 17; k += 2) text += idle(k);
        text += u"\r\n";
        text += u"M2\r\n";
        for (int k = 1; k <= 15; k += 2) text += idle(k);
        // Records[1][17] is the eighteenth key, so it appears as G18.
        text += u"G17:\t" + none + u"\tG18:\tgimp\t\r\n";
        text += u"\r\n";
        text += u"M3\r\n";
        for (int k = 1; k <= 17; k += 2) text += idle(k);
        text += u"\r\n";
        return Utf16LeWithMark(text);
    }

    SharedSettings settings;
    TemporaryFolder folder{"q72-preview"};
};

TEST_F(ProfilePreviewTest, IsCentredShapedByItsMaskAndDraggedByItsSurface)
{
    CProfilePreview dialog(files, settings, 1, 0);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    const ui::Bitmap picture = LoadSkinPicture(files, u"Preview_normal.jpg");
    ASSERT_FALSE(picture.IsEmpty());
    // The dialog is expected to be centred on an 800×600 screen; a 400-wide picture, for example,
    // would put its left edge at 200.
    const ui::Rect centred = ui::Rect::FromSize((800 - picture.Width()) / 2, (600 - picture.Height()) / 2,
                                                picture.Width(), picture.Height());
    EXPECT_EQ(dialog.WindowRect(), centred);
    ASSERT_TRUE(dialog.Shape().has_value());
    const ui::Bitmap mask = LoadSkinPicture(files, u"Preview_mask.bmp");
    // The corner pixel lies inside the window's shape exactly when the mask is not white there.
    EXPECT_EQ(dialog.Shape()->Contains({0, 0}), mask.ColourAt(0, 0) != ui::colours::White);

    // A point 200 across and 10 down, on the dialog's surface, so a press there drags the whole
    // window.
    const ui::Point surface{centred.left + 200, centred.top + 10};
    EXPECT_EQ(Run(dialog, {[&] { screen->Press(ui::MouseAction::LeftDown, surface); },
                           [&] {
                               screen->Press(ui::MouseAction::Move, {surface.x + 30, surface.y + 20});
                           },
                           [&] {
                               screen->Press(ui::MouseAction::LeftUp, {surface.x + 30, surface.y + 20});
                           },
                           [&] { EXPECT_EQ(dialog.WindowRect(), centred.Offset(30, 20)); }, Click(dialog, u"BTN_OK")}),
              ui::IDOK);
}

TEST_F(ProfilePreviewTest, LabelsDescribeTheKeysOfTheChosenMode)
{
    settings.Image.Records[2][0] = Record(ButtonFunction::Macro);
    settings.Image.Records[2][1] = Record(ButtonFunction::LaunchProgram);
    settings.Image.Records[2][2] = Record(ButtonFunction::SingleKey);
    // 0x55 is not a known function; the label is expected to show the stored name, or nothing when
    // the name is empty.
    settings.Image.Records[2][3] = Record(static_cast<ButtonFunction>(0x55), u"stored name");
    settings.Image.Records[2][4] = Record(static_cast<ButtonFunction>(0x55));
    // A drive-relative path without a separator still shows only "run.exe".
    settings.Image.Records[2][5] = Record(ButtonFunction::LaunchProgram, {}, u"D:run.exe");
    const std::u16string none = Text(u"ManageProfile", u"None");

    WatchedPreview dialog(files, settings, 1, 0);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    // Key captions are numbered from 1, so label(18) is Records[mode][17].
    const auto label = [&](int key) { return dialog.Button(u"GKEY_" + Utf8ToUtf16(std::to_string(key)))->Caption(); };
    // Exactly one of the three mode buttons is pressed, the one matching ShownMode.
    const auto modeShown = [&](int mode) {
        EXPECT_EQ(dialog.ShownMode(), mode);
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(dialog.Button(u"BTN_M" + Utf8ToUtf16(std::to_string(m + 1)))->IsPressed(), m == mode) << m;
    };
    EXPECT_EQ(label(1), u"Combo");
    EXPECT_EQ(label(2), u"run.exe");
    EXPECT_EQ(label(3), u"Esc");
    EXPECT_EQ(label(18), none);
    modeShown(0);

    const ui::Bitmap down = LoadSkinPicture(files, u"Preview_down.jpg");
    const ui::Bitmap normal = LoadSkinPicture(files, u"Preview_normal.jpg");
    const SkinEntry m3 = files.LoadParsedSkinEntry(u"PROFILEPREVIEW", u"BTN_M3");
    const ui::Point corner{m3.Left + 2, m3.Top + 2};
    // The pictures must differ at this corner, or the back-buffer check below could pass without a
    // pressed M3.
    ASSERT_NE(down.ColourAt(corner.x, corner.y), normal.ColourAt(corner.x, corner.y));

    EXPECT_EQ(Run(dialog, {Click(dialog, u"BTN_M2"),
                           [&] {
                               modeShown(1);
                               EXPECT_EQ(label(1), none);
                               EXPECT_EQ(label(18), u"gimp");
                           },
                           Click(dialog, u"BTN_M3"),
                           [&] {
                               modeShown(2);
                               // Paints first so the back buffer shows the pressed M3.
                               dialog.Paint();
                               EXPECT_EQ(dialog.BackBuffer().ColourAt(corner.x, corner.y),
                                         down.ColourAt(corner.x, corner.y));
                               EXPECT_EQ(label(1), Text(u"FUNCTIONS", u"Macro"));
                               EXPECT_EQ(label(2), Text(u"FUNCTIONS", u"Launch_Program"));
                               EXPECT_EQ(label(3), Text(u"FUNCTIONS", u"SINGLE_KEY"));
                               EXPECT_EQ(label(4), u"stored name");
                               EXPECT_EQ(label(5), u"");
                               EXPECT_EQ(label(6), u"run.exe");
                           },
                           Enter()}),
              ui::IDOK);
    EXPECT_TRUE(dialog.Messages.empty());
}

TEST_F(ProfilePreviewTest, SaveWritesTheProfileAsUnicodeTextReplacingAnOldFile)
{
    struct Case {
        const char* What;
        std::u16string Typed;  // into the save dialog's name field
        std::filesystem::path Written;
        bool Replaces;
    };
    const Case cases[] = {
        {"a new name gets .txt", Utf8ToUtf16(folder.File("gaming").string()), folder.File("gaming.txt"), false},
        {"an existing file is replaced", Utf8ToUtf16(folder.File("old.txt").string()), folder.File("old.txt"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // 9000 bytes is longer than the expected output, so any leftover tail would make the
        // comparison below fail.
        if (c.Replaces) folder.Write("old.txt", std::string(9000, 'x'));
        // Opened on mode 2 (M3), yet the file is expected to list all three modes.
        WatchedPreview dialog(files, settings, 1, 2);
        Steps steps = {Click(dialog, u"BTN_SAVETOFILE"), Type(c.Typed), Enter()};
        if (c.Replaces) steps.push_back(Enter());  // yes, replace it
        steps.push_back(Click(dialog, u"BTN_OK"));
        EXPECT_EQ(Run(dialog, std::move(steps)), ui::IDOK);
        EXPECT_EQ(dialog.ShownMode(), 2) << "saving does not change the shown mode";

        const std::string written = ReadBytes(c.Written);
        EXPECT_EQ(written, ExpectedFile());
        std::size_t lines = 0;
        // Counts UTF-16LE CRLF pairs, stepping 4 bytes per match; the 34 matches the layout traced
        // in ExpectedFile.
        for (std::size_t at = 0; (at = written.find(std::string("\r\0\n\0", 4), at)) != std::string::npos; at += 4)
            ++lines;
        EXPECT_EQ(lines, 34u);
        EXPECT_TRUE(dialog.Messages.empty());
    }
}

TEST_F(ProfilePreviewTest, PrintHandsTheTextFileToLp)
{
    const std::filesystem::path bin = folder.Path() / "bin";
    const std::filesystem::path temporary = folder.Path() / "tmp";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(temporary);
    const std::filesystem::path arguments = folder.File("arguments");
    const std::filesystem::path input = folder.File("input");
    // Records its arguments and the file it was given; "input" appears last, whole.
    folder.Write("bin/lp", "#!/bin/sh\n"
                           "printf '%s\\n' \"$@\" > '" +
                               arguments.string() +
                               "'\n"
                               "/bin/cat \"$1\" > '" +
                               input.string() +
                               ".part'\n"
                               "/bin/mv '" +
                               input.string() + ".part' '" + input.string() + "'\n");
    // owner_all makes the script executable; PATH then holds only bin, so the script calls cat and
    // mv by absolute path.
    std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
    ScopedVariable path("PATH", bin.string());
    // TMPDIR points into the test folder so the print file lands where the checks below read it.
    ScopedVariable tmpdir("TMPDIR", temporary.string());

    WatchedPreview dialog(files, settings, 1, 0);
    EXPECT_EQ(Run(dialog, {Click(dialog, u"BTN_PRINT"), Click(dialog, u"BTN_OK")}), ui::IDOK);
    EXPECT_TRUE(dialog.Messages.empty());

    // lp runs detached: wait for what it leaves.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(input) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::filesystem::path printed = temporary / "Preview.txt";
    // lp is expected to get exactly one argument, the path of Preview.txt in TMPDIR.
    EXPECT_EQ(ReadBytes(arguments), printed.string() + "\n");
    EXPECT_EQ(ReadBytes(input), ExpectedFile());
    // The print file is left in place after printing, with the same bytes that lp read.
    EXPECT_EQ(ReadBytes(printed), ExpectedFile());
}

TEST_F(ProfilePreviewTest, PrintWithoutAPrinterOrWithoutAFileSaysSo)
{
    const std::filesystem::path emptyBin = folder.Path() / "bin";
    const std::filesystem::path temporary = folder.Path() / "tmp";
    std::filesystem::create_directories(emptyBin);
    std::filesystem::create_directories(temporary);
    ScopedVariable path("PATH", emptyBin.string());
    ScopedVariable tmpdir("TMPDIR", temporary.string());
    {
        SCOPED_TRACE("no lp on PATH");
        WatchedPreview dialog(files, settings, 1, 0);
        EXPECT_EQ(Run(dialog, {Click(dialog, u"BTN_PRINT"), Enter(), Click(dialog, u"BTN_OK")}), ui::IDOK);
        const std::u16string noPrinter = Text(u"ProfilePreview", u"warn_2");
        EXPECT_FALSE(noPrinter.empty());
        // Only the no-printer message is shown.
        EXPECT_EQ(dialog.Messages, std::vector<std::u16string>{noPrinter});
    }
    {
        SCOPED_TRACE("the print file cannot be made");
        // Any Preview.txt left by the first block is removed so that a directory can take its
        // name, which makes the print file impossible to create.
        std::filesystem::remove(temporary / "Preview.txt");
        std::filesystem::create_directories(temporary / "Preview.txt");
        WatchedPreview dialog(files, settings, 1, 0);
        EXPECT_EQ(Run(dialog, {Click(dialog, u"BTN_PRINT"), Enter(), Click(dialog, u"BTN_OK")}), ui::IDOK);
        // Only the file's failure: no print was tried, or the missing printer would show too.
        EXPECT_EQ(dialog.Messages, std::vector<std::u16string>{Text(u"ProfilePreview", u"warn_1")});
    }
}

TEST_F(ProfilePreviewTest, AProfileIndexOutsideTheDirectoryNamesNoProfile)
{
    // Each index is at or beyond ProfileCount (2); the mode 7 is out of range too.
    for (std::uint32_t index : {2u, 100u, 0xFFFFFFFFu}) {
        CProfilePreview dialog(files, settings, index, 7);
        EXPECT_EQ(dialog.ShownMode(), 0);
        const std::u16string text = dialog.ProfileText();
        // The text is expected to start with an empty profile-name line, then the records of Image
        // for M1.
        EXPECT_TRUE(text.starts_with(u"\r\nM1\r\nG1:\tCombo\t")) << index;
    }
}

}  // namespace
}  // namespace q72::test
