#include "engine/graphics/images.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/graphics/letterbox.h"
#include "engine/graphics/png_decode.h"
#include "engine/services/resources.h"
#include "engine/base/trace.h"

namespace eng {

namespace {

// Decoded pixels wait here only until they become textures (or, headless, for
// shots): a few screens' worth is plenty.
constexpr size_t kDefaultBudget = size_t{24} << 20;
// Workers decoding in the background: enough for a scene's pictures to arrive
// within a few frames, few enough to leave the frame thread its core.
constexpr unsigned kWorkers = 2;

// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more shifted by
// 24 would run into the sign bit.
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The picture's pixels, with its edges bled unless the art build has done it. Runs
// on the workers: no SDL here.
Pixels decode(const uint8_t* bytes, size_t size, bool bled, std::string& error) {
  Pixels p = decodePng(bytes, size, error);
  if (!p.empty() && !bled) bleedEdges(p);
  return p;
}

}  // namespace

// Walks the chunks without checking their CRCs. The position never passes the size, so the
// unsigned subtraction in the loop condition cannot wrap.
bool pngEdgesBled(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
  for (size_t pos = 8; size - pos >= 12;) {
    const uint32_t length = be32(bytes + pos);
    const uint8_t* type = bytes + pos + 4;
    if (std::memcmp(type, "blEd", 4) == 0) return true;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return false;
    if (length > size - pos - 12) return false;
    pos += 12 + static_cast<size_t>(length);
  }
  return false;
}

Picture::~Picture() {
  if (surface) SDL_FreeSurface(surface);
}

std::string variantPath(const std::string& path, int factor) {
  if (factor <= 1) return path;
  std::string suffix = "@" + std::to_string(factor) + "x";
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, not an extension: "img.v2/a" with factor 2
  // becomes "img.v2/a@2x".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

Images::Images() : budget_(kDefaultBudget) {}

// The workers use this object's mutex and queue, so they must be joined before any member is
// destroyed.
Images::~Images() { setBackgroundDecoding(false); }

// Finds or rebuilds the entry and marks it as used. It is rebuilt when new, when the screen's
// factor has changed, or when only its size is kept and either the pixels are needed or no
// renderer holds a texture. The reference stays valid through trim(), which spares this path, but
// not through a later rebuild or clear().
Images::Entry& Images::entry(const std::string& path, bool pixels) {
  int factor = screen().imageFactor();
  auto it = entries_.find(path);
  if (it == entries_.end() || it->second.factor != factor ||
      (it->second.dropped && (pixels || it->second.textures == 0))) {
    Entry e;
    if (it != entries_.end()) {
      bytes_ -= it->second.picture->bytes();
      dropJob(it->second);
      // Textures are counted per factor: a rebuild at the same factor carries the count over, one
      // at a new factor starts from zero.
      if (it->second.factor == factor) e.textures = it->second.textures;
    }
    e.factor = factor;
    e.picture = startDecoding(path, factor, e.job);
    bytes_ += e.picture->bytes();
    it = entries_.insert_or_assign(path, std::move(e)).first;
    trim(path);
  }
  it->second.lastUse = ++clock_;
  it->second.ofGoneScene = false;
  return it->second;
}

// Returns a shared reference, so the pixels outlive an eviction for as long as the caller holds
// it. Collecting can push the store over budget, hence the trim, which spares this path.
PictureRef Images::get(const std::string& path) {
  Entry& e = entry(path, true);
  if (e.job) {
    collect(e, true);
    trim(path);
  }
  return e.picture;
}

void Images::request(const std::string& path) { entry(path, false); }

Point Images::naturalSize(const std::string& path) {
  auto it = entries_.find(path);
  // Answering from the entry here also serves one reduced to its size; going through entry() could
  // start decoding it again.
  if (it != entries_.end() && it->second.factor == screen().imageFactor()) {
    it->second.lastUse = ++clock_;
    return {it->second.picture->width, it->second.picture->height};
  }
  const Picture& p = *entry(path, false).picture;
  return {p.width, p.height};
}

// A true result charges the picture to the frame's share when workers run, so the caller should
// take the pixels right after it.
bool Images::ready(const std::string& path, uint64_t frame) {
  Entry& e = entry(path, true);
  if (workers_.empty()) {  // decoded here and now, whatever its size
    if (e.job) {
      collect(e, true);
      trim(path);
    }
    return true;
  }
  if (frame != uploadFrame_) uploadFrame_ = frame, uploadBytes_ = 0;
  // The share is checked before a worker's result is taken in, so what is taken
  // in becomes a texture at once instead of waiting in the store, where the
  // budget could drop it and have it decoded again.
  const size_t bytes = e.job ? e.job->pixelBytes : e.picture->bytes();
  // The first picture of a frame passes whatever its size, or one above the limit would never be
  // drawn. After 5 MiB, a 2 MiB picture makes 7, above the 6 allowed, and waits for a later frame.
  if (uploadBytes_ > 0 && uploadBytes_ + bytes > kUploadPerFrame) return false;
  if (e.job) {
    collect(e, false);
    if (e.job) {
      std::lock_guard lock(mutex_);
      // Set once per job, so asking again each frame does not wake a worker each time.
      if (!e.job->wanted) {
        e.job->wanted = true;
        wake_.notify_one();
      }
      return false;
    }
    trim(path);
  }
  uploadBytes_ += bytes;
  return true;
}

void Images::dropPixels(const std::string& path) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return;
  // Counted even when the pixels are already gone, since each call stands for one more texture;
  // textureGone() takes it back.
  ++it->second.textures;
  if (it->second.dropped || it->second.job || !it->second.picture->surface) return;
  keepSizeOnly(it->second);
}

// Swaps in a new picture instead of freeing the surface, because others may still hold the old one
// and draw from it.
void Images::keepSizeOnly(Entry& e) {
  dropJob(e);
  auto sizeOnly = std::make_shared<Picture>();
  sizeOnly->file = e.picture->file;
  sizeOnly->factor = e.picture->factor;
  sizeOnly->width = e.picture->width;
  sizeOnly->height = e.picture->height;
  bytes_ -= e.picture->bytes();
  e.picture = std::move(sizeOnly);
  e.dropped = true;
}

// Only the file is read and checked here: its size comes from the header, and its
// pixels from a worker, or from the first get() or ready() that needs them.
PictureRef Images::startDecoding(const std::string& path, int factor, std::shared_ptr<Job>& job) {
  auto pic = std::make_shared<Picture>();
  pic->file = path;
  for (int f = factor; f >= 1; f /= 2) {
    std::string file = variantPath(path, f);
    // A variant found missing is not looked for again: most pictures have none, and
    // each failed open costs (in the browser's file system, a thrown error).
    if (f > 1 && absentVariants_.count(file)) continue;
    auto bytes = resources().read(file);
    if (!bytes) {
      if (f > 1) absentVariants_.insert(file);
      continue;
    }
    std::string error = checkPng(bytes->data(), bytes->size());
    if (!error.empty()) {
      if (warned_.insert(file).second) trace().warn("broken image: " + file + " (" + error + ")");
      continue;
    }
    pic->file = file;
    pic->factor = f;
    pic->width = static_cast<float>(be32(bytes->data() + 16)) / static_cast<float>(f);  // the header's width
    pic->height = static_cast<float>(be32(bytes->data() + 20)) / static_cast<float>(f);
    job = std::make_shared<Job>();
    job->pixelBytes = size_t{be32(bytes->data() + 16)} * be32(bytes->data() + 20) * 4;
    job->bled = pngEdgesBled(bytes->data(), bytes->size());
    job->bytes = std::move(*bytes);
    ++decoded_;
    if (!workers_.empty()) {
      {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
      }
      wake_.notify_one();
    }
    return pic;
  }
  if (warned_.insert(path).second) trace().warn("missing image: " + path);
  return pic;
}

// Takes a worker's result into the entry. When `wait`, one no worker has begun
// is decoded here rather than waited for.
void Images::collect(Entry& e, bool wait) {
  std::shared_ptr<Job> job = e.job;
  {
    std::unique_lock lock(mutex_);
    if (!job->done) {
      if (!wait) return;
      if (job->taken) {
        finished_.wait(lock, [&] { return job->done; });
      } else {
        job->taken = true;
        lock.unlock();
        job->pixels = decode(job->bytes.data(), job->bytes.size(), job->bled, job->error);
        lock.lock();
        job->done = true;
      }
    }
    leaveAhead(*job);
  }
  e.job.reset();
  auto pic = std::make_shared<Picture>();
  pic->file = e.picture->file;
  pic->factor = e.picture->factor;
  pic->width = e.picture->width;
  pic->height = e.picture->height;
  if (!job->pixels.empty()) {
    Pixels& px = job->pixels;
    pic->surface = SDL_CreateRGBSurfaceWithFormatFrom(px.argb.get(), px.width, px.height, 32, px.width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (pic->surface) pic->pixels = std::move(px);
    else job->error = "out of memory";
  }
  if (!pic->surface && warned_.insert(pic->file).second)
    trace().warn("broken image: " + pic->file + " (" + job->error + ")");
  e.picture = std::move(pic);
  bytes_ += e.picture->bytes();
}

void Images::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    // A picture a renderer waits for first; the others while the decoded ahead leave room.
    std::deque<std::shared_ptr<Job>>::iterator next;
    wake_.wait(lock, [&] {
      std::erase_if(queue_, [](const std::shared_ptr<Job>& j) { return j->taken; });  // done elsewhere, or let go
      next = std::find_if(queue_.begin(), queue_.end(), [](const std::shared_ptr<Job>& j) { return j->wanted; });
      if (next == queue_.end() && !queue_.empty() && (stopping_ || ahead_ < kDecodeAhead)) next = queue_.begin();
      return next != queue_.end() || (stopping_ && queue_.empty());
    });
    if (next == queue_.end()) return;  // stopping, with nothing left to do
    std::shared_ptr<Job> job = std::move(*next);
    queue_.erase(next);
    job->taken = true;
    lock.unlock();
    job->pixels = decode(job->bytes.data(), job->bytes.size(), job->bled, job->error);
    std::vector<uint8_t>().swap(job->bytes);
    lock.lock();
    job->done = true;
    if (!job->pixels.empty() && !job->dropped) {
      job->ahead = true;
      ahead_ += job->pixelBytes;
    }
    finished_.notify_all();
  }
}

