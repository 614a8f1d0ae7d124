#include "platform/FormSetup.h"

namespace {
TPrepareFormFn &installed()
{
    static TPrepareFormFn fn;
    return fn;
}
} // namespace

void PrepareForm(QWidget *form)
{
    if (form && installed())
        installed()(form);
}

void SetPrepareFormFunction(TPrepareFormFn fn) { installed() = std::move(fn); }
