// Child windows as real widgets: the status line over the main window's client area, and
// the controls of a dialog. Their state is the core's; the widgets mirror it and report clicks,
// typing, selection and focus.
#include "platform/qt/native_widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>

namespace qtbackend {

namespace {

// Automatic check boxes and radio buttons change state in the core, which then tells the
// widget: Qt must not change it on the click by itself.
class CoreCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

class CoreRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

// A static text shows "&&" as '&' and drops a lone '&' (it would only underline).
QString StaticText(const std::string& text) {
    QString shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        // Runs of plain bytes are converted together, so multi-byte characters stay whole.
        std::size_t end = text.find('&', i);
        if (end == std::string::npos)
            end = text.size();
        shown += FromText(text.substr(i, end - i));
        i = end - 1;
    }
    return shown;
}

Qt::Alignment AlignmentOf(const backend::ChildWindow* child) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (child->align == backend::Align::Centre)
        horizontal = Qt::AlignHCenter;
    else if (child->align == backend::Align::Right)
        horizontal = Qt::AlignRight;
    return horizontal | (child->border ? Qt::AlignVCenter : Qt::AlignTop);
}

// Selection offsets: the core counts bytes of its text, Qt characters of its own.
int CharIndex(const std::string& text, int byteOffset) {
    byteOffset = std::clamp(byteOffset, 0, static_cast<int>(text.size()));
    return static_cast<int>(FromText(text.substr(0, static_cast<std::size_t>(byteOffset))).size());
}

int ByteOffset(const QString& text, int charIndex) {
    return static_cast<int>(text.left(charIndex).toUtf8().size());
}

void ReportSelection(QLineEdit* edit, HWND hwnd) {
    if (InBackendCall())
        return;  // the core set it
    const QString text = edit->text();
    int start = edit->cursorPosition();
    int end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = start + static_cast<int>(edit->selectedText().size());
    }
    const int byteStart = ByteOffset(text, start);
    const int byteEnd = ByteOffset(text, end);
    if (NativeChild* child = FindChild(hwnd)) {
        child->shownSelStart = byteStart;
        child->shownSelEnd = byteEnd;
    }
    Report(hwnd, [hwnd, byteStart, byteEnd] { core::InputEditSelection(hwnd, byteStart, byteEnd); });
}


QWidget* MakeWidget(const backend::ChildWindow* child, QWidget* parent, bool inDialog) {
    const HWND hwnd = child->hwnd;
    switch (child->kind) {
    case backend::ChildKind::Text:
    case backend::ChildKind::Icon: {
        auto* label = new QLabel(parent);
        // Statics let the mouse through to the window beneath, as the core expects.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setTextFormat(Qt::PlainText);
        if (child->border) {
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            label->setLineWidth(1);
            label->setIndent(0);
        }
        if (!inDialog) {
            // Over the main window a static has the window's white and black text.
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, Qt::white);
            palette.setColor(QPalette::WindowText, Qt::black);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
        }
        if (child->kind == backend::ChildKind::Icon) {
            const QIcon icon = IconFrom(child->iconData, child->iconSize);
            if (!icon.isNull()) label->setPixmap(icon.pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            label->setWordWrap(!child->border);
        }
        return label;
    }
    case backend::ChildKind::PushButton:
    case backend::ChildKind::DefaultPushButton: {
        auto* button = new QPushButton(parent);
        // Enter is the core's: no button clicks itself on it.
        button->setAutoDefault(false);
        button->setDefault(child->kind == backend::ChildKind::DefaultPushButton);
        QObject::connect(button, &QPushButton::clicked,
                         [hwnd] { Report(hwnd, [hwnd] { core::InputButton(hwnd); }); });
        return button;
    }
    case backend::ChildKind::CheckBox:
    case backend::ChildKind::RadioButton: {
        QAbstractButton* button = nullptr;
        if (child->kind == backend::ChildKind::CheckBox) {
            button = new CoreCheckBox(parent);
        } else {
            auto* radio = new CoreRadioButton(parent);
            radio->setAutoExclusive(false);  // the core clears the others of its group
            button = radio;
        }
        QObject::connect(button, &QAbstractButton::clicked,
                         [hwnd] { Report(hwnd, [hwnd] { core::InputButton(hwnd); }); });
        return button;
    }
    case backend::ChildKind::GroupBox: {
        // A frame with a title and nothing in it: the controls it frames are the dialog's.
        auto* group = new QGroupBox(parent);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case backend::ChildKind::Edit: {
        auto* edit = new QLineEdit(parent);
        QObject::connect(edit, &QLineEdit::textEdited, [hwnd](const QString& text) {
            const std::string typed = ToText(text);
            Report(hwnd, [hwnd, typed] { core::InputEditText(hwnd, typed); });
        });
        QObject::connect(edit, &QLineEdit::selectionChanged, [edit, hwnd] { ReportSelection(edit, hwnd); });
        QObject::connect(edit, &QLineEdit::cursorPositionChanged,
                         [edit, hwnd] { ReportSelection(edit, hwnd); });
        return edit;
    }
    }
    return new QWidget(parent);
}

// Brings the widget in line with the record, without reporting any of it back.
void Apply(NativeChild* native) {
    const backend::ChildWindow* child = native->record;
    QWidget* widget = native->widget;
    const QSignalBlocker blocker(widget);
    widget->setGeometry(child->rect.left, child->rect.top, child->rect.right - child->rect.left,
                        child->rect.bottom - child->rect.top);
    widget->setEnabled(child->enabled);
    switch (child->kind) {
    case backend::ChildKind::Text: {
        auto* label = static_cast<QLabel*>(widget);
        label->setAlignment(AlignmentOf(child));
        const QString text = StaticText(child->text);
        if (label->text() != text)
            label->setText(text);
        break;
    }
    case backend::ChildKind::Icon:
        break;
    case backend::ChildKind::PushButton:
    case backend::ChildKind::DefaultPushButton:
    case backend::ChildKind::CheckBox:
    case backend::ChildKind::RadioButton: {
        // Buttons read '&' and "&&" as the templates write them.
        auto* button = static_cast<QAbstractButton*>(widget);
        const QString text = FromText(child->text);
        if (button->text() != text)
            button->setText(text);
        if (child->kind == backend::ChildKind::CheckBox || child->kind == backend::ChildKind::RadioButton) {
            button->setCheckable(true);
            button->setChecked(child->checked);
        }
        break;
    }
    case backend::ChildKind::GroupBox: {
        auto* group = static_cast<QGroupBox*>(widget);
        const QString text = FromText(child->text);
        if (group->title() != text)
            group->setTitle(text);
        break;
    }
    case backend::ChildKind::Edit: {
        auto* edit = static_cast<QLineEdit*>(widget);
        edit->setFrame(child->border);
        if (edit->maxLength() != std::max(0, child->limit))
            edit->setMaxLength(std::max(0, child->limit));
        const QString text = FromText(child->text);
        const bool newText = edit->text() != text;
        if (newText)
            edit->setText(text);
        // Only a selection the core changed is shown; one it merely kept is the person's.
        if (newText || child->selStart != native->shownSelStart || child->selEnd != native->shownSelEnd) {
            const int start = CharIndex(child->text, child->selStart);
            const int end = CharIndex(child->text, child->selEnd);
            if (start == end)
                edit->setCursorPosition(start);
            else
                edit->setSelection(std::min(start, end), std::abs(end - start));
            native->shownSelStart = child->selStart;
            native->shownSelEnd = child->selEnd;
        }
        break;
    }
    }
    // Always said outright: a child never shown or hidden would appear with its parent.
    widget->setVisible(child->visible);
}

}  // namespace

