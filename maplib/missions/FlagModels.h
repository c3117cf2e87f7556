// The flag models a squad controller can show above its squad, by the short
// names the missions' flag lists use: t00 to t13 for "GroupSign\tflag_NN.mdl"
// and gs for the plain "GroupSign\groupsign.mdl". A mission's list
// (maplib/missions/<mapNN>/Squads.cpp) names one per squad 0 to 39, then
// as many entries as the mission's program table lists past them (no squad
// shows those), then the empty end mark.
#pragma once

namespace maplib::missions::flag {

inline constexpr const char* t00 = "GroupSign\\tflag_00.mdl";
inline constexpr const char* t01 = "GroupSign\\tflag_01.mdl";
inline constexpr const char* t02 = "GroupSign\\tflag_02.mdl";
inline constexpr const char* t03 = "GroupSign\\tflag_03.mdl";
inline constexpr const char* t04 = "GroupSign\\tflag_04.mdl";
inline constexpr const char* t05 = "GroupSign\\tflag_05.mdl";
inline constexpr const char* t06 = "GroupSign\\tflag_06.mdl";
inline constexpr const char* t07 = "GroupSign\\tflag_07.mdl";
inline constexpr const char* t08 = "GroupSign\\tflag_08.mdl";
inline constexpr const char* t09 = "GroupSign\\tflag_09.mdl";
inline constexpr const char* t10 = "GroupSign\\tflag_10.mdl";
inline constexpr const char* t11 = "GroupSign\\tflag_11.mdl";
inline constexpr const char* t12 = "GroupSign\\tflag_12.mdl";
inline constexpr const char* t13 = "GroupSign\\tflag_13.mdl";
inline constexpr const char* gs = "GroupSign\\groupsign.mdl";
inline constexpr const char* end = "";

}  // namespace maplib::missions::flag
