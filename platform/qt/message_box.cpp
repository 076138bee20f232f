// Message boxes: the caption, the text and one OK button, modal over their owner.
#include "platform/qt/native.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Qt makes the box's native window anew as it shows it, with the program's name for an empty
// title: the caption is mended just after, before the window is mapped. The box has its final
// size only then, and goes over the middle of its owner as the game's dialogs do (Qt's own
// placement guesses a frame of 10 by 40 pixels where the frame has no sides).
class CaptionedBox : public QMessageBox {
public:
    CaptionedBox(QWidget* owner, const QString& caption) : QMessageBox(owner), caption(caption) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        qtbackend::ShowExactTitle(this, caption);
        if (parentWidget())
            qtbackend::CentreOver(this, parentWidget()->window());
    }
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            qtbackend::UndoMaximised(this);
    }

private:
    QString caption;
};

}  // namespace

namespace backend::native {

int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT) {
    if (!Started())
        return IDOK;
    // Without a display nobody could press OK; tests script their message boxes in the core.
    if (qtbackend::IsHeadless())
        return IDOK;
    qtbackend::NativeTopLevel* ownerWindow = qtbackend::FindTopLevel(owner);
    // On the heap and watched: should the owner go while the box is up, Qt takes the box too.
    const QString title = qtbackend::FromText(caption);
    QPointer<QMessageBox> box = new CaptionedBox(ownerWindow ? ownerWindow->window : nullptr, title);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(qtbackend::FromText(text));
    box->setIcon(QMessageBox::NoIcon);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setIcon(QIcon());  // a plain OK, as the classic box has
    // Qt sizes the box for its text alone, and the window manager cuts a longer caption
    // short: a row of no height keeps the box as wide as the caption in a bold title font,
    // with room for the frame's icon and its buttons (KWin's Breeze frame has four beside the
    // caption, weston's frame drawn by Qt three). Qt still keeps the box on the screen.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const int wanted = metrics.horizontalAdvance(title) + 10 * metrics.height();
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    box->setWindowModality(Qt::ApplicationModal);
    // Runs its own loop; what the person does elsewhere meanwhile still reaches the core,
    // which drops it for the windows under the box.
    box->exec();
    delete box.data();
    // The owner may have gone while the box was up.
    if (qtbackend::NativeTopLevel* after = qtbackend::FindTopLevel(owner))
        qtbackend::ReturnFocusTo(after->window);
    return IDOK;
}

void AddMessageBoxEntries(Table& table) {
    table.RunMessageBox = RunMessageBox;
}

}  // namespace backend::native