QIcon IconFrom(const unsigned char* data, std::size_t size) {
    // The signature and the header chunk at least; anything less is not worth handing to libpng.
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < 33 || !std::equal(std::begin(signature), std::end(signature), data))
        return QIcon();
    QPixmap picture;
    if (!picture.loadFromData(data, static_cast<uint>(size))) return QIcon();
    return QIcon(picture);
}

}  // namespace qtbackend

namespace backend::native {

void CreateChild(const ChildWindow* child) {
    qtbackend::BackendCall call;
    if (!child || qtbackend::FindChild(child->hwnd))
        return;
    qtbackend::NativeTopLevel* parent = qtbackend::FindTopLevel(child->parent);
    if (!parent)
        return;
    const bool inDialog = parent->record->dialog;
    QWidget* widget = qtbackend::MakeWidget(child, parent->surface, inDialog);
    qtbackend::SetHandle(widget, child->hwnd);
    if (inDialog)
        widget->installEventFilter(parent->window);
    // A group box lies under the controls it frames, whatever the order they came in.
    if (child->kind == ChildKind::GroupBox)
        widget->lower();
    qtbackend::AddChild(child->hwnd, {child, child->parent, widget});
    qtbackend::Apply(qtbackend::FindChild(child->hwnd));
    qtbackend::presentNeeded = true;
}

void DestroyChild(HWND child) {
    qtbackend::BackendCall call;
    qtbackend::NativeChild* native = qtbackend::FindChild(child);
    if (!native)
        return;
    QWidget* widget = native->widget;
    qtbackend::RemoveChild(child);
    widget->hide();
    delete widget;
    qtbackend::presentNeeded = true;
}

void ChildChanged(HWND child) {
    qtbackend::BackendCall call;
    if (qtbackend::NativeChild* native = qtbackend::FindChild(child))
        qtbackend::Apply(native);
    qtbackend::presentNeeded = true;
}

void FocusChild(HWND child) {
    qtbackend::BackendCall call;
    qtbackend::NativeChild* native = qtbackend::FindChild(child);
    if (!native)
        return;
    if (qtbackend::NativeTopLevel* parent = qtbackend::FindTopLevel(native->parent)) {
        parent->focusTarget = native->widget;
        qtbackend::ShowFocusMarks(parent->window);
    }
    native->widget->setFocus(Qt::OtherFocusReason);
}

void AddControlEntries(Table& table) {
    table.CreateChild = CreateChild;
    table.DestroyChild = DestroyChild;
    table.ChildChanged = ChildChanged;
    table.FocusChild = FocusChild;
}

}  // namespace backend::native
