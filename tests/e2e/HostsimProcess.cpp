/*
 * Helpers the end-to-end tests share. runHostsimWith starts the hostsim program with --json
 * pointing into a temporary folder, sets up its standard streams as HostsimIo asks, and waits with
 * no time limit for it to end. It returns the exit state, both output streams and the parsed JSON
 * report. The other helpers find fixtures under E2E_FIXTURES_DIR, split output into lines and make
 * gtest print Qt values as readable text.
 */
#include "HostsimProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A printf format that prints exactly these bytes, each as an octal escape.
QString printfFormat(const QByteArray& bytes)
{
    QString format;
    for (const char byte : bytes)
        format += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(byte)), 3, 8, QChar('0'));
    return format;
}

} // namespace

HostsimRun runHostsimWith(const QStringList& arguments, const HostsimIo& io)
{
    HostsimRun run;
    // The folder and the JSON file in it are removed when folder leaves scope at the return, after
    // the report has been read.
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString jsonPath = folder.filePath("run.json");

    QProcess process;
    const QStringList allArguments = QStringList{"--json", jsonPath} + arguments;
    // A raw argument goes through /bin/sh. The script execs $0, the hostsim path, with the other
    // arguments and then the output of printf as the last argument, so the bytes never pass
    // through a QString. The format holds only backslashes and digits, so it cannot break out of
    // the single quotes.
    if (io.rawArgument) {
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments(QStringList{"-c", "exec \"$0\" \"$@\" \"$(printf '" + printfFormat(*io.rawArgument) + "')\"",
                                         QStringLiteral(HOSTSIM_PATH)} +
                             allArguments);
    } else {
        process.setProgram(QStringLiteral(HOSTSIM_PATH));
        process.setArguments(allArguments);
    }
    // With no input given, the child reads the null device and meets end of input at once, so it
    // never waits on an open channel.
    if (!io.standardInputFile.isEmpty())
        process.setStandardInputFile(io.standardInputFile);
    else if (!io.standardInput)
        process.setStandardInputFile(QProcess::nullDevice());
    // Output sent to a file is not collected, so standardOutput then stays empty. Append mode lets
    // special files such as /dev/full be opened as they are.
    if (!io.standardOutputFile.isEmpty())
        process.setStandardOutputFile(io.standardOutputFile, QIODevice::Append);
    process.start();
    EXPECT_TRUE(process.waitForStarted(-1)) << process.errorString().toStdString();
    // Input is written only after the start. Closing the write channel gives the child end of
    // input.
    if (io.standardInput) {
        process.write(*io.standardInput);
        process.closeWriteChannel();
    }
    // -1 waits with no time limit, so a hostsim run that hangs also hangs the test.
    EXPECT_TRUE(process.waitForFinished(-1));

    // exitCode has meaning only when crashed is false.
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    run.standardError = QString::fromUtf8(process.readAllStandardError());

    QFile file(jsonPath);
    // A missing or empty report leaves json empty, which the callers read as "hostsim wrote none".
    // A report that is there but not valid JSON fails the test here.
    if (file.exists() && file.size() > 0 && file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        run.json = document.object();
    }
    return run;
}

// Same as runHostsimWith with default streams, apart from the input.
HostsimRun runHostsim(const QStringList& arguments, const std::optional<QByteArray>& standardInput)
{
    HostsimIo io;
    io.standardInput = standardInput;
    return runHostsimWith(arguments, io);
}

QString fixturePath(const QString& name)
{
    // E2E_FIXTURES_DIR is fixed when the tests are built; the name is joined with "/" as it is
    // given.
    return QStringLiteral(E2E_FIXTURES_DIR) + "/" + name;
}

QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QStringList lines(const QString& output)
{
    // split leaves an empty last piece when the output ends with '\n'. Dropping it turns "a\nb\n"
    // into [a, b], and "" into an empty list.
    QStringList result = output.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Lets a QString follow << in an assertion's message.
std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    // Prints ["a", "b"]: the separator goes before every element but the first.
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *out << ']';
}

void PrintTo(const QJsonArray& array, std::ostream* out)
{
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonObject& object, std::ostream* out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
