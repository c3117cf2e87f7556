// The loading of interface pictures: PreloadGraphics registers every ".bmp"
// picture of an archive folder in the BitmapCache under its lower-case
// archive path, resampled from the 800 by 600 design to the screen size, and
// shows the loading screen (a ProgressIndicator) while it works.
//
// Resampling is slow, so each folder's resampled pictures are kept in a
// MappedStore, Rsm/<folder with '/' and '\' as '_'>.bpk (Rsm/Bitmaps.bpk for
// "Bitmaps/"), valid for one screen size: the key 0x15 holds the size as two
// floats, every other key is a picture's path with a 12-byte head (width,
// height, bits per pixel) and its pixel rows as the Image holds them. A
// store of the current size loads from the store ("splash.bmp" shown), any
// other is rebuilt ("wait.bmp"); the size key is written last, so a rebuild
// cut short is rebuilt at the next start. A store that cannot be opened is
// deleted and made anew; without one the pictures are resampled every time.
// Pictures with a colour table (1, 4 and 8 bits) are registered at their own
// size and never stored: the store keeps no colour table. A picture that
// cannot be read is skipped. Main thread only; the store of the folder
// loaded last stays open until the next folder or the program's exit.
#pragma once

#include <string>
#include <vector>

#include "Common/DataMgr/MappedStore.h"
#include "Common/DataMgr/ResourcePaks.h"

class Image;
class ProgressIndicator;

inline constexpr uint8_t kScreenSizeKey = 0x15;
inline constexpr uint32_t kCachedImageHeadSize = 12;
inline constexpr const char* kCacheFolder = "Rsm";
inline constexpr const char* kCachedLoadingPicture = "splash.bmp";
inline constexpr const char* kRebuildLoadingPicture = "wait.bmp";
inline constexpr const char* kProgressBarPicture = "progress.bmp";
inline constexpr const char* kLoadingGraphicsText = "Загрузка графики...";

extern MappedStore GraphicsCache;
extern bool GraphicsCacheOpen;
extern ProgressIndicator* LoadingIndicator;

// The store's data name of a folder ("Bitmaps/" gives "Rsm/Bitmaps.bpk").
std::string CacheFileName(const char* folder);

void PreloadGraphics(const char* folder);
bool LoadFromCache(const char* folder, const std::vector<ResourceEntry>& list);
void RebuildCache(const char* folder, const std::vector<ResourceEntry>& list);
void OpenCacheStore(const char* folder);
void PutScreenSizeKey();
void PutCachedImage(const std::string& path, const Image& image);
bool GetCachedImage(const std::string& path, Image& image);
void ShowLoadingScreen(const char* picture);
// Also drops the keys typed while the loading screen showed.
void HideLoadingScreen();

// The text and progress value of step i of n ("...07%", 0 to 10000).
std::string LoadingStepText(size_t i, size_t n);
int32_t LoadingStepProgress(size_t i, size_t n);

// The one-dimensional resampler: count values to outCount values (area
// averaging with a blend toward the next sample); stride is the distance
// between two values in both buffers' units.
void ResampleLine(const uint8_t* in, size_t count, size_t inStride, uint8_t* out, size_t outCount, size_t outStride);
// A 24-bit image becomes a resampled copy of width by height; false and
// unchanged for another bit depth or a size below 1.
bool ResampleImage(Image& image, int32_t width, int32_t height);
