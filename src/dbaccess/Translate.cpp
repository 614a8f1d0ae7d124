#include "dbaccess/Translate.h"

namespace {
TTranslateFn &installed()
{
    static TTranslateFn fn;
    return fn;
}
} // namespace

QString TranslateString(const QString &key, const QString &defaultText)
{
    const TTranslateFn &fn = installed();
    return fn ? fn(key, defaultText) : defaultText;
}

void SetTranslateFunction(TTranslateFn fn) { installed() = std::move(fn); }
