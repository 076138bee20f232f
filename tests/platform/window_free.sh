#!/usr/bin/env bash
# Checks with nm that a program links none of the layer's window, menu, dialog, drawing or
# message-loop code, while it does carry the layer's files and memory (so that a binary nm
# cannot read, or one without symbols, fails rather than passes).
# Usage: window_free.sh <program>
set -uo pipefail
program=$1
symbols=$(nm -C --defined-only "$program") || { echo "nm could not read $program"; exit 1; }

for wanted in 'OpenFile(' 'GlobalAlloc('; do
    grep -qF " $wanted" <<<"$symbols" ||
        { echo "no $wanted in $program: nothing to check"; exit 1; }
done

# Windows and the message loop, menus, dialogs and message boxes, painting, help, and the
# backend's entries that make them.
calls=(CreateWindow DestroyWindow ShowWindow SetWindowText RegisterClass GetMessage
       DispatchMessage PostMessage SendMessage DefWindowProc GetMenu GetMenuState
       EnableMenuItem DialogBoxParam EndDialog MessageBox BeginPaint InvalidateRect GetDC
       CreateCompatibleDC BitBlt WinHelp backend::CreateNativeWindow backend::RunMessageBox
       backend::ShowChanges)
window_code="($(IFS='|'; echo "${calls[*]}"))\("
found=$(grep -E " $window_code" <<<"$symbols")
if [[ -n $found ]]; then
    echo "window code linked into $program:"
    echo "$found"
    exit 1
fi
echo "no window, menu or dialog code in $program"
