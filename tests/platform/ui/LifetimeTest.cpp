// A parent may delete a control while it handles the control's notification, and a
// dialog may delete itself when it is destroyed: nothing may touch them afterwards
// (run under ASan to see it).

#include "UiTestSupport.h"

#include "platform/Messaging.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"

#include <functional>
#include <memory>

namespace q72::ui::testing {
namespace {

using namespace platform;

// Deletes its control on the first notification it hears.
class DeletingParent : public TopLevelWindow {
public:
    std::unique_ptr<Widget> Control;
    std::vector<int> Codes;

protected:
    void OnNotify(const Notification& notification) override
    {
        Codes.push_back(notification.Code);
        Control.reset();
    }
};

struct LifetimeCase {
    const char* Name;
    // Creates the control in the parent; Act is the input that makes it notify twice.
    std::function<std::unique_ptr<Widget>(Widget& parent)> Make;
    std::function<void(HeadlessDisplay& screen)> Act;
    int FirstCode;

    friend void PrintTo(const LifetimeCase& c, std::ostream* os) { *os << c.Name; }
};

class ControlLifetimeTest : public HeadlessTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(ControlLifetimeTest, AParentMayDeleteTheControlThatNotifiesIt)
{
    DeletingParent parent;
    ASSERT_TRUE(parent.CreateTopLevel({0, 0, 300, 200}, "Parent", "TestTop", SurfaceKind::Normal, {}, true));
    parent.Control = GetParam().Make(parent);
    ASSERT_TRUE(parent.Control);
    const WindowHandle control = parent.Control->Handle();
    PumpMessages();
    parent.Codes.clear();  // what creating the control told
    GetParam().Act(*screen);
    PumpMessages();
    EXPECT_FALSE(IsWindow(control));
    ASSERT_EQ(parent.Codes.size(), 1u) << "nothing more from a control that is gone";
    EXPECT_EQ(parent.Codes[0], GetParam().FirstCode);
}

const LifetimeCase Cases[] = {
    {"EditChangeThenLimit",
     [](Widget& parent) -> std::unique_ptr<Widget> {
         auto edit = std::make_unique<Edit>();
         edit->Create(parent, {10, 10, 200, 34}, 1);
         edit->SetLimit(1);
         edit->SetFocus();
         return edit;
     },
     [](HeadlessDisplay& screen) {
         // A paste that the limit cuts: EN_CHANGE, then EN_MAXTEXT from the same call.
         screen.SetClipboardText(u"abc");
         screen.TypeKey('V', std::u16string(1, char16_t(0x16)));
     },
     EN_CHANGE},
    {"ListBoxSelectionThenDoubleClick",
     [](Widget& parent) -> std::unique_ptr<Widget> {
         auto list = std::make_unique<ListBox>();
         list->Create(parent, {10, 10, 200, 150}, 2);
         list->AddString(u"first");
         list->AddString(u"second");
         return list;
     },
     [](HeadlessDisplay& screen) {
         // The double click's second press selects and then reports the double click.
         screen.Click({20, 15});
         screen.DoubleClick({20, 15 + 20});
     },
     LBN_SELCHANGE},
    {"ListViewSelectionThenClick",
     [](Widget& parent) -> std::unique_ptr<Widget> {
         auto list = std::make_unique<ListView>();
         list->Create(parent, {10, 10, 200, 150}, 3, false);
         list->InsertColumn(0, u"Name", 150);
         list->InsertItem(0, u"row");
         return list;
     },
     [](HeadlessDisplay& screen) {
         screen.Click({20, 15});
     },
     LVN_ITEMCHANGED},
};

INSTANTIATE_TEST_SUITE_P(Controls, ControlLifetimeTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Deletes itself once its window is gone, as Window allows.
class SelfDeletingDialog : public Dialog {
public:
    explicit SelfDeletingDialog(bool* deleted) : deleted_(deleted) {}
    ~SelfDeletingDialog() override { *deleted_ = true; }

protected:
    LResult OnMessage(MessageId id, WParam, LParam) override
    {
        if (id == WM_USER) Destroy();
        return 0;
    }
    void OnFinalDestroy() override
    {
        Dialog::OnFinalDestroy();
        delete this;
    }

private:
    bool* deleted_;
};

TEST_F(HeadlessTest, ADialogThatDeletesItselfEndsItsModalLoop)
{
    TopLevelWindow owner;
    ASSERT_TRUE(owner.CreateTopLevel({0, 0, 300, 200}, "Owner", "TestTop", SurfaceKind::Normal, {}, true));
    bool deleted = false;
    auto* dialog = new SelfDeletingDialog(&deleted);
    ASSERT_TRUE(dialog->CreateTopLevel({20, 20, 120, 80}, "Dialog", "TestDialog", SurfaceKind::Normal, owner.Handle()));
    PostMessage(dialog->Handle(), WM_USER, 0, 0);
    EXPECT_EQ(dialog->RunModal(), -1);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(owner.IsEnabled()) << "the owner takes input again";
}

}  // namespace
}  // namespace q72::ui::testing
