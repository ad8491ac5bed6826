#pragma once

// The movie played at the chosen volumes that the volume options window asks for, so the player
// hears the setting: its click only marks the preview as pending, and the waits that may run
// while the window is open play it, once per pass.
void RequestMovieVolumePreview();
bool IsMovieVolumePreviewPending();
// Plays a pending preview: the script "movie_volume_test" of "ev" with the music silenced while it
// runs. False only when that run reported quit; true otherwise, also when nothing was pending.
bool RunMovieVolumePreview();
// Drops a pending preview (the volume options do when they open).
void CancelMovieVolumePreview();
