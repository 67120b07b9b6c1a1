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

// How the process's standard streams are set up; by default it reads nothing and its
// standard output is collected.
struct HostsimIo {
    std::optional<QByteArray> standardInput; // fed to the process
    QString standardInputFile;               // or read from this file
    QString standardOutputFile;              // written here, not collected
    // An argument after the others, exactly these bytes, which need not be UTF-8
    // (it is passed through the shell, which makes the bytes itself).
    std::optional<QByteArray> rawArgument;
};

// Adds "--json FILE" itself.
HostsimRun runHostsimWith(const QStringList& arguments, const HostsimIo& io);
// standardInput, when given, is fed to the process.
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
