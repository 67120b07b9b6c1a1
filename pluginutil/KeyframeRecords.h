#ifndef PLUGINUTIL_KEYFRAMERECORDS_H
#define PLUGINUTIL_KEYFRAMERECORDS_H

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace PluginUtil {

// The five source values at the top of a keyframe section, in text order.
struct KeyframeHeader {
    float unitsPerSecond = 0.0f;
    uint32_t sourceWidth = 0;
    uint32_t sourceHeight = 0;
    double sourcePixelAspectRatio = 0.0;
    double compPixelAspectRatio = 0.0;
};

// Identity of one property block. "Transform" and "Camera Options" blocks carry
// the property name in both name and parameter; "Effects" blocks the effect's
// name, its instance number and the parameter. Fields the block's first line
// did not set keep these defaults (null strings, index 0).
struct EffectName {
    bool valid = false;
    QString name;
    int32_t index = 0;
    QString parameter;
};

// One property block: its identity, the fields of its "Frame" column line and
// its rows (the non-empty tab-separated fields of each line, in text order).
struct KeyframeBlock {
    EffectName effectName;
    QStringList columns;
    QList<QStringList> rows;
};

} // namespace PluginUtil

#endif
