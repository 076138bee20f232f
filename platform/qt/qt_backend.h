// What the program's main needs of the Qt backend: its table, and registering it with the
// layer's core.
#pragma once

#include "platform/backend.h"

const backend::Table& QtBackendTable();

// Makes the Qt backend the core's backend (call before backend::Start).
inline void RegisterQtBackend() {
    backend::Register(&QtBackendTable());
}
