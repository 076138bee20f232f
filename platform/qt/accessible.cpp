// What screen readers are told of the game's windows beyond Qt's defaults: a main window is
// a frame, and the rule choices are radio buttons.
#include "platform/qt/native_widgets.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QRadioButton>

namespace qtbackend {

namespace {

// The text as it shows: "&&" is an ampersand, a lone '&' only marks the mnemonic letter.
QString WithoutMnemonic(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

// Qt reports a radio button that does not clear its neighbours itself as a check box; ours
// leave that to the core, and are radio buttons all the same: checkable, checked or not,
// chosen by pressing.
class RadioAccessible : public QAccessibleWidget {
public:
    explicit RadioAccessible(QRadioButton* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Radio()->isChecked();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return WithoutMnemonic(Radio()->text());
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction())
            Radio()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QRadioButton* Radio() const { return static_cast<QRadioButton*>(object()); }
};

QAccessibleInterface* Accessible(const QString&, QObject* object) {
    // A plain widget would be reported as a filler, with nothing to say what it is.
    if (auto* main = dynamic_cast<MainWindowWidget*>(object))
        return new QAccessibleWidget(main, QAccessible::Window);
    if (auto* radio = qobject_cast<QRadioButton*>(object); radio && !radio->autoExclusive())
        return new RadioAccessible(radio);
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(Accessible);
    installed = true;
}

}  // namespace qtbackend
