// The Qt backend alone, under a stand-in for the layer's core, driven with Qt's own input
// events offscreen: what a person does must be reported as the seam promises, and nothing Qt
// does by itself (default buttons, closing dialogs, toggling buttons, exclusive radio buttons,
// closing windows) may get in between.
#include "platform/backend.h"
#include "platform/pixels.h"
#include "platform/qt/native.h"
#include "platform/qt/qt_backend.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The backend's entry points, as the core calls them.
const backend::Table& Native() { return QtBackendTable(); }

// What the stand-in core was told, in order.
struct Call {
    std::string what;
    HWND hwnd;
    int a = 0;
    int b = 0;
    bool flag = false;
    std::string text;
};
std::vector<Call> calls;

void Record(const char* what, HWND hwnd, int a = 0, int b = 0, bool flag = false, std::string text = {}) {
    calls.push_back(Call{what, hwnd, a, b, flag, std::move(text)});
}

std::map<HWND, backend::TopLevelWindow*> topRecords;
std::map<HWND, backend::ChildWindow*> childRecords;
bool coreFlipsButtons = true;                // the core changes automatic buttons on a click
std::function<void(HWND)> afterButton;       // more work the core does on a click

std::vector<Call> CallsOf(const std::string& what) {
    std::vector<Call> out;
    for (const Call& c : calls) {
        if (c.what == what) out.push_back(c);
    }
    return out;
}

}  // namespace

// The stand-in core: records every report and keeps its records as the real core would.
namespace core {

void InputMouse(HWND topLevel, MouseAction action, int x, int y, bool leftDown) {
    static const char* const names[] = {"press", "move", "release"};
    Record(names[static_cast<int>(action)], topLevel, x, y, leftDown);
}

void InputResize(HWND topLevel, int clientWidth, int clientHeight) {
    Record("resize", topLevel, clientWidth, clientHeight);
    backend::TopLevelWindow* record = topRecords[topLevel];
    record->clientWidth = clientWidth;
    record->clientHeight = clientHeight;
    Native().PlaceNativeWindow(topLevel);
}

void InputMoved(HWND topLevel, int frameX, int frameY) {
    Record("moved", topLevel, frameX, frameY);
    topRecords[topLevel]->frame.left = frameX;
    topRecords[topLevel]->frame.top = frameY;
}

void InputClose(HWND topLevel) { Record("close", topLevel); }

bool InputMenu(HWND topLevel, UINT id) {
    Record("menu", topLevel, static_cast<int>(id));
    return true;
}

void InputButton(HWND control) {
    Record("button", control);
    backend::ChildWindow* record = childRecords[control];
    if (coreFlipsButtons && record->kind == backend::ChildKind::CheckBox) {
        record->checked = !record->checked;
        Native().ChildChanged(control);
    }
    if (coreFlipsButtons && record->kind == backend::ChildKind::RadioButton) {
        record->checked = true;  // the others of its group are the test's business
        Native().ChildChanged(control);
    }
    if (afterButton) afterButton(control);
}

void InputDialogKey(HWND dialog, bool enter) { Record("key", dialog, 0, 0, enter); }

void InputDialogMove(HWND from, DialogMove move) { Record("move", from, static_cast<int>(move)); }

void InputEditText(HWND edit, const std::string& text) {
    Record("text", edit, 0, 0, false, text);
    childRecords[edit]->text = text;
}

void InputEditSelection(HWND edit, int selStart, int selEnd) {
    Record("selection", edit, selStart, selEnd);
    childRecords[edit]->selStart = selStart;
    childRecords[edit]->selEnd = selEnd;
}

void InputFocus(HWND control) { Record("focus", control); }

bool AcceptsInput(HWND) { return true; }

}  // namespace core

