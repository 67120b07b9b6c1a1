#ifndef IMPORTER_MOTIONDATARECEIVERS_H
#define IMPORTER_MOTIONDATARECEIVERS_H

// The callbacks through which one keyframe section of the clipboard text becomes
// keyframes on one layer. Internal to the import: the paste command and the tests
// include this header, each getting its own copy of the unnamed namespace.

#include "hostapi/HostSuiteTables.h"
#include "pluginutil/HostSuites.h"
#include "pluginutil/KeyframeRecords.h"
#include "pluginutil/ParserException.h"
#include "pluginutil/TextConversions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>

namespace Importer {
namespace {

// Writes each block of a section to the layer stream its property name selects,
// one keyframe per row. Holds its own suite cache, made as a copy of the command's:
// it releases exactly what it acquired, when the receiver goes.
//
// Throws PluginUtil::ParserException for text it can't turn into keyframes and for
// a host call whose out-value it would need but can't trust; keyframes written
// before stay on the layer.
class MotionDataReceiver {
public:
    MotionDataReceiver(HostLayerH layer, const PluginUtil::HostSuites& suites, HostPluginId pluginId)
        : layer(layer), suites(suites), pluginId(pluginId)
    {
    }
    MotionDataReceiver(const MotionDataReceiver&) = delete;
    MotionDataReceiver& operator=(const MotionDataReceiver&) = delete;

    void operator()(const PluginUtil::KeyframeBlock& block)
    {
        const QString& name = block.effectName.name;
        if (name == QLatin1String("Position"))
            writeKeyframes(block.rows, HOST_STREAM_POSITION, 3);
        else if (name == QLatin1String("X Rotation"))
            writeKeyframes(block.rows, HOST_STREAM_ROTATE_X, 1);
        else if (name == QLatin1String("Y Rotation"))
            writeKeyframes(block.rows, HOST_STREAM_ROTATE_Y, 1);
        else if (name == QLatin1String("Rotation"))
            writeKeyframes(block.rows, HOST_STREAM_ROTATION, 1);
        else if (name == QLatin1String("Scale"))
            writeKeyframes(block.rows, HOST_STREAM_SCALE, 3);
        else
            throw PluginUtil::ParserException("MotionDataReceiver: unrecognised parameter.");
    }

    void writeKeyframes(const QList<QStringList>& rows, int32_t streamIndex, int32_t valueCount)
    {
        HostStreamH stream = nullptr;
        if (suites.streamSuite8()->getNewLayerStream(pluginId, layer, streamIndex, &stream) != HOST_ERR_NONE
            || !stream)
            throw PluginUtil::ParserException("MotionDataReceiver: the host gave no stream for the block");

        HostTime base = {0, 0};
        if (suites.layerSuite11()->getLayerCurrentTime(layer, HOST_TIME_MODE_COMP, &base) != HOST_ERR_NONE)
            throw PluginUtil::ParserException("MotionDataReceiver: the host gave no current time for the layer");

        const bool knownCount = valueCount == 1 || valueCount == 3;
        // Wide enough that no block can make it wrap.
        int64_t counter = 0;
        for (const QStringList& row : rows) {
            if (row.isEmpty() || row.size() != static_cast<int64_t>(valueCount) + 1)
                throw PluginUtil::ParserException("MotionDataReceiver: incorrect row format");
            if (++counter > maxKeyframes)
                return;

            const HostTime time = keyframeTime(PluginUtil::toInt(row.at(0)), base);

            // Complete before the insert, ratio included, so a refused row leaves no keyframe behind.
            HostStreamValue value = {stream, {0.0, 0.0, 0.0}};
            if (knownCount) {
                for (int32_t i = 0; i < valueCount; ++i)
                    value.value[i] = finiteValue(row.at(i + 1));
            }
            // Positions are in the active item's pixels; a scale is a percentage and stays as it is.
            if (valueCount == 3 && streamIndex == HOST_STREAM_POSITION)
                value.value[0] /= activeItemPixelAspectRatio();

            int32_t keyIndex = 0;
            if (suites.keyframeSuite3()->insertKeyframe(stream, HOST_TIME_MODE_LAYER, &time, &keyIndex)
                != HOST_ERR_NONE)
                throw PluginUtil::ParserException("MotionDataReceiver: the host did not insert the keyframe");

            if (!knownCount)
                throw PluginUtil::ParserException("MotionDataReceiver: invalid number of elements");

            if (suites.keyframeSuite3()->setKeyframeValue(stream, keyIndex, &value) != HOST_ERR_NONE)
                throw PluginUtil::ParserException("MotionDataReceiver: the host did not set the keyframe value");
        }
    }

