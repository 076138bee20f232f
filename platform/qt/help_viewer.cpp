// The help viewer: a window of its own showing the help file from its start, its index.
#include "platform/qt/native.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<QWidget> viewer;
QTextBrowser* browser = nullptr;

void MakeViewer() {
    viewer = new QWidget(nullptr, Qt::Window);
    viewer->setWindowTitle(QStringLiteral("Tollvane Help"));
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new QTextBrowser(viewer);
    browser->setOpenExternalLinks(true);
    layout->addWidget(browser);
    viewer->resize(560, 480);
}

}  // namespace

namespace backend {

bool ShowHelp(const std::string& path) {
    qtbackend::BackendCall call;
    if (!Started())
        return false;
    QFile file(qtbackend::FromText(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString content = QString::fromUtf8(file.readAll());
    if (!viewer)
        MakeViewer();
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
    browser = nullptr;
}

}  // namespace backend