namespace {

using backend::ChildKind;

HWND Handle(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

// A menu of the bar with one item in it.
backend::MenuItem Popup(const char* text, UINT id, const char* itemText) {
    backend::MenuItem popup;
    popup.popup = true;
    popup.text = text;
    popup.items.resize(1);
    popup.items[0].id = id;
    popup.items[0].text = itemText;
    return popup;
}

class QtBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Native().Start(nullptr, nullptr);
    }

    void SetUp() override {
        calls.clear();
        coreFlipsButtons = true;
        afterButton = nullptr;
    }

    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it) Native().DestroyNativeWindow(*it);
        Native().ProcessPendingEvents();
        topRecords.clear();
        childRecords.clear();
        afterButton = nullptr;
    }

    HWND MakeMain(int width, int height, const std::vector<backend::MenuItem>* menu = nullptr) {
        backend::TopLevelWindow& t = tops.emplace_back();
        t.hwnd = Handle(next++);
        t.title = "Main";
        t.style = WS_OVERLAPPEDWINDOW;
        t.frame = {10, 20, 10 + width, 20 + height};
        t.clientWidth = width;
        t.clientHeight = height;
        t.menu = menu;
        Pixels& image = images.emplace_back(width, height);
        image.fill(0xFF007F00u);
        t.backing = &image;
        return Open(t);
    }

    HWND MakeDialog(HWND owner, int width, int height) {
        backend::TopLevelWindow& t = tops.emplace_back();
        t.hwnd = Handle(next++);
        t.owner = owner;
        t.dialog = true;
        t.title = "Dialog";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.frame = {40, 40, 40 + width, 40 + height};
        t.clientWidth = width;
        t.clientHeight = height;
        t.fontName = "Helv";
        t.pointSize = 8;
        return Open(t);
    }

    backend::ChildWindow& AddChild(HWND parent, ChildKind kind, const char* text, RECT rect) {
        backend::ChildWindow& c = children.emplace_back();
        c.hwnd = Handle(next++);
        c.parent = parent;
        c.kind = kind;
        c.text = text;
        c.rect = rect;
        c.visible = true;
        c.border = kind == ChildKind::Edit;
        childRecords[c.hwnd] = &c;
        Native().CreateChild(&c);
        return c;
    }

    void Show(HWND hwnd) {
        Native().ShowNativeWindow(hwnd, true);
        Native().ProcessPendingEvents();
        calls.clear();  // what showing brings is not what a test is about
    }

    static QWidget* Widget(HWND hwnd) {
        if (qtbackend::NativeChild* child = qtbackend::FindChild(hwnd)) return child->widget;
        qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd);
        return topLevel ? topLevel->window : nullptr;
    }

    static int MenuHeight(HWND hwnd) {
        QMenuBar* bar = qtbackend::FindTopLevel(hwnd)->menuBar;
        return bar ? bar->height() : 0;
    }

    // What the backend queued goes to the core, as the message loop would let it.
    static void Deliver() { Native().ProcessPendingEvents(); }

    std::deque<backend::TopLevelWindow> tops;
    std::deque<backend::ChildWindow> children;
    std::deque<Pixels> images;

private:
    HWND Open(backend::TopLevelWindow& t) {
        topRecords[t.hwnd] = &t;
        Native().CreateNativeWindow(&t);
        made.push_back(t.hwnd);
        return t.hwnd;
    }
    std::vector<HWND> made;
    std::uintptr_t next = 0x1000;
};

