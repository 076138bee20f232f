// A bare Qt 6 window with a menu bar, the size of the game's main window: the baseline that
// bench/measure_process.sh measures beside the game (start-up, memory, pointer moves).
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("BareQt"));
    // The same two menus as the game, so the menu bar costs the same.
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    for (const char* item : {"&New", "&Restart", "&Save", "&Load", "&Variations"}) {
        game->addAction(QString::fromLatin1(item));
    }
    game->addSeparator();
    game->addAction(QStringLiteral("&Undo"))->setEnabled(false);
    game->addAction(QStringLiteral("re&Do"))->setEnabled(false);
    game->addSeparator();
    QObject::connect(game->addAction(QStringLiteral("&Exit")), &QAction::triggered, &app,
                     &QApplication::quit);
    QMenu* information = window.menuBar()->addMenu(QStringLiteral("&Information"));
    information->addAction(QStringLiteral("&Help"));
    information->addAction(QStringLiteral("&About"));

    auto* client = new QWidget(&window);
    client->setMinimumSize(876, 470);
    client->setMouseTracking(true);
    window.setCentralWidget(client);
    window.show();
    return app.exec();
}
