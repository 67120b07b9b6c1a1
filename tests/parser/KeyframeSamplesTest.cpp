#include "tests/parser/ParserTestSupport.h"
#include "tests/support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSet>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ParserTest;

const QString samplesDir = QStringLiteral(ZELTO_KEYFRAME_SAMPLES_DIR);

// How a stored sample is fed to the parser. Other tools write other version
// lines and one empty line after the values, so the stored texts stop early;
// the edited forms carry them further into the grammar.
enum class Form {
    AsStored,
    WithOurVersionLine,
    WithOurVersionLineAndSecondEmptyLine,
};

struct SampleCase {
    const char* name;
    const char* file;
    Form form;
    const char* message;
    int32_t lineNumber;
    const char* lineText;
    size_t blocksDelivered;
};

void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.name;
}

// Raw bytes as UTF-8: no line-end translation, so CRLF and lone LF reach the parser as stored.
QString readSample(const QString& file)
{
    QFile sample(QDir(samplesDir).filePath(file));
    if (!sample.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(sample.readAll());
}

QString inForm(QString text, Form form)
{
    if (form == Form::AsStored)
        return text;
    text.replace(0, text.indexOf(u'\n'), QStringLiteral("Adobe After Effects 6.0 Keyframe Data"));
    if (form == Form::WithOurVersionLineAndSecondEmptyLine) {
        int lineEnd = -1;
        for (int line = 0; line < 8; ++line)
            lineEnd = text.indexOf(u'\n', lineEnd + 1);
        text.insert(lineEnd + 1, u'\n');
    }
    return text;
}

// The samples lie beside the repository, not in it: a clone elsewhere skips them, but a
// CI run without them would pass while checking nothing, so there it fails.
class KeyframeSamples : public testing::Test {
protected:
    void SetUp() override
    {
        if (QDir(samplesDir).exists())
            return;
        const std::string folder = QDir::cleanPath(samplesDir).toStdString();
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "sample folder missing: " << folder << " (required when CI=true)";
        GTEST_SKIP() << "no sample folder at " << folder;
    }
};

class KeyframeSampleTest : public KeyframeSamples, public testing::WithParamInterface<SampleCase> {};

TEST_P(KeyframeSampleTest, isReadOrRejectedAsDefined)
{
    const SampleCase& c = GetParam();
    const QString stored = readSample(QString::fromUtf8(c.file));
    ASSERT_FALSE(stored.isEmpty()) << "cannot read " << c.file;

    QString text = inForm(stored, c.form);
    QTextStream stream(&text, QIODevice::ReadOnly);
    const SectionRun run = parseSection(stream);
    ASSERT_TRUE(run.error.has_value()) << "the sample was accepted";
    EXPECT_STREQ(c.message, run.error->what());
    EXPECT_EQ(c.lineNumber, run.error->lineNumber);
    EXPECT_EQ(std::string(c.lineText), run.error->lineText);
    EXPECT_EQ(c.blocksDelivered, run.blocks.size());
}

#define PIN_ONE_LINE "Effects\tPuppet #2\tarap #3\tMesh\tMesh #1\tDeform\tPin #1\tPosition"

const SampleCase sampleCases[] = {
    {"AfterEffects9EffectColor", "sample-04-ae9-effect-color.txt", Form::AsStored, "Can't find header in text", 1,
     "Adobe After Effects 9.0 Keyframe Data", 0},
    {"AfterEffects9TwoLayers", "sample-05-ae9-two-layers.txt", Form::AsStored, "Can't find header in text", 1,
     "Adobe After Effects 9.0 Keyframe Data", 0},
    {"AfterEffects7CornerPin", "sample-07-ae7-corner-pin.txt", Form::AsStored, "Can't find header in text", 1,
     "Adobe After Effects 7.0 Keyframe Data", 0},
    {"KinectPuppetPins", "sample-11-kinect-puppet-pins.txt", Form::AsStored, "Can't find header in text", 1,
     "Adobe After Effects 8.0 Keyframe Data", 0},
    {"KinectEmptyBlocks", "sample-12-kinect-empty-blocks.txt", Form::AsStored, "Can't find header in text", 1,
     "Adobe After Effects 8.0 Keyframe Data", 0},

    // One empty line after the values: the line after it must be empty too.
    {"EffectColorRelabelledNeedsSecondEmptyLine", "sample-04-ae9-effect-color.txt", Form::WithOurVersionLine,
     "Failed to skip empty line", 9, "Layer", 0},
    {"TwoLayersRelabelledNeedsSecondEmptyLine", "sample-05-ae9-two-layers.txt", Form::WithOurVersionLine,
     "Failed to skip empty line", 9, "Layer", 0},
    {"CornerPinRelabelledNeedsSecondEmptyLine", "sample-07-ae7-corner-pin.txt", Form::WithOurVersionLine,
     "Failed to skip empty line", 9, "Transform\tAnchor Point", 0},
    // Its empty lines are "\r\n" and still pass as empty.
    {"PuppetPinsRelabelledNeedsSecondEmptyLine", "sample-11-kinect-puppet-pins.txt", Form::WithOurVersionLine,
     "Failed to skip empty line", 9, PIN_ONE_LINE, 0},
    {"EmptyBlocksRelabelledNeedsSecondEmptyLine", "sample-12-kinect-empty-blocks.txt", Form::WithOurVersionLine,
     "Failed to skip empty line", 9, PIN_ONE_LINE, 0},

    {"EffectColorLayerLineIsNoBlock", "sample-04-ae9-effect-color.txt", Form::WithOurVersionLineAndSecondEmptyLine,
     "Can't parse effect name", 10, "Layer", 0},
    {"TwoLayersLayerLineIsNoBlock", "sample-05-ae9-two-layers.txt", Form::WithOurVersionLineAndSecondEmptyLine,
     "Can't parse effect name", 10, "Layer", 0},
    // Six blocks pass; the second empty line before the end line is taken as a first line.
    {"CornerPinBlocksPassUntilEmptyLineBeforeEnd", "sample-07-ae7-corner-pin.txt",
     Form::WithOurVersionLineAndSecondEmptyLine, "Can't parse effect description", 35, "End of Keyframe Data", 6},
    {"PuppetPinsEightFieldNameIsNoBlock", "sample-11-kinect-puppet-pins.txt",
     Form::WithOurVersionLineAndSecondEmptyLine, "Can't parse effect name", 10, PIN_ONE_LINE, 0},
    {"EmptyBlocksEightFieldNameIsNoBlock", "sample-12-kinect-empty-blocks.txt",
     Form::WithOurVersionLineAndSecondEmptyLine, "Can't parse effect name", 10, PIN_ONE_LINE, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyframeSampleTest, testing::ValuesIn(sampleCases), TestSupport::caseName);

TEST_F(KeyframeSamples, everySampleInTheFolderHasARow)
{
    QSet<QString> covered;
    for (const SampleCase& c : sampleCases)
        covered.insert(QString::fromUtf8(c.file));
    const QStringList files = QDir(samplesDir).entryList({QStringLiteral("*.txt")}, QDir::Files);
    EXPECT_FALSE(files.isEmpty());
    for (const QString& file : files)
        EXPECT_TRUE(covered.contains(file)) << file.toStdString() << " has no row";
}

} // namespace