// A focused push button with Qt's defaults clicks itself on Enter; QDialog rejects itself on
// Escape and accepts through its default button.
TEST_F(QtBackendTest, EnterAndEscapeAreReportedAndCloseNothing) {
    HWND main = MakeMain(300, 200);
    HWND dialog = MakeDialog(main, 200, 100);
    HWND push = AddChild(dialog, ChildKind::PushButton, "&Go", {10, 60, 70, 84}).hwnd;
    HWND preset = AddChild(dialog, ChildKind::DefaultPushButton, "&OK", {80, 60, 140, 84}).hwnd;
    HWND edit = AddChild(dialog, ChildKind::Edit, "", {10, 10, 150, 32}).hwnd;
    Show(main);
    Show(dialog);

    struct Case {
        HWND target;
        Qt::Key key;
        bool enter;
    };
    const Case cases[] = {
        {push, Qt::Key_Return, true}, {preset, Qt::Key_Enter, true}, {edit, Qt::Key_Return, true},
        {push, Qt::Key_Escape, false}, {edit, Qt::Key_Escape, false}, {dialog, Qt::Key_Escape, false},
        {dialog, Qt::Key_Return, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        QTest::keyClick(Widget(c.target), c.key);
        Deliver();
        const std::vector<Call> keys = CallsOf("key");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].hwnd, dialog);
        EXPECT_EQ(keys[0].flag, c.enter);
        EXPECT_TRUE(CallsOf("button").empty());
    }
    auto* native = static_cast<QDialog*>(Widget(dialog));
    EXPECT_TRUE(native->isVisible());
    EXPECT_EQ(native->result(), 0);
    EXPECT_TRUE(static_cast<QPushButton*>(Widget(preset))->isDefault());
}

// Qt toggling a box as well as the core would leave it as it was; Qt's exclusive radio
// buttons would clear a checked button of another group on the same dialog.
TEST_F(QtBackendTest, AutomaticButtonsShowOnlyWhatTheCoreDecides) {
    HWND dialog = MakeDialog(nullptr, 200, 120);
    HWND box = AddChild(dialog, ChildKind::CheckBox, "Movable", {10, 10, 150, 30}).hwnd;
    backend::ChildWindow& first = AddChild(dialog, ChildKind::RadioButton, "First", {10, 40, 150, 60});
    HWND other = AddChild(dialog, ChildKind::RadioButton, "Other group", {10, 70, 150, 90}).hwnd;
    first.checked = true;
    Native().ChildChanged(first.hwnd);
    Show(dialog);
    auto* boxWidget = static_cast<QCheckBox*>(Widget(box));
    const QPoint onIndicator(8, 10);  // a check box takes clicks on its box and text only

    coreFlipsButtons = false;
    QTest::mouseClick(boxWidget, Qt::LeftButton, {}, onIndicator);
    Deliver();
    EXPECT_FALSE(boxWidget->isChecked());
    EXPECT_EQ(CallsOf("button").size(), 1u);

    coreFlipsButtons = true;
    QTest::mouseClick(boxWidget, Qt::LeftButton, {}, onIndicator);
    Deliver();
    EXPECT_TRUE(boxWidget->isChecked());
    QTest::mouseClick(Widget(other), Qt::LeftButton, {}, onIndicator);
    Deliver();
    EXPECT_TRUE(static_cast<QRadioButton*>(Widget(other))->isChecked());
    EXPECT_TRUE(static_cast<QRadioButton*>(Widget(first.hwnd))->isChecked());
    EXPECT_EQ(CallsOf("button").size(), 3u);
}