// A decode already under way runs to its end; its surface is freed with the job once the worker
// lets go of it.
void Images::dropJob(Entry& e) {
  if (!e.job) return;
  std::lock_guard lock(mutex_);
  e.job->taken = true;  // a worker that has not begun it never will
  e.job->dropped = true;
  leaveAhead(*e.job);
  e.job.reset();
}

void Images::leaveAhead(Job& job) {
  if (!job.ahead) return;
  // The flag makes a second call harmless: the bytes are subtracted once, and the unsigned total
  // cannot wrap.
  job.ahead = false;
  ahead_ -= job.pixelBytes;
  wake_.notify_one();  // room for a worker to decode ahead again
}

size_t Images::bytesAhead() {
  std::lock_guard lock(mutex_);
  return ahead_;
}

void Images::textureGone(const std::string& path) {
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.textures > 0) --it->second.textures;
}

// With the clock at 7 the mark is 8: a picture last used at 7 is old, and the next use, numbered
// 8, belongs to the new scene.
void Images::markScene() { sceneMark_ = clock_ + 1; }

void Images::sceneGone() {
  ++scenesGone_;
  for (auto& [path, e] : entries_) {
    if (e.lastUse >= sceneMark_) continue;
    e.ofGoneScene = true;
    if (e.job || e.picture->surface) keepSizeOnly(e);
  }
}

