#pragma once

// The movie volume test that the volume options window asks for: its click only marks the test
// as pending, and the waits that may run while the window is open run it, once per pass.
void RequestMovieVolumeTest();
bool IsMovieVolumeTestPending();
// Runs a pending test: the script "movie_volume_test" of "ev" with the music silenced while it
// runs. False only when that run reported quit; true otherwise, also when nothing was pending.
bool RunMovieVolumeTest();
// Drops a pending test (the volume options do when they open).
void CancelMovieVolumeTest();