// Qt's own focus chain knows no groups: Tab and the arrows on a radio button must reach the
// core and move nothing by themselves; the arrows of an edit field or a push button stay theirs.
TEST_F(QtBackendTest, TabAndTheArrowsOnRadioButtonsAreTheCores) {
    HWND main = MakeMain(300, 200);
    HWND dialog = MakeDialog(main, 200, 120);
    HWND radio = AddChild(dialog, ChildKind::RadioButton, "&One", {10, 10, 150, 30}).hwnd;
    AddChild(dialog, ChildKind::RadioButton, "&Two", {10, 30, 150, 50});
    HWND push = AddChild(dialog, ChildKind::PushButton, "&Go", {10, 60, 70, 84}).hwnd;
    HWND edit = AddChild(dialog, ChildKind::Edit, "abc", {80, 60, 180, 84}).hwnd;
    Show(main);
    Show(dialog);
    using Move = core::DialogMove;
    struct Case {
        HWND target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int move;  // -1: nothing reported
    };
    const Case cases[] = {
        {radio, Qt::Key_Down, Qt::NoModifier, static_cast<int>(Move::NextInGroup)},
        {radio, Qt::Key_Right, Qt::NoModifier, static_cast<int>(Move::NextInGroup)},
        {radio, Qt::Key_Up, Qt::NoModifier, static_cast<int>(Move::PreviousInGroup)},
        {radio, Qt::Key_Left, Qt::NoModifier, static_cast<int>(Move::PreviousInGroup)},
        {radio, Qt::Key_Tab, Qt::NoModifier, static_cast<int>(Move::NextTab)},
        {push, Qt::Key_Backtab, Qt::ShiftModifier, static_cast<int>(Move::PreviousTab)},
        {edit, Qt::Key_Tab, Qt::NoModifier, static_cast<int>(Move::NextTab)},
        {edit, Qt::Key_Left, Qt::NoModifier, -1},
        {push, Qt::Key_Down, Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " on " + std::to_string(reinterpret_cast<std::uintptr_t>(c.target)));
        Native().FocusChild(c.target);
        Deliver();
        calls.clear();
        QTest::keyClick(Widget(c.target), c.key, c.modifiers);
        Deliver();
        const std::vector<Call> moves = CallsOf("move");
        if (c.move < 0) {
            EXPECT_TRUE(moves.empty());
            continue;
        }
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].hwnd, c.target);
        EXPECT_EQ(moves[0].a, c.move);
        EXPECT_TRUE(Widget(c.target)->hasFocus()) << "the focus moves only when the core says";
    }
}

// The core moves the focus itself, after the key: the control it gives the focus must show
// its mark all the same, whichever kind it is, and a click with the mouse does not hide it.
TEST_F(QtBackendTest, TheFocusedControlShowsItsFocusMark) {
    HWND main = MakeMain(300, 200);
    HWND dialog = MakeDialog(main, 220, 150);
    backend::ChildWindow& first = AddChild(dialog, ChildKind::RadioButton, "&One", {10, 10, 150, 30});
    first.checked = true;
    Native().ChildChanged(first.hwnd);
    const std::vector<HWND> order = {
        first.hwnd,
        AddChild(dialog, ChildKind::RadioButton, "&Two", {10, 32, 150, 52}).hwnd,
        AddChild(dialog, ChildKind::CheckBox, "&Movable", {10, 54, 150, 74}).hwnd,
        AddChild(dialog, ChildKind::PushButton, "&New", {10, 110, 70, 134}).hwnd,
        AddChild(dialog, ChildKind::PushButton, "&Cancel", {80, 110, 140, 134}).hwnd,
    };
    Show(main);
    Show(dialog);
    QWidget* window = Widget(dialog);
    const auto shown = [window] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto focusOn = [](HWND control) {
        Native().FocusChild(control);
        Deliver();
        EXPECT_TRUE(Widget(control)->hasFocus());
    };
    // Each control looks different focused than when another one has the focus.
    std::vector<QImage> looks;
    for (HWND control : order) {
        focusOn(control);
        looks.push_back(shown());
    }
    for (std::size_t i = 0; i < looks.size(); ++i) {
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_TRUE(looks[i] != looks[j]) << "focus on control " << i << " and on " << j << " look the same";
    }
    // A click elsewhere, then the focus given back by the core: the mark is there again.
    QTest::mouseClick(Widget(order[3]), Qt::LeftButton);
    Deliver();
    focusOn(order[1]);
    EXPECT_TRUE(shown() == looks[1]);
}

// A main window may be sized down only to the client area its record allows, menu bar on top.
TEST_F(QtBackendTest, AMainWindowKeepsItsSmallestClientArea) {
    std::vector<backend::MenuItem> menu(1);
    menu[0].popup = true;
    menu[0].text = "&Game";
    HWND main = MakeMain(500, 300, &menu);
    tops.back().minClientWidth = 433;
    tops.back().minClientHeight = 138;
    Native().PlaceNativeWindow(main);
    Show(main);
    EXPECT_EQ(Widget(main)->minimumSize(), QSize(433, 138 + MenuHeight(main)));
}

