// The main window's client area: paints the changed parts of the backing image, reports the
// left button and the pointer, and puts fresh pixels on the display when the program blocks.
#include "platform/pixels.h"
#include "platform/qt/native_widgets.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace qtbackend {

bool presentNeeded = false;

ClientWidget::ClientWidget(const backend::TopLevelWindow* record, QWidget* parent)
    : QWidget(parent), record(record) {
    // Moves without a button pressed matter too (a card held after a lost release).
    setMouseTracking(true);
    // Every pixel comes from the backing image: Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A view of the core's pixels, not a copy: they stay put while this paints.
    const Pixels* pixels = record->backing;
    const QImage backing = pixels && !pixels->isNull()
        ? QImage(pixels->constBits(), pixels->width(), pixels->height(),
                 static_cast<qsizetype>(pixels->bytesPerLine()), QImage::Format_RGB32)
        : QImage();
    const QRect imageRect = backing.rect();
    for (const QRect& rect : event->region()) {
        const QRect inImage = rect & imageRect;
        if (!inImage.isEmpty())
            painter.drawImage(inImage.topLeft(), backing, inImage);
    }
    // Outside the image (a resize the core has not caught up with): the class background.
    const QRegion outside = event->region() - QRegion(imageRect);
    for (const QRect& rect : outside)
        painter.fillRect(rect, Qt::white);
    if (NativeTopLevel* topLevel = FindTopLevel(record->hwnd))
        topLevel->pending -= event->region();
}

void ClientWidget::ReportMouse(core::MouseAction action, QMouseEvent* event) {
    // Client coordinates as they are, also outside the client area while the button is held:
    // the core decides what lies over the client area.
    const QPointF where = event->position();
    const int x = static_cast<int>(std::floor(where.x()));
    const int y = static_cast<int>(std::floor(where.y()));
    const bool leftDown = event->buttons().testFlag(Qt::LeftButton);
    const HWND hwnd = record->hwnd;
    Report(hwnd, [=] { core::InputMouse(hwnd, action, x, y, leftDown); });
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ReportMouse(core::MouseAction::Press, event);
}

// The core makes double clicks out of two presses itself: Qt's own is one more press.
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ReportMouse(core::MouseAction::Press, event);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) { ReportMouse(core::MouseAction::Move, event); }

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ReportMouse(core::MouseAction::Release, event);
}

void ClientWidget::resizeEvent(QResizeEvent*) { QueueGeometryCheck(record->hwnd); }

namespace {

// Watches a native window for its first exposure.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QEventLoop* loop) : loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            loop->quit();
        return false;
    }

private:
    QEventLoop* loop;
};

// A window that was just shown is on the display only once the window system has mapped
// it; give it a moment (bounded, in case it is minimized) without handling any input.
void WaitUntilExposed(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop loop;
    ExposeWatch watch(&loop);
    handle->installEventFilter(&watch);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    if (!handle->isExposed())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&watch);
}

}  // namespace

}  // namespace qtbackend

namespace backend::native {

void ShowChanges(HWND hwnd, const RECT* rects, int count) {
    qtbackend::BackendCall call;
    qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd);
    if (!topLevel || !topLevel->client || !rects)
        return;
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (rect.isEmpty())
            continue;
        topLevel->client->update(rect);
        topLevel->pending += rect;
    }
    qtbackend::presentNeeded = true;
}

void PresentNow() {
    qtbackend::BackendCall call;
    if (!Started() || !qtbackend::presentNeeded)
        return;
    qtbackend::presentNeeded = false;
    const bool headless = qtbackend::IsHeadless();
    for (const auto& [hwnd, topLevel] : qtbackend::TopLevels()) {
        if (!topLevel->window->isVisible())
            continue;
        if (!headless)
            qtbackend::WaitUntilExposed(topLevel->window);
        if (topLevel->client && !topLevel->pending.isEmpty()) {
            const QRegion region = topLevel->pending;
            topLevel->pending = QRegion();
            topLevel->client->repaint(region);
        }
    }
    // The rest (status line, controls, the cursor) and the flush to the display; input that
    // comes meanwhile stays queued for the next wait, and the dispatcher is woken so that the
    // next wait does not sleep on it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();
    if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

void AddPaintEntries(Table& table) {
    table.ShowChanges = ShowChanges;
    table.PresentNow = PresentNow;
}

}  // namespace backend::native
