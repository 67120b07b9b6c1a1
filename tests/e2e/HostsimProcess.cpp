#include "HostsimProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

HostsimRun runHostsim(const QStringList& arguments, const std::optional<QByteArray>& standardInput)
{
    HostsimRun run;
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString jsonPath = folder.filePath("run.json");

    QProcess process;
    process.setProgram(QStringLiteral(HOSTSIM_PATH));
    process.setArguments(QStringList{"--json", jsonPath} + arguments);
    if (!standardInput)
        process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    EXPECT_TRUE(process.waitForStarted(-1)) << process.errorString().toStdString();
    if (standardInput) {
        process.write(*standardInput);
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(-1));

    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    run.standardError = QString::fromUtf8(process.readAllStandardError());

    QFile file(jsonPath);
    if (file.exists() && file.size() > 0 && file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        run.json = document.object();
    }
    return run;
}

QString fixturePath(const QString& name)
{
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
    QStringList result = output.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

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
