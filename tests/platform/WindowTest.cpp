/*
 * Tests the Window base through TestWindow, all on the calling thread. Creation sends WM_CREATE
 * with a pointer to the CreateParameters as its LParam, and an answer of -1 fails the creation.
 * Destruction sends WM_DESTROY, first to a parent and then down to its children, and leaves a
 * stale handle that every call refuses. Name and class lookups see only top-level windows and
 * return the oldest match. A PreviewMessage answer stops dispatch before WindowProc. Posted
 * messages are taken with PeekMessage and run with DispatchMessage, and WM_COPYDATA passes the
 * caller's bytes only during a send.
 */
#include "tests/platform/TestWindow.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"

#include <gtest/gtest.h>

namespace q72::platform {
namespace {

using testing::TestWindow;

// Answers -1 to WM_CREATE, which must fail the creation.
class RefusingWindow : public TestWindow {
protected:
    // The base call still records the message and runs the handler and default handling, but its
    // result is thrown away: WM_CREATE always gets -1 and every other message gets 0.
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        TestWindow::WindowProc(id, w, l);
        return id == WM_CREATE ? -1 : 0;
    }
};

// Answers some messages before the ordinary dispatch, as the device host does.
class PreviewingWindow : public TestWindow {
protected:
    // A value returned here answers the message, and WindowProc never sees it; nullopt lets
    // ordinary dispatch go on.
    std::optional<LResult> PreviewMessage(MessageId id, WParam, LParam) override
    {
        if (id == WM_USER + 1) {
            return 42;
        }
        return std::nullopt;
    }
};

TEST(Window, CreationSendsCreateWithItsParametersAndDestructionLeavesAStaleHandle)
{
    TestWindow window;
    int data = 5;
    ASSERT_TRUE(window.Create(CreateParameters{"TestClass", "Test window", {}, &data}));
    const WindowHandle handle = window.Handle();
    ASSERT_TRUE(handle);
    // Handled() returns a copy, and at(0) relies on WM_CREATE being the first message recorded.
    const auto created = window.Handled().at(0);
    EXPECT_EQ(created.Id, WM_CREATE);

    EXPECT_TRUE(IsWindow(handle));
    EXPECT_EQ(GetWindowName(handle), "Test window");
    EXPECT_EQ(GetClassName(handle), "TestClass");
    EXPECT_EQ(WindowFromHandle(handle), &window);

    window.Destroy();
    EXPECT_EQ(window.Handled().back().Id, WM_DESTROY);
    EXPECT_FALSE(window.Handle());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessage(handle, WM_USER));
    // A send to a stale handle reaches no window and yields 0.
    EXPECT_EQ(SendMessage(handle, WM_USER), 0);
    EXPECT_EQ(WindowFromHandle(handle), nullptr);

    TestWindow next;
    ASSERT_TRUE(next.CreateTopLevel("TestClass"));
    // The freed handle is not handed to the next window created.
    EXPECT_NE(next.Handle(), handle);
}

TEST(Window, CreateDataReachesTheCreateHandler)
{
    TestWindow window;
    int data = 5;
    void* seen = nullptr;
    window.SetHandler([&](MessageId id, WParam, LParam l) -> std::optional<LResult> {
        if (id == WM_CREATE) {
            // The LParam of WM_CREATE points at the CreateParameters given to Create, so Data
            // arrives as the same pointer.
            seen = reinterpret_cast<const CreateParameters*>(l)->Data;
        }
        return std::nullopt;
    });
    ASSERT_TRUE(window.Create(CreateParameters{"TestClass", "", {}, &data}));
    EXPECT_EQ(seen, &data);
}

TEST(Window, AnswerOfMinusOneToCreateFailsTheCreation)
{
    RefusingWindow window;
    EXPECT_FALSE(window.Create(CreateParameters{"Refusing", "Refusing window", {}, nullptr}));
    EXPECT_FALSE(window.Handle());
    EXPECT_FALSE(FindWindowByName("Refusing window"));
    // A floor of 0 keeps system messages; the default WM_USER floor would hide both WM_CREATE and
    // WM_DESTROY.
    const auto ids = window.HandledIds(0);
    EXPECT_EQ(ids, (std::vector<MessageId>{WM_CREATE, WM_DESTROY}));
}

