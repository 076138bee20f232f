// Message boxes: the caption, the text and one OK button, modal over their owner.
#include "platform/qt/native.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace backend {

int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT) {
    if (!Started())
        return IDOK;
    // Without a display nobody could press OK; tests script their message boxes in the core.
    if (qtbackend::IsHeadless())
        return IDOK;
    qtbackend::NativeTopLevel* ownerWindow = qtbackend::FindTopLevel(owner);
    // On the heap and watched: should the owner go while the box is up, Qt takes the box too.
    QPointer<QMessageBox> box = new QMessageBox(ownerWindow ? ownerWindow->window : nullptr);
    box->setWindowTitle(qtbackend::FromText(caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(qtbackend::FromText(text));
    box->setIcon(QMessageBox::NoIcon);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setIcon(QIcon());  // a plain OK, as the classic box has
    box->setWindowModality(Qt::ApplicationModal);
    // Runs its own loop; what the person does elsewhere meanwhile still reaches the core,
    // which drops it for the windows under the box.
    box->exec();
    delete box.data();
    return IDOK;
}

}  // namespace backend
