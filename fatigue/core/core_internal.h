// Helpers of the routines of the fatigue application core (record access,
// texts of fixed length and messages in records.h).
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/records.h"

namespace sf {

// Room of the member list of a joint (JNT.MEM).
inline constexpr int kMembersPerJoint = 80;

// The state kept by each module of the core, cleared for tests.
void ResetLookupsForTests();
void ResetModelExtentsForTests();
// The state of each module kept; calling the result puts it back.
std::function<bool()> SnapshotLookupsForTests();
std::function<bool()> SnapshotModelExtentsForTests();
std::function<bool()> SnapshotParametersForTests();
std::function<bool()> SnapshotRunParametersForTests();
std::function<bool()> SnapshotTransferForTests();
std::function<bool()> SnapshotWaveEnvironmentForTests();

}  // namespace sf
