# The fuzzers' bodies as one static library, shared by the fuzzers (fuzz/) and by the
# regression tests that replay what they found (tests/fuzzregress/).
include_guard(GLOBAL)

add_library(fuzzbodies STATIC)
target_sources(fuzzbodies PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FuzzBodies.h
  ${CMAKE_CURRENT_LIST_DIR}/FuzzText.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyframeParserBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeaderParserBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextConversionsBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasteHarness.h
  ${CMAKE_CURRENT_LIST_DIR}/PasteHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasteBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasteFaultsBody.cpp
  # The plug-in's entry points, linked in rather than loaded: the fuzzers see their
  # coverage, and the registry lives as long as the process.
  ${PROJECT_SOURCE_DIR}/plugins/zelto3dImporter/EntryPoints.cpp)
target_link_libraries(fuzzbodies
  PUBLIC importer clipboard pluginutil hostsim_core winclipboard zelto_includes Qt6::Core Boost::headers
  PRIVATE zelto_warnings)
