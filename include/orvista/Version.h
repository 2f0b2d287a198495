/// @file
/// The library's version. The build checks that these numbers match the version
/// given to CMake's project(), so the header, the CMake package and orvista.pc
/// always agree.
#pragma once

/// Major version: changes when a change breaks programs built against an earlier one.
#define ORVISTA_VERSION_MAJOR 1
/// Minor version: new features that keep earlier programs working.
#define ORVISTA_VERSION_MINOR 1
/// Patch version: fixes only.
#define ORVISTA_VERSION_PATCH 0
/// The version as text, "MAJOR.MINOR.PATCH".
#define ORVISTA_VERSION_STRING "1.1.0"
/// The version as one number, MAJOR * 10000 + MINOR * 100 + PATCH, for comparisons
/// in the preprocessor.
#define ORVISTA_VERSION                                                                            \
  (ORVISTA_VERSION_MAJOR * 10000 + ORVISTA_VERSION_MINOR * 100 + ORVISTA_VERSION_PATCH)

namespace orvista {

/// The version of the library a program is built against, "MAJOR.MINOR.PATCH".
inline constexpr const char* LibraryVersion = ORVISTA_VERSION_STRING;

} // namespace orvista
