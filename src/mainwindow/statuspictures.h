// The pictures the main window shows in its status panes, by the numbers the
// ribbon definition "Layout.dll" gives them. The program asks the definition
// for no other picture by number (the ribbon's controls name their own), so
// the installed file can be checked against this list.
#pragma once

namespace StatusPictures {

inline constexpr int kHints = 1073;
inline constexpr int kLocalDatabase = 1074;
inline constexpr int kSharedDatabase = 1075;
inline constexpr int kRouteCountdown = 1083;
inline constexpr int kNoRoute = 1084;
inline constexpr int kRouteFound = 1085;

inline constexpr int kAll[] = {kHints,          kLocalDatabase, kSharedDatabase,
                               kRouteCountdown, kNoRoute,       kRouteFound};

} // namespace StatusPictures
