#include "plugins/zelto3dImporter/PasteZeltoCameraCommand.h"

#include "clipboard/ClipboardItf.h"
#include "plugins/zelto3dImporter/HeaderParser.h"
#include "plugins/zelto3dImporter/MotionDataReceivers.h"
#include "pluginutil/AEEffectParser.h"
#include "pluginutil/ParserException.h"

#include <QIODevice>
#include <QTextStream>

#include <boost/ref.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <iostream>
#include <limits>

namespace Importer {

namespace {

HostErr reportParseError(const PluginUtil::ParserException& error)
{
    std::cerr << "Parse error: " << error.what() << std::endl;
    return 1;
}

// A host call whose failure would leave the import incomplete ends it: a result of 0
// must mean that everything the text asks for is in the composition.
void require(HostErr result, const char* failure)
{
    if (result != HOST_ERR_NONE)
        throw PluginUtil::ParserException(failure);
}

} // namespace

PasteZeltoCameraCommand::PasteZeltoCameraCommand(const HostBasicSuite* basicSuite)
    : suites(basicSuite)
{
}

PasteZeltoCameraCommand::~PasteZeltoCameraCommand() = default;

QString PasteZeltoCameraCommand::clipboardText()
{
    boost::shared_ptr<Clipboard::ClipboardItf> clipboard = Clipboard::createClipboard();
    const QString text = clipboard->getText(std::numeric_limits<std::size_t>::max());
    clipboard.reset();
    return text;
}

bool PasteZeltoCameraCommand::isEnabled()
{
    const QString text = clipboardText();
    if (text.isEmpty() || !text.startsWith(clipboardHeader, Qt::CaseSensitive))
        return false;

    // A failed query leaves its out-value untrustworthy: the entry stays off.
    const HostItemSuite10* itemSuite = suites.itemSuite10();
    HostItemH item = nullptr;
    if (itemSuite->getActiveItem(&item) != HOST_ERR_NONE || !item)
        return false;
    HostItemType type = 0;
    if (itemSuite->getItemType(item, &type) != HOST_ERR_NONE)
        return false;
    return type == HOST_ITEM_TYPE_COMP;
}

// Throws PluginUtil::ParserException when the host gives no layer: nothing may use it.
void PasteZeltoCameraCommand::createCamera(HostCompH comp, HostLayerH* layer)
{
    const HostPoint center = {0.0, 0.0};
    if (suites.compSuite14()->createCameraInComp("zelto camera", center, comp, layer) != HOST_ERR_NONE || !*layer)
        throw PluginUtil::ParserException("PasteZeltoCameraCommand: the host did not create the camera layer");
    const HostLayerSuite11* layerSuite = suites.layerSuite11();
    require(layerSuite->setLayerFlag(*layer, HOST_LAYER_FLAG_AUTO_ORIENT_ROTATION, 0),
            "PasteZeltoCameraCommand: the host did not switch the camera's auto-orientation off");
    require(layerSuite->setLayerFlag(*layer, HOST_LAYER_FLAG_AUTO_ORIENT_TOWARDS_POI, 0),
            "PasteZeltoCameraCommand: the host did not switch the camera's point-of-interest orientation off");
}

// Throws PluginUtil::ParserException when the host gives no layer or no anchor-point stream.
void PasteZeltoCameraCommand::createNull(HostCompH comp, HostLayerH* layer, const QString& name)
{
    const HostTime duration = {0, 0};
    if (suites.compSuite15()->createNullInComp(name.utf16(), comp, &duration, layer) != HOST_ERR_NONE || !*layer)
        throw PluginUtil::ParserException("PasteZeltoCameraCommand: the host did not create the null layer");
    require(suites.layerSuite11()->setLayerFlag(*layer, HOST_LAYER_FLAG_LAYER_IS_3D, 1),
            "PasteZeltoCameraCommand: the host did not make the null layer 3D");

    const HostStreamSuite8* streamSuite = suites.streamSuite8();
    HostStreamH anchorPoint = nullptr;
    if (streamSuite->getNewLayerStream(pluginId, *layer, HOST_STREAM_ANCHORPOINT, &anchorPoint) != HOST_ERR_NONE
        || !anchorPoint)
        throw PluginUtil::ParserException("PasteZeltoCameraCommand: the host gave no anchor-point stream");
    HostStreamValue value = {anchorPoint, {50.0, 50.0, 0.0}};
    require(streamSuite->setStreamValue(pluginId, anchorPoint, &value),
            "PasteZeltoCameraCommand: the host did not set the anchor point");
}

HostErr PasteZeltoCameraCommand::execute()
{
    HostCompH comp = nullptr;
    const HostErr result = suites.compSuite14()->getMostRecentlyUsedComp(&comp);
    if (result != HOST_ERR_NONE) {
        // The host's code is the result; the line tells the user what it was about.
        std::cerr << "PasteZeltoCameraCommand: the host gave no most recently used composition (error " << result
                  << ")" << std::endl;
        return result;
    }
    if (!comp)
        return result;

    // Made before the text is read, so it stays whatever the text holds.
    HostLayerH camera = nullptr;
    try {
        createCamera(comp, &camera);
    } catch (const PluginUtil::ParserException& error) {
        return reportParseError(error);
    }

    QString text = clipboardText();
    // One stream for every reader: each goes on where the one before it stopped.
    QTextStream stream(&text, QIODevice::ReadWrite);
    try {
        const HeaderParser header(stream);

        // A film size that is no number never reaches the camera; the zoom made from it
        // is no number either and ends the paste below.
        const double filmSize = header.filmSize;
        if (std::isfinite(filmSize))
            require(suites.cameraSuite2()->setCameraFilmSize(camera, HOST_FILM_SIZE_UNITS_HORIZONTAL, &filmSize),
                    "PasteZeltoCameraCommand: the host did not set the film size");

        CameraMotionDataReceiver cameraReceiver(camera, suites, pluginId);
        AEKeyframeHeaderReceiver cameraHeaderReceiver(&cameraReceiver);
        // The camera's section always demands text after it, whatever the number of nulls.
        PluginUtil::AEEffectParser cameraParser(stream, boost::ref(cameraHeaderReceiver), boost::ref(cameraReceiver),
                                                BooleanValueAsserter(false));
        cameraParser.parse();

        // Single precision, quotient first: a product-first or double-precision zoom differs in the last bits.
        const float widthPerFilm = static_cast<float>(cameraHeaderReceiver.header.sourceWidth) / header.filmSize;
        const float zoom = widthPerFilm * header.focalLength;
        if (!std::isfinite(zoom))
            throw PluginUtil::ParserException("PasteZeltoCameraCommand: the zoom is not a finite number");

        const HostStreamSuite8* streamSuite = suites.streamSuite8();
        HostStreamH focusDistance = nullptr;
        if (streamSuite->getNewLayerStream(pluginId, camera, HOST_STREAM_FOCUS_DISTANCE, &focusDistance)
                != HOST_ERR_NONE
            || !focusDistance)
            throw PluginUtil::ParserException("PasteZeltoCameraCommand: the host gave no focus-distance stream");
        HostStreamH zoomStream = nullptr;
        if (streamSuite->getNewLayerStream(pluginId, camera, HOST_STREAM_ZOOM, &zoomStream) != HOST_ERR_NONE
            || !zoomStream)
            throw PluginUtil::ParserException("PasteZeltoCameraCommand: the host gave no zoom stream");
        HostStreamValue focusDistanceValue = {focusDistance, {zoom, 0.0, 0.0}};
        require(streamSuite->setStreamValue(pluginId, focusDistance, &focusDistanceValue),
                "PasteZeltoCameraCommand: the host did not set the focus distance");
        HostStreamValue zoomValue = {zoomStream, {zoom, 0.0, 0.0}};
        require(streamSuite->setStreamValue(pluginId, zoomStream, &zoomValue),
                "PasteZeltoCameraCommand: the host did not set the zoom");

        for (int32_t i = 0; i < header.numberOfNulls; ++i) {
            const QString name = header.nullName(i);
            // Made just before its section is read: a failed section stops further nulls.
            HostLayerH nullLayer = nullptr;
            createNull(comp, &nullLayer, name);

            MotionDataReceiver receiver(nullLayer, suites, pluginId);
            AEKeyframeHeaderReceiver headerReceiver(&receiver);
            PluginUtil::AEEffectParser parser(stream, boost::ref(headerReceiver), boost::ref(receiver),
                                              BooleanValueAsserter(i + 1 == header.numberOfNulls));
            parser.parse();
        }
    } catch (const PluginUtil::ParserException& error) {
        return reportParseError(error);
    }
    return result;
}

} // namespace Importer
