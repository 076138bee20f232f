// Starting Qt, waiting for the person, and the queue that takes what they did to the core.
#include "platform/qt/native_widgets.h"

#include <QApplication>
#include <QEvent>

#include <deque>

namespace qtbackend {

namespace {

int backendDepth = 0;

struct PendingReport {
    HWND about;
    std::function<void()> call;
};
std::deque<PendingReport> reports;

// Receives the one posted event that says reports are waiting.
class ReportPump : public QObject {
public:
    bool posted = false;

protected:
    void customEvent(QEvent*) override {
        posted = false;
        RunReports();  // does nothing inside a backend call; WaitForEvents picks them up then
    }
};
ReportPump* pump = nullptr;

}  // namespace

BackendCall::BackendCall() { ++backendDepth; }
BackendCall::~BackendCall() { --backendDepth; }
bool InBackendCall() { return backendDepth > 0; }

void Report(HWND about, std::function<void()> call) {
    reports.push_back({about, std::move(call)});
    if (pump && !pump->posted) {
        pump->posted = true;
        QCoreApplication::postEvent(pump, new QEvent(QEvent::User));
    }
}

bool RunReports() {
    if (backendDepth > 0)
        return false;
    bool ran = false;
    // One at a time: a report may run a modal loop that comes back here.
    while (!reports.empty()) {
        PendingReport report = std::move(reports.front());
        reports.pop_front();
        if (!FindTopLevel(report.about) && !FindChild(report.about))
            continue;
        ran = true;
        report.call();
    }
    return ran;
}

}  // namespace qtbackend

namespace backend::native {

void Start(int* argc, char** argv) {
    if (!QCoreApplication::instance()) {
        static int ownArgc = 1;
        static char ownName[] = "tollvane";
        static char* ownArgv[] = {ownName, nullptr};
        if (!argc || !argv) {
            argc = &ownArgc;
            argv = ownArgv;
        }
        qtbackend::PreferX11InWaylandSession(*argc, argv);
        new QApplication(*argc, argv);
        // The core decides when the program ends, not the last window closing.
        QApplication::setQuitOnLastWindowClosed(false);
        qtbackend::InstallAccessibleRoles();
        qtbackend::KeepModalWindowsInReach();
    }
    if (!qtbackend::pump)
        qtbackend::pump = new qtbackend::ReportPump;
}

bool Started() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void WaitForEvents() {
    if (!Started())
        return;
    // Objects Qt let go of outside any event handler are deleted only when asked for, as
    // no QEventLoop::exec runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Reports left over from a backend call count as events that have come.
    if (qtbackend::RunReports())
        return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qtbackend::RunReports();
}

void ProcessPendingEvents() {
    if (!Started())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qtbackend::RunReports();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qtbackend::RunReports();
}

void AddApplicationEntries(Table& table) {
    table.Start = Start;
    table.Started = Started;
    table.ProcessPendingEvents = ProcessPendingEvents;
    // A person is there while Qt runs: something will come.
    table.WaitForEvents = [] {
        WaitForEvents();
        return Started();
    };
}

}  // namespace backend::native
