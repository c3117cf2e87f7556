// Video playback: the intro videos at start-up and the outro, full screen
// with their sound. PlayVideo opens the file, plays its sound through the
// video sound streamer, draws the frame that belongs to the sound's position
// onto the render component's active surface and flips, and runs its own
// message loop with VideoWindowProc in place of the main window's procedure
// until the video ends or the player presses Escape or Space. Without a
// usable sound device a PerfClock times the frames instead.
//
// One video at a time; its state is process-wide and stays open until the
// next VideoOpen or VideoExit. A file that cannot be opened or decoded is
// logged and skipped; a damaged stream ends the video. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/components/CoreLinkTable.h"
#include "core/services/Clock.h"
#include "core/video/VideoSound.h"
#include "platform/window.h"

// A file's streams are looked at up to this index (exclusive).
inline constexpr int kMaxVideoStreams = 50;

// Set by Escape during a video; the shell reads it to skip the remaining
// start-up videos and sets it itself once they have played.
extern bool VideoSkipAll;
// While set, no key ends a video (the shell sets it around the outro).
extern bool VideoIgnoreKeys;

class VideoFrames;  // the video stream with its decoder and drawing buffer (Video.cpp)
struct VideoFramesDeleter {
  void operator()(VideoFrames* frames) const;
};

struct VideoState {
  std::string file;                                         // the open file's path; empty when none is open
  std::unique_ptr<VideoFrames, VideoFramesDeleter> frames;  // the video stream; null when none decodes
  std::unique_ptr<WaveSource> sound;                        // the sound stream; null when it has none
  bool playing = false;
  int32_t currentTime = -1;  // milliseconds; -1: no time
  bool clockMode = false;    // the sound could not start: the clock times the frames
  PerfClock clock;
  Rect32 destination{0, 0, 0, 0};  // taken at the first frame presented, kept afterwards
  bool destinationSet = false;
};

VideoState& TheVideo();

// The shell's start-up and shutdown of the video player.
void VideoInit();
void VideoExit();

void PlayVideo(const char* path);
bool VideoOpen(const char* path);
void VideoClose();
void VideoStart(platform::WindowHandle window, int32_t startMs);
void VideoStop();
int32_t VideoTime();
void VideoTick();
bool VideoIsPlaying();
// Draws the frame after the one of the current time, stretched over rect.
void VideoDrawFrame(HDC dc, const Rect32& rect);
// Draws onto the render component's active surface and flips.
void VideoPresentFrame();
// The main window's procedure while a video plays.
intptr_t VideoWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
