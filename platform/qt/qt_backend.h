// What the program's main needs of the Qt backend: registering it with the layer's core.
#pragma once

// Makes the Qt backend the core's backend (call before backend::Start).
void RegisterQtBackend();
