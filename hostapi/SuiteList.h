/* Every suite name and version the plug-in's suite cache knows, in slot order.
 * This is the one list: the cache's slots and accessors and the simulated host's
 * acquire and release are all generated from it.
 *
 * X(accessor, name, version, table type)
 * The twelve suites the plug-in calls have a table type of their own; the others
 * are never called and share HostUnusedSuite. */
#ifndef HOSTAPI_SUITELIST_H
#define HOSTAPI_SUITELIST_H

/* Each entry's place in this list sets its slot position, so the list is in slot order rather than
   sorted by name or version: Item Suite 13 comes before 10, and Layer Suite 11 comes long after 8
   and 10. Moving, inserting or deleting an entry moves every later slot. One suite name at several
   versions takes a separate entry per version. A macro passed as X must take all four arguments,
   even if it ignores some. Every line but the last ends with a backslash. */
#define HOST_SUITE_LIST(X) \
    X(keyframeSuite4,                   "AEGP Keyframe Suite",                         4,  HostUnusedSuite) \
    X(streamSuite8,                     "AEGP Stream Suite",                           8,  HostStreamSuite8) \
    X(streamSuite9,                     "AEGP Stream Suite",                           9,  HostUnusedSuite) \
    X(markerSuite1,                     "AEGP Marker Suite",                           1,  HostUnusedSuite) \
    X(markerSuite2,                     "AEGP Marker Suite",                           2,  HostUnusedSuite) \
    X(compSuite9,                       "AEGP Comp Suite",                             9,  HostUnusedSuite) \
    X(compSuite11,                      "AEGP Comp Suite",                             11, HostUnusedSuite) \
    X(compSuite14,                      "AEGP Comp Suite",                             14, HostCompSuite14) \
    X(compSuite15,                      "AEGP Comp Suite",                             15, HostCompSuite15) \
    X(compSuite18,                      "AEGP Comp Suite",                             18, HostUnusedSuite) \
    X(layerSuite8,                      "AEGP Layer Suite",                            8,  HostUnusedSuite) \
    X(layerSuite10,                     "AEGP Layer Suite",                            10, HostUnusedSuite) \
    X(streamSuite7,                     "AEGP Stream Suite",                           7,  HostUnusedSuite) \
    X(dynamicStreamSuite2,              "AEGP Dynamic Stream Suite",                   2,  HostUnusedSuite) \
    X(dynamicStreamSuite3,              "AEGP Dynamic Stream Suite",                   3,  HostUnusedSuite) \
    X(dynamicStreamSuite5,              "AEGP Dynamic Stream Suite",                   5,  HostUnusedSuite) \
    X(keyframeSuite3,                   "AEGP Keyframe Suite",                         3,  HostKeyframeSuite3) \
    X(canvasSuite10,                    "AEGP Canvas Suite",                           10, HostUnusedSuite) \
    X(canvasSuite11,                    "AEGP Canvas Suite",                           11, HostUnusedSuite) \
    X(cameraSuite2,                     "AEGP Camera Suite",                           2,  HostCameraSuite2) \
    X(registerSuite6,                   "AEGP Register Suite",                         6,  HostRegisterSuite6) \
    X(memorySuite1,                     "AEGP Memory Suite",                           1,  HostMemorySuite1) \
    X(itemSuite13,                      "AEGP Item Suite",                             13, HostUnusedSuite) \
    X(itemSuite11,                      "AEGP Item Suite",                             11, HostUnusedSuite) \
    X(itemSuite10,                      "AEGP Item Suite",                             10, HostItemSuite10) \
    X(itemSuite7,                       "AEGP Item Suite",                             7,  HostUnusedSuite) \
    X(itemSuite3,                       "AEGP Item Suite",                             3,  HostUnusedSuite) \
    X(lightSuite1,                      "AEGP Light Suite",                            1,  HostUnusedSuite) \
    X(lightSuite2,                      "AEGP Light Suite",                            2,  HostUnusedSuite) \
    X(effectSuite1,                     "AEGP Effect Suite",                           1,  HostUnusedSuite) \
    X(effectSuite2,                     "AEGP Effect Suite",                           2,  HostUnusedSuite) \
    X(effectSuite3,                     "AEGP Effect Suite",                           3,  HostUnusedSuite) \
    X(layerMaskSuite5,                  "AEGP Layer Mask Suite",                       5,  HostUnusedSuite) \
    X(maskOutlineSuite3,                "AEGP Mask Outline Suite",                     3,  HostUnusedSuite) \
    X(commandSuite1,                    "AEGP Command Suite",                          1,  HostCommandSuite1) \
    X(utilitySuite7,                    "AEGP Utility Suite",                          7,  HostUtilitySuite7) \
    X(renderSuite1,                     "AEGP Render Suite",                           1,  HostUnusedSuite) \
    X(renderSuite2,                     "AEGP Render Suite",                           2,  HostUnusedSuite) \
    X(ansiSuite1,                       "PF ANSI Suite",                               1,  HostAnsiSuite1) \
    X(handleSuite2,                     "PF Handle Suite",                             2,  HostUnusedSuite) \
    X(fillMatteSuite2,                  "PF Fill Matte Suite",                         2,  HostUnusedSuite) \
    X(worldTransformSuite1,             "PF World Transform Suite",                    1,  HostUnusedSuite) \
    X(queryXformSuite4,                 "AEGP QueryXform Suite",                       4,  HostUnusedSuite) \
    X(compositeSuite4,                  "AEGP Composite Suite",                        4,  HostUnusedSuite) \
    X(worldSuite1,                      "PF World Suite",                              1,  HostUnusedSuite) \
    X(pfInterfaceSuite1,                "AEGP PF Interface Suite",                     1,  HostUnusedSuite) \
    X(pathQuerySuite1,                  "PF Path Query Suite",                         1,  HostUnusedSuite) \
    X(pathDataSuite1,                   "PF Path Data Suite",                          1,  HostUnusedSuite) \
    X(aeAppSuite6,                      "PF AE App Suite",                             6,  HostUnusedSuite) \
    X(aeAdvAppSuite2,                   "PF AE Adv App Suite",                         2,  HostUnusedSuite) \
    X(ioInSuite5,                       "AEGP IO In Suite",                            5,  HostUnusedSuite) \
    X(ioOutSuite7,                      "AEGP IO Out Suite",                           7,  HostUnusedSuite) \
    X(persistentDataSuite3,             "AEGP Persistent Data Suite",                  3,  HostUnusedSuite) \
    X(renderQueueSuite1,                "AEGP Render Queue Suite",                     1,  HostUnusedSuite) \
    X(renderQueueItemSuite3,            "AEGP Render Queue Item Suite",                3,  HostUnusedSuite) \
    X(outputModuleSuite4,               "AEGP Output Module Suite",                    4,  HostUnusedSuite) \
    X(fileImportManagerSuite3,          "AEGP File Import Manager Suite",              3,  HostUnusedSuite) \
    X(sampling8Suite1,                  "PF Sampling8 Suite",                          1,  HostUnusedSuite) \
    X(sampling16Suite1,                 "PF Sampling16 Suite",                         1,  HostUnusedSuite) \
    X(iterate8Suite1,                   "PF Iterate8 Suite",                           1,  HostUnusedSuite) \
    X(iterate16Suite1,                  "PF iterate16 Suite",                          1,  HostUnusedSuite) \
    X(iterateFloatSuite1,               "PF iterateFloat Suite",                       1,  HostUnusedSuite) \
    X(collectionSuite2,                 "AEGP Collection Suite",                       2,  HostUnusedSuite) \
    X(textDocumentSuite1,               "AEGP Text Document Suite",                    1,  HostUnusedSuite) \
    X(soundDataSuite1,                  "AEGP Sound Data Suite",                       1,  HostUnusedSuite) \
    X(textLayerSuite1,                  "AEGP Text Layer Suite",                       1,  HostUnusedSuite) \
    X(artisanUtilSuite1,                "AEGP Artisan Util Suite",                     1,  HostUnusedSuite) \
    X(worldSuite2,                      "AEGP World Suite",                            2,  HostUnusedSuite) \
    X(worldSuite3,                      "AEGP World Suite",                            3,  HostUnusedSuite) \
    X(renderOptionsSuite1,              "AEGP Render Options Suite",                   1,  HostUnusedSuite) \
    X(trackerSuite1,                    "AEGP Tracker Suite",                          1,  HostUnusedSuite) \
    X(trackerUtilitySuite1,             "AEGP Tracker Utility Suite",                  1,  HostUnusedSuite) \
    X(aePluginHelperSuite2,             "AE Plugin Helper Suite2",                     2,  HostUnusedSuite) \
    X(layerSuite11,                     "AEGP Layer Suite",                            11, HostLayerSuite11) \
    X(layerSuite12,                     "AEGP Layer Suite",                            12, HostUnusedSuite) \
    X(layerSuite13,                     "AEGP Layer Suite",                            13, HostUnusedSuite) \
    X(layerSuite5,                      "AEGP Layer Suite",                            5,  HostUnusedSuite) \
    X(layerMaskSuite2,                  "AEGP Layer Mask Suite",                       2,  HostUnusedSuite) \
    X(streamSuite4,                     "AEGP Stream Suite",                           4,  HostUnusedSuite) \
    X(compSuite4,                       "AEGP Comp Suite",                             4,  HostUnusedSuite) \
    X(collectionSuite1,                 "AEGP Collection Suite",                       1,  HostUnusedSuite) \
    X(keyframeSuite1,                   "AEGP Keyframe Suite",                         1,  HostUnusedSuite) \
    X(maskOutlineSuite2,                "AEGP Mask Outline Suite",                     2,  HostUnusedSuite) \
    X(aeAdvAppSuite1,                   "PF AE Adv App Suite",                         1,  HostUnusedSuite) \
    X(utilitySuite3,                    "AEGP Utility Suite",                          3,  HostUnusedSuite) \
    X(renderOptionsSuite2,              "AEGP Render Options Suite",                   2,  HostUnusedSuite) \
    X(projSuite8,                       "AEGP Proj Suite",                             8,  HostUnusedSuite) \
    X(projSuite9,                       "AEGP Proj Suite",                             9,  HostUnusedSuite) \
    X(footageSuite11,                   "AEGP Footage Suite",                          11, HostUnusedSuite) \
    X(renderQueueItemSuite4,            "AEGP Render Queue Item Suite",                4,  HostUnusedSuite) \
    X(utilitySuite10,                   "AEGP Utility Suite",                          10, HostUnusedSuite) \
    X(colorSettingsSuite3,              "PF Color Settings Suite",                     3,  HostUnusedSuite) \
    X(colorSettingsSuite1,              "PF Color Settings Suite",                     1,  HostUnusedSuite) \
    X(aeAdvItemSuite1,                  "PF AE Adv Item Suite",                        1,  HostUnusedSuite) \
    X(colorParamSuite1,                 "PF ColorParamSuite",                          1,  HostUnusedSuite) \
    X(samplingFloatSuite1,              "PF SamplingFloat Suite",                      1,  HostUnusedSuite) \
    X(utilitySuite11,                   "AEGP Utility Suite",                          11, HostUnusedSuite) \
    X(effectCustomUiSuite1,             "PF Effect Custom UI Suite",                   1,  HostUnusedSuite) \
    X(effectCustomUiOverlayThemeSuite1, "PF Effect Custom UI Overlay Theme Suite",     1,  HostUnusedSuite) \
    X(drawbotDrawSuite1,                "DRAWBOT Draw Suite",                          1,  HostUnusedSuite) \
    X(drawbotSupplierSuite1,            "DRAWBOT Supplier Suite",                      1,  HostUnusedSuite) \
    X(drawbotSurfaceSuite1,             "DRAWBOT Surface Suite",                       1,  HostUnusedSuite) \
    X(drawbotPathSuite1,                "DRAWBOT Path Suite",                          1,  HostUnusedSuite)

#endif
