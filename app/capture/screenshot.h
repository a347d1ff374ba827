#pragma once

// Saving the frame on the screen as a bitmap file: S for a numbered screenshot,
// W for the wallpaper. The keys only ask; the frame loop serves the request
// after the overlays are drawn and before the buffers are swapped, so the file
// holds exactly the frame the user sees. Main thread only.
//
// The files go to the AppDir folder when that setting is not empty and files
// can be created there, otherwise to the user's own folders (created when
// missing): screenshots to "Skyloom" in the pictures folder, the wallpaper
// where platform::WallpaperPictureFolder puts it.

void RequestScreenshot();
void RequestWallpaper();

// Called every frame. When a screenshot was asked for, writes the frame to
// "screenshot_NNN.bmp" (three digits at least) under the first number, counting
// upward through the run, whose name is not taken, and beeps. Answers whether a
// file was written. A failure is told on stderr, without the beep; either way
// the request is served and forgotten.
bool SaveScreenshot();

// Called every frame right after SaveScreenshot. When the wallpaper was asked
// for, writes the frame to "wallpaper.bmp", replacing the previous one, beeps
// and makes the file the desktop wallpaper. Answers whether both happened. When
// the file could not be written there is no beep and the wallpaper stays as it
// was; failures are told on stderr and the request is forgotten.
bool SaveWallpaper();