    HostLayerH layer;
    PluginUtil::HostSuites suites;
    HostPluginId pluginId;
    float unitsPerSecond = 1.0f;
    // Nothing lowers it: every row of a block becomes a keyframe.
    int32_t maxKeyframes = std::numeric_limits<int32_t>::max();

private:
    // Single precision and the division first: frame 100 at 24 per second on a scale
    // of 30 lands on 124, not 125. A time outside 32 bits is refused, not wrapped.
    HostTime keyframeTime(int32_t frame, const HostTime& base) const
    {
        const float seconds = static_cast<float>(frame) / unitsPerSecond;
        const float scaled = seconds * static_cast<float>(base.scale);
        if (!std::isfinite(scaled) || scaled < -2147483648.0f || scaled >= 2147483648.0f)
            throw PluginUtil::ParserException("MotionDataReceiver: keyframe time out of range");
        const int64_t value = static_cast<int64_t>(static_cast<int32_t>(scaled)) + base.value;
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            throw PluginUtil::ParserException("MotionDataReceiver: keyframe time out of range");
        return HostTime{static_cast<int32_t>(value), base.scale};
    }

    static double finiteValue(const QString& field)
    {
        const float value = PluginUtil::toFloat(field);
        if (!std::isfinite(value))
            throw PluginUtil::ParserException("MotionDataReceiver: value is not a finite number");
        return static_cast<double>(value);
    }

    // The host's active item, asked afresh for every row.
    double activeItemPixelAspectRatio()
    {
        const HostItemSuite10* itemSuite = suites.itemSuite10();
        HostItemH item = nullptr;
        if (itemSuite->getActiveItem(&item) != HOST_ERR_NONE || !item)
            throw PluginUtil::ParserException("MotionDataReceiver: no active item for the pixel aspect ratio");
        HostRatio ratio = {0, 0};
        if (itemSuite->getItemPixelAspectRatio(item, &ratio) != HOST_ERR_NONE || ratio.num == 0 || ratio.den == 0)
            throw PluginUtil::ParserException("MotionDataReceiver: invalid pixel aspect ratio");
        return static_cast<double>(ratio.num) / static_cast<double>(ratio.den);
    }
};

// The camera's receiver: a null's, plus the zoom.
class CameraMotionDataReceiver : public MotionDataReceiver {
public:
    CameraMotionDataReceiver(HostLayerH layer, const PluginUtil::HostSuites& suites, HostPluginId pluginId)
        : MotionDataReceiver(layer, suites, pluginId)
    {
    }

    void operator()(const PluginUtil::KeyframeBlock& block)
    {
        if (block.effectName.name == QLatin1String("Zoom"))
            writeKeyframes(block.rows, HOST_STREAM_ZOOM, 1);
        else
            MotionDataReceiver::operator()(block);
    }
};

// Keeps the section's header and hands its time base to the block receiver of the same section.
class AEKeyframeHeaderReceiver {
public:
    explicit AEKeyframeHeaderReceiver(MotionDataReceiver* receiver) : header(), receiver(receiver) {}
    AEKeyframeHeaderReceiver(const AEKeyframeHeaderReceiver&) = delete;
    AEKeyframeHeaderReceiver& operator=(const AEKeyframeHeaderReceiver&) = delete;

    void operator()(const PluginUtil::KeyframeHeader& received)
    {
        header = received;
        receiver->unitsPerSecond = header.unitsPerSecond;
    }

    PluginUtil::KeyframeHeader header;
    MotionDataReceiver* receiver; // not owned, never null
};

// The section's end check: false demands that text remains, true that none does.
class BooleanValueAsserter {
public:
    explicit BooleanValueAsserter(bool expected) : expected(expected) {}

    void operator()(bool atEnd) const
    {
        if (atEnd != expected)
            throw PluginUtil::ParserException("BooleanValueAsserter: incorrect value.");
    }

    bool expected;
};

} // namespace
} // namespace Importer

#endif
