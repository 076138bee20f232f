// The help viewer: a window of its own showing the help file from its start, its index. It
// opens centred over the window that asked for it and wholly on the screen, closes with its
// Close button or Escape (also where no window manager gives it a close box), and comes to
// the front when help is asked for again while it is open.
#include "platform/qt/native.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int VIEWER_WIDTH = 560;
constexpr int VIEWER_HEIGHT = 480;

QPointer<QWidget> viewer;

void MakeViewer() {
    viewer = new QWidget(nullptr, Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QStringLiteral("Tollvane Help"));
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(viewer);
    browser->setOpenExternalLinks(true);
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, viewer);
    buttons->setContentsMargins(8, 0, 8, 8);
    QObject::connect(buttons, &QDialogButtonBox::rejected, viewer.data(), &QWidget::close);
    layout->addWidget(buttons);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), viewer);
    QObject::connect(escape, &QShortcut::activated, viewer.data(), &QWidget::close);
}

// Centred over the asking window's frame, then pushed inside the screen's available area,
// the frame included (the main window's frame stands for the viewer's until it is mapped).
void PlaceViewer(HWND over) {
    const QMargins frame = qtbackend::MeasuredMargins(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, VIEWER_WIDTH, VIEWER_HEIGHT);
    const int width = std::min(VIEWER_WIDTH, area.width() - frame.left() - frame.right());
    const int height = std::min(VIEWER_HEIGHT, area.height() - frame.top() - frame.bottom());
    viewer->resize(std::max(width, 1), std::max(height, 1));
    const int outerWidth = viewer->width() + frame.left() + frame.right();
    const int outerHeight = viewer->height() + frame.top() + frame.bottom();
    QPoint centre = area.center();
    if (const qtbackend::NativeTopLevel* owner = qtbackend::FindTopLevel(over))
        centre = owner->window->frameGeometry().center();
    const int x = std::clamp(centre.x() - outerWidth / 2, area.left(), std::max(area.left(), area.right() + 1 - outerWidth));
    const int y = std::clamp(centre.y() - outerHeight / 2, area.top(), std::max(area.top(), area.bottom() + 1 - outerHeight));
    viewer->move(x, y);  // a top-level widget's place is its frame's corner
}

}  // namespace

namespace backend::native {

bool ShowHelp(HWND over, const std::string& path) {
    qtbackend::BackendCall call;
    if (!Started())
        return false;
    QFile file(qtbackend::FromText(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString content = QString::fromUtf8(file.readAll());
    const bool opening = !viewer;
    if (opening)
        MakeViewer();
    auto* browser = viewer->findChild<QTextBrowser*>();
    const QFileInfo info(file);
    // Links and pictures in the file are found beside it.
    browser->setSearchPaths({info.absolutePath()});
    browser->document()->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (Qt::mightBeRichText(content))
        browser->setHtml(content);
    else
        browser->setPlainText(content);
    browser->moveCursor(QTextCursor::Start);
    browser->verticalScrollBar()->setValue(0);
    // A viewer that is open already stays where the person put it. It carries the icon of
    // the window that asked for it, the game's.
    if (opening) {
        if (const qtbackend::NativeTopLevel* owner = qtbackend::FindTopLevel(over))
            viewer->setWindowIcon(owner->window->windowIcon());
        PlaceViewer(over);
    }
    viewer->show();
    if (!qtbackend::IsHeadless()) {
        viewer->raise();
        viewer->activateWindow();
    }
    return true;
}

void CloseHelp() {
    qtbackend::BackendCall call;
    delete viewer.data();
}

void AddHelpEntries(Table& table) {
    table.ShowHelp = ShowHelp;
    table.CloseHelp = CloseHelp;
}

}  // namespace backend::native
