// Every window and dialog calls PrepareForm(this) once when it is created, after its components
// exist: it applies the interface language and then the visual options. The shell installs the
// function at start (layers below the shell cannot reach the language and settings code, so they
// go through this hook); without one installed, PrepareForm does nothing.
#pragma once

#include <functional>

class QWidget;

using TPrepareFormFn = std::function<void(QWidget *form)>;

void PrepareForm(QWidget *form);

// Installs the function (an empty one uninstalls it). User-interface thread only.
void SetPrepareFormFunction(TPrepareFormFn fn);