// The help viewer opens centred over the window that asked, wholly on the screen, and
// closes by its own Close button or by Escape, with or without a window manager.
TEST_F(QtBackendTest, TheHelpViewerOpensOnTheScreenAndClosesByButtonOrEscape) {
    const std::string path = testing::TempDir() + "viewer_help.html";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Help</h1><p>Text.</p></body></html>");
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto viewerWindow = [] () -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Tollvane Help")) return w;
        return nullptr;
    };
    // Escape with the main window in the middle of the screen; Close with it in the corner,
    // where centring would put the viewer partly off the screen.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        HWND main = MakeMain(300, 200);
        const QPoint corner = escape ? area.center() - QPoint(150, 100) : area.bottomRight() - QPoint(300, 200);
        tops.back().frame = {corner.x(), corner.y(), corner.x() + 300, corner.y() + 200};
        Native().PlaceNativeWindow(main);
        Show(main);
        ASSERT_TRUE(Native().ShowHelp(main, path));
        Deliver();
        QWidget* viewer = viewerWindow();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(area.contains(viewer->frameGeometry())) << "on the screen";
        const QPoint offset = viewer->frameGeometry().center() - Widget(main)->frameGeometry().center();
        if (escape) {
            EXPECT_LE(offset.manhattanLength(), 2) << "centred over the main window";
        }
        if (escape) {
            QTest::keyClick(viewer, Qt::Key_Escape);
        } else {
            QPushButton* close = nullptr;
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text().remove('&') == QStringLiteral("Close")) close = b;
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        }
        Deliver();
        EXPECT_EQ(viewerWindow(), nullptr);
        Native().DestroyNativeWindow(main);
    }
    Native().CloseHelp();
    std::remove(path.c_str());
}

TEST_F(QtBackendTest, TypingIsReportedWithinTheLimitAndTheCoresChangesAreNotEchoed) {
    HWND dialog = MakeDialog(nullptr, 200, 80);
    backend::ChildWindow& edit = AddChild(dialog, ChildKind::Edit, "abc", {10, 10, 150, 32});
    edit.limit = 5;
    edit.selStart = 0;
    edit.selEnd = 255;  // all of it, the way the game asks
    Native().ChildChanged(edit.hwnd);
    Native().FocusChild(edit.hwnd);
    Show(dialog);
    auto* line = static_cast<QLineEdit*>(Widget(edit.hwnd));
    EXPECT_EQ(line->selectedText(), QStringLiteral("abc"));

    QTest::keyClicks(line, QStringLiteral("xyz123"));
    Deliver();
    const std::vector<Call> texts = CallsOf("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "xyz12");
    const std::vector<Call> selections = CallsOf("selection");
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back().a, 5);
    EXPECT_EQ(selections.back().b, 5);

    calls.clear();
    edit.text = "hello";
    edit.selStart = 1;
    edit.selEnd = 3;
    Native().ChildChanged(edit.hwnd);
    Native().FocusChild(edit.hwnd);
    Deliver();
    EXPECT_EQ(line->text(), QStringLiteral("hello"));
    EXPECT_EQ(line->selectedText(), QStringLiteral("el"));
    EXPECT_TRUE(calls.empty());
}

