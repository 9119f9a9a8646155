// Start-up of the run store: the engine's hooks that it serves.
#pragma once

namespace sf {

// Sets the engine's result-case access (SFGRES) and result store (SFDSPG
// and SFDSLT "PUT"). Called once at start-up.
void InstallRunStore();

// Whether a result store of the engine failed since the last call (the
// engine goes on after a failed store; the drivers end the run on it).
bool TakeStoreFailure();

// No store failure pending.
void ResetRunStoreForTests();

}  // namespace sf