bool Images::ofGoneScene(const std::string& path) const {
  auto it = entries_.find(path);
  return it != entries_.end() && it->second.ofGoneScene;
}

// A non-empty worker list is itself the "on" state. Turning it off finishes the whole queue, not
// just the jobs begun, and takes every result into the store.
void Images::setBackgroundDecoding(bool on) {
  if (on == backgroundDecoding()) return;
  if (on) {
    stopping_ = false;
    {
      std::lock_guard lock(mutex_);  // what waits for its first use goes to the workers now
      for (auto& [path, e] : entries_)
        if (e.job && !e.job->taken) queue_.push_back(e.job);
    }
    for (unsigned i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { work(); });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker cannot check the condition, miss the change and then
    // sleep through the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
  for (auto& [path, e] : entries_)
    if (e.job) collect(e, true);
  trim("");
}

// Evicts until within budget or until nothing else holds pixels, scanning all entries for each
// eviction. The whole entry goes, so even its size must be read from the file next time.
void Images::trim(const std::string& keep) {
  while (bytes_ > budget_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == keep || !it->second.picture->surface) continue;  // nothing to free
      if (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    if (oldest == entries_.end()) return;
    bytes_ -= oldest->second.picture->bytes();
    entries_.erase(oldest);
  }
}

void Images::setBudget(size_t bytes) {
  budget_ = bytes;
  trim("");
}

void Images::clear() {
  for (auto& [path, e] : entries_) dropJob(e);
  entries_.clear();
  warned_.clear();
  absentVariants_.clear();
  bytes_ = 0;
}

}  // namespace eng