// The menu bar shows the record's grayed items and reports what is chosen; the menu has no
// accelerators and no check marks.
TEST_F(QtBackendTest, TheMenuBarMirrorsTheRecordAndReportsChoices) {
    std::vector<backend::MenuItem> menu(1);
    menu[0].popup = true;
    menu[0].text = "&Game";
    menu[0].items.resize(3);
    menu[0].items[0].id = 101;
    menu[0].items[0].text = "&New";
    menu[0].items[1].separator = true;
    menu[0].items[2].id = 105;
    menu[0].items[2].text = "&Undo";
    menu[0].items[2].grayed = true;
    HWND main = MakeMain(300, 200, &menu);
    Show(main);
    QMenuBar* bar = qtbackend::FindTopLevel(main)->menuBar;
    ASSERT_NE(bar, nullptr);
    auto find = [&](const char* text) -> QAction* {
        for (QAction* action : bar->findChildren<QAction*>()) {
            if (action->text() == QString::fromLatin1(text)) return action;
        }
        return nullptr;
    };
    ASSERT_NE(find("&Undo"), nullptr);
    EXPECT_FALSE(find("&Undo")->isEnabled());
    EXPECT_TRUE(find("&New")->isEnabled());
    for (QAction* action : bar->findChildren<QAction*>()) {
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_FALSE(action->isCheckable());
    }

    menu[0].items[2].grayed = false;
    Native().MenuItemChanged(main, 105);
    EXPECT_TRUE(find("&Undo")->isEnabled());

    find("&Undo")->trigger();
    Deliver();
    const std::vector<Call> chosen = CallsOf("menu");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].a, 105);
}

// F10 opens the menu bar at its first menu, as the system key does; from there the keyboard
// chooses an item as the mouse would.
TEST_F(QtBackendTest, F10OpensTheMenuBarAtItsFirstMenu) {
    const std::vector<backend::MenuItem> menu = {Popup("&Game", 101, "&New"), Popup("&Information", 301, "&Help")};
    HWND main = MakeMain(300, 200, &menu);
    Show(main);
    QWidget* window = Widget(main);
    QApplication::setActiveWindow(window);  // no window manager activates it offscreen
    QMenuBar* bar = qtbackend::FindTopLevel(main)->menuBar;
    ASSERT_EQ(bar->activeAction(), nullptr);

    QTest::keyClick(window, Qt::Key_F10);
    QAction* game = bar->actions().at(0);
    ASSERT_EQ(bar->activeAction(), game);
    ASSERT_TRUE(game->menu()->isVisible());
    QTest::keyClick(game->menu(), Qt::Key_Down);
    QTest::keyClick(game->menu(), Qt::Key_Return);
    Deliver();
    const std::vector<Call> chosen = CallsOf("menu");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].a, 101);
    EXPECT_FALSE(game->menu()->isVisible());
}

// Client coordinates below the menu bar; the status line lets the mouse through; a double
// click, which Qt gives a widget in place of the second press, counts as a press, for the
// core makes double clicks itself; only the left button counts.
TEST_F(QtBackendTest, TheMouseIsReportedInClientCoordinatesThroughTheStatusLine) {
    const std::vector<backend::MenuItem> menu = {Popup("&Game", 101, "&New")};
    HWND main = MakeMain(300, 200, &menu);
    backend::ChildWindow& status = AddChild(main, ChildKind::Text, "Score: 0 ", {0, 180, 300, 200});
    status.border = true;
    status.align = backend::Align::Right;
    Native().ChildChanged(status.hwnd);
    Show(main);
    QWindow* window = Widget(main)->windowHandle();
    ASSERT_NE(window, nullptr);
    const int top = MenuHeight(main);

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(30, 40 + top));
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(60, 40 + top));
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(250, 190 + top));
    Deliver();

    std::vector<Call> buttons;
    for (const Call& c : calls) {
        if (c.what == "press" || c.what == "release") buttons.push_back(c);
    }
    const std::vector<std::string> expected = {"press", "release", "press", "release", "press", "release"};
    ASSERT_EQ(buttons.size(), expected.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i].what, expected[i]);
        EXPECT_EQ(buttons[i].hwnd, main);
        EXPECT_EQ(buttons[i].a, i < 2 ? 30 : 250);
        EXPECT_EQ(buttons[i].b, i < 2 ? 40 : 190);
        EXPECT_EQ(buttons[i].flag, buttons[i].what == "press");  // the button state after it
    }
    auto* label = static_cast<QLabel*>(Widget(status.hwnd));
    EXPECT_EQ(label->text(), QStringLiteral("Score: 0 "));
    EXPECT_TRUE(label->alignment().testFlag(Qt::AlignRight));
}

