// The picture store: PNGs from the resource folder, decoded once and kept by
// path. The "@2x"/"@4x" variant is chosen by the screen's content scale, falling
// back to the next smaller one that exists. Works without a window: pictures
// are plain surfaces; each renderer makes its own textures from them, and once
// a picture is a texture its pixels are let go (dropPixels): the store keeps
// only its size, and decodes it again should another renderer ask.
//
// Asking for a picture reads its file, checks it whole and takes its size from
// the header at once (so scenes lay out as before); the pixels come later. A
// window decodes them in the background, on worker threads; the renderer draws
// a picture from the frame they are ready, a few megabytes of new textures a
// frame. The workers make only pixels of our own (pixels.h), never an SDL
// object: a picture's surface is made where its result is taken in, on the
// frame thread, as every SDL call is. Without the workers (headless runs) a picture is decoded where its
// pixels are first needed, by get() or ready(), so what a run does stays the
// same from run to run, and a run that takes no shot decodes nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/graphics/pixels.h"

struct SDL_Surface;

namespace eng {

struct Picture {
  Picture() = default;
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  Pixels pixels;                   // empty for the stand-in of a missing picture, or once a texture
  SDL_Surface* surface = nullptr;  // the renderer's view of `pixels`, made on the frame thread
  std::string file;                // the resource path actually read ("img/a@2x.png")
  int factor = 1;                  // pixels per point of that file
  float width = 0, height = 0;     // natural size in points
  size_t bytes() const { return pixels.bytes(); }
};
using PictureRef = std::shared_ptr<const Picture>;

// A resource path with its variant suffix: variantPath("img/a.png", 2) == "img/a@2x.png".
std::string variantPath(const std::string& path, int factor);

// Whether the PNG carries the art build's mark: a "blEd" chunk before its image data.
bool pngEdgesBled(const uint8_t* bytes, size_t size);

class Images {
 public:
  Images();
  ~Images();
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;

  // The picture for a resource path at the screen's content scale, its pixels
  // decoded (waiting for a worker that has it in hand). Never null: a missing or
  // broken file gives one `warn` per path and an empty picture.
  PictureRef get(const std::string& path);
  // Makes sure the picture is read and checked, without decoding it here; a
  // missing or damaged file warns here (pixels that will not decode, when decoded).
  void request(const std::string& path);
  // The size `newImage` gives a picture when asked for none: pixels / variant factor.
  // Never waits for the pixels.
  Point naturalSize(const std::string& path);
  // Whether a renderer drawing frame `frame` may take the pixels now: decoded, and
  // within the frame's share of new textures (the first of a frame always is).
  // Always true without workers: the picture is decoded for it there and then.
  bool ready(const std::string& path, uint64_t frame);
  // The picture is a texture now: its pixels go once no one else holds them,
  // and asking for it again (a new scene showing it too) decodes nothing.
  void dropPixels(const std::string& path);
  // A renderer has let go of the texture it made of the picture.
  void textureGone(const std::string& path);

  // Scenes: pictures asked for from markScene() on belong to the scene being
  // built; sceneGone() lets go of the pixels, decoded or on their way, of every
  // picture not asked for since (pictures of the scene that went, and only of it).
  void markScene();
  void sceneGone();
  // Counts sceneGone() calls, so that a renderer can tell when to look.
  uint64_t scenesGone() const { return scenesGone_; }
  // Whether the picture was last asked for by a scene that has gone since.
  bool ofGoneScene(const std::string& path) const;

  // Decoded pictures beyond this many bytes are dropped, least recently used first
  // (a renderer still drawing one keeps it alive through its PictureRef).
  void setBudget(size_t bytes);
  size_t bytesHeld() const { return bytes_; }
  // Files checked and set to be decoded so far: a picture decoded twice shows here.
  uint64_t decoded() const { return decoded_; }
  void clear();

  // Worker threads decode from now on (true), or every picture decodes where its
  // pixels are first needed (false, the default; turning it off waits for the work in hand).
  void setBackgroundDecoding(bool on);
  bool backgroundDecoding() const { return !workers_.empty(); }
  // New textures a frame may take, in bytes of pixels.
  static constexpr size_t kUploadPerFrame = size_t{6} << 20;
  // Pixels the workers decode ahead of the renderer, before they wait for it to
  // take some; a picture a renderer is waiting for is decoded regardless.
  static constexpr size_t kDecodeAhead = size_t{12} << 20;
  // Decoded pixels that no renderer has taken yet.
  size_t bytesAhead();

 private:
  // One picture's pixels being decoded by a worker.
  struct Job {
    std::vector<uint8_t> bytes;
    size_t pixelBytes = 0;        // what the decoded pixels take, from the header
    bool bled = false;            // the art build has bled its edges
    Pixels pixels;                // the result, until collected
    std::string error;
    // Under mutex_: a thread decodes it, has, its pixels count in ahead_, a
    // renderer waits for it, the store has let go of it.
    bool taken = false, done = false, ahead = false, wanted = false, dropped = false;
  };
  struct Entry {
    PictureRef picture;
    int factor = 0;  // the content-scale factor it was chosen for
    uint64_t lastUse = 0;
    bool dropped = false;  // only the size is kept; get() decodes it again
    int textures = 0;      // renderers holding a texture of it
    bool ofGoneScene = false;
    std::shared_ptr<Job> job;  // while a worker decodes it
  };
  // `pixels`: the caller needs the pixels, so a picture reduced to its size is decoded again.
  Entry& entry(const std::string& path, bool pixels);
  void dropJob(Entry& e);
  // Under mutex_: the job's pixels no longer count as decoded ahead.
  void leaveAhead(Job& job);
  void keepSizeOnly(Entry& e);
  PictureRef startDecoding(const std::string& path, int factor, std::shared_ptr<Job>& job);
  void collect(Entry& e, bool wait);
  void trim(const std::string& keep);
  void work();

  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> warned_;
  std::unordered_set<std::string> absentVariants_;  // "@2x"/"@4x" files that are not there
  size_t bytes_ = 0, budget_;
  uint64_t clock_ = 0, decoded_ = 0, sceneMark_ = 0, scenesGone_ = 0;
  uint64_t uploadFrame_ = 0;
  size_t uploadBytes_ = 0;

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Job>> queue_;
  size_t ahead_ = 0;  // under mutex_
  bool stopping_ = false;
};

// The live engine's picture store (engine.h).
Images& images();

}  // namespace eng
