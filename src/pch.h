// Precompiled header of every Velmora target: the standard library and the Qt Core headers that
// nearly every unit includes. Nothing of Velmora's own lives here.
#pragma once
#ifdef __cplusplus
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#endif
