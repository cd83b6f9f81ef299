#pragma once

#include <QFile>
#include <QtTest/QTest>

namespace vbt {

// The whole file; empty when it is not there.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file holds exactly this afterwards; a file that cannot be written fails the test.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

} // namespace vbt
