// Figures the core lays windows out with: the screen, the menu bar, the window frame and the
// size of a dialog unit in the dialog font.
#include "platform/qt/native.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>

namespace qtbackend {

namespace {
// Last margins measured on a mapped window: [0] main windows, [1] dialogs.
QMargins measured[2];
bool haveMeasured[2] = {false, false};
}  // namespace

int MenuBarHeight() {
    static int height = 0;
    if (height > 0)
        return height;
    if (!backend::native::Started())
        return 20;
    QMenuBar probe;
    probe.setNativeMenuBar(false);
    probe.addMenu(QStringLiteral("&Game"));
    height = probe.sizeHint().height();
    if (height <= 0)
        height = 20;
    return height;
}

// The classic dialog font ("Helv" or "MS Sans Serif" at 8 points) was a Helvetica; the
// templates are laid out for its narrow letters, so ask for Helvetica (the font system gives
// its metric twin, or the desktop's sans-serif where there is none), one point larger so
// that it reads as well on today's screens as the old one did on its own.
QFont DialogFont(const std::string& fontName, int pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QString family = FromText(fontName);
    static const QStringList classicNames = {"Helv", "Helvetica", "MS Sans Serif", "MS Shell Dlg", "System"};
    if (family.isEmpty() || classicNames.contains(family, Qt::CaseInsensitive)) {
        font.setFamilies({QStringLiteral("Helvetica"), font.family()});
    } else if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    }
    font.setStyleHint(QFont::SansSerif);
    if (pointSize > 0)
        font.setPointSize(pointSize + 1);
    return font;
}

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

QMargins MeasuredMargins(bool dialog) {
    for (const auto& [hwnd, topLevel] : TopLevels()) {
        QWidget* window = topLevel->window;
        if (topLevel->record->dialog != dialog || !window->isVisible() ||
            !window->testAttribute(Qt::WA_Mapped))
            continue;
        measured[dialog] = FrameOf(window);
        haveMeasured[dialog] = true;
        break;
    }
    if (haveMeasured[dialog])
        return measured[dialog];
    // Nothing of this kind was mapped yet: the other kind's frame is the best guess, and no
    // frame at all is right where no window manager runs (a virtual server, offscreen).
    if (haveMeasured[!dialog])
        return measured[!dialog];
    return QMargins();
}

}  // namespace qtbackend

namespace backend::native {

ScreenInfo ScreenMetrics() {
    qtbackend::BackendCall call;
    ScreenInfo info{1024, 768, qtbackend::MenuBarHeight()};
    if (Started()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            info.availableWidth = available.width();
            info.availableHeight = available.height();
        }
    }
    return info;
}

Margins FrameMargins(bool dialog) {
    qtbackend::BackendCall call;
    if (!Started())
        return {0, 0, 0, 0};
    const QMargins m = qtbackend::MeasuredMargins(dialog);
    return {m.left(), m.top(), m.right(), m.bottom()};
}

void DialogBaseUnits(const std::string& fontName, int pointSize, int* cx, int* cy) {
    qtbackend::BackendCall call;
    int width = 6;
    int height = 13;
    if (Started()) {
        const QFontMetrics metrics(qtbackend::DialogFont(fontName, pointSize));
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        width = (letters / 26 + 1) / 2;  // the average of 52 letters, rounded
        height = metrics.height();
    }
    if (cx)
        *cx = width;
    if (cy)
        *cy = height;
}

void AddMetricsEntries(Table& table) {
    table.ScreenMetrics = ScreenMetrics;
    table.DialogBaseUnits = DialogBaseUnits;
    // Qt measures the frame of a window of either kind, captioned or not.
    table.FrameMargins = [](bool dialog, DWORD) { return FrameMargins(dialog); };
}

}  // namespace backend::native
