#ifndef IMPORTER_PASTEZELTOCAMERACOMMAND_H
#define IMPORTER_PASTEZELTOCAMERACOMMAND_H

#include "hostapi/HostTypes.h"
#include "pluginutil/AECommand.h"
#include "pluginutil/HostSuites.h"

#include <QString>

namespace Importer {

// "Paste zelto camera": builds a camera layer and one null layer per tracked point,
// with their keyframes, from the camera-track text on the clipboard.
//
// Holds its suite cache for its whole life; the cache releases what it acquired
// when the command goes. A refused suite leaves isEnabled and execute as
// std::runtime_error "Missing suite error.", for the registry's hooks to stop.
class PasteZeltoCameraCommand : public PluginUtil::AECommand {
public:
    // Throws std::runtime_error "Missing suite error." for a null basic suite.
    explicit PasteZeltoCameraCommand(const HostBasicSuite* basicSuite);
    ~PasteZeltoCameraCommand() override;

    // Returns the most recently used composition query's result; 1 after malformed
    // text, reported on std::cerr as "Parse error: <message>". Layers and keyframes
    // made before an error stay in the composition.
    HostErr execute() override;
    // True for camera-track text on the clipboard over an active composition. No
    // host call unless the text passes.
    bool isEnabled() override;

private:
    QString clipboardText();
    void createCamera(HostCompH comp, HostLayerH* layer);
    void createNull(HostCompH comp, HostLayerH* layer, const QString& name);

    PluginUtil::HostSuites suites;

public:
    // Set by the entry point right after construction, before registration.
    HostPluginId pluginId = 0;
};

} // namespace Importer

#endif