TEST(Window, DestroyingAParentDestroysItsChildrenAfterIt)
{
    std::vector<std::string> destroyed;
    TestWindow parent;
    TestWindow child;
    TestWindow grandchild;
    ASSERT_TRUE(parent.CreateTopLevel("Parent", "parent"));
    ASSERT_TRUE(child.Create(CreateParameters{"Child", "child", parent.Handle(), nullptr}));
    ASSERT_TRUE(grandchild.Create(CreateParameters{"Child", "grandchild", child.Handle(), nullptr}));
    EXPECT_EQ(GetParent(child.Handle()), parent.Handle());
    // Only direct children are listed; grandchild belongs to child.
    EXPECT_EQ(GetChildren(parent.Handle()), std::vector<WindowHandle>{child.Handle()});
    // Child windows are not found as top-level windows.
    EXPECT_FALSE(FindWindowByName("child"));

    for (TestWindow* window : {&parent, &child, &grandchild}) {
        // Handlers are set after creation, so they record only destruction. Each captures its own
        // window, and the name is still readable through the handle during WM_DESTROY.
        window->SetHandler([&destroyed, window](MessageId id, WParam, LParam) -> std::optional<LResult> {
            if (id == WM_DESTROY) {
                destroyed.push_back(GetWindowName(window->Handle()));
            }
            return std::nullopt;
        });
    }
    parent.Destroy();
    // A window gets WM_DESTROY before its children do, so the order runs from the top down.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"parent", "child", "grandchild"}));
    EXPECT_FALSE(child.Handle());
    EXPECT_FALSE(grandchild.Handle());
}

TEST(Window, ChildOfAMissingParentIsNotCreated)
{
    TestWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel("Parent"));
    const WindowHandle stale = parent.Handle();
    parent.Destroy();
    TestWindow child;
    // A stale parent handle fails the creation rather than making a top-level window.
    EXPECT_FALSE(child.Create(CreateParameters{"Child", "", stale, nullptr}));
}

TEST(Window, FoundByNameOrClassAndTheOldestWins)
{
    TestWindow first;
    TestWindow second;
    ASSERT_TRUE(first.CreateTopLevel("FindClass", "Find name"));
    ASSERT_TRUE(second.CreateTopLevel("FindClass", "Other name"));
    EXPECT_EQ(FindWindowByName("Find name"), first.Handle());
    EXPECT_EQ(FindWindowByName("Other name"), second.Handle());
    // Both windows share a class, and the first created wins until it is destroyed.
    EXPECT_EQ(FindWindowByClass("FindClass"), first.Handle());
    EXPECT_FALSE(FindWindowByName("No such window"));
    ASSERT_TRUE(SetWindowName(second.Handle(), "Renamed"));
    EXPECT_EQ(FindWindowByName("Renamed"), second.Handle());
    first.Destroy();
    EXPECT_EQ(FindWindowByClass("FindClass"), second.Handle());
}

TEST(Window, PreviewAnswerEndsHandlingAndOtherMessagesReachWindowProc)
{
    PreviewingWindow window;
    ASSERT_TRUE(window.CreateTopLevel("Preview"));
    // WM_USER + 1 is answered 42 by the preview and never recorded. WM_USER + 2 reaches
    // WindowProc, where DefaultWindowProc answers 0.
    EXPECT_EQ(SendMessage(window.Handle(), WM_USER + 1), 42);
    EXPECT_EQ(SendMessage(window.Handle(), WM_USER + 2), 0);
    EXPECT_EQ(window.HandledIds(), std::vector<MessageId>{WM_USER + 2});
}

TEST(Window, CloseDestroysTheWindowByDefault)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateTopLevel("Closing"));
    ASSERT_TRUE(PostMessage(window.Handle(), WM_CLOSE));
    Message message;
    ASSERT_TRUE(PeekMessage(message));
    // Dispatching WM_CLOSE without a handler answer leads to the default handling, which destroys
    // the window.
    DispatchMessage(message);
    EXPECT_FALSE(window.Handle());
}

TEST(Window, CopyDataWithinTheThreadPointsAtTheCallersBytes)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateTopLevel("Copy"));
    std::vector<std::byte> received;
    std::uint64_t identifier = 0;
    window.SetHandler([&](MessageId id, WParam, LParam l) -> std::optional<LResult> {
        if (id == WM_COPYDATA) {
            // Bytes points into the caller's vector and is valid only during the send, so the
            // handler copies it out.
            const auto* data = reinterpret_cast<const CopyData*>(l);
            identifier = data->Identifier;
            const auto* bytes = static_cast<const std::byte*>(data->Bytes);
            received.assign(bytes, bytes + data->Size);
            return 1;
        }
        return std::nullopt;
    });
    const std::vector<std::byte> bytes{std::byte{1}, std::byte{2}, std::byte{3}};
    // The empty sender handle and identifier 9 travel in the CopyData, and the handler's 1 becomes
    // the send's result.
    EXPECT_EQ(SendCopyData(window.Handle(), {}, 9, bytes), 1);
    EXPECT_EQ(identifier, 9u);
    EXPECT_EQ(received, bytes);
    // The bytes would not outlive a post.
    EXPECT_FALSE(PostMessage(window.Handle(), WM_COPYDATA, 0, 0));
}

}  // namespace
}  // namespace q72::platform
