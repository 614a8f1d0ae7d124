// Every file Velmora writes goes through here: the bytes go to a temporary file beside the
// target, which is then renamed over it, so a crash never leaves a half-written file.
#pragma once

#include <QByteArray>
#include <QString>

// Returns false and sets *error (when given) to a message naming the file on failure; the old
// file is then left as it was.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Reads a whole file; false and a message naming the file when it cannot be read.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error = nullptr);