// The client area is the backing image, pixel for pixel, whatever the core drew into it;
// presenting changes does not wait for a display that is not there.
TEST_F(QtBackendTest, TheClientAreaShowsTheBackingImage) {
    HWND main = MakeMain(120, 80);
    Show(main);
    Pixels& backing = images.back();
    for (int y = 0; y < backing.height(); ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(backing.scanLine(y));
        for (int x = 0; x < backing.width(); ++x) row[x] = qRgb(x * 2, y * 3, (x ^ y) & 0xFF);
    }
    const RECT changed{0, 0, 120, 80};
    Native().ShowChanges(main, &changed, 1);
    Native().PresentNow();
    const QImage shown = qtbackend::FindTopLevel(main)->window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(backing.width(), backing.height()));
    int differing = 0;
    for (int y = 0; y < backing.height(); ++y) {
        for (int x = 0; x < backing.width(); ++x) differing += shown.pixel(x, y) != backing.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
}

// Qt would close the window itself; the core decides. A size the window system gives is
// reported once, and a size the core sets is not reported back to it.
TEST_F(QtBackendTest, CloseAndNewSizesGoToTheCoreAndItsOwnAreNotEchoed) {
    std::vector<backend::MenuItem> menu(1);
    menu[0].popup = true;
    menu[0].text = "&Game";
    HWND main = MakeMain(200, 100, &menu);
    Show(main);
    QWidget* window = Widget(main);

    EXPECT_FALSE(window->close());
    Deliver();
    EXPECT_EQ(CallsOf("close").size(), 1u);
    EXPECT_TRUE(window->isVisible());

    window->resize(260, 150 + MenuHeight(main));
    Deliver();
    const std::vector<Call> resizes = CallsOf("resize");
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].a, 260);
    EXPECT_EQ(resizes[0].b, 150);

    calls.clear();
    backend::TopLevelWindow& record = tops.back();
    record.clientWidth = 320;
    record.clientHeight = 180;
    // The core's frame: the client area, the menu bar and the frame's margins.
    const QMargins m = qtbackend::FrameOf(window);
    record.frame = RECT{50, 60, 50 + m.left() + 320 + m.right(), 60 + m.top() + MenuHeight(main) + 180 + m.bottom()};
    Native().PlaceNativeWindow(main);
    Deliver();
    EXPECT_EQ(qtbackend::FindTopLevel(main)->surface->size(), QSize(320, 180));
    EXPECT_EQ(window->pos(), QPoint(50, 60));
    EXPECT_TRUE(CallsOf("resize").empty());
    EXPECT_TRUE(CallsOf("moved").empty());
}

// The core may end a dialog, and so destroy the button that was clicked, while it handles the
// click; the backend must not be inside that button's own event handler then.
TEST_F(QtBackendTest, TheCoreMayDestroyTheDialogWhoseButtonWasClicked) {
    HWND main = MakeMain(300, 200);
    HWND dialog = MakeDialog(main, 200, 100);
    HWND push = AddChild(dialog, ChildKind::PushButton, "&Go", {10, 60, 70, 84}).hwnd;
    Show(main);
    Show(dialog);
    afterButton = [dialog](HWND) { Native().DestroyNativeWindow(dialog); };
    QTest::mouseClick(Widget(push), Qt::LeftButton);
    QTest::keyClick(Widget(push), Qt::Key_Escape);  // comes after; its dialog will be gone
    Deliver();
    EXPECT_EQ(qtbackend::FindTopLevel(dialog), nullptr);
    EXPECT_EQ(CallsOf("button").size(), 1u);
    EXPECT_TRUE(CallsOf("key").empty());
}

}  // namespace
