/*
 * Shared helpers for the parser tests. They print Qt strings for googletest, run one
 * AEEffectParser pass while recording everything its callbacks deliver, and check a FailureCase
 * against such a record.
 */
#include "tests/parser/ParserTestSupport.h"

#include "pluginutil/AEEffectParser.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <iostream>

void PrintTo(const QString& text, std::ostream* os)
{
    // A null QString and an empty one print differently, so a failure shows which of the two a
    // field held.
    if (text.isNull())
        *os << "(null QString)";
    else
        *os << '"' << text.toUtf8().toStdString() << '"';
}

void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << '}';
}

namespace ParserTest {

SectionRun parseSection(QTextStream& stream)
{
    SectionRun run;
    PluginUtil::AEEffectParser parser(
        stream, [&run](const PluginUtil::KeyframeHeader& header) { run.headers.push_back(header); },
        [&run](const PluginUtil::KeyframeBlock& block) { run.blocks.push_back(block); },
        [&run](bool atEnd) { run.endStates.push_back(atEnd); });
    // A thrown ParserException is stored rather than passed on, so callers can still inspect the
    // headers and blocks delivered before it.
    try {
        parser.parse();
    } catch (const PluginUtil::ParserException& error) {
        run.error = error;
    }
    return run;
}

SectionRun parseSection(const char* utf8Text)
{
    QString text = QString::fromUtf8(utf8Text);
    QTextStream stream(&text, QIODevice::ReadOnly);
    return parseSection(stream);
}

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

void expectFailure(const FailureCase& c)
{
    const SectionRun run = parseSection(c.text);
    ASSERT_TRUE(run.error.has_value()) << "the section was accepted";
    EXPECT_STREQ(c.message, run.error->what());
    EXPECT_EQ(c.lineNumber, run.error->lineNumber);
    EXPECT_EQ(std::string(c.lineText), run.error->lineText);
    EXPECT_EQ(c.headersDelivered, run.headers.size());
    EXPECT_EQ(c.blocksDelivered, run.blocks.size());
    // The end callback must not run when a section fails.
    EXPECT_TRUE(run.endStates.empty());
}

} // namespace ParserTest
