// The native widgets made for the core's windows and controls, found by their handles.
#include "platform/qt/native.h"

#include <QGuiApplication>

namespace qtbackend {

namespace {
std::map<HWND, NativeTopLevel*> topLevels;
std::map<HWND, NativeChild> children;
}  // namespace

NativeTopLevel* FindTopLevel(HWND hwnd) {
    auto it = topLevels.find(hwnd);
    return it == topLevels.end() ? nullptr : it->second;
}

NativeChild* FindChild(HWND hwnd) {
    auto it = children.find(hwnd);
    return it == children.end() ? nullptr : &it->second;
}

const std::map<HWND, NativeTopLevel*>& TopLevels() { return topLevels; }

void AddTopLevel(NativeTopLevel* topLevel) { topLevels[topLevel->record->hwnd] = topLevel; }

void RemoveTopLevel(HWND hwnd) { topLevels.erase(hwnd); }

void AddChild(HWND hwnd, const NativeChild& child) { children[hwnd] = child; }

void RemoveChild(HWND hwnd) { children.erase(hwnd); }

// The widgets go with their parent's widget; only the entries are left to drop.
void ForgetChildrenOf(HWND parent) {
    for (auto it = children.begin(); it != children.end();) {
        if (it->second.parent == parent)
            it = children.erase(it);
        else
            ++it;
    }
}

bool IsHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The game's texts are plain 8-bit strings; UTF-8 covers their ASCII and anything typed.
QString FromText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToText(const QString& text) { return text.toStdString(); }

}  // namespace qtbackend
