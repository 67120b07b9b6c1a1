#ifndef TESTS_E2E_HOSTSIMPROCESS_H
#define TESTS_E2E_HOSTSIMPROCESS_H

// Runs the built hostsim program as a process of its own and collects what it did.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

class QJsonArray;

struct HostsimRun {
    int exitCode = -1;
    bool crashed = false;
    QString standardOutput;
    QString standardError;
    QJsonObject json; // empty when hostsim wrote none
};

// Adds "--json FILE" itself. standardInput, when given, is fed to the process.
HostsimRun runHostsim(const QStringList& arguments, const std::optional<QByteArray>& standardInput = std::nullopt);

QString fixturePath(const QString& name);
QByteArray readFixture(const QString& name);

// The lines of a process's output, each without its line end.
QStringList lines(const QString& output);

// Readable gtest messages for the Qt values the tests compare.
std::ostream& operator<<(std::ostream& out, const QString& text);
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& list, std::ostream* out);
void PrintTo(const QJsonArray& array, std::ostream* out);
void PrintTo(const QJsonObject& object, std::ostream* out);

#endif
